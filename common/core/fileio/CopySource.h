#pragma once

#include "fileio/Error.h"

#include <QtGlobal>

class QFileDevice;

namespace pellam {

class OutputFile;

// Where a copy reads its bytes: a range of a file read by positioned reads
// (the file's position does not move, so several ranges of one open file may
// be read in any order), or a stream read forward from where it is (a
// device, a pipe, standard input).
class CopySource
{
public:
    // The stream's bytes up to its end, however many.
    static constexpr qint64 kToEnd = -1;

    // `length` bytes of `file` from `offset`.
    static CopySource range(QFileDevice& file, qint64 offset, qint64 length);
    static CopySource range(int fd, qint64 offset, qint64 length);
    // `length` bytes from `offset` of a file being written (read back).
    static CopySource range(OutputFile& file, qint64 offset, qint64 length);
    // The file from `offset` to its end as it is when the copy starts.
    static CopySource wholeFile(QFileDevice& file, qint64 offset = 0);
    // The next `length` bytes (kToEnd: all) of a device read from its
    // current position; ending before them is SourceShort.
    static CopySource stream(QFileDevice& device, qint64 length);
    // The same of a descriptor (a pipe, standard input), by read(2).
    static CopySource stream(int fd, qint64 length);

    // The bytes still to copy; kToEnd for a stream read to its end.
    qint64 remaining() const { return m_remaining; }
    // Where the next byte comes from, for a range; the bytes read so far of
    // a stream.
    qint64 position() const { return m_position; }

    // Reads up to `size` bytes of those remaining: 0 at the source's end,
    // -1 with `error` on a read failure.
    qint64 read(char* data, qint64 size, Error* error);
    // Puts the last `bytes` read back, to be read again; false when the
    // source cannot go back (a pipe).
    bool putBack(qint64 bytes);

private:
    enum class Kind { Positioned, OutputRange, Device, Descriptor };
    CopySource(Kind kind, qint64 position, qint64 remaining)
        : m_kind(kind), m_position(position), m_remaining(remaining)
    {
    }

    Kind m_kind;
    qint64 m_position;
    qint64 m_remaining;
    int m_fd = -1;
    QFileDevice* m_device = nullptr;
    OutputFile* m_output = nullptr;
};

} // namespace pellam
