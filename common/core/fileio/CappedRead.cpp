#include "fileio/CappedRead.h"

#include "fileio/FileIo.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace pellam {

namespace {

CappedRead failure(const Error& error)
{
    CappedRead result;
    result.error = error;
    return result;
}

Error tooLarge(qint64 maxBytes)
{
    return Error::of(Error::Kind::TooLarge,
                     QStringLiteral("it holds more than %1 bytes").arg(maxBytes));
}

} // namespace

CappedRead readCapped(const QString& path, qint64 maxBytes)
{
    QFile file;
    Error error;
    if (!openForReading(file, path, &error))
        return failure(error);
    // The size of the file that was opened, before any of it is read: a
    // larger (or sparse) file costs no reading at all.
    struct stat st;
    if (::fstat(int(file.handle()), &st) != 0)
        return failure(Error::fromErrno(errno));
    const qint64 size = qint64(st.st_size);
    if (size > maxBytes)
        return failure(tooLarge(maxBytes));

    // The file may grow as it is read: never more than one byte beyond the cap.
    CappedRead result;
    result.bytes.resize(qsizetype(size + 1));
    qint64 done = 0;
    for (;;) {
        if (done == result.bytes.size()) {
            if (done > maxBytes)
                return failure(tooLarge(maxBytes));
            result.bytes.resize(qsizetype(std::min<qint64>(done * 2, maxBytes + 1)));
        }
        const qint64 n = file.read(result.bytes.data() + done, result.bytes.size() - done);
        if (n < 0)
            return failure(Error::of(Error::Kind::Io, reasonOf(file)));
        if (n == 0)
            break;
        done += n;
    }
    if (done > maxBytes)
        return failure(tooLarge(maxBytes));
    result.bytes.truncate(qsizetype(done));
    return result;
}

} // namespace pellam
