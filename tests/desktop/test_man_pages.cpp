// The manual pages kardel(1) and tovrin(1): groff and man format them without
// a warning, they have the usual sections, name the settings and drive map
// files, and document every option that each program's --help names.

#include "HelpOptions.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Checks each manual page in two ways: groff and man format it as a reader's system would, and
// small parsers read its roff source for headings and options. All four tests share the rows of
// pages(), which pair a page with the program it describes. The formatting tests are skipped where
// their tool is absent, whereas the source tests need no such tool. The option test joins both
// halves by comparing the parsed OPTIONS section with the list that optionsOfHelp() returns for
// the program.
class TestManPages : public QObject
{
    Q_OBJECT

private slots:
    void formatsWithoutWarnings_data() { pages(); }
    void formatsWithoutWarnings();
    void manShowsNoWarnings_data() { pages(); }
    void manShowsNoWarnings();
    void hasTheUsualSections_data() { pages(); }
    void hasTheUsualSections();
    void documentsEveryOptionOfHelp_data() { pages(); }
    void documentsEveryOptionOfHelp();

private:
    static void pages();
};

namespace {

struct Run
{
    // Keeps -1 unless the program ends normally within the time limit.
    int exitCode = -1;
    QString out;
    // Held apart from the normal output because the formatting tests require it to be empty, while
    // man's page text goes to the other channel.
    QString err;
};

Run run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fixed locale and width make the formatted text and the messages independent of the
    // machine's settings.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    // The user's choice of pager must not take part in showing the page.
    env.remove(QStringLiteral("MANPAGER"));
    env.remove(QStringLiteral("PAGER"));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Run result;
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString readPage(const QString& path)
{
    QFile file(path);
    // A page that cannot be read comes back empty: the section test then reports its path, and the
    // option test finds every option missing.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The section headings (.SH) of a page, in order.
QStringList sections(const QString& page)
{
    QStringList headings;
    // The multiline option lets ^ and $ match at each line; without it only a page consisting of
    // one heading would match.
    static const QRegularExpression heading(QStringLiteral("^\\.SH (.+)$"),
                                            QRegularExpression::MultilineOption);
    // Quotes are dropped, so a heading written as "EXIT STATUS" in quotes and one without them
    // give the same name.
    for (auto it = heading.globalMatch(page); it.hasNext();)
        headings.append(it.next().captured(1).remove(QLatin1Char('"')).trimmed());
    return headings;
}

// The text of one section, up to the next .SH.
QString section(const QString& page, const QString& name)
{
    // Needs the heading unquoted, exactly as named, and with a line before it. The line break at
    // the end keeps "EXIT" from matching "EXIT STATUS".
    const qsizetype start = page.indexOf(QStringLiteral("\n.SH ") + name + QLatin1Char('\n'));
    if (start < 0)
        return QString();
    // Searching from one character further on avoids finding the same heading again. For the last
    // section there is no next one, and the length -1 takes the rest of the page.
    const qsizetype end = page.indexOf(QStringLiteral("\n.SH "), start + 1);
    return page.mid(start, end < 0 ? -1 : end - start);
}

// The options that the OPTIONS section documents: those on the tag line of
// each .TP item, roff's "\-" read as "-".
QStringList documentedOptions(const QString& page)
{
    const QStringList lines = section(page, QStringLiteral("OPTIONS")).split(QLatin1Char('\n'));
    // Demands a letter after the dashes, so a lone "--" or a negative number is not taken for an
    // option.
    static const QRegularExpression option(QStringLiteral("(--?[A-Za-z][A-Za-z0-9-]*)"));
    QStringList options;
    // Stops one line early because the tag is read from the following line, which a .TP at the
    // very end lacks.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines.at(i) != QLatin1String(".TP"))
            continue;
        QString tag = lines.at(i + 1);
        // As an example, the tag line .BR \-x ", " \-\-example becomes .BR -x ", " --example;
        // dropping the first word leaves the text from which -x and --example are taken. The
        // replacement must come first, as the pattern knows only plain dashes.
        tag.replace(QLatin1String("\\-"), QLatin1String("-"));
        tag = tag.section(QLatin1Char(' '), 1); // the macro itself
        for (auto it = option.globalMatch(tag); it.hasNext();)
            options.append(it.next().captured(1));
    }
    options.removeDuplicates();
    options.sort();
    return options;
}

} // namespace

