#pragma once

#include <QFileDevice>
#include <QString>

#include "fileio/Error.h"

class QFile;

namespace pellam {

// Opens `path` for reading only when it is a regular file (following
// symbolic links). The file is opened without blocking and its type checked
// before anything is read, so a FIFO, a device or a folder under the name
// never makes the program wait or read without end. Returns false with the
// reason in `error`; `file` is then closed.
bool openForReading(QFile& file, const QString& path, Error* error);

// Whether the entry `path` itself (a link not followed) is a regular file.
bool isRegularEntry(const QString& path);

// Reads up to `size` bytes; -1 on a read failure (with `error` filled).
qint64 readBlock(QFileDevice& file, char* data, qint64 size, Error* error);

// Reads up to `size` bytes at `offset` of an open file (by its descriptor,
// or a QFileDevice's), as many as it holds there: fewer only at its end;
// the file's position does not move. -1 with `error` filled when the file
// cannot be read.
qint64 readAt(int fd, qint64 offset, char* data, qint64 size, Error* error);
qint64 readAt(QFileDevice& file, qint64 offset, char* data, qint64 size, Error* error);

// A readable reason for the last failure of a file operation.
QString reasonOf(const QFileDevice& file);

// The path with symbolic links, "." and ".." resolved, or as given when it
// cannot be resolved (it does not exist). Checks about the place a path
// leads to (free space, which drive) use this form.
QString resolvedPath(const QString& path);

// The reason for a failed system call, from errno.
QString reasonOfErrno(int error);

} // namespace pellam
