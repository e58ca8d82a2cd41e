#pragma once

#include "fileio/OutputFile.h"
#include "host/EngineHost.h"
#include "joiner/engine/InfoFileSelection.h"
#include "joiner/engine/JoinRequest.h"

namespace tovrin {

// Makes a folder set whole again from the recovery files beside its info
// file: under the set's lock, every segment is checked (by its digest, or by
// the recovery data's MD5 without digests), and each one missing or damaged
// is rebuilt, checked and put in its place in the set's folder, written
// under a temporary name first (`flush` says when its data goes to the
// device). The host hears of each segment rebuilt ("Report.003 was damaged
// and has been rebuilt from the recovery data.") or that the set is whole.
// A set without usable recovery data, or with more damage than it covers,
// is refused, saying why, before anything is written.
Outcome repairSetInPlace(pellam::EngineHost& host, const SetSelection& set,
                         pellam::FlushPolicy flush = pellam::FlushPolicy::Segment);

} // namespace tovrin
