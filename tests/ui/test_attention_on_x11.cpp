// The flash of a waiting main window, seen from a second client of a real X
// server: the request for attention must reach the window manager while the
// program waits, with no other event arriving to carry it out.

#include "ui/AttentionSignals.h"
#include "support/x11/XProbe.h"
#include "support/x11/XvfbServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

using namespace pellam;
using namespace pellam::test;

class TestAttentionOnX11 : public QObject
{
    Q_OBJECT

public:
    void setSkipReason(const QString& reason) { m_skip = reason; }

private slots:
    void initTestCase()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
    }

    void flashReachesTheWindowManagerWhileWaiting()
    {
        XProbe probe(qgetenv("DISPLAY"));
        QVERIFY(probe.isConnected());

        QWidget window;
        window.setWindowTitle(QStringLiteral("Main"));
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Another window holds the focus, so the main window is not active.
        QWidget other;
        other.setWindowTitle(QStringLiteral("Other"));
        other.resize(200, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!window.isActiveWindow());
        // Let the traffic of showing and activating settle.
        QGuiApplication::sync();
        QTest::qWait(300);

        const auto id = static_cast<uint32_t>(window.winId());
        probe.watchRootRequests();
        AttentionSignals attention(&window, false);

        // While the program waits, the probe watches for the request; then it
        // gives the main window the focus, as the user clicking it would,
        // which ends the wait.
        bool seenWhileWaiting = false;
        qint64 seenAfterMs = -1;
        QElapsedTimer clock;
        QTimer watch;
        watch.setInterval(50);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!seenWhileWaiting && probe.sawAttentionRequest(id)) {
                seenWhileWaiting = true;
                seenAfterMs = clock.elapsed();
            }
            if (seenWhileWaiting || clock.elapsed() > 1600) {
                watch.stop();
                probe.focus(id);
            }
        });
        // Never wait for ever, whatever goes wrong.
        QTimer::singleShot(8000, attention.TimerMain(), &QTimer::stop);
        clock.start();
        watch.start();
        attention.WaitUntilActive();

        QVERIFY2(seenWhileWaiting, "no _NET_WM_STATE_DEMANDS_ATTENTION request reached the "
                                   "server while the program waited");
        // The first tick (500 ms) flashes; the request leaves with it.
        QVERIFY2(seenAfterMs < 1000, qPrintable(QString::number(seenAfterMs)));
        QVERIFY(window.isActiveWindow());
    }

private:
    QString m_skip;
};

PELLAM_XVFB_TEST_MAIN(TestAttentionOnX11)
#include "test_attention_on_x11.moc"
