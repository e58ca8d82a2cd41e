/*
 * Exercises the help window, which shows HTML pages from disk, and the context help that ties
 * numbered topics to controls. The window tests write pages to a temporary folder, open the first
 * with showContents() and then move about by setSource(), keys or buttons, reading the result from
 * the browser's plain text. The last test needs no files: it gives topics to some widgets and
 * checks how the others find theirs through their parents.
 */
#include "ui/ContextHelp.h"
#include "ui/HelpWindow.h"
#include "host/MessageBoxes.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QWhatsThis>
#include <QtTest>

using namespace pellam;

namespace {

// A failing QVERIFY here returns from this helper only. The test is marked as failed, but the
// calling function runs on.
void writeFile(const QString& path, const char* text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(text) == qint64(qstrlen(text)));
    file.close();
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void contentsComeFromTheProgramsFile()
    {
        // The window title is built from this name, so it is set before the window is made.
        setProductName(QStringLiteral("Tovrin"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tovrin.html"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<h1>Joining files</h1><p>Insert the last diskette first.</p>");
        // Closing flushes the text to disk before the help window reads it.
        file.close();

        HelpWindow help(path);
        help.showContents();
        QVERIFY(help.isVisible());
        QCOMPARE(help.windowTitle(), QStringLiteral("Tovrin Help"));
        QVERIFY(help.browser()->toPlainText().contains(QStringLiteral("Insert the last diskette")));
    }

    void backAndForwardWalkTheVisitedPages()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("kardel.html")),
                  "<h1>Contents</h1><p><a href=\"split.html\">Splitting</a></p>");
        writeFile(dir.filePath(QStringLiteral("split.html")), "<h1>Splitting a file</h1>");
        HelpWindow help(dir.filePath(QStringLiteral("kardel.html")));
        help.showContents();
        // The Alt key shortcuts used below need an active window.
        QVERIFY(QTest::qWaitForWindowActive(&help));
        auto* back = help.findChild<QToolButton*>(QStringLiteral("BtnBack"));
        auto* forward = help.findChild<QToolButton*>(QStringLiteral("BtnForward"));
        QVERIFY(back && forward);
        // With one page visited there is nowhere to go in either direction.
        QVERIFY(!back->isEnabled() && !forward->isEnabled());

        // Loads the second page as following the link would, which puts the contents page behind
        // it in the history.
        help.browser()->setSource(QUrl::fromLocalFile(dir.filePath(QStringLiteral("split.html"))));
        QVERIFY(help.browser()->toPlainText().contains(QStringLiteral("Splitting a file")));
        QVERIFY(back->isEnabled());

        QTest::keyClick(&help, Qt::Key_Left, Qt::AltModifier);
        QVERIFY(help.browser()->toPlainText().contains(QStringLiteral("Contents")));
        QVERIFY(forward->isEnabled());
        QTest::keyClick(&help, Qt::Key_Right, Qt::AltModifier);
        QVERIFY(help.browser()->toPlainText().contains(QStringLiteral("Splitting a file")));
        back->click();
        QVERIFY(help.browser()->toPlainText().contains(QStringLiteral("Contents")));
        forward->click();
        QVERIFY(help.browser()->toPlainText().contains(QStringLiteral("Splitting a file")));

        // Showing the contents again starts a new walk.
        help.showContents();
        QVERIFY(help.browser()->toPlainText().contains(QStringLiteral("Contents")));
        QVERIFY(!back->isEnabled() && !forward->isEnabled());
    }

    void keysCloseTheWindow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
    }
    void keysCloseTheWindow()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("kardel.html")), "<h1>Contents</h1>");
        HelpWindow help(dir.filePath(QStringLiteral("kardel.html")));
        help.showContents();
        QVERIFY(QTest::qWaitForWindowActive(&help));
        // The browser has the focus and receives the key first, so this shows that it does not
        // swallow the keys that close the window.
        help.browser()->setFocus();
        QTest::keyClick(help.browser(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!help.isVisible());
    }

    void missingFileIsSaid()
    {
        // The name holds markup on purpose. Were it put into the page unescaped, the tags would be
        // taken as formatting and be absent from the plain text checked below.
        HelpWindow help(QStringLiteral("/nonexistent/<b>help</b>.html"));
        help.showContents();
        const QString text = help.browser()->toPlainText();
        QVERIFY(text.contains(QStringLiteral("could not be read")));
        QVERIFY(text.contains(QStringLiteral("<b>help</b>")));
    }

    void controlsShowTheTopicOfTheirNumber()
    {
        // Of the four widgets below, only the group and check get a number.
        ContextHelp help({{2001, QStringLiteral("Where split files go.")},
                          {2004, QStringLiteral("Plays a sound.")}});
        QWidget dialog;
        auto* group = new QGroupBox(&dialog);
        auto* option = new QRadioButton(group);
        auto* check = new QRadioButton(&dialog);
        auto* plain = new QRadioButton(&dialog);
        help.assign(group, 2001);
        help.assign(check, 2004);
        QCOMPARE(check->whatsThis(), QStringLiteral("Plays a sound."));
        QCOMPARE(ContextHelp::numberOf(check), 2004);
        QCOMPARE(ContextHelp::numberOf(option), 2001); // from the enclosing group
        // Neither plain nor its parent dialog has a number, which gives 0.
        QCOMPARE(ContextHelp::numberOf(plain), 0);
        // What's This goes up to the group for the radio button.
        QHelpEvent query(QEvent::QueryWhatsThis, QPoint(1, 1), QPoint(1, 1));
        // QApplication offers this query to the parents in turn until one accepts it. The radio
        // button was given no text of its own, so acceptance comes from the group.
        QCoreApplication::sendEvent(option, &query);
        QVERIFY(query.isAccepted());
    }
};

QTEST_MAIN(TestHelp)
#include "test_help.moc"
