/*
 * Checks the message boxes that installQtMessageBoxes() puts behind the general message functions.
 * Each call to such a function blocks until its box closes, so whenMessageBoxShows() is called
 * first with what should happen to the box. The rows of the data tables carry the message kind as
 * a number, which ask() turns into the matching call. What the callback saw is kept in locals and
 * compared after the box has gone.
 */
#include "host/MessageBoxes.h"
#include "support/ModalAnswer.h"
#include "ui/QtMessageBoxes.h"

#include <QAbstractButton>
#include <QtTest>

using namespace pellam;

class TestQtMessageBoxes : public QObject
{
    Q_OBJECT

private:
    // Lets one test body cover every message kind and return the answer number of whichever
    // function was called.
    static int ask(MessageKind kind, const QString& text)
    {
        switch (kind) {
        case MessageKind::Info:
            return ShowInfo(text);
        case MessageKind::OkCancel:
            return AskOkCancel(text);
        case MessageKind::Error:
            return ShowError(text);
        case MessageKind::YesNo:
            return AskYesNo(text);
        }
        return 0;
    }

private slots:
    void initTestCase()
    {
        // Runs once before all tests. The name set here is the window title that a later test
        // expects.
        setProductName(QStringLiteral("Kardel"));
        installQtMessageBoxes();
    }

    // Where there is a choice, leaving the box without a button gives Cancel or No. The kinds that
    // only inform give IDOK.
    void escapeAndCloseGiveTheSafeAnswer_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("byEscape");
        QTest::addColumn<int>("expected");
        QTest::newRow("OK/Cancel, Escape") << int(MessageKind::OkCancel) << true << int(IDCANCEL);
        QTest::newRow("OK/Cancel, close") << int(MessageKind::OkCancel) << false << int(IDCANCEL);
        QTest::newRow("Yes/No, Escape") << int(MessageKind::YesNo) << true << int(IDNO);
        QTest::newRow("Yes/No, close") << int(MessageKind::YesNo) << false << int(IDNO);
        QTest::newRow("Info, Escape") << int(MessageKind::Info) << true << int(IDOK);
        QTest::newRow("Error, close") << int(MessageKind::Error) << false << int(IDOK);
    }
    void escapeAndCloseGiveTheSafeAnswer()
    {
        QFETCH(int, kind);
        QFETCH(bool, byEscape);
        QFETCH(int, expected);
        // Has to come before ask(), which does not return while the box is open.
        whenMessageBoxShows([byEscape](QMessageBox* box) {
            if (byEscape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        });
        QCOMPARE(ask(MessageKind(kind), QStringLiteral("Insert the next diskette.")), expected);
    }

    // The button column holds Qt's button value and the expected column the number the caller
    // gets; the two sets are not the same, so the translation is what is tested.
    void buttonsGiveTheirNumbers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("expected");
        QTest::newRow("OK of OK/Cancel")
            << int(MessageKind::OkCancel) << int(QMessageBox::Ok) << int(IDOK);
        QTest::newRow("Yes") << int(MessageKind::YesNo) << int(QMessageBox::Yes) << int(IDYES);
        QTest::newRow("No") << int(MessageKind::YesNo) << int(QMessageBox::No) << int(IDNO);
    }
    void buttonsGiveTheirNumbers()
    {
        QFETCH(int, kind);
        QFETCH(int, button);
        QFETCH(int, expected);
        whenMessageBoxShows([button](QMessageBox* box) {
            box->button(QMessageBox::StandardButton(button))->click();
        });
        QCOMPARE(ask(MessageKind(kind), QStringLiteral("Continue?")), expected);
    }

    void textIsPlainAndTitleIsTheProductName_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("icon");
        QTest::newRow("Info") << int(MessageKind::Info) << int(QMessageBox::Information);
        // OK/Cancel shares the information icon; only Yes/No has the question mark.
        QTest::newRow("OK/Cancel") << int(MessageKind::OkCancel) << int(QMessageBox::Information);
        QTest::newRow("Error") << int(MessageKind::Error) << int(QMessageBox::Critical);
        QTest::newRow("Yes/No") << int(MessageKind::YesNo) << int(QMessageBox::Question);
    }
    void textIsPlainAndTitleIsTheProductName()
    {
        QFETCH(int, kind);
        QFETCH(int, icon);
        // Has both markup and a line break, and must come back unchanged.
        const QString text = QStringLiteral("<b>bold</b>.kdl is in use\nsecond line");
        QString title;
        QString shown;
        // Neither enumeration uses -1, so the comparisons fail if the callback never ran.
        int format = -1;
        int shownIcon = -1;
        whenMessageBoxShows([&](QMessageBox* box) {
            title = box->windowTitle();
            shown = box->text();
            format = box->textFormat();
            shownIcon = box->icon();
            // The box must be closed here, or ask() would keep waiting.
            box->close();
        });
        ask(MessageKind(kind), text);
        QCOMPARE(title, QStringLiteral("Kardel"));
        QCOMPARE(shown, text);
        QCOMPARE(format, int(Qt::PlainText));
        QCOMPARE(shownIcon, icon);
    }

    void foregroundBoxIsActiveButNotAlwaysOnTop()
    {
        setMessagesToForeground(true);
        // Both flags start at the value that fails, so the test cannot pass unless the callback
        // sets them.
        bool active = false;
        bool onTop = true;
        whenMessageBoxShows([&](QMessageBox* box) {
            // Waits while the box is open, since activation by the window system may come later
            // than the showing.
            active = QTest::qWaitForWindowActive(box);
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            box->close();
        });
        QCOMPARE(ShowInfo(QStringLiteral("Split complete!")), int(IDOK));
        // Put back before the QVERIFY lines, because a failing one returns at once and would leave
        // the setting on for later tests.
        setMessagesToForeground(false);
        QVERIFY(active);
        QVERIFY(!onTop);
    }
};

QTEST_MAIN(TestQtMessageBoxes)
#include "test_qtmessageboxes.moc"
