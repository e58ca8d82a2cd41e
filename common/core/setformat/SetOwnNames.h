#pragma once

#include "fileio/OutputFile.h"

#include <QString>

namespace pellam {

// The names a split set makes in its folder, told from all others by their
// text alone, letter case exact: what a run may act on when a file beside
// the set (a placement record, a leftover) names it, and nothing else.
//
// `infoName` is the set's info-file name ("report.kdl"); the set's base is
// that name without its extension ("report").

// The set's own files: the info file, the segments ("report.000" ...
// "report.999", "report.1000" ...), the recovery index "report.par2" and
// volumes "report.vol<digits>+<digits>.par2".
bool isSetFileName(const QString& infoName, const QString& name);

// The files a run keeps beside the set while it works: the lock
// ("report.kdl.lock") and the placement record ("report.kdl.journal").
bool isSetSideName(const QString& infoName, const QString& name);

// Whether `candidate` is `name` with `marker` (".tmp-", ".old-") and six
// letters or digits after it, as siblingName() forms it (the name shortened
// only where the whole would pass the longest name a folder takes).
bool isMarkedFormOf(const QString& name, const QString& candidate, const QString& marker);

// The names of older files moved aside while a set is put in place
// (SetPlacement); files being written have temporaryMarker() (OutputFile).
QString asideMarker();

// Whether `candidate` is a temporary or aside form of one of the set's own
// or side names: what an earlier run of the set may have left.
bool isSetLeftoverName(const QString& infoName, const QString& candidate);

} // namespace pellam
