#pragma once

#include "host/EngineHost.h"
#include "joiner/engine/JoinRequest.h"
#include "joiner/engine/repair/RebuildSegments.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace tovrin {

// Before a folder set is joined: a set with recovery files beside its info
// file that describe it is checked, every segment, and those missing or
// damaged are rebuilt from the recovery data into temporary files in the
// destination folder (`rebuilt`), which the join reads in their place
// (`replaced`: segment number to path) and removes at its end; `notes` gets
// a line for each. Completed when the join can go on (also for a set
// without such recovery data, or whose digests show it to be another
// set's); otherwise the user was told and the busy state left. With more
// damage than the recovery data covers, or too little room for the rebuilt
// segments, the join is refused before anything is written.
Outcome rebuildForFolderJoin(pellam::EngineHost& host, const JoinRequest& request,
                             std::vector<RebuiltSegment>* rebuilt, QStringList* notes,
                             QHash<qint64, QString>* replaced);

} // namespace tovrin
