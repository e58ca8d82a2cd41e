/*
 * Starts Xvfb as a child process, learns its display number through a pipe and stops it again in
 * the destructor. The constructor does all the starting and, on failure, leaves a reason in
 * m_whyNot and m_pid at -1. becomeDisplay then changes this process's environment, which has to
 * happen before the application object reads it.
 */
#include "support/x11/XvfbServer.h"

#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pellam::test {

namespace {

// Reads the display number that Xvfb writes, a line, within a few seconds.
QByteArray readDisplayNumber(int fd)
{
    QByteArray number;
    // A round ends with one byte or after 100 ms of silence, so 100 rounds last about ten seconds
    // at most.
    for (int waited = 0; waited < 100; ++waited) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR)
            return {};
        if (ready <= 0)
            continue;
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        // A read of 0 means that no write end is open any more, as when Xvfb has exited. That
        // works because the parent closes its own write end before reading.
        if (got <= 0)
            return {};
        if (c == '\n')
            return number;
        number.append(c);
    }
    return {};
}

} // namespace

XvfbServer::XvfbServer()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) {
        m_whyNot = QStringLiteral("Xvfb is not installed (scripts/setup.sh installs it)");
        return;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        m_whyNot = QStringLiteral("no pipe for Xvfb");
        return;
    }
    // Converted before the fork, so the child has the path ready and needs no allocation before
    // exec.
    const QByteArray path = program.toLocal8Bit();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 3); // dup2 clears close-on-exec on the copy
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
        }
        ::execl(path.constData(), "Xvfb", "-displayfd", "3", "-screen", "0", "1600x1200x24",
                "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        m_whyNot = QStringLiteral("Xvfb could not be started");
        return;
    }
    m_pid = pid;
    const QByteArray number = readDisplayNumber(fds[0]);
    ::close(fds[0]);
    if (number.isEmpty()) {
        m_whyNot = QStringLiteral("Xvfb started but named no display");
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        // The child has been reaped, so its id must not be signalled again by the destructor, and
        // isRunning must be false.
        m_pid = -1;
        return;
    }
    // For example, "7" from the pipe becomes ":7".
    m_display = ':' + number;
}

XvfbServer::~XvfbServer()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool XvfbServer::becomeDisplay() const
{
    // Without a server the environment is left as it was.
    if (!isRunning())
        return false;
    ::setenv("DISPLAY", m_display.constData(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    return true;
}

} // namespace pellam::test
