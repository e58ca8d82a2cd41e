/*
 * Sorts the errno of a failed system call into the kind callers decide by and pairs it with the
 * system's own text.
 */
#include "fileio/Error.h"

#include "fileio/FileIo.h"

#include <cerrno>

namespace pellam {

Error Error::fromErrno(int code)
{
    Kind kind = Kind::Io;
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        kind = Kind::NoSpace;
        break;
    case EFBIG:
        kind = Kind::TooLarge;
        break;
    case ENOENT:
    case ENOTDIR:
        kind = Kind::NotFound;
        break;
    // ELOOP is also what an open with O_NOFOLLOW reports for a symbolic link.
    case EISDIR:
    case ELOOP:
    case ENXIO:
    case ENODEV:
        kind = Kind::NotRegular;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        kind = Kind::Permission;
        break;
    case EPIPE:
        kind = Kind::Closed;
        break;
    case EINTR:
        kind = Kind::Interrupted;
        break;
    // A number not listed stays Io.
    default:
        break;
    }
    return Error{kind, reasonOfErrno(code)};
}

} // namespace pellam
