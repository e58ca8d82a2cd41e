#pragma once

#include "fileio/Error.h"

#include <QtGlobal>

namespace pellam {

class OutputFile;

// Where a copy puts its bytes: an OutputFile (appended under its flush
// policy, or written in place from an offset), nowhere (the consumers alone
// see them: a check that only reads), or a stream such as standard output.
class CopySink
{
public:
    // Appended to `file` by OutputFile::write().
    static CopySink file(OutputFile& file);
    // Written into `file` from `offset` on, by OutputFile::writeAt().
    static CopySink fileAt(OutputFile& file, qint64 offset);
    // Only the copier's consumers take the bytes.
    static CopySink consumersOnly();
    // Written to the descriptor `fd` (standard output, a pipe) by write(2). A
    // reader that went away is the error Closed: the program is not killed
    // by SIGPIPE for it.
    static CopySink stream(int fd);

    // The file appended to, for the copier's handling of a file that can
    // grow no more; null for the other sinks.
    OutputFile* appendedFile() const { return m_kind == Kind::Append ? m_file : nullptr; }

    // Writes all of `size` bytes; false with `error` when they cannot be.
    bool write(const char* data, qint64 size, Error* error);

private:
    enum class Kind { Append, InPlace, None, Stream };
    explicit CopySink(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    OutputFile* m_file = nullptr;
    qint64 m_offset = 0;
    int m_fd = -1;
};

} // namespace pellam
