/*
 * Checks that BusyInputLock holds back keys, clicks and file drops while a flag is true and lets
 * them through once it is false. The lock is given the flag's address, so the tests build it
 * first, flip the flag afterwards and send synthetic events, then look at what reached the
 * widgets. Timers have to keep running in the busy time. A message box opened during it still
 * takes its answer, while a dialog that was open before stays locked.
 */
#include "ui/BusyInputLock.h"
#include "ui/DropHelper.h"
#include "host/MessageBoxes.h"
#include "support/ModalAnswer.h"
#include "ui/QtMessageBoxes.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>
#include <QVBoxLayout>
#include <QtTest>

using namespace pellam;

// A main window with an edit box, a button, a Ctrl+O command and file drops.
class Window : public QWidget
{
public:
    Window()
    {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        button = new QPushButton(QStringLiteral("Go"), this);
        layout->addWidget(edit);
        layout->addWidget(button);
        command = new QAction(this);
        command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
        // Qt listens for an action's shortcut only when the action belongs to a widget, so without
        // this Ctrl+O would never trigger it.
        addAction(command);
        // The callback just records the path, which lets a test tell a refused drop from one
        // handed over.
        drops = new DropHelper(this, [this](const QString& path) { dropped.append(path); });
    }

    QLineEdit* edit;
    QPushButton* button;
    QAction* command;
    DropHelper* drops;
    QStringList dropped;
};

class TestBusyInputLock : public QObject
{
    Q_OBJECT

private:
    // The lock reads this through its address, so a change made after the lock is built takes
    // effect. It outlives the locks, which are locals of the test methods.
    bool m_busy = false;

    // Sends a drag enter and then a drop to the target. The result is the answer to the enter
    // event alone; whether a path was handed over shows in Window::dropped.
    static bool dropOn(QWidget* target, const QString& file)
    {
        // Both events keep a pointer to this data, so it has to live until the second one has been
        // sent.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        return enter.isAccepted();
    }

private slots:
    // QTest calls this before each data row. It is needed because some tests, such as
    // timersRunWhileBusy, end with the flag still true.
    void init() { m_busy = false; }

    void keyboardAndMouseInput_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::newRow("busy: swallowed") << true;
        QTest::newRow("not busy: passes") << false;
    }
    void keyboardAndMouseInput()
    {
        QFETCH(bool, busy);
        BusyInputLock lock(&m_busy);
        Window window;
        window.show();
        // Ctrl+O reaches the action only in an active window, so the test can't go on before this.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.edit->setFocus();
        QSignalSpy clicked(window.button, &QPushButton::clicked);
        QSignalSpy triggered(window.command, &QAction::triggered);

        // Set only now, so that showing the window and moving the focus run without the lock.
        m_busy = busy;
        QTest::keyClicks(window.edit, QStringLiteral("ab"));
        QTest::mouseClick(window.button, Qt::LeftButton);
        QTest::keyClick(window.edit, Qt::Key_O, Qt::ControlModifier);

        // The row that isn't busy expects "ab", 1 and 1. It proves that the events do arrive, so
        // the zeros of the busy row are the lock's work.
        QCOMPARE(window.edit->text(), busy ? QString() : QStringLiteral("ab"));
        QCOMPARE(clicked.count(), busy ? 0 : 1);
        QCOMPARE(triggered.count(), busy ? 0 : 1);
    }

    void inputPassesAgainWhenNoLongerBusy()
    {
        BusyInputLock lock(&m_busy);
        Window window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        m_busy = true;
        QTest::keyClicks(window.edit, QStringLiteral("x"));
        m_busy = false;
        QTest::keyClicks(window.edit, QStringLiteral("y"));
        // The "x" typed while busy is lost, not kept for later; otherwise the text would be "xy".
        QCOMPARE(window.edit->text(), QStringLiteral("y"));
    }

    void dropsAreIgnoredWhileBusy()
    {
        BusyInputLock lock(&m_busy);
        Window window;
        m_busy = true;
        QVERIFY(!dropOn(&window, QStringLiteral("/tmp/Big.kdl")));
        // A path may be handed over after the drop event has returned, so pending events run
        // before the list is checked.
        QCoreApplication::processEvents();
        QVERIFY(window.dropped.isEmpty());
        m_busy = false;
        // The same file is accepted now, so the refusal above came from the flag and not from the
        // file.
        QVERIFY(dropOn(&window, QStringLiteral("/tmp/Big.kdl")));
        QTRY_COMPARE(window.dropped, QStringList{"/tmp/Big.kdl"});
    }

    void timersRunWhileBusy()
    {
        BusyInputLock lock(&m_busy);
        m_busy = true;
        bool fired = false;
        QTimer::singleShot(1, [&fired] { fired = true; });
        QTRY_VERIFY(fired);
    }

    void messageBoxOpenedWhileBusyTakesTheAnswer_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::addColumn<int>("expected");
        QTest::newRow("Escape") << true << int(IDCANCEL);
        QTest::newRow("click on OK") << false << int(IDOK);
    }
    void messageBoxOpenedWhileBusyTakesTheAnswer()
    {
        QFETCH(bool, byEscape);
        QFETCH(int, expected);
        installQtMessageBoxes();
        BusyInputLock lock(&m_busy);
        Window window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        m_busy = true;
        // Has to be set up before AskOkCancel(), which returns only after the box is closed; the
        // callback answers from inside that call.
        whenMessageBoxShows([byEscape](QMessageBox* box) {
            if (byEscape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        QCOMPARE(AskOkCancel(QStringLiteral("Insert diskette 2.")), expected);
        // The main window is still locked after the box.
        QTest::keyClicks(window.edit, QStringLiteral("z"));
        QVERIFY(window.edit->text().isEmpty());
    }

    // Being modal doesn't exempt a window from the lock. Unlike the message box above, this dialog
    // was already open when the flag was set.
    void modalWindowOpenedBeforeBusyIsLocked()
    {
        BusyInputLock lock(&m_busy);
        QDialog dialog;
        auto* edit = new QLineEdit(&dialog);
        dialog.setModal(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        m_busy = true;
        QTest::keyClicks(edit, QStringLiteral("q"));
        QVERIFY(edit->text().isEmpty());
        m_busy = false;
    }
};

QTEST_MAIN(TestBusyInputLock)
#include "test_busyinputlock.moc"
