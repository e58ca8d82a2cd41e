#include "fileio/CopySink.h"

#include "fileio/OutputFile.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace pellam {

namespace {

// write(2) of all of `size` bytes with SIGPIPE held back on this thread, so
// that a closed reader shows as EPIPE and not as the end of the program; a
// SIGPIPE the write raised is taken off again before the mask is restored.
bool writeStream(int fd, const char* data, qint64 size, Error* error)
{
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &pipe, &before);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    int failure = 0;
    for (qint64 done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        done += n;
    }
    if (failure == EPIPE && !alreadyPending) {
        const timespec now{0, 0};
        while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (failure == 0)
        return true;
    *error = Error::fromErrno(failure);
    return false;
}

} // namespace

CopySink CopySink::file(OutputFile& file)
{
    CopySink sink(Kind::Append);
    sink.m_file = &file;
    return sink;
}

CopySink CopySink::fileAt(OutputFile& file, qint64 offset)
{
    CopySink sink(Kind::InPlace);
    sink.m_file = &file;
    sink.m_offset = offset;
    return sink;
}

CopySink CopySink::consumersOnly()
{
    return CopySink(Kind::None);
}

CopySink CopySink::stream(int fd)
{
    CopySink sink(Kind::Stream);
    sink.m_fd = fd;
    return sink;
}

bool CopySink::write(const char* data, qint64 size, Error* error)
{
    switch (m_kind) {
    case Kind::Append:
        return m_file->write(data, size, error);
    case Kind::InPlace:
        if (!m_file->writeAt(m_offset, data, size, error))
            return false;
        m_offset += size;
        return true;
    case Kind::None:
        return true;
    case Kind::Stream:
        return writeStream(m_fd, data, size, error);
    }
    return true;
}

} // namespace pellam
