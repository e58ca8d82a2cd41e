#pragma once

#include "host/EngineHost.h"
#include "recovery/RebuildPieces.h"
#include "recovery/RecoveryData.h"
#include "joiner/engine/SetCheck.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tovrin {

// What a check found of one segment of a set that carries recovery data.
struct SegmentFound
{
    enum class State {
        Good,       // as it was split
        Damaged,    // its contents differ
        WrongSize,  // its size differs
        Missing,    // not there (or no regular file)
        Unreadable, // it cannot be read whole (reason)
        Unchecked,  // there, but neither a digest nor the recovery data tells of it
    };
    qint64 segment = 0;
    QString path; // where it is, or would be
    QString name;
    int input = -1; // the recovery data's input file, -1 when it does not describe it
    State state = State::Missing;
    QString reason;

    // Missing or damaged in any way: the segment needs rebuilding.
    bool bad() const { return state != State::Good && state != State::Unchecked; }
};

// Every segment of a set, checked before it is repaired or joined: by the
// info file's digest lines where the set has them, else by the MD5s that
// the recovery data records.
struct SetPieces
{
    QList<SegmentFound> segments;
    // One per input file of the recovery data, as rebuildPieces() wants it.
    QList<pellam::InputOnDisk> inputs;
    // Every segment there and of a size that fits, and their bytes in all.
    bool wholeKnown = true;
    qint64 bytes = 0;
    // With digests and the whole file hashed: its digest.
    QByteArray wholeHex;
    bool interrupted = false;
    // With digests: a segment that matches its digest has another length or
    // other first 16 KiB than the recovery data says, which is then another
    // set's (of the same names and sizes, say) and not to be used.
    bool recoveryDisagrees = false;

    int badCount() const;
};

// What the info file `infoPath` says of its set that recovery data must
// agree with: its name, "Total Size", the digests' count and the one that
// "Total Files" gives.
pellam::SetOutline setOutline(const QString& infoPath, qint64 totalSize, const SetCheck& check);

// Reads the recovery files beside the set's info file (RecoveryData::read),
// held to the set's outline, asking the host whether to stop.
pellam::RecoveryData readSetRecovery(pellam::EngineHost& host, const QString& infoPath,
                                     qint64 totalSize, const SetCheck& check);

// The segment numbers of the input files that the recovery data names as
// segments of the set "<base>.000", "<base>.001", ... (the info file's
// name without its extension, letter case exact); -1 for the others.
QList<qint64> segmentNumbersOf(const pellam::RecoveryData& recovery, const QString& infoPath);

// "Report.par2: the recovery files beside the set belong to another set",
// for recovery data whose packets none agree with the set (foreign()).
QString foreignRecoveryText(const pellam::RecoveryData& recovery);

// Whether the recovery data can check and rebuild the set whose info file is
// `infoPath`: it is usable and describes at least one of its segments.
bool recoveryCoversSet(const pellam::RecoveryData& recovery, const QString& infoPath);

// Checks each segment of the set (digests as `check` gives them; without
// them, the segments that the recovery data describes), reading each once,
// never more than the info file counts; a segment that matches its digest
// is good whatever the recovery data says of it,
// with progress through the host and its stop asked before each block.
// `hashWhole`: with digests, the whole file's digest too. Then, for each
// present segment that is not good, which of its slices are intact, so that
// a rebuild needs only the others.
SetPieces checkSetPieces(pellam::EngineHost& host, const QString& infoPath, qint64 totalSize,
                         const SetCheck& check, const pellam::RecoveryData& recovery,
                         bool hashWhole);

} // namespace tovrin
