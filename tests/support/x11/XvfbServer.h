#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace pellam::test {

// A private X server (Xvfb) on a display number the server picks itself
// (-displayfd), so tests never clash with a desktop or with each other.
// The server is stopped when the object goes.
class XvfbServer
{
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool isRunning() const { return m_pid > 0; }
    // ":N" while running.
    QByteArray display() const { return m_display; }
    // Why no server runs (for a skip message).
    QString whyNot() const { return m_whyNot; }

    // Points this process at the server (DISPLAY, xcb platform) before the
    // application object is made; returns whether it could.
    bool becomeDisplay() const;

private:
    pid_t m_pid = -1;
    QByteArray m_display;
    QString m_whyNot;
};

} // namespace pellam::test

// A test main() for tests that need a real X server: starts Xvfb, runs the
// application on it, and tells the test object why not when it cannot
// (the test object takes the reason through setSkipReason()).
#define PELLAM_XVFB_TEST_MAIN(TestObject)                                                          \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        pellam::test::XvfbServer server;                                                           \
        const bool onX = server.becomeDisplay();                                                   \
        QApplication app(argc, argv);                                                              \
        TestObject test;                                                                           \
        test.setSkipReason(onX ? QString() : server.whyNot());                                     \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
