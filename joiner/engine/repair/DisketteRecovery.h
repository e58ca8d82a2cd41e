#pragma once

#include "host/EngineHost.h"
#include "joiner/engine/SetCheck.h"
#include "joiner/engine/SetPieces.h"
#include "joiner/engine/repair/RepairNeed.h"
#include "recovery/RecoveryData.h"

#include <QList>
#include <QMap>
#include <QString>

namespace tovrin {

class DisketteSegments;

// The recovery data of a set on diskettes. Its index "<name>.par2" lies
// beside the info file on the info file's disk and tells the length and
// checksums of each piece; the volumes follow on disks of their own after
// that disk. With it a join or check can go on without a lost disk: the
// pieces that were on it are known by their places and lengths, and the
// volumes can rebuild them.
class DisketteRecovery
{
public:
    // Reads the index beside `infoPath` (the volumes are on other disks),
    // held to the set's outline (setOutline()). The pieces are as many as
    // `check` counts, or as the index describes when it gives no count.
    // Usable only when the index describes the set.
    DisketteRecovery(pellam::EngineHost& host, const QString& infoPath, qint64 totalSize,
                     const SetCheck& check);

    bool usable() const { return m_usable; }
    bool interrupted() const { return m_index.error().kind == pellam::Error::Kind::Interrupted; }
    const pellam::RecoveryData& index() const { return m_index; }
    qint64 pieceCount() const { return m_count; }
    // The length of piece k as the index records it; -1 when it does not
    // describe that piece.
    qint64 pieceLength(qint64 k) const;
    QString pieceName(qint64 k) const;

    // The set's pieces as the recovery data `data` (the index, or volumes
    // that match it) sees them when those in `missing` are not there and
    // every other one lies whole in `joinedPath` at its offset in `offsets`
    // (`joinedPath` empty: nowhere to be read, as for a check).
    SetPieces piecesWithout(const pellam::RecoveryData& data, const QList<qint64>& missing,
                            const QString& joinedPath, const QMap<qint64, qint64>& offsets) const;

    // Whether the recovery data read from volumes is that of the index: the
    // same files, in the same order.
    bool matches(const pellam::RecoveryData& data) const;

private:
    QString m_infoPath;
    pellam::RecoveryData m_index;
    QList<qint64> m_numbers; // segment number of each input file
    qint64 m_count = 0;
    bool m_usable = false;
};

// "Diskette #3 is missing. Rebuild its pieces from the recovery data?"
QString disketteMissingQuestion(qint64 number);

// The line before the first prompt for a recovery disk: of a join, which
// rebuilds `missing` segments, and of a check, which counts what could.
QString recoveryDisksWantedText(int missing);
QString recoveryDisksToCountText(int bad);

// The question when the disk in the drive holds no recovery volume of the
// set that was not read before.
QString noRecoveryVolumeQuestion();

} // namespace tovrin
