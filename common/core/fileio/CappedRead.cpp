#include "CappedRead.h"

#include "FileIo.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace pellam {

namespace {

CappedRead failure(CappedRead::Outcome outcome, const QString& reason)
{
    CappedRead result;
    result.outcome = outcome;
    result.reason = reason;
    return result;
}

QString tooLarge(qint64 maxBytes)
{
    return QStringLiteral("it holds more than %1 bytes").arg(maxBytes);
}

} // namespace

CappedRead readCapped(const QString& path, qint64 maxBytes)
{
    using Outcome = CappedRead::Outcome;
    if (!QFileInfo::exists(path))
        return failure(Outcome::Missing, QString());
    QFile file;
    QString error;
    if (!openForReading(file, path, &error))
        return failure(Outcome::Failed, error);
    // The size of the file that was opened, before any of it is read: a
    // larger (or sparse) file costs no reading at all.
    struct stat st;
    if (::fstat(int(file.handle()), &st) != 0)
        return failure(Outcome::Failed, reasonOfErrno(errno));
    const qint64 size = qint64(st.st_size);
    if (size > maxBytes)
        return failure(Outcome::TooLarge, tooLarge(maxBytes));

    // The file may grow as it is read: never more than one byte beyond the cap.
    CappedRead result;
    result.bytes.resize(qsizetype(size + 1));
    qint64 done = 0;
    for (;;) {
        if (done == result.bytes.size()) {
            if (done > maxBytes)
                return failure(Outcome::TooLarge, tooLarge(maxBytes));
            result.bytes.resize(qsizetype(std::min<qint64>(done * 2, maxBytes + 1)));
        }
        const qint64 n = file.read(result.bytes.data() + done, result.bytes.size() - done);
        if (n < 0)
            return failure(Outcome::Failed, reasonOf(file));
        if (n == 0)
            break;
        done += n;
    }
    if (done > maxBytes)
        return failure(Outcome::TooLarge, tooLarge(maxBytes));
    result.bytes.truncate(qsizetype(done));
    result.outcome = Outcome::Read;
    return result;
}

} // namespace pellam
