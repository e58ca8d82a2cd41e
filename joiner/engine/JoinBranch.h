#pragma once

#include "host/EngineHost.h"
#include "joiner/engine/JoinRequest.h"
#include "joiner/engine/JoinRules.h"

#include <QString>

namespace tovrin {

// A Join command's branch, the same from a folder and from diskettes: the
// status text `status` while it runs, the refusal of a joined file that
// would be part of the set, then the join by `Engine` (JoinFromFolder or
// JoinFromDiskettes), and "Ready" again. `segments`, when given, gets the
// number of segments that held the set's size (0 when it was not reached).
template <class Engine>
Outcome joinBranch(pellam::EngineHost& host, const JoinRequest& request, const QString& status,
                   qint64* segments)
{
    host.setStatusText(status);
    Outcome outcome = Outcome::Refused;
    if (joinedFileIsPartOfSet(request)) {
        host.showError(partOfSetMessage(joinedFilePath(request)));
    } else {
        Engine engine(host, request);
        outcome = engine.run();
        if (segments)
            *segments = engine.segmentsJoined();
    }
    host.setStatusText(QStringLiteral("Ready"));
    return outcome;
}

} // namespace tovrin
