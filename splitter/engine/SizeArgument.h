#pragma once

#include <QString>

namespace kardel {

// Reads a segment size given on the command line, the way GNU split reads
// its sizes: a plain number counts kilobytes of 1024 bytes (as the window's
// sizes do); K, M, G and T (also written KiB, MiB, GiB, TiB) multiply by
// powers of 1024; KB, MB, GB and TB by powers of 1000. The unit's letters may
// be written in either case, but for a B alone, which counts bytes ("1B" is
// one byte); a small b alone is refused, as GNU split reads it as 512-byte
// blocks. Returns the size in bytes, or 0 with a one-line
// reason when the text is empty, malformed, zero, negative or too large.
qint64 parseSizeArgument(const QString& text, QString* reason);

// Reads a piece count: a whole number from 1 up. Returns 0 with a reason
// otherwise.
qint64 parseCountArgument(const QString& text, QString* reason);

} // namespace kardel
