#pragma once

#include "fileio/Error.h"

#include <QDateTime>
#include <QString>

namespace pellam {

// Clears away what earlier runs of the set `infoPath` left in its folder:
// the temporary files of killed writes ("report.003.tmp-XXXXXX") and the
// older files a killed placement moved aside ("report.kdl.old-XXXXXX"), by
// the set's own names and those two forms only (see SetOwnNames.h), regular
// files only; a link, a folder or anything else under such a name stays.
//
// Called once the run's own work is in place, while it holds the set's lock.
// Where the folder keeps no locks, `before` (when valid) keeps the files of a
// run that may be under way now: only files last changed before it go.
//
// True when all of them went; false with `error` naming the first that could
// not be removed.
bool clearSetLeftovers(const QString& infoPath, const QDateTime& before, Error* error);

class SetLock;

// The same for a run that claimed the set (claimSet()) at `claimed` through
// `lock`: all leftovers while it holds the lock; in a folder that keeps no
// locks, those older than the claim; none in a folder where no lock could be
// made (a read-only one), where nothing is written.
bool clearLeftoversOfClaimedSet(const SetLock& lock, const QString& infoPath,
                                const QDateTime& claimed, Error* error);

} // namespace pellam
