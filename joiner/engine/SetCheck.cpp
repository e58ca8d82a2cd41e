/*
 * Judges segments by size and digest and words the findings for the user. Limits on the number of
 * segments come from the digests alone; the stated count serves only countDisagreementText().
 * Without digests the intact checks answer true, so the size is all that can fail.
 */
#include "joiner/engine/SetCheck.h"

using namespace pellam;

namespace tovrin {

namespace {

QString onDiskette(const QString& segmentName, qint64 diskette)
{
    return diskette > 0 ? segmentName + QStringLiteral(" on diskette #") + QString::number(diskette)
                        : segmentName;
}

} // namespace

SetCheck::SetCheck(const SetDigests& digests, const QString& countText)
    : m_digests(digests), m_statedCount(plainCount(countText))
{
}

// With digests for 3 segments and a total of 10, segment 0 may hold 1 to 8 bytes, as two later
// ones need a byte each. After 4 and 4 bytes the last must hold exactly 2. An empty source passes
// as one segment of 0 bytes.
bool SetCheck::sizeFits(qint64 k, qint64 size, qint64 before, qint64 total) const
{
    const qint64 left = total - before;
    const qint64 count = this->count();
    if (count < 0)
        return size <= left;
    if (k >= count)
        return false;
    if (k == count - 1)
        return size == left;
    // Each later segment holds at least one byte.
    return size >= 1 && size <= left - (count - 1 - k);
}

bool SetCheck::segmentIntact(qint64 k, const QByteArray& hex) const
{
    // A number beyond the recorded digests is not intact. `k` must not be negative, and the hex
    // text must match byte for byte, letter case included.
    return !hasDigests() || (k < m_digests.segments.size() && m_digests.segments[k].hex == hex);
}

QByteArray SetCheck::segmentHex(qint64 k) const
{
    return hasDigests() && k >= 0 && k < m_digests.segments.size() ? m_digests.segments[k].hex
                                                                   : QByteArray();
}

bool SetCheck::wholeIntact(const QByteArray& hex) const
{
    return !hasDigests() || m_digests.whole.hex == hex;
}

QString countDisagreementText(const SetCheck& check, qint64 held)
{
    const qint64 stated = check.statedCount();
    if (stated < 0 || stated == held)
        return QString();
    return QStringLiteral("the info file counts %1 segment%2; %3 held the whole file")
        .arg(stated)
        .arg(stated == 1 ? QString() : QStringLiteral("s"))
        .arg(held);
}

QString segmentDamagedText(const QString& segmentName, qint64 diskette)
{
    return onDiskette(segmentName, diskette) +
           QStringLiteral(" is damaged: its contents differ from when it was split.");
}

QString segmentSizeText(const QString& segmentName, qint64 diskette)
{
    return onDiskette(segmentName, diskette) +
           QStringLiteral(" is damaged: its size differs from when it was split.");
}

QString digestsDamagedText(const QString& infoPath)
{
    return QStringLiteral("The digest lines of the info file\n") + infoPath +
           QStringLiteral("\nare damaged: the segments cannot be checked.");
}

QString joinAborted(const QString& text)
{
    return text + QStringLiteral("\n\nJoin aborted.");
}

} // namespace tovrin
