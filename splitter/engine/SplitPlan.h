#pragma once

#include <QString>

namespace kardel {

// The figures the splitter shows for a chosen file before it splits it.
namespace plan {

// Capacities of the four diskette kinds, in bytes: 3.5" HD, 3.5" DD,
// 5.25" HD, 5.25" DD.
inline constexpr qint64 kDisketteCapacity[4] = {1457664, 730112, 1213952, 362496};

// ceil(a / b) for a >= 0, b > 0.
inline qint64 ceilDiv(qint64 a, qint64 b)
{
    return a / b + (a % b != 0 ? 1 : 0);
}

// Diskettes of a kind that a file fills: ceil((size + 512) / capacity).
inline qint64 disketteCount(qint64 size, qint64 capacity)
{
    return ceilDiv(size + 512, capacity);
}

// Segments shown right after a file is chosen: ceil((size + 512) / segment).
// 0 when the segment size is not positive.
inline qint64 segmentCountAtChoice(qint64 size, qint64 segmentBytes)
{
    return segmentBytes > 0 ? ceilDiv(size + 512, segmentBytes) : 0;
}

// Segments shown after the segment size changed: ceil(size / segment).
inline qint64 segmentCountAfterChange(qint64 size, qint64 segmentBytes)
{
    return segmentBytes > 0 ? ceilDiv(size, segmentBytes) : 0;
}

// The size of piece k when a file of `size` bytes is cut into `pieces`
// pieces of near-equal size: the first size % pieces pieces take one byte
// more than the others.
inline qint64 pieceBytes(qint64 size, qint64 pieces, qint64 k)
{
    return size / pieces + (k < size % pieces ? 1 : 0);
}

// The window's segment size text (kilobytes) in bytes, and its segment count
// text as a number, each read as TextToInt reads it: leading blanks, a sign
// or "$" and hexadecimal digits are taken, and anything that is no 32-bit
// number ("", "abc", "2147483648") gives 0.
qint64 segmentBytesOfText(const QString& kilobytes);
qint64 countOfText(const QString& count);

// "0.98 KB", "1024.00 KB", "1.00 MB".
QString fileSizeText(qint64 size);

// Free space of a drive: "> 2 GB" from 2 GB on, else "... kb" or "... MB";
// "Not accessible" for a drive that cannot be read (a negative figure).
QString freeSpaceText(qint64 freeBytes);

} // namespace plan
} // namespace kardel
