#pragma once

#include "fileio/Copier.h"
#include "fileio/Error.h"
#include "splitter/engine/SplitRequest.h"

#include <QString>
#include <QStringList>

namespace kardel {

// What both splits hold to, in a folder or across diskettes.

// The most segments a set has.
constexpr qint64 kMostSegments = 999;

// The most recovery slices a set gets: each volume holds one, as large as the
// largest segment.
constexpr int kMostRecoverySlices = 99;

// True when a segment or the info file of the set to be written into
// `destination` would be the source file itself, by name ("Report.000" split
// into its own folder) or by identity (a link to the source, or the source
// reached through a link), or when the source is a piece of an older set
// there that the split would remove.
bool setWouldReplaceSource(const SplitRequest& request, const QString& destination);

// The message for that case.
QString replacesSourceMessage(const QString& sourcePath);

// The number of pieces that the info file at `infoPath` counts, when it is a
// regular file of the current layout with a count from 1 to 999; else 0.
qint64 olderSetCount(const QString& infoPath);

// The recovery files (index and volumes, regular files) beside the info file
// at `infoPath` that a new set with `newCount` recovery slices does not write
// over: an older set's, which describe its pieces only.
QStringList olderRecoveryFiles(const QString& infoPath, int newCount);

// "<what>\n<path>\n\n<reason>\n\nSplit aborted."
QString splitAborted(const QString& what, const QString& path, const QString& reason);

// The message of a split stopped on request.
QString splitInterruptedText();

// The failure of a split step: splitAborted() of `what`, `path` and the
// cause's text, of the cause's kind (Io when the cause has none).
pellam::Error splitFailure(const QString& what, const QString& path, const pellam::Error& cause);

// A split stopped on request: splitInterruptedText(), of kind Interrupted.
pellam::Error splitInterrupted();

// The failure of a copy into the segment at `segmentPath` that did not end
// well (`outcome` not done): a source that cannot be read or is shorter than
// when it was chosen, a segment that cannot be written, or a stop.
pellam::Error splitCopyFailed(const pellam::CopyOutcome& outcome, const QString& sourcePath,
                              const QString& segmentPath);

} // namespace kardel
