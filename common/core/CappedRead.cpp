/*
 * Reads a regular file whole within a byte limit and returns the outcome as a value. The checks
 * run on the open descriptor, from type to size, before the first read. The size found there is
 * only a first guess for the buffer, and the loop goes by what read returns.
 */
#include "CappedRead.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellam {

namespace {

QString reasonOfErrno(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

CappedRead failure(CappedRead::Outcome outcome, const QString& reason)
{
    CappedRead result;
    result.outcome = outcome;
    result.reason = reason;
    return result;
}

// Closes the descriptor when the reading is over, whatever its end.
struct Descriptor
{
    // Must not be copied: each copy would close the same descriptor.
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

CappedRead readCapped(const QString& path, qint64 maxBytes)
{
    using Outcome = CappedRead::Outcome;
    const Descriptor file{
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        // Kept at once, since later calls may change errno.
        const int error = errno;
        return failure(error == ENOENT ? Outcome::Missing : Outcome::Failed, reasonOfErrno(error));
    }
    struct stat st;
    // Asks about the open file, not the name, so a file put under that name meanwhile cannot be
    // mistaken for this one.
    if (::fstat(file.fd, &st) != 0)
        return failure(Outcome::Failed, reasonOfErrno(errno));
    if (!S_ISREG(st.st_mode))
        return failure(Outcome::NotRegular, QStringLiteral("it is not a regular file"));
    if (st.st_size > maxBytes)
        return failure(Outcome::TooLarge,
                       QStringLiteral("it holds more than %1 bytes").arg(maxBytes));

    // The size is read once more as the file is read: it may grow meanwhile.
    CappedRead result;
    // The extra byte leaves room for the read that finds the end: a file of 100 bytes gets 101, so
    // no growth is needed. It also lets a file over the limit show itself.
    result.bytes.resize(qsizetype(std::min<qint64>(st.st_size, maxBytes) + 1));
    qint64 done = 0;
    for (;;) {
        if (done == result.bytes.size()) {
            if (done > maxBytes)
                return failure(Outcome::TooLarge,
                               QStringLiteral("it holds more than %1 bytes").arg(maxBytes));
            // The buffer is full but within the limit, so it doubles, up to one byte past the
            // limit. `done` is at least 1 here, so it does grow.
            result.bytes.resize(qsizetype(std::min<qint64>(done * 2, maxBytes + 1)));
        }
        const ssize_t n =
            ::read(file.fd, result.bytes.data() + done, size_t(result.bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failure(Outcome::Failed, reasonOfErrno(errno));
        }
        if (n == 0)
            break;
        done += n;
    }
    if (done > maxBytes)
        return failure(Outcome::TooLarge,
                       QStringLiteral("it holds more than %1 bytes").arg(maxBytes));
    // Cuts off the unused rest of the buffer, so the size of `bytes` is that of the content.
    result.bytes.truncate(qsizetype(done));
    result.outcome = Outcome::Read;
    return result;
}

} // namespace pellam
