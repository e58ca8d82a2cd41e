/*
 * Checks a folder set before it is joined and has its bad segments rebuilt into temporary files,
 * whose paths the join reads instead. The steps run from reading the recovery data through
 * checking the segments and weighing the damage to testing the room, and the first one that
 * settles the matter returns. The host is expected to be busy already: a return of Completed
 * leaves it so for the join, while the other returns end the busy state.
 */
#include "joiner/engine/repair/FolderJoinRebuild.h"

#include "joiner/engine/JoinRules.h"
#include "joiner/engine/SetPieces.h"
#include "joiner/engine/repair/RepairNeed.h"

using namespace pellam;

namespace tovrin {

Outcome rebuildForFolderJoin(EngineHost& host, const JoinRequest& request,
                             std::vector<RebuiltSegment>* rebuilt, QStringList* notes,
                             QHash<qint64, QString>* replaced)
{
    // The common end for a failure with a message: the text is shown, the busy state left and the
    // progress cleared.
    const auto stop = [&host](const QString& text, Outcome outcome) {
        host.showError(text);
        host.leaveBusy();
        host.setProgress(0);
        return outcome;
    };
    const RecoveryData recovery =
        readSetRecovery(host, request.infoPath, request.totalSize, request.check);
    if (recovery.error().kind == Error::Kind::Interrupted)
        return stop(joinInterruptedText(), Outcome::Failed);
    // Without recovery data that describes the set, it is joined as any other.
    if (!recoveryCoversSet(recovery, request.infoPath))
        return Outcome::Completed;
    const SetPieces pieces =
        checkSetPieces(host, request.infoPath, request.totalSize, request.check, recovery, false);
    // Looked at before the rest of `pieces`, since a check that was stopped has not settled the
    // state of the set.
    if (pieces.interrupted)
        return stop(joinInterruptedText(), Outcome::Failed);
    // Recovery data that its digests show to be another set's: joined as a
    // set without it.
    if (pieces.recoveryDisagrees) {
        host.setProgress(0);
        return Outcome::Completed;
    }
    const RepairNeed need = repairNeed(pieces, recovery);
    // Nothing is bad, so `replaced` stays empty and the join reads the set's own files.
    if (!need.needed()) {
        host.setProgress(0);
        return Outcome::Completed;
    }
    if (!need.possible())
        return stop(joinAborted(repairNeedText(need)), Outcome::Refused);
    // The rebuilt segments lie in the destination folder beside the joined file, so both need room
    // at once: a set of 10 MB with two bad segments of 1 MB asks for 12 MB.
    qint64 rebuiltBytes = 0;
    for (const SegmentFound& segment : pieces.segments) {
        if (segment.bad())
            rebuiltBytes += recovery.inputs()[segment.input].file.length;
    }
    // stop() is not used here, as there is no text to show at this point.
    if (!checkJoinSpace(host, request.destFolder, request.totalSize + rebuiltBytes)) {
        host.leaveBusy();
        host.setProgress(0);
        return Outcome::Refused;
    }
    // Read back once and then removed: no need to push them to the device
    // block by block.
    const Error error = rebuildSegments(host, pieces, recovery, request.check, request.destFolder,
                                        FlushPolicy::Segment, rebuilt);
    if (error.kind == Error::Kind::Interrupted)
        return stop(joinInterruptedText(), Outcome::Failed);
    if (error.failed())
        return stop(joinAborted(QStringLiteral("The missing or damaged segments could not be "
                                               "rebuilt from the recovery data:\n") +
                                error.text),
                    Outcome::Failed);
    for (const RebuiltSegment& made : *rebuilt) {
        // `replaced` holds just the path under which the file was written; the file belongs to
        // `rebuilt`, which must therefore live until the join has read it.
        replaced->insert(made.segment.segment, made.file->writtenPath());
        notes->append(rebuiltText(made.segment));
    }
    host.setProgress(0);
    return Outcome::Completed;
}

} // namespace tovrin
