// The help of both programs: every help number of the options dialogs has a
// topic, unknown numbers have none, the contents pages load with their
// pictures and links, and the topics file format reports what is wrong.

#include "ui/ContextHelp.h"
#include "ui/HelpTopics.h"
#include "ui/HelpWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

using namespace pellam;

namespace {

// Both ends are included: range(2001, 2006) gives six numbers. If first is greater than last, the
// list is empty.
QList<int> range(int first, int last)
{
    QList<int> numbers;
    for (int n = first; n <= last; ++n)
        numbers.append(n);
    return numbers;
}

// The numbers must stay in ascending order and complete, because topicsFileIsClean() compares this
// list element by element with the numbers of the loaded topics. A control that gets a new help
// number needs it added here and a topic in the file.
QList<int> kardelNumbers()
{
    return range(2001, 2006) + QList<int>{2010, 2011, 2012} + range(2101, 2111) +
           range(2201, 2207) + range(2301, 2304) + QList<int>{2310} + range(2900, 2902);
}

QList<int> tovrinNumbers()
{
    return range(1001, 1006) + QList<int>{1010} + range(1101, 1108) + range(1201, 1203);
}

// Any name other than "kardel" gives the tovrin list, so a third program would need its own case
// here.
QList<int> numbersOf(const QString& program)
{
    return program == QLatin1String("kardel") ? kardelNumbers() : tovrinNumbers();
}

} // namespace

// Most of the tests load a program's own topics with forProgram(); those on the file format and on
// assigning to controls use small texts through fromText(), so that they don't depend on the
// wording of the real help.
class TestHelpTopics : public QObject
{
    Q_OBJECT

private slots:
    void numberHasTopic_data();
    void numberHasTopic();
    void unknownNumberHasNone_data();
    void unknownNumberHasNone();
    void topicsFileIsClean_data();
    void topicsFileIsClean();
    void contentsPage_data();
    void contentsPage();
    void helpWindowShowsContents_data();
    void helpWindowShowsContents();
    void topicsReachControls();
    void malformedTopicsAreReported_data();
    void malformedTopicsAreReported();
    void paragraphsAndEscaping();
};

void TestHelpTopics::numberHasTopic_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("number");
    for (const QString& program : {QStringLiteral("kardel"), QStringLiteral("tovrin")}) {
        // Each number becomes a row of its own, so one missing topic is reported by program and
        // number and the remaining ones are still checked.
        for (int number : numbersOf(program))
            QTest::addRow("%s %d", qPrintable(program), number) << program << number;
    }
}

void TestHelpTopics::numberHasTopic()
{
    QFETCH(QString, program);
    QFETCH(int, number);
    const HelpTopics help = HelpTopics::forProgram(program);
    const HelpTopic topic = help.topic(number);
    QCOMPARE(topic.number, number);
    QVERIFY(!topic.control.isEmpty());
    QVERIFY(!topic.title.isEmpty());
    QVERIFY2(topic.text.size() > 20, qPrintable(topic.text));
    // The What's This text is HTML, so the title is looked for in its escaped form. The earlier
    // check that the title is not empty matters here, because every string contains an empty one.
    QVERIFY(help.whatsThisTexts().value(number).contains(topic.title.toHtmlEscaped()));
}

void TestHelpTopics::unknownNumberHasNone_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("number");
    // Neighbours of the numbered ranges, and the other program's numbers.
    const QList<int> kardelOutside = {0,    -1,   2000, 2007, 2013, 2100, 2112, 2200,
                                      2208, 2300, 2305, 2899, 2903, 1001, 1203};
    const QList<int> tovrinOutside = {0, -1, 1000, 1007, 1100, 1109, 1200, 1204, 2001, 2902};
    // Values right beside a range catch a range that is one too long: 2007 follows 2001 to 2006,
    // and 2100 and 2112 enclose 2101 to 2111.
    for (int number : kardelOutside)
        QTest::addRow("kardel %d", number) << QStringLiteral("kardel") << number;
    for (int number : tovrinOutside)
        QTest::addRow("tovrin %d", number) << QStringLiteral("tovrin") << number;
}

void TestHelpTopics::unknownNumberHasNone()
{
    QFETCH(QString, program);
    QFETCH(int, number);
    const HelpTopics help = HelpTopics::forProgram(program);
    const HelpTopic topic = help.topic(number);
    // An unknown number yields a null topic whose texts and HTML are empty, so a caller can ask
    // for any number without checking it first.
    QVERIFY(topic.isNull());
    QVERIFY(topic.title.isEmpty());
    QVERIFY(topic.text.isEmpty());
    QVERIFY(topic.toHtml().isEmpty());
    // Asks for the key itself, since value() would return an empty string both for a missing entry
    // and for an empty one.
    QVERIFY(!help.whatsThisTexts().contains(number));
}

