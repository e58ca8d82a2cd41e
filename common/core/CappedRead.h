#pragma once

#include <QByteArray>
#include <QString>

namespace pellam {

// Reading a small file that lies outside the program's control (a settings
// file, a map the user keeps) whole. Only a regular file is read: the name is
// opened without blocking and its type checked before anything is read, so a
// FIFO or a link to a device never makes the program wait or read without
// end. More than `maxBytes` bytes are never read.
struct CappedRead
{
    enum class Outcome {
        Read,       // `bytes` holds the whole file
        Missing,    // nothing under that name
        NotRegular, // a FIFO, a device, a folder, a socket
        TooLarge,   // the file holds more than `maxBytes` bytes
        Failed,     // it could not be opened or read; `reason` says why
    };

    Outcome outcome = Outcome::Failed;
    QByteArray bytes;
    QString reason; // for every outcome but Read and Missing
};

CappedRead readCapped(const QString& path, qint64 maxBytes);

} // namespace pellam
