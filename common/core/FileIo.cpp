/*
 * Wraps block reads and writes on a QFileDevice so that each failure leaves a readable reason in
 * the caller's string.
 */
#include "FileIo.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace pellam {

bool writeAndSync(QFileDevice& file, const char* data, qint64 size, QString* error)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.write(data + done, size - done);
        // Zero counts as a failure too, as the loop would otherwise never advance.
        if (n <= 0) {
            *error = reasonOf(file);
            return false;
        }
        done += n;
    }
    if (!file.flush()) {
        *error = reasonOf(file);
        return false;
    }
    const int fd = file.handle();
    // fdatasync gives EINVAL or EROFS for a descriptor that cannot be synced, such as a pipe, so
    // these do not fail the write.
    if (fd >= 0 && ::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

qint64 readBlock(QFileDevice& file, char* data, qint64 size, QString* error)
{
    const qint64 n = file.read(data, size);
    if (n < 0)
        *error = reasonOf(file);
    return n;
}

QString reasonOf(const QFileDevice& file)
{
    const QString text = file.errorString();
    return text.isEmpty() ? QStringLiteral("Unknown error") : text;
}

} // namespace pellam
