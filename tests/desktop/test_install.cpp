// The installed tree: "cmake --install" into a temporary prefix puts both
// programs, their desktop entries, the MIME type of the info file, the icons,
// the help pages, the manual pages, the bash completion and the AppStream
// metadata in place; the entries pass desktop-file-validate and the
// MIME type compiles with update-mime-database.

#include "Version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// Installs the build once into a temporary prefix and then checks the tree from outside, as files
// on disk and as running programs. QtTest calls initTestCase first and skips the other tests when
// it fails, so they can rely on a complete tree under m_prefix. Each function ending in _data
// supplies the rows that its namesake fetches by column name. Child processes whose result matters
// go through run(), while the window test drives its own QProcess because that program does not
// exit by itself. The last test lets update-mime-database write into the prefix; the others only
// read it.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fileIsInstalled_data();
    void fileIsInstalled();
    void installedProgramRuns_data();
    void installedProgramRuns();
    void installedProgramStartsItsWindow_data();
    void installedProgramStartsItsWindow();
    void desktopEntry_data();
    void desktopEntry();
    void desktopEntryValidates_data();
    void desktopEntryValidates();
    void mimeTypeDefinesInfoFile();
    void mimeDatabaseTakesIt();

private:
    // Joins the path to the prefix without checking that the file exists, so callers test for
    // existence themselves. The path must be relative.
    QString installed(const QString& relative) const { return m_prefix.filePath(relative); }
    // Created with the test object and deleted with all its contents when that object goes, so
    // nothing stays behind on the machine.
    QTemporaryDir m_prefix;
};

namespace {

// Ends in a slash because callers append the desktop id and ".desktop" directly.
const char* const Applications = "share/applications/";
const char* const MimePackage = "share/mime/packages/example.pellam.Tovrin.xml";

// The keys of a desktop entry's [Desktop Entry] group.
QMap<QString, QString> desktopKeys(const QString& path)
{
    QMap<QString, QString> keys;
    QFile file(path);
    // An unreadable file gives an empty map, so the caller's first comparison fails on an empty
    // "Type".
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Each group header switches collecting on or off, so keys of later groups, such as
        // actions, cannot replace those of the main one. Only the first "=" separates key and
        // value: "Exec=a b=c" gives "Exec" and "a b=c".
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.section(QLatin1Char('='), 0, 0).trimmed(),
                        line.section(QLatin1Char('='), 1).trimmed());
    }
    return keys;
}

struct Run
{
    // Stays -1 when the program does not start, crashes or runs out of time, so a comparison with
    // 0 covers those cases too.
    int exitCode = -1;
    QString output;
};

Run run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Errors and normal output arrive in one text, which lets a failed check print everything the
    // program said.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run result;
    // False for a program that never started as well as for one still running after two minutes.
    // The exit status is asked separately because a crashed process has finished too, but without
    // a meaningful exit code.
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

} // namespace

