#pragma once

#include <QByteArray>
#include <QString>

namespace pellam {

// Reading a small file that lies outside the program's control (a settings
// file, a map the user keeps) whole. Only a regular file is read (see
// openForReading), so a FIFO or a link to a device never makes the program
// wait or read without end. A file whose size, taken from the opened file,
// is above `maxBytes` is not read at all; one that grows while it is read is
// never read beyond one byte past `maxBytes`.
struct CappedRead
{
    enum class Outcome {
        Read,     // `bytes` holds the whole file
        Missing,  // nothing under that name
        TooLarge, // the file holds more than `maxBytes` bytes
        Failed,   // not a regular file, or it could not be opened or read
    };

    Outcome outcome = Outcome::Failed;
    QByteArray bytes;
    QString reason; // for every outcome but Read and Missing
};

CappedRead readCapped(const QString& path, qint64 maxBytes);

} // namespace pellam
