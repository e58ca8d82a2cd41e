#pragma once

#include "setformat/InfoFile.h"

#include <QString>

namespace tovrin {

// What a join can check of a set beyond its size: the digests of its
// segments and of the whole file when the info file carries them, and with
// them the segment count. A set without digests is joined by its size alone:
// the count that "Total Files" gives is only shown, never followed, and the
// command line only warns when it disagrees with the segments.
class SetCheck
{
public:
    SetCheck() = default;
    SetCheck(const pellam::SetDigests& digests, const QString& countText);

    bool hasDigests() const { return m_digests.present(); }
    // Digest lines that are there but unusable: the join refuses the set.
    bool digestsDamaged() const { return m_digests.damaged(); }
    // The segment count that the checks hold to: the digests' count, or -1
    // without digests.
    qint64 count() const { return hasDigests() ? m_digests.segments.size() : -1; }
    // The count that "Total Files" gives, or -1 when it holds no number.
    qint64 statedCount() const { return m_statedCount; }

    // Whether segment k of `size` bytes, following `before` bytes of a set
    // of `total`, can have the size it had when it was split. With a count
    // (from the digests or "Total Files"): every segment holds at least one
    // byte (an empty source makes one empty segment) and the last one ends
    // the set exactly. Without digests: it does not go past the set's size.
    bool sizeFits(qint64 k, qint64 size, qint64 before, qint64 total) const;
    // With digests: whether segment k's digest is the recorded one.
    bool segmentIntact(qint64 k, const QByteArray& hex) const;
    // With digests: segment k's recorded digest (64 hex digits), or empty.
    QByteArray segmentHex(qint64 k) const;
    // With digests: whether the whole file's digest is the recorded one.
    bool wholeIntact(const QByteArray& hex) const;

private:
    pellam::SetDigests m_digests;
    qint64 m_statedCount = -1;
};

// Once the set's size is reached after `held` segments: "the info file counts
// 99 segments; 3 held the whole file" when "Total Files" gives another
// number, or an empty text.
QString countDisagreementText(const SetCheck& check, qint64 held);

// "Report.003 on diskette #4 is damaged: its contents differ from when it
// was split." The diskette part only when `diskette` is above 0.
QString segmentDamagedText(const QString& segmentName, qint64 diskette);
// "Report.003 is damaged: its size differs from when it was split."
QString segmentSizeText(const QString& segmentName, qint64 diskette);
// The info file's digest lines cannot be used.
QString digestsDamagedText(const QString& infoPath);
// Appended to each of them when the join stops.
QString joinAborted(const QString& text);

} // namespace tovrin
