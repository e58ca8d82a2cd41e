#pragma once

#include "fileio/BlockHasher.h"
#include "fileio/Error.h"
#include "fileio/OutputFile.h"
#include "setformat/InfoFile.h"

#include <QList>

namespace kardel {

// How a split closes a segment once its bytes are written: in a folder it
// stays under its temporary name until the set is placed (finish), on a
// diskette it takes its name at once (commit).
enum class SegmentClose { Finish, Commit };

// The end of a segment in both splits: the file closed as `how` says, then,
// with digests (`hasher`), its place among the info file's digest lines,
// whose digest is filled in once all are written. The failure names the
// segment.
pellam::Error endSegment(pellam::OutputFile& segment, SegmentClose how, pellam::BlockHasher* hasher,
                         QList<pellam::DigestLine>& digests);

// Once every segment is written, with digests (`hasher`): each segment's
// digest in its line, and the line of the whole file, `joinedName`, after
// them. Nothing without digests.
void completeDigests(pellam::BlockHasher* hasher, QList<pellam::DigestLine>& digests,
                     const QString& joinedName);

} // namespace kardel
