#pragma once

#include "host/EngineHost.h"
#include "fileio/OutputFile.h"
#include "recovery/RecoveryData.h"
#include "joiner/engine/SetCheck.h"
#include "joiner/engine/SetPieces.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tovrin {

// What repairing a checked set takes: how many segments are missing or
// damaged, how many input slices they (and any other protected file that is
// damaged) need rebuilt, and how many recovery slices there are.
struct RepairNeed
{
    int badSegments = 0;
    int slicesNeeded = 0;
    int slicesAvailable = 0;
    // Each slice a whole segment: counts of slices are counts of segments.
    bool sliceASegment = true;
    // Bad segments that the recovery data does not describe.
    QStringList uncovered;

    bool needed() const { return badSegments > 0; }
    bool possible() const { return uncovered.isEmpty() && slicesNeeded <= slicesAvailable; }
};

RepairNeed repairNeed(const SetPieces& pieces, const pellam::RecoveryData& recovery);

// "2 segments are missing or damaged, and the recovery data can rebuild
// them: the set can be repaired." or, with more damage than it covers,
// "3 segments are missing or damaged, and the recovery data can rebuild only
// 2: the set cannot be repaired."; in recovery slices when a segment takes
// several. For a whole set, what the recovery data could rebuild.
QString repairNeedText(const RepairNeed& need);

// "Report.003 was damaged and has been rebuilt from the recovery data."
// ("was missing" for a missing one.)
QString rebuiltText(const SegmentFound& segment);

// A segment rebuilt from the recovery data: its file, written and checked
// under its temporary name.
struct RebuiltSegment
{
    SegmentFound segment;
    std::unique_ptr<pellam::OutputFile> file;
};

// Rebuilds every bad segment of `pieces` into `folder`, each an OutputFile
// of its own name there (`policy` for its flush), written under a temporary
// name and checked against the recovery data's MD5 and the segment's digest
// (when `check` has digests); the caller commits them, or reads them and
// lets them go. Progress goes to the host, which is asked before each chunk
// whether to stop (the error is then Interrupted).
pellam::Error rebuildSegments(pellam::EngineHost& host, const SetPieces& pieces,
                              const pellam::RecoveryData& recovery, const SetCheck& check,
                              const QString& folder, pellam::FlushPolicy policy,
                              std::vector<RebuiltSegment>* rebuilt);

} // namespace tovrin
