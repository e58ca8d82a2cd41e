/*
 * Works out what repairing a checked set would take and puts it in one English sentence.
 * repairNeed() compares the segments found with the recovery data and fills a RepairNeed;
 * repairNeedText() reads only that struct, so verdict and figures come from the same counts.
 * Nothing here reads or writes the set's files.
 */
#include "joiner/engine/repair/RepairNeed.h"

#include "recovery/RebuildPieces.h"
#include "setformat/SplitSetNames.h"

using namespace pellam;

namespace tovrin {

namespace {

// Supplies the subject and its verb together, so that the caller can append "missing or damaged"
// for 1 or for several alike.
QString segmentsText(int count)
{
    return count == 1 ? QStringLiteral("1 segment is")
                      : QStringLiteral("%1 segments are").arg(count);
}

} // namespace

RepairNeed repairNeed(const SetPieces& pieces, const RecoveryData& recovery)
{
    RepairNeed need;
    need.badSegments = pieces.badCount();
    need.slicesNeeded = int(slicesToRebuild(recovery, pieces.inputs).size());
    need.slicesAvailable = int(recovery.recoverySlices().size());
    // One input of two or more slices turns the flag false for good; an input without slices does
    // not.
    for (const RecoveryInput& input : recovery.inputs())
        need.sliceASegment = need.sliceASegment && input.sliceCount <= 1;
    for (const SegmentFound& segment : pieces.segments) {
        // A negative input index marks a segment the recovery data does not describe. One such
        // name is enough to make possible() false, however many recovery slices there are.
        if (segment.bad() && segment.input < 0)
            need.uncovered.append(segment.name);
    }
    return need;
}

QString repairNeedText(const RepairNeed& need)
{
    if (!need.needed()) {
        if (need.sliceASegment)
            return QStringLiteral("every segment is good, and the recovery data can rebuild up "
                                  "to %1 of them.")
                .arg(need.slicesAvailable);
        return QStringLiteral("every segment is good, and the recovery data holds %1 recovery "
                              "slices.")
            .arg(need.slicesAvailable);
    }
    const QString bad = segmentsText(need.badSegments) + QStringLiteral(" missing or damaged");
    // Uncovered segments are reported before any slice count, because the counts could not change
    // the verdict.
    if (!need.uncovered.isEmpty())
        return bad + QStringLiteral(", and the recovery data does not cover ") +
               need.uncovered.join(QStringLiteral(", ")) +
               QStringLiteral(": the set cannot be repaired.");
    const QString verdict = need.possible() ? QStringLiteral(": the set can be repaired.")
                                            : QStringLiteral(": the set cannot be repaired.");
    // Slices may be spoken of as segments only if no input has several and no other protected file
    // adds to slicesNeeded; otherwise the two counts differ and the sentence below gives slices.
    if (need.sliceASegment && need.slicesNeeded == need.badSegments) {
        if (need.possible())
            return bad + QStringLiteral(", and the recovery data can rebuild ") +
                   (need.badSegments == 1 ? QStringLiteral("it") : QStringLiteral("them")) +
                   verdict;
        return bad +
               QStringLiteral(", and the recovery data can rebuild only %1")
                   .arg(need.slicesAvailable) +
               verdict;
    }
    // With 1 bad segment, 5 slices needed and 8 held this reads "1 segment is missing or damaged,
    // needing 5 recovery slices, and the recovery data holds 8: the set can be repaired."
    return bad +
           QStringLiteral(", needing %1 recovery slice%2, and the recovery data holds %3")
               .arg(need.slicesNeeded)
               .arg(need.slicesNeeded == 1 ? QString() : QStringLiteral("s"))
               .arg(need.slicesAvailable) +
           verdict;
}

} // namespace tovrin
