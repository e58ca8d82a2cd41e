#pragma once

#include <QFileDevice>
#include <QString>

namespace pellam {

// Writes all of `size` bytes and pushes them to the device before returning,
// so that a block is on the medium before the next one is read. Returns false
// on any failure or short write (a full disk, a medium taken out) and fills
// `error` with the reason.
bool writeAndSync(QFileDevice& file, const char* data, qint64 size, QString* error);

// Reads up to `size` bytes; -1 on a read failure (with `error` filled).
qint64 readBlock(QFileDevice& file, char* data, qint64 size, QString* error);

// A readable reason for the last failure of a file operation.
QString reasonOf(const QFileDevice& file);

} // namespace pellam
