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
    if (hasher) {
        hasher->markSegmentEnd();
        digests.append({QByteArray(), fileNameOf(segment.path())});
    }
    return Error();
}

} // namespace kardel