void TestInstall::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    // The prefix given here overrides the one the build was configured with, which keeps the
    // system's own folders untouched.
    const Run install = run(QStringLiteral(CMAKE_COMMAND_PATH),
                            {QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                             QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
}

void TestInstall::fileIsInstalled_data()
{
    QTest::addColumn<QString>("path");
    // The path serves as both row name and test value, so a failure names the missing file
    // directly.
    for (const char* path :
         {"bin/kardel", "bin/tovrin", "libexec/kardel/kardel-window",
          "libexec/tovrin/tovrin-window", "share/applications/example.pellam.Kardel.desktop",
          "share/applications/example.pellam.Tovrin.desktop", MimePackage,
          "share/icons/hicolor/scalable/apps/example.pellam.Kardel.svg",
          "share/icons/hicolor/scalable/apps/example.pellam.Tovrin.svg",
          "share/icons/hicolor/scalable/mimetypes/application-x-kardel-info.svg",
          "share/doc/kardel/kardel.html", "share/doc/kardel/pictures/split.svg",
          "share/doc/tovrin/tovrin.html", "share/doc/tovrin/pictures/join.svg",
          "share/man/man1/kardel.1", "share/man/man1/tovrin.1",
          "share/bash-completion/completions/kardel", "share/bash-completion/completions/tovrin",
          "share/metainfo/example.pellam.Kardel.metainfo.xml",
          "share/metainfo/example.pellam.Tovrin.metainfo.xml"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestInstall::fileIsInstalled()
{
    QFETCH(QString, path);
    const QFileInfo file(installed(path));
    QVERIFY2(file.isFile(), qPrintable(file.filePath()));
    // An empty file would pass the existence check, so the size is tested separately.
    QVERIFY(file.size() > 0);
    if (path.startsWith(QLatin1String("bin/")) || path.startsWith(QLatin1String("libexec/")))
        QVERIFY(file.isExecutable());
    // Parses the picture, since a file that merely exists under this name could still be
    // unreadable as SVG.
    if (path.endsWith(QLatin1String(".svg")))
        QVERIFY(QSvgRenderer(file.filePath()).isValid());
}

void TestInstall::installedProgramRuns_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("product");
    QTest::newRow("kardel") << QStringLiteral("kardel") << QStringLiteral("Kardel");
    QTest::newRow("tovrin") << QStringLiteral("tovrin") << QStringLiteral("Tovrin");
}

void TestInstall::installedProgramRuns()
{
    QFETCH(QString, program);
    QFETCH(QString, product);
    // Runs by full path, so a copy elsewhere on PATH is not picked up. As run() merges the
    // channels, a warning printed before the version would become the first line and fail the
    // comparison below.
    const Run version = run(installed(QStringLiteral("bin/") + program), {"--version"});
    QCOMPARE(version.exitCode, 0);
    // The first line names the program and its version; copyright and
    // licence lines follow.
    QCOMPARE(version.output.section(QLatin1Char('\n'), 0, 0),
             product + QLatin1Char(' ') + QString::fromUtf8(pellam::kVersion));
}

void TestInstall::installedProgramStartsItsWindow_data()
{
    // Takes over both columns; the window test fetches only "program".
    installedProgramRuns_data();
}

// Without command-line options the program becomes its window's executable,
// found in the installed tree (no build folder beside the installed program).
void TestInstall::installedProgramStartsItsWindow()
{
    QFETCH(QString, program);
    // An empty settings folder keeps the user's own configuration out of the test and unchanged by
    // it.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the window open on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    process.setProcessEnvironment(environment);
    process.start(installed(QStringLiteral("bin/") + program), {});
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    // The /proc link shows a path with symbolic links resolved, so the expected path must be
    // resolved as well, or a linked temporary folder would make them differ. For "kardel" it ends
    // in libexec/kardel/kardel-window.
    const QString window = QFileInfo(installed(QStringLiteral("libexec/%1/%1-window").arg(program)))
                               .canonicalFilePath();
    // The process id survives an exec but differs in a child process, so this link reaches the
    // window's path only if the program replaces itself.
    const QString running = QStringLiteral("/proc/%1/exe").arg(process.processId());
    // Polls for up to 30 seconds, because just after the start the link still names the launcher
    // in bin.
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(running).symLinkTarget(), window, 30000);
    QCOMPARE(process.state(), QProcess::Running);
    // The window would stay open, so it is killed, then waited for so that the QProcess is not
    // destroyed while its process runs.
    process.kill();
    process.waitForFinished();
}

void TestInstall::desktopEntry_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mimeType");
    // The empty MIME type matches an absent key, since value() returns an empty string for it.
    QTest::newRow("kardel") << "example.pellam.Kardel"
                            << "kardel"
                            << "Kardel" << QString();
    QTest::newRow("tovrin") << "example.pellam.Tovrin"
                            << "tovrin"
                            << "Tovrin"
                            << "application/x-kardel-info;";
}

void TestInstall::desktopEntry()
{
    QFETCH(QString, id);
    QFETCH(QString, program);
    QFETCH(QString, name);
    QFETCH(QString, mimeType);
    const QMap<QString, QString> entry =
        desktopKeys(installed(Applications + id + QStringLiteral(".desktop")));
    QCOMPARE(entry.value("Type"), QStringLiteral("Application"));
    QCOMPARE(entry.value("Name"), name);
    QVERIFY(!entry.value("Comment").isEmpty());
    // The entry names the program without a folder, so the next check makes sure that an
    // executable of that name is in bin. "%f" passes a single file.
    QCOMPARE(entry.value("Exec"), program + QStringLiteral(" %f"));
    QVERIFY(QFileInfo(installed(QStringLiteral("bin/") + program)).isExecutable());
    QCOMPARE(entry.value("Icon"), id);
    QVERIFY(QFile::exists(
        installed(QStringLiteral("share/icons/hicolor/scalable/apps/") + id + ".svg")));
    QCOMPARE(entry.value("Terminal"), QStringLiteral("false"));
    // Splitting compares whole categories, wherever they stand in the list.
    QVERIFY(entry.value("Categories").split(QLatin1Char(';')).contains(QStringLiteral("Utility")));
    QCOMPARE(entry.value("MimeType"), mimeType);
}

void TestInstall::desktopEntryValidates_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("kardel") << "example.pellam.Kardel";
    QTest::newRow("tovrin") << "example.pellam.Tovrin";
}

