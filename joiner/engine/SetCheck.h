#pragma once

#include "InfoFile.h"

#include <QString>

namespace tovrin {

// What a join can check of a set beyond its size: the digests of its
// segments and of the whole file when the info file carries them, and the
// segment count when "Total Files" holds a number. A set without digests is
// checked only by its count, and only once its size is reached.
class SetCheck
{
public:
    SetCheck() = default;
    SetCheck(const pellam::SetDigests& digests, const QString& countText);

    bool hasDigests() const { return m_digests.present(); }
    // Digest lines that are there but unusable: the join refuses the set.
    bool digestsDamaged() const { return m_digests.damaged(); }
    // The segment count, or -1 when the info file gives none as a number.
    qint64 count() const { return hasDigests() ? m_digests.segments.size() : m_count; }

    // Whether segment k of `size` bytes, following `before` bytes of a set
    // of `total`, can have the size it had when it was split. With a count
    // (from the digests or "Total Files"): every segment holds at least one
    // byte (an empty source makes one empty segment) and the last one ends
    // the set exactly. Without one: it does not go past the set's size.
    bool sizeFits(qint64 k, qint64 size, qint64 before, qint64 total) const;
    // With digests: whether segment k's digest is the recorded one.
    bool segmentIntact(qint64 k, const QByteArray& hex) const;
    // With digests: whether the whole file's digest is the recorded one.
    bool wholeIntact(const QByteArray& hex) const;
    // Once the set's size is reached after `joined` segments: whether that
    // is the number "Total Files" gives (always true without one).
    bool countAgrees(qint64 joined) const { return m_count < 0 || joined == m_count; }

private:
    pellam::SetDigests m_digests;
    qint64 m_count = -1;
};

// "Report.003 on diskette #4 is damaged: its contents differ from when it
// was split." The diskette part only when `diskette` is above 0.
QString segmentDamagedText(const QString& segmentName, qint64 diskette);
// "Report.003 is damaged: its size differs from when it was split."
QString segmentSizeText(const QString& segmentName, qint64 diskette);
// The whole joined file's digest is not the recorded one.
QString joinedDamagedText(const QString& joinedName);
// The info file's digest lines cannot be used.
QString digestsDamagedText(const QString& infoPath);
// Appended to each of them when the join stops.
QString joinAborted(const QString& text);

} // namespace tovrin
