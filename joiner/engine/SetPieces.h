#pragma once

#include "host/EngineHost.h"
#include "joiner/engine/SetCheck.h"
#include "recovery/RebuildPieces.h"
#include "recovery/RecoveryData.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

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

// Every segment of a set as a check found it: by the info file's digest
// lines where the set has them, else by the MD5s that the recovery data
// records, else by their presence and sizes alone.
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
    // The user gave up looking for a segment (on diskettes).
    bool cancelled = false;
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

// Where a check finds segment k: its path, empty when it is not there. On
// diskettes a segment may be found past lost disks: `segment` is then a
// later one, and those before it are missing.
struct SegmentPlace
{
    qint64 segment = 0;
    QString path;
};

// How one check walks a set's segments.
struct PieceWalk
{
    // Recovery data that describes the set, lying beside it (recoveryCoversSet()):
    // the segments are then looked for under their names in their own letter
    // case, as it names them, without digests checked by its MD5s and lengths,
    // and what a rebuild works from is found too (SetPieces::inputs).
    const pellam::RecoveryData* recovery = nullptr;
    // Where segment k is, or nothing when the user gives up. Left empty: in
    // the info file's folder.
    std::function<std::optional<SegmentPlace>(qint64 k)> locate;
    // Told of each segment once it is judged, in order.
    std::function<void(const SegmentFound&)> judged;
    // The segments to look at; -1 for as many as the check's count, or, with
    // no count, as many as hold the set's size (a missing one ends them).
    qint64 count = -1;
    // With digests: the whole file's digest too.
    bool hashWhole = true;
    // Progress through the host over the bytes of the segments in the folder.
    bool progress = false;
};

// The one check of a set's segments, for a check, a repair and a join:
// each segment looked for (`walk`), its size held to what it must be and
// its contents to its digest or the recovery data's MD5, each read once
// through the copier, never more than the count, the host asked before each
// segment and each block whether to stop. A segment that matches its
// digest is good whatever the recovery data says of it. With recovery data,
// for each present segment that is not good, which of its slices are intact,
// so that a rebuild needs only the others.
SetPieces checkPieces(pellam::EngineHost& host, const QString& infoPath, qint64 totalSize,
                      const SetCheck& check, const PieceWalk& walk);

// checkPieces() of a folder set that `recovery` describes, with progress.
// `hashWhole`: with digests, the whole file's digest too.
SetPieces checkSetPieces(pellam::EngineHost& host, const QString& infoPath, qint64 totalSize,
                         const SetCheck& check, const pellam::RecoveryData& recovery,
                         bool hashWhole);

// The end of a segment's line in a check's report: ": OK", ": damaged",
// ": wrong size", ": missing", ": unreadable (reason)" or ": present".
QString segmentStateText(const SegmentFound& segment);

} // namespace tovrin
