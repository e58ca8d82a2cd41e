#include "ReadAt.h"

#include "FileIo.h"

#include <QFileDevice>

namespace pellam {

qint64 readAt(QFileDevice& file, qint64 offset, char* data, qint64 size, Error* error)
{
    if (!file.seek(offset)) {
        *error = Error::of(Error::Kind::Io, reasonOf(file));
        return -1;
    }
    qint64 done = 0;
    while (done < size) {
        const qint64 n = readBlock(file, data + done, size - done, error);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

} // namespace pellam
