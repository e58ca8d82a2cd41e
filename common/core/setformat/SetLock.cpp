#include "setformat/SetLock.h"

#include "fileio/FileIdentity.h"
#include "fileio/FileIo.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellam {

QString setLockPath(const QString& infoPath)
{
    return infoPath + QStringLiteral(".lock");
}

QString setInUseMessage(const QString& infoPath)
{
    return QStringLiteral("Another split, join or check is using the set\n") + infoPath +
           QStringLiteral("\n\nTry again when it has finished.");
}

namespace {

// The info file whose lock file is `lockPath`.
QString infoPathOf(const QString& lockPath)
{
    return lockPath.left(lockPath.size() - setLockPath(QString()).size());
}

QString notALockFile(const QString& lockPath)
{
    return QStringLiteral("Something other than a lock file stands under the name\n") + lockPath +
           QStringLiteral("\n\nRemove it and try again.");
}

// Opens the lock file, made afresh when there is none, never through a link
// and only when it is a regular file. The handle, or -1 with `*result` and
// `*error` saying why there is none.
int openLockFile(const QString& lockPath, bool* created, SetLock::Result* result, Error* error)
{
    const QByteArray name = QFile::encodeName(lockPath);
    struct stat entry;
    if (::lstat(name.constData(), &entry) == 0 && !S_ISREG(entry.st_mode)) {
        *error = Error::of(Error::Kind::NotRegular, notALockFile(lockPath));
        *result = SetLock::Result::Failed;
        return -1;
    }
    constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(name.constData(), kFlags | O_CREAT | O_EXCL, 0644);
    *created = fd >= 0;
    if (!*created && errno == EEXIST) {
        fd = ::open(name.constData(), kFlags);
        // Another user's lock file: flock() works on a read-only handle.
        if (fd < 0 && (errno == EACCES || errno == EPERM))
            fd = ::open(name.constData(), (kFlags & ~O_RDWR) | O_RDONLY);
        if (fd < 0 && (errno == EACCES || errno == EPERM)) {
            *error = Error::of(Error::Kind::Permission, setInUseMessage(infoPathOf(lockPath)));
            *result = SetLock::Result::Busy;
            return -1;
        }
    }
    if (fd < 0) {
        const int reason = errno;
        if (reason == EROFS || reason == EACCES || reason == EPERM || reason == ENOENT ||
            reason == ENOTDIR) {
            *error = Error::fromErrno(reason);
            *result = SetLock::Result::Unavailable;
            return -1;
        }
        *error = Error::of(Error::fromErrno(reason).kind,
                           QStringLiteral("Cannot create the lock file\n") + lockPath +
                               QStringLiteral("\n\n") + reasonOfErrno(reason));
        *result = SetLock::Result::Failed;
        return -1;
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        *error = Error::of(Error::Kind::NotRegular, notALockFile(lockPath));
        *result = SetLock::Result::Failed;
        return -1;
    }
    return fd;
}

// Locks the open lock file without waiting. Nothing when it is locked;
// otherwise the handle is closed, `*error` filled and the result says why
// it is not (a lock file made here is removed again when the file system
// keeps no locks).
std::optional<SetLock::Result> lockOpenFile(int fd, bool created, const QString& lockPath,
                                            Error* error)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return std::nullopt;
    const int reason = errno;
    ::close(fd);
    if (reason == EWOULDBLOCK || reason == EINTR) {
        *error = Error::fromErrno(reason);
        return SetLock::Result::Busy;
    }
    // A file system that keeps no locks (some network shares): the run goes
    // on without one, and the caller says so.
    if (reason == ENOLCK || reason == EOPNOTSUPP || reason == ENOTSUP || reason == EINVAL) {
        if (created)
            ::unlink(QFile::encodeName(lockPath).constData());
        *error = Error::fromErrno(reason);
        return SetLock::Result::NoLocks;
    }
    *error = Error::of(Error::fromErrno(reason).kind, QStringLiteral("Cannot lock the file\n") +
                                                          lockPath + QStringLiteral("\n\n") +
                                                          reasonOfErrno(reason));
    return SetLock::Result::Failed;
}

} // namespace

SetLock::SetLock(const QString& infoPath) : m_lockPath(setLockPath(infoPath)) {}

SetLock::~SetLock()
{
    release();
}

SetLock::Result SetLock::acquire(Error* error)
{
    if (m_fd >= 0)
        return Result::Locked;
    // A holder may remove the file between our open and our lock; the lock
    // counts only when the name still leads to the file locked.
    for (int attempt = 0; attempt < 20; ++attempt) {
        bool created = false;
        Result result = Result::Failed;
        const int fd = openLockFile(m_lockPath, &created, &result, error);
        if (fd < 0)
            return result;
        if (const std::optional<Result> notLocked = lockOpenFile(fd, created, m_lockPath, error)) {
            if (*notLocked == Result::NoLocks)
                m_noLocks = true;
            return *notLocked;
        }
        if (FileIdentity::ofEntry(m_lockPath) == FileIdentity::ofHandle(fd)) {
            m_fd = fd;
            return Result::Locked;
        }
        ::close(fd);
    }
    *error = Error::fromErrno(EWOULDBLOCK);
    return Result::Busy;
}

void SetLock::release()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so that no other run takes a lock on a
    // file that is about to lose its name.
    if (FileIdentity::ofEntry(m_lockPath) == FileIdentity::ofHandle(m_fd))
        ::unlink(QFile::encodeName(m_lockPath).constData());
    ::close(m_fd);
    m_fd = -1;
}

} // namespace pellam
