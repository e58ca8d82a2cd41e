#pragma once

#include "EngineHost.h"
#include "SplitRequest.h"

#include <QStringList>

namespace kardel {

// Cuts the source file into segments of a fixed size in a folder and writes
// the info file beside the last one. Each block is on the device before the
// next is read. On any failure the segments of this run and a stale info file
// of the same name are removed, so no mixture of old and new segments is ever
// described as a set.
class SplitToFolder
{
public:
    static constexpr qint64 kBlockSize = 49152;

    SplitToFolder(pellam::EngineHost& host, const SplitRequest& request);

    Outcome run();

private:
    Outcome fail(const QString& message);

    pellam::EngineHost& m_host;
    const SplitRequest& m_request;
    QStringList m_written;
    bool m_busy = false;
};

// True when a segment or the info file of the set to be written into
// `destination` would be the source file itself (splitting "Report.000" into
// its own folder, say), which would destroy the file while it is read.
bool setWouldReplaceSource(const SplitRequest& request, const QString& destination);

// The message for that case.
QString replacesSourceMessage(const QString& sourcePath);

// The Split command's hard-drive branch: its status texts, the segment-size
// and 999-segment checks, then the engine.
Outcome splitToHardDrive(pellam::EngineHost& host, const SplitRequest& request);

} // namespace kardel
