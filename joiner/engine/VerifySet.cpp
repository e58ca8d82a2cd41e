#include "joiner/engine/VerifySet.h"

#include "fileio/FileIo.h"
#include "host/MessageBoxes.h"
#include "host/NextDiskette.h"
#include "joiner/engine/DisketteSegments.h"
#include "joiner/engine/JoinerSettings.h"
#include "joiner/engine/SetCheck.h"
#include "joiner/engine/SetPieces.h"
#include "joiner/engine/repair/DisketteRecovery.h"
#include "joiner/engine/repair/RepairNeed.h"
#include "setformat/SplitSetNames.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <memory>
#include <optional>

using namespace pellam;

namespace tovrin {

namespace {

const QString kInterrupted = QStringLiteral("Check interrupted.\n\nCheck aborted.");

// Where a check of a set on diskettes has got to.
struct DisketteWalk
{
    const DisketteSegments& segments;
    const QString& drive;
    const DisketteRecovery* recovery; // when its recovery data describes the set
    qint64 disk = 0;                  // the prompts count disks, as the join's do
    qint64 skipped = 0;               // disks lost since the last segment found
};

// A check of a set on diskettes: where its segments are found, and where it
// has got to.
struct DisketteCheck
{
    DisketteCheck(const QString& infoPath, const QString& drive, const DisketteRecovery* recovery)
        : segments(infoPath), walk{segments, drive, recovery}
    {
    }
    DisketteCheck(const DisketteCheck&) = delete;
    DisketteCheck& operator=(const DisketteCheck&) = delete;

