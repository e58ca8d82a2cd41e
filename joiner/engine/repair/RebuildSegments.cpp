/*
 * Rebuilds the bad segments of a set in one pass, each into an output file of its own. The files
 * are created first and kept in `rebuilt`, and the outputs then point to them. Nothing is
 * committed here, so the caller, who owns `rebuilt`, decides what becomes of the files, also after
 * an error.
 */
#include "joiner/engine/repair/RebuildSegments.h"

#include "host/ProgressMeter.h"
#include "recovery/RebuildPieces.h"
#include "setformat/SplitSetNames.h"

using namespace pellam;

namespace tovrin {

QString rebuiltText(const SegmentFound& segment)
{
    return segment.name +
           (segment.state == SegmentFound::State::Missing ? QStringLiteral(" was missing")
                                                          : QStringLiteral(" was damaged")) +
           QStringLiteral(" and has been rebuilt from the recovery data.");
}

// Expects `rebuilt` to be empty: the second loop makes an output for each entry in it, not just
// for those added here.
Error rebuildSegments(EngineHost& host, const SetPieces& pieces, const RecoveryData& recovery,
                      const SetCheck& check, const QString& folder, FlushPolicy policy,
                      std::vector<RebuiltSegment>* rebuilt)
{
    QList<PieceOutput> outputs;
    for (const SegmentFound& segment : pieces.segments) {
        if (!segment.bad())
            continue;
        RebuiltSegment made;
        made.segment = segment;
        // Held by pointer, so the address given to an output below stays valid however the vector
        // moves its entries.
        made.file = std::make_unique<OutputFile>(joinPath(folder, segment.name), policy);
        rebuilt->push_back(std::move(made));
    }
    for (const RebuiltSegment& made : *rebuilt) {
        PieceOutput output;
        // `at` is not set, unlike when gaps in one joined file are filled, because each segment
        // has a file to itself.
        output.input = made.segment.input;
        output.out = made.file.get();
        if (check.hasDigests())
            output.sha256Hex = check.segmentHex(made.segment.segment);
        outputs.append(output);
    }
    // The pass goes through the slices once, all of them side by side.
    ProgressMeter progress(host, recovery.sliceSize());
    RebuildHooks hooks;
    hooks.stop = [&host] { return host.stopRequested(); };
    hooks.progress = [&progress](qint64 done, qint64) { progress.update(done); };
    return rebuildPieces(recovery, pieces.inputs, outputs, hooks);
}

} // namespace tovrin
