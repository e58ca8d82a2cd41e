#include "ReadAt.h"

#include <QFileDevice>

#include <cerrno>
#include <unistd.h>

namespace pellam {

qint64 readAt(QFileDevice& file, qint64 offset, char* data, qint64 size, Error* error)
{
    // pread(): the file's own position stays where it was, for a copy that
    // goes on reading from it.
    qint64 done = 0;
    while (done < size) {
        const ssize_t n =
            ::pread(int(file.handle()), data + done, size_t(size - done), off_t(offset + done));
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

} // namespace pellam
