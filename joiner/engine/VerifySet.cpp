#include "joiner/engine/VerifySet.h"

#include "fileio/BlockHasher.h"
#include "fileio/Copier.h"
#include "joiner/engine/DisketteRecovery.h"
#include "joiner/engine/DisketteSegments.h"
#include "fileio/FileIo.h"
#include "joiner/engine/JoinerSettings.h"
#include "host/MessageBoxes.h"
#include "host/NextDiskette.h"
#include "joiner/engine/SetCheck.h"
#include "joiner/engine/SetPieces.h"
#include "joiner/engine/SetRepair.h"
#include "setformat/SplitSetNames.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <memory>
#include <optional>

using namespace pellam;

namespace tovrin {

namespace {

constexpr qint64 kBlockSize = 256 * 1024;

const QString kInterrupted = QStringLiteral("Check interrupted.\n\nCheck aborted.");

enum class Hashed { Whole, Unreadable, Stopped };

// Hashes a segment, asking the host before each block whether to stop.
// Unreadable with `reason` filled when it cannot be read whole.
Hashed hashSegment(EngineHost& host, const QString& path, qint64 size, BlockHasher& hasher,
                   QString* reason)
{
    QFile file;
    Error error;
    if (!openForReading(file, path, &error)) {
        *reason = error.text;
        return Hashed::Unreadable;
    }
    CopyHooks hooks;
    hooks.stopRequested = [&host] { return host.stopRequested(); };
    Copier reader(kBlockSize, std::move(hooks));
    reader.addConsumer(&hasher);
    const CopyOutcome read = reader.copy(file, size, nullptr);
    switch (read.kind) {
    case CopyOutcome::Kind::Done:
        return Hashed::Whole;
    case CopyOutcome::Kind::Interrupted:
        return Hashed::Stopped;
    case CopyOutcome::Kind::SourceShort:
        *reason = QStringLiteral("shorter than its size");
        return Hashed::Unreadable;
    default:
        *reason = read.error.text;
        return Hashed::Unreadable;
    }
}

// Where a check of a set on diskettes has got to.
struct DisketteWalk
{
    const DisketteSegments& segments;
    const QString& drive;
    const DisketteRecovery* recovery; // when its recovery data describes the set
    qint64 disk = 0;                  // the prompts count disks, as the join's do
    qint64 skipped = 0;               // disks lost since the last segment found
};

// The next piece already on the medium in the drive is taken as it is, as
// the join takes it; otherwise the next disk is asked for. False when the
// user cancels; `path` empty when the segment is not there. With recovery
// data a disk that the user cannot provide may be skipped, as the join
// skips it: `found` then moves on to the first segment found after it (the
// ones before are missing), or to the set's count when every segment left
// was on lost disks.
bool locateOnDiskettes(EngineHost& host, DisketteWalk& walk, qint64 k, qint64* found, QString* path)
{
    *found = k;
    *path = k > 0 ? walk.segments.find(k, true) : QString();
    if (!path->isEmpty())
        return true;
    for (;;) {
        const qint64 number = walk.disk + 1;
        const bool inserted =
            askForNextDiskette(host, keys::NotificationOptions, walk.drive, number);
        if (inserted) {
            walk.disk = number;
            const qint64 last = walk.skipped > 0 ? walk.recovery->pieceCount() - 1 : k;
            for (;;) {
                const qint64 j = walk.segments.findFirst(k, last, path);
                if (j >= 0) {
                    *found = j;
                    walk.skipped = 0;
                    return true;
                }
                if (host.askYesNo(missingSegmentQuestion()) != IDYES)
                    break;
            }
        }
        if (!walk.recovery || host.askYesNo(disketteMissingQuestion(number)) != IDYES)
            return inserted; // not there, or cancelled
        walk.disk = number;
        ++walk.skipped;
        // Each disk holds a segment at least.
        if (walk.skipped >= walk.recovery->pieceCount() - k) {
            *found = walk.recovery->pieceCount();
            return true;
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

// What the check has found so far.
struct Tally
{
    bool good = true;
    bool lastBad = false;   // the segment just checked is not good
    bool countKnown = true; // the set's count is known: a missing segment is not its end
    bool wholeKnown = true; // every segment there, of a size that fits
    bool sizesKnown = true; // no segment missing before: sizes can be checked
    qint64 before = 0;      // bytes of the segments before this one
};

enum class Next { Go, End, Stop };

// Checks segment k found at `path` (empty: not found) and reports it.
Next checkSegment(EngineHost& host, const SetSelection& set, qint64 k, const QString& path,
                  BlockHasher& hasher, Tally& tally,
                  const std::function<void(const QString&)>& report)
{
    const SetCheck& check = set.check;
    const QFileInfo info(path);
    const QString name =
        path.isEmpty() ? fileNameOf(segmentPathOfSet(set.infoPath, k)) : info.fileName();
    tally.lastBad = true;
    if (path.isEmpty() || !info.isFile()) {
        report(name + QStringLiteral(": missing"));
        tally.good = tally.wholeKnown = tally.sizesKnown = false;
        // Without a count, the next number cannot be told apart from the end.
        return tally.countKnown ? Next::Go : Next::End;
    }
    const qint64 size = info.size();
    if (tally.sizesKnown && !check.sizeFits(k, size, tally.before, set.totalSize)) {
        report(name + QStringLiteral(": wrong size"));
        tally.good = tally.wholeKnown = false;
        tally.before += size;
        return Next::Go;
    }
    tally.before += size;
    if (!check.hasDigests()) {
        report(name + QStringLiteral(": present"));
        tally.lastBad = false;
        return Next::Go;
    }
    QString reason;
    const Hashed hashed = hashSegment(host, path, size, hasher, &reason);
    if (hashed == Hashed::Stopped)
        return Next::Stop;
    if (hashed == Hashed::Unreadable) {
        report(name + QStringLiteral(": unreadable (") + reason + QLatin1Char(')'));
        tally.good = tally.wholeKnown = false;
        hasher.dropSegment();
        return Next::Go;
    }
    const bool intact = check.segmentIntact(k, hasher.endSegment());
    report(name + (intact ? QStringLiteral(": OK") : QStringLiteral(": damaged")));
    tally.good = tally.good && intact;
    tally.lastBad = !intact;
    return Next::Go;
}

// The segments' line through `report` when the set's recovery data on
// diskettes could rebuild the bad ones: the recovery disks that follow the
// info file's disk are asked for, and their whole recovery slices counted,
// until there are enough or the user has no more.
// `repairable`: whether the slices counted can rebuild them all. False when
// the check was stopped.
bool reportDisketteRepair(EngineHost& host, const SetSelection& set, DisketteWalk& walk,
                          const QList<qint64>& bad,
                          const std::function<void(const QString&)>& report, bool* repairable)
{
    const DisketteRecovery& recovery = *walk.recovery;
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
        if (data.error().kind == Error::Kind::Interrupted)
            return false;
        for (const QString& path : std::as_const(volumes))
            read.append(fileNameOf(path).toLower());
        if (recovery.matches(data)) {
            for (const quint32 e : data.recoverySlices().keys())
                exponents.insert(e);
        }
    }
    need.slicesAvailable = int(exponents.size());
    *repairable = need.needed() && need.possible();
    if (need.needed())
        report(fileNameOf(recoveryIndexPath(set.infoPath)) + QStringLiteral(": ") +
               repairNeedText(need));
    return true;
}

// The check of a set without recovery data in a folder, or of a set on
// diskettes (with recovery data that describes it: `recovery`).
VerifyResult verifyPlain(EngineHost& host, const SetSelection& set, const QString& disketteDrive,
                         const std::function<void(const QString&)>& report, qint64* segmentsHeld,
                         const DisketteRecovery* recovery = nullptr)
{
    const SetCheck& check = set.check;
    const bool digests = check.hasDigests();
    const bool diskettes = !disketteDrive.isEmpty();
    if (!digests)
        report(fileNameOf(set.infoPath) +
               QStringLiteral(" carries no digests: only the presence and sizes of the "
                              "segments are checked."));

    BlockHasher hasher;
    const qint64 total = set.totalSize;
    const qint64 count = recovery ? recovery->pieceCount() : check.count();
    Tally tally;
    tally.countKnown = count >= 0;
    const std::optional<DisketteSegments> onDiskettes =
        diskettes ? std::make_optional<DisketteSegments>(set.infoPath) : std::nullopt;
    std::optional<DisketteWalk> walk;
    if (diskettes)
        walk.emplace(DisketteWalk{*onDiskettes, disketteDrive, recovery});
    QList<qint64> bad;
    qint64 looked = 0;
    for (qint64 k = 0; count < 0 ? (k == 0 || tally.before < total) : k < count; ++k) {
        if (host.stopRequested()) {
            host.showError(kInterrupted);
            return VerifyResult::Failed;
        }
        QString path;
        qint64 found = k;
        if (!diskettes) {
            path = segmentPathOfSet(set.infoPath, k);
        } else if (!locateOnDiskettes(host, *walk, k, &found, &path)) {
            report(QStringLiteral("Check cancelled."));
            return VerifyResult::Failed;
        }
        // Those on lost disks.
        for (; k < found; ++k) {
            checkSegment(host, set, k, QString(), hasher, tally, report);
            bad.append(k);
        }
        if (k == count)
            break;
        const Next next = checkSegment(host, set, k, path, hasher, tally, report);
        looked = k + 1;
        if (next == Next::Stop) {
            host.showError(kInterrupted);
            return VerifyResult::Failed;
        }
        if (tally.lastBad)
            bad.append(k);
        if (next == Next::End)
            break;
    }
    if (segmentsHeld && tally.wholeKnown && tally.before == total)
        *segmentsHeld = looked;
    const bool whole = reportWhole(
                           set, digests, tally.wholeKnown, tally.before,
                           [&hasher] { return hasher.wholeHex(); }, report) &&
                       tally.good;
    if (whole)
        return VerifyResult::Whole;
    if (!recovery)
        return VerifyResult::Damaged;
    bool repairable = false;
    if (!reportDisketteRepair(host, set, *walk, bad, report, &repairable)) {
        host.showError(kInterrupted);
        return VerifyResult::Failed;
    }
    return repairable ? VerifyResult::Repairable : VerifyResult::Damaged;
}

QString stateText(const SegmentFound& segment)
{
    switch (segment.state) {
    case SegmentFound::State::Good:
        return QStringLiteral(": OK");
    case SegmentFound::State::Damaged:
        return QStringLiteral(": damaged");
    case SegmentFound::State::WrongSize:
        return QStringLiteral(": wrong size");
    case SegmentFound::State::Missing:
        return QStringLiteral(": missing");
    case SegmentFound::State::Unreadable:
        return QStringLiteral(": unreadable (") + segment.reason + QLatin1Char(')');
    case SegmentFound::State::Unchecked:
        break;
    }
    return QStringLiteral(": present");
}

// The check of a folder set with recovery data that describes it: each
// segment by its digest, or by the recovery data's MD5 without digests, then
// whether the recovery data can rebuild what is missing or damaged.
VerifyResult verifyWithRecovery(EngineHost& host, const SetSelection& set,
                                const RecoveryData& recovery,
                                const std::function<void(const QString&)>& report,
                                qint64* segmentsHeld)
{
    const bool digests = set.check.hasDigests();
    if (!digests)
        report(fileNameOf(set.infoPath) +
               QStringLiteral(" carries no digests: the segments are checked against the "
                              "recovery data."));
    const SetPieces pieces =
        checkSetPieces(host, set.infoPath, set.totalSize, set.check, recovery, true);
    if (pieces.interrupted) {
        host.showError(kInterrupted);
        return VerifyResult::Failed;
    }
    for (const SegmentFound& segment : pieces.segments)
        report(segment.name + stateText(segment));
    if (segmentsHeld && pieces.wholeKnown && pieces.bytes == set.totalSize)
        *segmentsHeld = pieces.segments.size();
    const bool whole = reportWhole(
        set, digests, pieces.wholeKnown, pieces.bytes, [&pieces] { return pieces.wholeHex; },
        report);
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
    if (disketteDrive.isEmpty()) {
        const RecoveryData recovery = readSetRecovery(host, set.infoPath, set.totalSize, set.check);
        if (recovery.error().kind == Error::Kind::Interrupted) {
            host.showError(kInterrupted);
            return VerifyResult::Failed;
        }
        if (recoveryCoversSet(recovery, set.infoPath))
            return verifyWithRecovery(host, set, recovery, report, segmentsHeld);
        if (recovery.found()) {
            const VerifyResult result = verifyPlain(host, set, disketteDrive, report, segmentsHeld);
            if (result == VerifyResult::Failed)
                return result;
            if (recovery.foreign()) {
                report(foreignRecoveryText(recovery) + QStringLiteral(": they are not used."));
                return result;
            }
            report(fileNameOf(recovery.files().first()) +
                   QStringLiteral(": the recovery data cannot be used: ") +
                   (recovery.usable() ? QStringLiteral("it describes none of the segments")
                    : recovery.problem().isEmpty() ? recovery.error().text
                                                   : recovery.problem()) +
                   QLatin1Char('.'));
            return result;
        }
        return verifyPlain(host, set, disketteDrive, report, segmentsHeld);
    }
    // On diskettes only the index lies beside the info file; the volumes
    // are on disks of their own, asked for when something is to be rebuilt.
    const DisketteRecovery recovery(host, set.infoPath, set.totalSize, set.check);
    if (recovery.interrupted()) {
        host.showError(kInterrupted);
        return VerifyResult::Failed;
    }
    return verifyPlain(host, set, disketteDrive, report, segmentsHeld,
                       recovery.usable() ? &recovery : nullptr);
}

bool verifySet(EngineHost& host, const SetSelection& set, const QString& disketteDrive,
               const std::function<void(const QString&)>& report, qint64* segmentsHeld)
{
    return verifySetPieces(host, set, disketteDrive, report, segmentsHeld) == VerifyResult::Whole;
}

} // namespace tovrin