void TestInstall::desktopEntryValidates()
{
    QFETCH(QString, id);
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (package desktop-file-utils)");
    const Run check = run(validator, {installed(Applications + id + QStringLiteral(".desktop"))});
    // The output must be empty too, because the validator can print warnings or hints and still
    // exit with 0.
    QVERIFY2(check.exitCode == 0 && check.output.trimmed().isEmpty(), qPrintable(check.output));
}

void TestInstall::mimeTypeDefinesInfoFile()
{
    QFile file(installed(MimePackage));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString type;
    QStringList globs;
    // Starts as true so that a package without any glob cannot pass the last check.
    bool caseSensitive = true;
    // Also ends on a parse error, which is why hasError() is asked after the loop.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("mime-type"))
            type = xml.attributes().value("type").toString();
        if (xml.name() == QLatin1String("glob")) {
            globs.append(xml.attributes().value("pattern").toString());
            // A missing attribute reads as empty and so counts as not case-sensitive.
            caseSensitive = xml.attributes().value("case-sensitive") == QLatin1String("true");
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(type, QStringLiteral("application/x-kardel-info"));
    QCOMPARE(globs, QStringList{QStringLiteral("*.kdl")});
    QVERIFY(!caseSensitive);
}

void TestInstall::mimeDatabaseTakesIt()
{
    const QString updater = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (updater.isEmpty())
        QSKIP("update-mime-database is not installed (package shared-mime-info)");
    // The updater writes its generated files into this folder, here the temporary one and not the
    // user's database.
    const QString mime = installed(QStringLiteral("share/mime"));
    const Run update = run(updater, {mime});
    QVERIFY2(update.exitCode == 0, qPrintable(update.output));
    QVERIFY(QFile::exists(mime + QStringLiteral("/application/x-kardel-info.xml")));
    QFile globs(mime + QStringLiteral("/globs2"));
    QVERIFY(globs.open(QIODevice::ReadOnly | QIODevice::Text));
    // Whole lines are compared, so a ":cs" suffix or another weight fails. 50 is the weight of a
    // glob that states none.
    const QStringList lines = QString::fromUtf8(globs.readAll()).split(QLatin1Char('\n'));
    // "weight:type:glob", with ":cs" at the end only for case-sensitive globs.
    QVERIFY(lines.contains(QStringLiteral("50:application/x-kardel-info:*.kdl")));
}

QTEST_MAIN(TestInstall)
#include "test_install.moc"
