#pragma once

#include "host/EngineHost.h"
#include "joiner/engine/InfoFileSelection.h"

#include <QString>

#include <functional>

namespace tovrin {

// Checks a selected set without joining it, segment by segment in a folder
// or, with a diskette drive text ("a:"), on diskettes asked for one after
// another as the join asks for them. Each segment gets one line through
// `report`: "Report.001: OK", "damaged", "missing" or "wrong size" (and
// "present" for a set without digests, whose contents cannot be checked),
// then one line for the whole file. A set without digests is checked for
// the presence and sizes of its segments against its size only, and says so
// first. True when every piece is good. The host is asked before each
// segment and each block read whether to stop (a terminal's interrupt or
// termination signal): the check then ends with "Check interrupted." as an
// error, and false. A set without digests is followed up to its size, not
// to the count that "Total Files" gives. `segmentsHeld`, when given, gets the
// number of segments that held the set's size when every one was there and
// of a size that fits, and 0 otherwise.
bool verifySet(pellam::EngineHost& host, const SetSelection& set, const QString& disketteDrive,
               const std::function<void(const QString&)>& report, qint64* segmentsHeld = nullptr);

// How a check ended: every piece good (Whole); some missing or damaged, and
// the set's recovery data can rebuild them all (Repairable); some missing or
// damaged beyond that (Damaged); or the check could not be made or was
// stopped (Failed, with an error shown).
enum class VerifyResult { Whole, Repairable, Damaged, Failed };

// The check of verifySet(), telling a set that its recovery data can make
// whole again from one that it cannot. A folder set with recovery files
// beside its info file ("<name>.par2", "<name>.vol*.par2") that describe it
// is checked against them too (without digests, each segment by the MD5
// they record: "OK" or "damaged" rather than "present"), and a last line
// tells what they can rebuild: "Report.par2: 1 segment is missing or
// damaged, and the recovery data can rebuild it: the set can be repaired."
VerifyResult verifySetPieces(pellam::EngineHost& host, const SetSelection& set,
                             const QString& disketteDrive,
                             const std::function<void(const QString&)>& report,
                             qint64* segmentsHeld = nullptr);

} // namespace tovrin
