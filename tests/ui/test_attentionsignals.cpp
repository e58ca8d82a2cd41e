/*
 * Checks how AttentionSignals waits for a window to become active: when its timer runs, how often
 * it flashes and when the wait ends. Most cases swap the real flash and the real active check for
 * lambdas over local counters, so the result does not depend on a window manager. WaitUntilActive
 * blocks until the wait is over, so the scripts and spies are set up before it and the counts are
 * compared after it.
 */
#include "ui/AttentionSignals.h"

#include <QSignalSpy>
#include <QTimer>
#include <QWidget>
#include <QtTest>

using namespace pellam;

class TestAttentionSignals : public QObject
{
    Q_OBJECT

private:
    // Counts the calls of the flasher, split by its argument.
    struct Flashes
    {
        int on = 0;
        int off = 0;
    };

    // The window counts as active once it has flashed `activeAfter` times.
    static void script(AttentionSignals& attention, Flashes& flashes, int activeAfter)
    {
        // The lambdas hold a reference to the caller's counters, so those must live as long as the
        // waits do.
        attention.setFlasher([&flashes](bool on) { on ? ++flashes.on : ++flashes.off; });
        attention.setActiveCheck([&flashes, activeAfter] { return flashes.on >= activeAfter; });
        // A short interval in place of the default 500 ms keeps the tests quick.
        attention.TimerMain()->setInterval(10);
    }

private slots:
    void timerIsAChildOfTheMainWindowOffAtStart()
    {
        QWidget window;
        AttentionSignals attention(&window, false);
        auto* timer = window.findChild<QTimer*>("TimerMain");
        QVERIFY(timer);
        QCOMPARE(timer, attention.TimerMain());
        QCOMPARE(timer->interval(), 500);
        QVERIFY(!timer->isActive());
    }

    void activeWindowReturnsAtOnce()
    {
        QWidget window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        AttentionSignals attention(&window, false);
        Flashes flashes;
        // The flasher alone is replaced here; the active check stays the built-in one, which is
        // why the window is really shown and activated first.
        attention.setFlasher([&flashes](bool on) { on ? ++flashes.on : ++flashes.off; });
        QSignalSpy ticks(attention.TimerMain(), &QTimer::timeout);
        attention.WaitUntilActive(); // the window's own active state
        QCOMPARE(ticks.count(), 0);
        QVERIFY(!attention.TimerMain()->isActive());
        QCOMPARE(flashes.on, 0);
    }

    void inactiveWindowFlashesUntilActive_data()
    {
        QTest::addColumn<int>("activeAfter");
        QTest::newRow("active after one flash") << 1;
        QTest::newRow("active after three flashes") << 3;
    }
    void inactiveWindowFlashesUntilActive()
    {
        QFETCH(int, activeAfter);
        QWidget window;
        AttentionSignals attention(&window, false);
        Flashes flashes;
        script(attention, flashes, activeAfter);
        QSignalSpy ticks(attention.TimerMain(), &QTimer::timeout);
        attention.WaitUntilActive();
        QVERIFY(!attention.TimerMain()->isActive());
        // One tick gives one flash, and the flash is switched off once at the end: with
        // activeAfter 3 that is three ticks, three on and one off.
        QCOMPARE(ticks.count(), activeAfter);
        QCOMPARE(flashes.on, activeAfter);
        QCOMPARE(flashes.off, 1);
    }

    // Passing true to the constructor makes the first tick end the first wait without a flash,
    // even though the window is not active.
    void splittersFirstTickOnlyStopsTheTimer()
    {
        QWidget window;
        AttentionSignals attention(&window, true);
        Flashes flashes;
        script(attention, flashes, 1000); // never active during the first wait
        QVERIFY(attention.firstTickPending());
        QSignalSpy ticks(attention.TimerMain(), &QTimer::timeout);
        attention.WaitUntilActive();
        QCOMPARE(ticks.count(), 1);
        QCOMPARE(flashes.on, 0);
        QVERIFY(!attention.TimerMain()->isActive());
        QVERIFY(!attention.firstTickPending());

        // A later wait of the same run flashes until the window is active.
        script(attention, flashes, 2);
        // The first wait left flashes.on at 0, so the new script needs two flashes from this wait.
        attention.WaitUntilActive();
        QCOMPARE(flashes.on, 2);
        // The spy has counted across both waits: 1 tick from the first and 2 from the second.
        QCOMPARE(ticks.count(), 3);
    }

    // The counterpart of the case above: with false there is no tick to swallow, so the very first
    // wait flashes.
    void joinersFirstWaitFlashes()
    {
        QWidget window;
        AttentionSignals attention(&window, false);
        Flashes flashes;
        script(attention, flashes, 2);
        attention.WaitUntilActive();
        QCOMPARE(flashes.on, 2);
    }

    void eventsAreHandledWhileWaiting()
    {
        QWidget window;
        AttentionSignals attention(&window, false);
        Flashes flashes;
        bool handled = false;
        attention.setFlasher([&flashes](bool on) { on ? ++flashes.on : ++flashes.off; });
        // The check depends on the flag alone, not on flashes, so this wait can end just when the
        // single shot below has been delivered from inside it.
        attention.setActiveCheck([&handled] { return handled; });
        attention.TimerMain()->setInterval(10);
        QTimer::singleShot(30, [&handled] { handled = true; });
        attention.WaitUntilActive();
        QVERIFY(handled);
        QVERIFY(!attention.TimerMain()->isActive());
    }
};

QTEST_MAIN(TestAttentionSignals)
#include "test_attentionsignals.moc"
