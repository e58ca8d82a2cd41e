#pragma once

#include "fileio/OutputFile.h"
#include "host/EngineHost.h"
#include "joiner/engine/SetCheck.h"
#include "joiner/engine/SetPieces.h"
#include "recovery/RecoveryData.h"

#include <QString>

#include <memory>
#include <vector>

namespace tovrin {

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
