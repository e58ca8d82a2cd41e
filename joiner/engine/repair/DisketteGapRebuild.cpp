/*
 * Asks for recovery diskettes, copies their volumes into the destination folder and rebuilds the
 * lost pieces straight into the joined file. The index tells how many slices are needed, and
 * gatherVolumes() asks for disks until the copies hold that many. One rebuildPieces() pass then
 * works from the recovery data and the good pieces, which are read back from the joined file. That
 * file must therefore already hold the good pieces at their offsets. The disk number is shared
 * with the caller and moves on with the disks.
 */
#include "joiner/engine/repair/DisketteGapRebuild.h"

#include "fileio/OutputFile.h"
#include "host/MessageBoxes.h"
#include "host/NextDiskette.h"
#include "host/ProgressMeter.h"
#include "host/StepFailure.h"
#include "joiner/engine/DisketteSegments.h"
#include "joiner/engine/JoinRules.h"
#include "joiner/engine/JoinerSettings.h"
#include "joiner/engine/repair/DisketteRecovery.h"
#include "joiner/engine/repair/RebuildSegments.h"
#include "joiner/engine/repair/RecoveryVolumeCopies.h"
#include "joiner/engine/repair/RepairNeed.h"
#include "recovery/RebuildPieces.h"

using namespace pellam;

namespace tovrin {

namespace {

// The recovery disks, one after another, until their volumes hold the
// recovery slices that `need` wants; `data` gets the recovery data of the
// volumes copied into `copies`.
Error gatherVolumes(EngineHost& host, const JoinRequest& request, const DisketteRecovery& recovery,
                    const DisketteSegments& segments, qint64& disk, RepairNeed& need,
                    RecoveryVolumeCopies& copies, RecoveryData* data)
{
    while (need.slicesAvailable < need.slicesNeeded) {
        // With `disk` at 5, diskette 6 is asked for; `disk` itself stays at 5 until that diskette
        // has given a volume.
        const qint64 number = disk + 1;
        if (!askForNextDiskette(host, keys::NotificationOptions, request.disketteDrive, number))
            return joinStopped(joinAborted(repairNeedText(need)));
        int copied = 0;
        const Error error = copies.take(host, segments.recoveryVolumes(), &copied);
        if (error.failed())
            return error.kind == Error::Kind::Interrupted
                       ? joinInterrupted()
                       : stepFailure(error,
                                     joinAborted(QStringLiteral("The recovery data could not be "
                                                                "copied from the diskette:\n") +
                                                 error.text));
        if (copied == 0) {
            if (host.askYesNo(noRecoveryVolumeQuestion()) != IDYES)
                return joinStopped(joinAborted(repairNeedText(need)));
            // `disk` has not moved, so the same number is asked for again.
            continue;
        }
        // The read below takes in the copies from earlier disks too, so `data` is replaced as a
        // whole and not added to.
        disk = number;
        *data = copies.read(host);
        if (data->error().kind == Error::Kind::Interrupted)
            return joinInterrupted();
        // The piece numbers worked out from the index are later applied to `data` by position,
        // which holds only if both list the same files in the same order.
        if (!recovery.matches(*data))
            return joinStopped(joinAborted(
                QStringLiteral("The recovery files on the diskettes do not belong to this "
                               "info file: the missing pieces cannot be rebuilt.")));
        // Set, not added: if the first disk gave 3 slices and both together give 7, this goes from
        // 3 to 7, and a need of 6 ends the loop.
        need.slicesAvailable = int(data->recoverySlices().size());
    }
    return Error();
}

} // namespace

Error rebuildDisketteGaps(EngineHost& host, const JoinRequest& request,
                          const DisketteRecovery& recovery, const DisketteSegments& segments,
                          const DisketteGaps& gaps, OutputFile& joined, QStringList* notes)
{
    const RecoveryData& index = recovery.index();
    // For counting alone: nothing is read from the pieces yet, so the path is left empty.
    const SetPieces lost = recovery.piecesWithout(index, gaps.pieces, QString(), gaps.offsets);
    RepairNeed need = repairNeed(lost, index);
    // No volume of the set holds more slices than its pieces have.
    const qint64 largestVolume =
        qint64(index.sliceCount()) * (index.sliceSize() + 1024) + 1024 * 1024;
    // With 100 slices of 4096 bytes the limit is 100 * 5120 + 1048576 = 1560576 bytes. The copies
    // stay until this function returns, by whichever path, and so outlast the rebuild that uses
    // `data`.
    RecoveryVolumeCopies copies(request.destFolder,
                                setOutline(request.infoPath, request.totalSize, request.check),
                                largestVolume);
    host.showInfo(recoveryDisksWantedText(need.badSegments));
    RecoveryData data;
    const Error gathered =
        gatherVolumes(host, request, recovery, segments, gaps.disk, need, copies, &data);
    if (gathered.failed())
        return gathered;

    // Worked out anew for the volumes' data, this time with the file in which the good pieces can
    // be read.
    const SetPieces pieces =
        recovery.piecesWithout(data, gaps.pieces, joined.writtenPath(), gaps.offsets);
    QList<PieceOutput> outputs;
    for (const qint64 k : gaps.pieces) {
        PieceOutput output;
        // piecesWithout() appends the segments from 0 upwards, so the piece number k is also the
        // position in the list.
        output.input = pieces.segments[k].input;
        // All outputs share the one file and differ in `at`, so each piece fills its own gap.
        output.out = &joined;
        output.at = gaps.offsets.value(k);
        if (request.check.hasDigests())
            output.sha256Hex = request.check.segmentHex(k);
        outputs.append(output);
    }
    ProgressMeter progress(host, data.sliceSize());
    RebuildHooks hooks;
    hooks.stop = [&host] {
        // Events are handled first, so that a stop asked for during the rebuild is seen by the
        // next line.
        host.processEvents();
        return host.stopRequested();
    };
    hooks.progress = [&progress](qint64 done, qint64) { progress.update(done); };
    const Error error = rebuildPieces(data, pieces.inputs, outputs, hooks);
    if (error.kind == Error::Kind::Interrupted)
        return joinInterrupted();
    if (error.failed())
        return stepFailure(error, joinAborted(QStringLiteral("The missing segments could not "
                                                             "be rebuilt from the recovery "
                                                             "data:\n") +
                                              error.text));
    for (const qint64 k : gaps.pieces)
        notes->append(rebuiltText(pieces.segments[k]));
    return Error();
}

} // namespace tovrin
