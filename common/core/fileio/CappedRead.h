#pragma once

#include <QByteArray>
#include <QString>

#include "fileio/Error.h"

namespace pellam {

// Reading a small file that lies outside the program's control (a settings
// file, a map the user keeps) whole. Only a regular file is read (see
// openForReading), so a FIFO or a link to a device never makes the program
// wait or read without end. A file whose size, taken from the opened file,
// is above `maxBytes` is not read at all; one that grows while it is read is
// never read beyond one byte past `maxBytes`.
//
// The error's kind tells what happened: None (`bytes` holds the whole file),
// NotFound (nothing under that name), TooLarge (more than `maxBytes` bytes),
// NotRegular, Permission or Io (it could not be opened or read).
struct CappedRead
{
    QByteArray bytes;
    Error error;

    bool read() const { return !error.failed(); }
};

CappedRead readCapped(const QString& path, qint64 maxBytes);

} // namespace pellam