void TestHelpTopics::topicsFileIsClean_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("kardel") << QStringLiteral("kardel");
    QTest::newRow("tovrin") << QStringLiteral("tovrin");
}

void TestHelpTopics::topicsFileIsClean()
{
    QFETCH(QString, program);
    const HelpTopics help = HelpTopics::forProgram(program);
    // Problems come first: a rejected topic would also change the list of numbers, and the
    // parser's message explains more than a list that differs.
    QVERIFY2(help.problems().isEmpty(), qPrintable(help.problems().join(QLatin1Char('\n'))));
    // Exactly the dialog's numbers: no topic for a number no control has.
    QCOMPARE(help.numbers(), numbersOf(program));
}

void TestHelpTopics::contentsPage_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("product");
    QTest::newRow("kardel") << QStringLiteral("kardel") << QStringLiteral("Kardel");
    QTest::newRow("tovrin") << QStringLiteral("tovrin") << QStringLiteral("Tovrin");
}

void TestHelpTopics::contentsPage()
{
    QFETCH(QString, program);
    QFETCH(QString, product);
    const HelpTopics help = HelpTopics::forProgram(program);
    // Both %1 markers are replaced by the one argument, so the kardel page is
    // :/help/kardel/kardel.html. Folder and file name must both follow the program name.
    QCOMPARE(help.contentsFile(), QStringLiteral(":/help/%1/%1.html").arg(program));
    const QString html = help.contentsHtml();
    QVERIFY(html.contains(QStringLiteral("<h1>%1 Help</h1>").arg(product)));

    // Every picture the page shows is compiled in beside it.
    static const QRegularExpression image(QStringLiteral("<img src=\"([^\"]+)\""));
    int pictures = 0;
    for (auto it = image.globalMatch(html); it.hasNext(); ++pictures) {
        const QString source = it.next().captured(1);
        // Passing both arguments in one call replaces the markers in a single pass, so a percent
        // sign in the picture's name is not taken for a marker.
        QVERIFY2(QFile::exists(QStringLiteral(":/help/%1/%2").arg(program, source)),
                 qPrintable(source));
    }
    // The minimum guards the loop above, which would pass without checking anything if the pattern
    // no longer matched the page's markup.
    QVERIFY(pictures >= 4);

    // Every link inside the page has its anchor.
    static const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    // A link to "#toolbar" needs name="toolbar" somewhere in the page; an anchor given by an id
    // attribute would not be found.
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const QString anchor = it.next().captured(1);
        QVERIFY2(html.contains(QStringLiteral("name=\"%1\"").arg(anchor)), qPrintable(anchor));
    }
}

void TestHelpTopics::helpWindowShowsContents_data()
{
    contentsPage_data();
}

// The help window reads the compiled-in page and finds its pictures beside
// it. With PELLAM_SCREENSHOT_DIR set, the window is saved there as a picture.
void TestHelpTopics::helpWindowShowsContents()
{
    QFETCH(QString, program);
    QFETCH(QString, product);
    HelpWindow window(HelpTopics::forProgram(program).contentsFile());
    window.showContents();
    // There is no show() in this test, so this also proves that showContents() brings the window
    // up.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTextBrowser* browser = window.browser();
    QVERIFY(browser->toPlainText().startsWith(product + QStringLiteral(" Help")));
    const QString picture = program == QLatin1String("kardel") ? QStringLiteral("split.svg")
                                                               : QStringLiteral("join.svg");
    // The relative address is in the form a page would use, so it gives data only if the browser
    // resolves it against the folder of the compiled-in page. A picture that is not found leaves
    // an empty byte array.
    const QVariant data = browser->loadResource(QTextDocument::ImageResource,
                                                QUrl(QStringLiteral("pictures/") + picture));
    QVERIFY(!data.toByteArray().isEmpty());

    const QString folder = qEnvironmentVariable("PELLAM_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        window.resize(640, 900);
        QDir().mkpath(folder);
        QVERIFY(window.grab().save(folder + QStringLiteral("/help-%1.png").arg(program)));
        // The second picture is of the same window scrolled to the toolbar section, which
        // therefore has to keep its anchor name.
        browser->scrollToAnchor(QStringLiteral("toolbar"));
        QVERIFY(window.grab().save(folder + QStringLiteral("/help-%1-toolbar.png").arg(program)));
    }
}