void TestManPages::pages()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("program");
    // MAN_DIR must be a string literal, since the compiler joins it to the file name.
    QTest::newRow("kardel(1)") << QStringLiteral(MAN_DIR "/kardel.1")
                               << QStringLiteral(KARDEL_PATH);
    QTest::newRow("tovrin(1)") << QStringLiteral(MAN_DIR "/tovrin.1")
                               << QStringLiteral(TOVRIN_PATH);
}

void TestManPages::formatsWithoutWarnings()
{
    QFETCH(QString, page);
    const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
    if (groff.isEmpty())
        QSKIP("groff is not installed (package groff-base)");
    // Turns on all warnings and, with -z, discards the formatted page, leaving only the messages.
    const Run check = run(groff, {"-ww", "-man", "-z", "-Tutf8", page});
    QCOMPARE(check.exitCode, 0);
    // Warnings alone do not change groff's exit code, so the error text is checked as well.
    QVERIFY2(check.err.isEmpty(), qPrintable(check.err));
}

void TestManPages::manShowsNoWarnings()
{
    QFETCH(QString, page);
    const QString man = QStandardPaths::findExecutable(QStringLiteral("man"));
    if (man.isEmpty())
        QSKIP("man is not installed (package man-db)");
    // With -l man takes the argument as a file, so an installed page of the same name is not shown
    // instead.
    const Run show = run(man, {"--warnings", "-l", page});
    QCOMPARE(show.exitCode, 0);
    QVERIFY2(show.err.isEmpty(), qPrintable(show.err));
    // Proves that a page was really shown; silence on the error channel would not.
    QVERIFY(show.out.contains(QLatin1String("SYNOPSIS")));
}

void TestManPages::hasTheUsualSections()
{
    QFETCH(QString, page);
    const QString text = readPage(page);
    QVERIFY2(!text.isEmpty(), qPrintable(page));
    const QStringList headings = sections(text);
    for (const char* wanted : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES",
                               "EXAMPLES", "SEE ALSO"})
        QVERIFY2(headings.contains(QLatin1String(wanted)), wanted);
    // The version is the project's, not the template's placeholder.
    QVERIFY(!text.contains(QLatin1Char('@')));
    // Looks only inside this section, so a mention elsewhere in the page does not count.
    const QString files = section(text, QStringLiteral("FILES"));
    QVERIFY(files.contains(QLatin1String("registry.reg")));
    QVERIFY(files.contains(QLatin1String("drives.conf")));
    QVERIFY(files.contains(QLatin1String(".B /*"))); // slot lines
    const QString exitStatus = section(text, QStringLiteral("EXIT STATUS"));
    for (const char* code : {".B 0", ".B 1", ".B 2"})
        QVERIFY2(exitStatus.contains(QLatin1String(code)), code);
}

void TestManPages::documentsEveryOptionOfHelp()
{
    QFETCH(QString, page);
    QFETCH(QString, program);
    const QStringList help = optionsOfHelp(program);
    // Guards against an empty list, with which the loop below would find nothing missing and pass.
    QVERIFY(help.contains(QStringLiteral("--help")));
    const QStringList documented = documentedOptions(readPage(page));
    // Collected first, so that one failure names all the missing options.
    QStringList missing;
    for (const QString& option : help) {
        if (!documented.contains(option))
            missing.append(option);
    }
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("not in the page: ") + missing.join(' ')));
    // A documented option that --help does not name is reported, not failed:
    // the page may run ahead of a program whose option is about to arrive.
    for (const QString& option : documented) {
        if (!help.contains(option))
            qWarning("documented but not in --help: %s", qPrintable(option));
    }
}

QTEST_MAIN(TestManPages)
#include "test_man_pages.moc"
