/*
 * Closes a split's segments and keeps their digest lines in step with the hasher. Each endSegment
 * appends a line with an empty digest, and completeDigests later fills the lines by position.
 */
#include "splitter/engine/SegmentEnd.h"

#include "setformat/SplitSetNames.h"
#include "splitter/engine/SplitRules.h"

using namespace pellam;

namespace kardel {

Error endSegment(OutputFile& segment, SegmentClose how, BlockHasher* hasher,
                 QList<DigestLine>& digests)
{
    Error error;
    const bool closed =
        how == SegmentClose::Finish ? segment.finish(&error) : segment.commit(&error);
    if (!closed)
        return splitFailure(QStringLiteral("Error writing to segment file"), segment.path(), error);
    // Reached only once the file has closed, so a failed segment leaves no line.
    if (hasher) {
        hasher->markSegmentEnd();
        digests.append({QByteArray(), fileNameOf(segment.path())});
    }
    return Error();
}

void completeDigests(BlockHasher* hasher, QList<DigestLine>& digests, const QString& joinedName)
{
    if (!hasher)
        return;
    const QList<QByteArray> segments = hasher->endedSegments();
    for (int k = 0; k < digests.size(); ++k)
        digests[k].hex = segments.value(k);
    // Appended after the loop, whose indices must count segments only.
    digests.append({hasher->wholeHex(), joinedName});
}

} // namespace kardel