void TestHelpTopics::topicsReachControls()
{
    // Three topics meet a form that has only two of the named controls, so that one of them finds
    // no target.
    const HelpTopics help = HelpTopics::fromText(QStringLiteral("@ 2001 GrpDefDest Destination\n"
                                                                "Where the pieces go.\n"
                                                                "@ 2900 BtnOk OK\n"
                                                                "Stores the settings.\n"
                                                                "@ 2902 BtnHelp Help\n"
                                                                "Shows the help.\n"));
    QWidget form;
    auto* group = new QGroupBox(&form);
    group->setObjectName(QStringLiteral("GrpDefDest"));
    auto* inside = new QCheckBox(group);
    auto* ok = new QPushButton(&form);
    ok->setObjectName(QStringLiteral("BtnOk"));

    // assignTo() returns the numbers whose control is not on the form. Here that is 2902, as there
    // is no BtnHelp.
    QCOMPARE(help.assignTo(&form), QList<int>{2902});
    QCOMPARE(ContextHelp::numberOf(group), 2001);
    // The check box has no name and no topic, and answers with the number of the group box around
    // it.
    QCOMPARE(ContextHelp::numberOf(inside), 2001);
    QCOMPARE(ContextHelp::numberOf(ok), 2900);
    QVERIFY(group->whatsThis().contains(QStringLiteral("Where the pieces go.")));
    QVERIFY(ok->whatsThis().contains(QStringLiteral("<b>OK</b>")));
}

// A topic starts with a line of "@", number, control name and title, and the lines below it are
// its text. Each row gives a broken text, a part of the expected message, and the numbers that
// must survive, since one bad topic must not cost the others.
void TestHelpTopics::malformedTopicsAreReported_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QList<int>>("kept");
    QTest::newRow("no number") << QStringLiteral("@ BtnOk OK\nText.\n@ 5 BtnX X\nText.\n")
                               << QStringLiteral("line 1: expected") << QList<int>{5};
    QTest::newRow("no title") << QStringLiteral("@ 7 BtnOk\nText.\n")
                              << QStringLiteral("line 1: expected") << QList<int>{};
    QTest::newRow("twice") << QStringLiteral("@ 7 A First\nOne.\n@ 7 B Second\nTwo.\n")
                           << QStringLiteral("line 3: topic 7 is given twice") << QList<int>{7};
    // Blank lines and lines starting with "#" don't count as text, so topic 7 is dropped while
    // topic 8 stays.
    QTest::newRow("no text") << QStringLiteral("@ 7 A Title\n\n# note\n@ 8 B Other\nText.\n")
                             << QStringLiteral("topic 7 has no text") << QList<int>{8};
    QTest::newRow("stray text") << QStringLiteral("Stray.\n@ 7 A Title\nText.\n")
                                << QStringLiteral("line 1: text outside a topic") << QList<int>{7};
}

void TestHelpTopics::malformedTopicsAreReported()
{
    QFETCH(QString, text);
    QFETCH(QString, problem);
    QFETCH(QList<int>, kept);
    const HelpTopics help = HelpTopics::fromText(text);
    // Looks for a part of the joined messages, so further reports about the same text don't fail
    // the row.
    QVERIFY2(help.problems().join(QLatin1Char('\n')).contains(problem),
             qPrintable(help.problems().join(QLatin1Char('\n'))));
    QCOMPARE(help.numbers(), kept);
}

void TestHelpTopics::paragraphsAndEscaping()
{
    // The title is the whole rest of the heading line, blanks and markup included. Consecutive
    // text lines are joined by one blank without their indentation, and any run of blank lines
    // between texts makes a single paragraph break.
    const HelpTopics help = HelpTopics::fromText(
        QStringLiteral("# comment\n\n@ 12 TxtName Names <b>\nFirst line\n  goes on.\n\n"
                       "\nSecond & last.\n\n"));
    QVERIFY(help.problems().isEmpty());
    const HelpTopic topic = help.topic(12);
    QCOMPARE(topic.control, QStringLiteral("TxtName"));
    QCOMPARE(topic.title, QStringLiteral("Names <b>"));
    QCOMPARE(topic.text, QStringLiteral("First line goes on.\n\nSecond & last."));
    // Title and paragraphs are escaped one by one before the tags go around them, so "<b>" in the
    // title shows as typed and "&" becomes "&amp;".
    QCOMPARE(topic.toHtml(), QStringLiteral("<p><b>Names &lt;b&gt;</b></p><p>First line goes "
                                            "on.</p><p>Second &amp; last.</p>"));

    // A file that cannot be read gives an empty set of topics with the reason as its first
    // problem, not a crash.
    const HelpTopics missing = HelpTopics::fromFile(QStringLiteral(":/help/none/topics.txt"));
    QVERIFY(missing.isEmpty());
    // value(0) returns an empty string when there are no problems, so the check fails normally
    // instead of reading past the end of the list.
    QVERIFY(missing.problems().value(0).contains(QStringLiteral("cannot be read")));
}

QTEST_MAIN(TestHelpTopics)
#include "test_help_topics.moc"
