#pragma once

#include "host/EngineHost.h"
#include "joiner/engine/SetPieces.h"
#include "recovery/RecoveryData.h"

#include <QString>
#include <QStringList>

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

} // namespace tovrin
