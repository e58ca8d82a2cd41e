#pragma once

#include <QString>

namespace kardel {

// A number read from the command line: its value, or the one-line reason
// why the text is not one.
struct ArgumentNumber
{
    qint64 value = 0;
    QString reason; // empty when the text was read

    bool ok() const { return reason.isEmpty(); }
    static ArgumentNumber refused(const QString& reason) { return {0, reason}; }
};

// Reads a segment size given on the command line, the way GNU split reads
// its sizes: a plain number counts kilobytes of 1024 bytes (as the window's
// sizes do); K, M, G and T (also written KiB, MiB, GiB, TiB) multiply by
// powers of 1024; KB, MB, GB and TB by powers of 1000. The unit's letters may
// be written in either case, but for a B alone, which counts bytes ("1B" is
// one byte); a small b alone is refused, as GNU split reads it as 512-byte
// blocks. The size in bytes, or a reason when the text is empty,
// malformed, zero, negative or too large.
ArgumentNumber parseSizeArgument(const QString& text);

// Reads a piece count: a whole number from 1 up, or a reason otherwise.
ArgumentNumber parseCountArgument(const QString& text);

} // namespace kardel