    DisketteSegments segments;
    DisketteWalk walk;
};

// A check that was stopped (told as an error) or cancelled (told as a line).
VerifyResult endUnfinished(EngineHost& host, const SetPieces& pieces,
                           const std::function<void(const QString&)>& report)
{
    if (pieces.interrupted)
        host.showError(kInterrupted);
    else
        report(QStringLiteral("Check cancelled."));
    return VerifyResult::Failed;
}

// The next piece already on the medium in the drive is taken as it is, as
// the join takes it; otherwise the next disk is asked for. False when the
// user cancels; `path` empty when the segment is not there. With recovery
// data a disk that the user cannot provide may be skipped, as the join
// skips it: `found` then moves on to the first segment found after it (the
// ones before are missing), or to the set's count when every segment left
// was on lost disks. Nothing when the user cancels.
std::optional<SegmentPlace> locateOnDiskettes(EngineHost& host, DisketteWalk& walk, qint64 k)
{
    SegmentPlace place{k, k > 0 ? walk.segments.find(k, true) : QString()};
    if (!place.path.isEmpty())
        return place;
    for (;;) {
        const qint64 number = walk.disk + 1;
        const bool inserted =
            askForNextDiskette(host, keys::NotificationOptions, walk.drive, number);
        if (inserted) {
            walk.disk = number;
            const qint64 last = walk.skipped > 0 ? walk.recovery->pieceCount() - 1 : k;
            for (;;) {
                place.segment = walk.segments.findFirst(k, last, &place.path);
                if (place.segment >= 0) {
                    walk.skipped = 0;
                    return place;
                }
                place.segment = k;
                if (host.askYesNo(missingSegmentQuestion()) != IDYES)
                    break;
            }
        }
        if (!walk.recovery || host.askYesNo(disketteMissingQuestion(number)) != IDYES) {
            if (!inserted)
                return std::nullopt; // cancelled
            place.path.clear();      // not there
            return place;
        }
        walk.disk = number;
        ++walk.skipped;
        // Each disk holds a segment at least.
        if (walk.skipped >= walk.recovery->pieceCount() - k) {
            place.segment = walk.recovery->pieceCount();
            return place;
        }
    }
}

// The line for the whole file once every segment was looked at (`wholeKnown`:
// each there, of a size that fits, `before` bytes in all); true when it holds.
bool reportWhole(const SetSelection& set, bool digests, bool wholeKnown, qint64 before,
                 const std::function<QByteArray()>& wholeHex,
                 const std::function<void(const QString&)>& report)
{
    const QString whole = set.joinedName;
    if (!digests) {
        const bool sizeHolds = wholeKnown && before == set.totalSize;
        report(whole +
               (sizeHolds ? QStringLiteral(": the segments hold its ")
                          : QStringLiteral(": the segments do not hold its ")) +
               QString::number(set.totalSize) + QStringLiteral(" bytes"));
        return sizeHolds;
    }
    if (!wholeKnown) {
        report(whole + QStringLiteral(": not checked, a segment is missing or unusable"));
        return false;
    }
    const bool intact = set.check.wholeIntact(wholeHex());
    report(whole + (intact ? QStringLiteral(": OK") : QStringLiteral(": damaged")));
    return intact;
}

// The segments' line through `report` when the set's recovery data on
// diskettes could rebuild the bad ones: the recovery disks that follow the
// info file's disk are asked for, and their whole recovery slices counted,
// until there are enough or the user has no more.
// Repairable when the slices counted can rebuild them all; Failed, told,
// when the check was stopped.
VerifyResult reportDisketteRepair(EngineHost& host, const SetSelection& set, DisketteWalk& walk,
                                  const SetPieces& pieces,
                                  const std::function<void(const QString&)>& report)
{
    const DisketteRecovery& recovery = *walk.recovery;
    QList<qint64> bad;
    for (const SegmentFound& segment : pieces.segments) {
        if (segment.bad())
            bad.append(segment.segment);
    }
    RepairNeed need =
        repairNeed(recovery.piecesWithout(recovery.index(), bad, QString(), {}), recovery.index());
    QSet<quint32> exponents;
    QStringList read; // the volumes counted, by name
    if (need.needed() && need.uncovered.isEmpty())
        host.showInfo(recoveryDisksToCountText(need.badSegments));
    while (need.needed() && need.uncovered.isEmpty() && exponents.size() < need.slicesNeeded) {
        const qint64 number = walk.disk + 1;
        if (!askForNextDiskette(host, keys::NotificationOptions, walk.drive, number))
            break;
        QStringList volumes;
        for (const QString& path : walk.segments.recoveryVolumes()) {
            if (!read.contains(fileNameOf(path).toLower()))
                volumes.append(path);
        }
        if (volumes.isEmpty()) {
            if (host.askYesNo(noRecoveryVolumeQuestion()) != IDYES)
                break;
            continue;
        }
        walk.disk = number;
        const RecoveryData data =
            RecoveryData::read(volumes, setOutline(set.infoPath, set.totalSize, set.check),
                               [&host] { return host.stopRequested(); });
        if (data.error().kind == Error::Kind::Interrupted) {
            host.showError(kInterrupted);
            return VerifyResult::Failed;
        }
        for (const QString& path : std::as_const(volumes))
            read.append(fileNameOf(path).toLower());
        if (recovery.matches(data)) {
            for (const quint32 e : data.recoverySlices().keys())
                exponents.insert(e);
        }
    }
    need.slicesAvailable = int(exponents.size());
    if (need.needed())
        report(fileNameOf(recoveryIndexPath(set.infoPath)) + QStringLiteral(": ") +
               repairNeedText(need));
    return need.needed() && need.possible() ? VerifyResult::Repairable : VerifyResult::Damaged;
}

// The first line of a check of a set without digests.
QString noDigestsText(const SetSelection& set, bool againstRecovery)
{
    return fileNameOf(set.infoPath) +
           (againstRecovery ? QStringLiteral(" carries no digests: the segments are checked "
                                             "against the recovery data.")
                            : QStringLiteral(" carries no digests: only the presence and sizes "
                                             "of the segments are checked."));
}

// The last line of a check of a folder set with recovery data that
// describes it, and the check's result: whether the recovery data can
// rebuild what is missing or damaged.
VerifyResult reportRecoveryVerdict(const SetPieces& pieces, const RecoveryData& recovery,
                                   bool whole, const std::function<void(const QString&)>& report)
{
    if (pieces.recoveryDisagrees) {
        report(foreignRecoveryText(recovery) + QStringLiteral(": they are not used."));
        return whole && pieces.badCount() == 0 ? VerifyResult::Whole : VerifyResult::Damaged;
    }
    const RepairNeed need = repairNeed(pieces, recovery);
    report(fileNameOf(recovery.files().first()) + QStringLiteral(": ") + repairNeedText(need));
    if (whole && !need.needed())
        return VerifyResult::Whole;
    return need.needed() && need.possible() ? VerifyResult::Repairable : VerifyResult::Damaged;
}

// The line after a check of a folder set whose recovery files beside it do
// not describe it: why they are not used.
void reportUnusedRecovery(const RecoveryData& recovery,
                          const std::function<void(const QString&)>& report)
{
    if (recovery.foreign()) {
        report(foreignRecoveryText(recovery) + QStringLiteral(": they are not used."));
        return;
    }
    report(fileNameOf(recovery.files().first()) +
           QStringLiteral(": the recovery data cannot be used: ") +
           (recovery.usable()              ? QStringLiteral("it describes none of the segments")
            : recovery.problem().isEmpty() ? recovery.error().text
                                           : recovery.problem()) +
           QLatin1Char('.'));
}

// The recovery data that a check of the set can use: beside the info file in
// a folder (`folder`, which may not describe the set), or the index of a set
// on diskettes (`onDisks`). False when the reading was stopped.
bool readCheckRecovery(EngineHost& host, const SetSelection& set, bool diskettes,
                       RecoveryData* folder, std::optional<DisketteRecovery>* onDisks)
{
    if (!diskettes) {
        *folder = readSetRecovery(host, set.infoPath, set.totalSize, set.check);
        return folder->error().kind != Error::Kind::Interrupted;
    }
    // On diskettes only the index lies beside the info file; the volumes
    // are on disks of their own, asked for when something is to be rebuilt.
    onDisks->emplace(host, set.infoPath, set.totalSize, set.check);
    return !(*onDisks)->interrupted();
}

} // namespace

VerifyResult verifySetPieces(EngineHost& host, const SetSelection& set,
                             const QString& disketteDrive,
                             const std::function<void(const QString&)>& report,
                             qint64* segmentsHeld)
{
    if (segmentsHeld)
        *segmentsHeld = 0;
    if (set.check.digestsDamaged()) {
        host.showError(digestsDamagedText(set.infoPath));
        return VerifyResult::Failed;
    }
    const bool diskettes = !disketteDrive.isEmpty();
    RecoveryData recovery;
    std::optional<DisketteRecovery> onDisks;
    if (!readCheckRecovery(host, set, diskettes, &recovery, &onDisks)) {
        host.showError(kInterrupted);
        return VerifyResult::Failed;
    }
    const bool covers = !diskettes && recoveryCoversSet(recovery, set.infoPath);
    const DisketteRecovery* diskRecovery = onDisks && onDisks->usable() ? &*onDisks : nullptr;
    const bool digests = set.check.hasDigests();
    if (!digests)
        report(noDigestsText(set, covers));

    const auto reportSegment = [&report](const SegmentFound& segment) {
        report(segment.name + segmentStateText(segment));
    };
    PieceWalk walk;
    walk.recovery = covers ? &recovery : nullptr;
    // With recovery data the check shows its progress, and the lines follow it.
    walk.progress = covers;
    if (!covers)
        walk.judged = reportSegment;
    std::optional<DisketteCheck> disks;
    if (diskettes) {
        disks.emplace(set.infoPath, disketteDrive, diskRecovery);
        walk.locate = [&host, &disks](qint64 k) { return locateOnDiskettes(host, disks->walk, k); };
        if (diskRecovery)
            walk.count = diskRecovery->pieceCount();
    }
    const SetPieces pieces = checkPieces(host, set.infoPath, set.totalSize, set.check, walk);
    if (pieces.interrupted || pieces.cancelled)
        return endUnfinished(host, pieces, report);
    if (covers) {
        for (const SegmentFound& segment : pieces.segments)
            reportSegment(segment);
    }
    if (segmentsHeld && pieces.wholeKnown && pieces.bytes == set.totalSize)
        *segmentsHeld = pieces.segments.size();
    const bool whole = reportWhole(
        set, digests, pieces.wholeKnown, pieces.bytes, [&pieces] { return pieces.wholeHex; },
        report);
    if (covers)
        return reportRecoveryVerdict(pieces, recovery, whole, report);
    const VerifyResult result =
        whole && pieces.badCount() == 0 ? VerifyResult::Whole : VerifyResult::Damaged;
    if (!diskettes && recovery.found())
        reportUnusedRecovery(recovery, report);
    if (result == VerifyResult::Whole || !diskRecovery)
        return result;
    return reportDisketteRepair(host, set, disks->walk, pieces, report);
}

bool verifySet(EngineHost& host, const SetSelection& set, const QString& disketteDrive,
               const std::function<void(const QString&)>& report, qint64* segmentsHeld)
{
    return verifySetPieces(host, set, disketteDrive, report, segmentsHeld) == VerifyResult::Whole;
}

} // namespace tovrin
