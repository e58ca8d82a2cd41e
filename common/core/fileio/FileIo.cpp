/*
 * Opens files for reading after checking their type, reads them by position or from where they
 * stand, and turns failures into an Error or a text. The path helpers look at names without
 * opening anything.
 */
#include "fileio/FileIo.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellam {

bool openForReading(QFile& file, const QString& path, Error* error)
{
    if (file.isOpen())
        file.close();
    file.setFileName(path);
    // O_NONBLOCK lets the open of a FIFO without a writer return at once. The type is then asked
    // of the descriptor, not the path, so it belongs to the very file that will be read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = Error::fromErrno(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        *error = Error::fromErrno(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = S_ISDIR(st.st_mode)
                     ? Error::fromErrno(EISDIR)
                     : Error::of(Error::Kind::NotRegular, QStringLiteral("Not a regular file"));
        ::close(fd);
        return false;
    }
    // Reads of a regular file never block anyway; clear the flag all the same.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // On success `file` owns the descriptor and closes it; on failure it is still ours to close.
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        *error = Error::of(Error::Kind::Io, reasonOf(file));
        ::close(fd);
        return false;
    }
    return true;
}

bool isRegularEntry(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

qint64 readBlock(QFileDevice& file, char* data, qint64 size, Error* error)
{
    const qint64 n = file.read(data, size);
    if (n < 0)
        *error = Error::of(Error::Kind::Io, reasonOf(file));
    return n;
}

QString reasonOf(const QFileDevice& file)
{
    const QString text = file.errorString();
    return text.isEmpty() ? QStringLiteral("Unknown error") : text;
}

QString resolvedPath(const QString& path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

QString reasonOfErrno(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

qint64 readAt(int fd, qint64 offset, char* data, qint64 size, Error* error)
{
    qint64 done = 0;
    // pread may return less than asked before the end, so only 0 ends the loop early. Asked for 10
    // bytes where 6 are left, it gets 6, then 0, and returns 6.
    while (done < size) {
        const ssize_t n = ::pread(fd, data + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = Error::fromErrno(errno);
            return -1;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

qint64 readAt(QFileDevice& file, qint64 offset, char* data, qint64 size, Error* error)
{
    // A device that is not open has the handle -1, so pread fails with EBADF and the result is -1.
    return readAt(int(file.handle()), offset, data, size, error);
}

} // namespace pellam
