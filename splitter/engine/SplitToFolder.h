#pragma once

#include "fileio/BlockHasher.h"
#include "fileio/Error.h"
#include "fileio/FileIdentity.h"
#include "fileio/OutputFile.h"
#include "host/EngineHost.h"
#include "recovery/RecoveryWriter.h"
#include "setformat/InfoFile.h"
#include "setformat/SetLock.h"
#include "splitter/engine/SplitRequest.h"
#include "splitter/engine/SplitRules.h"

#include <QDateTime>
#include <QFile>

#include <memory>
#include <vector>

namespace kardel {

// Cuts the source file into segments of a fixed size in a folder and writes
// the info file beside the last one.
//
// The run holds the set's lock (SetLock) from before the first file is made
// to the end. Each segment is written under a temporary name and is complete
// on the device (as the request's flush policy says, block by block by
// default) before the next begins; the info file is prepared the same way.
// Only then is the set put in place as a whole (SetPlacement): the older
// set's files, and its further pieces that its info file counted, are moved
// aside and removed only once the new set is in place, or moved back. So a
// failed, interrupted or killed run leaves an older set whole or the new set
// whole, and a set never looks complete while its pieces come from different
// runs. On any failure the files of this run are removed, and only those.
// Once the new set is in place, what earlier runs of the set left beside it
// (temporary and aside files of its names) is cleared away.
class SplitToFolder
{
public:
    static constexpr qint64 kBlockSize = 49152;

    SplitToFolder(pellam::EngineHost& host, const SplitRequest& request);

    Outcome run();

private:
    // Free-space rule: room for the data plus 512 bytes a segment and the
    // info file; false after telling the user.
    bool checkSpace();
    // The length of each segment, in order.
    QList<qint64> segmentLengths() const;
    // Each step below returns what stopped it, or no failure.
    // Sets up the recovery data for segments of `lengths`.
    pellam::Error prepareRecovery(const QString& infoPath, const QList<qint64>& lengths);
    // Copies the source into segment files of `lengths` under temporary
    // names.
    pellam::Error copySegments(const QList<qint64>& lengths);
    // Writes out the recovery files, when asked for.
    pellam::Error finishRecovery();
    // Prepares the info file beside the last segment.
    pellam::Error prepareInfoFile(const QString& infoPath);
    // Gives the segments and the info file their names.
    pellam::Error publish(const QString& infoPath);
    // Removes what this run wrote and tells the user of `failure`.
    Outcome fail(const pellam::Error& failure);
    void signalFinished();

    pellam::EngineHost& m_host;
    const SplitRequest& m_request;
    pellam::SetLock m_lock;
    QDateTime m_claimed; // when the run claimed the set
    QFile m_source;
    pellam::FileIdentity m_sourceId;
    std::vector<std::unique_ptr<pellam::OutputFile>> m_segments;
    std::unique_ptr<pellam::OutputFile> m_info;
    std::unique_ptr<pellam::BlockHasher> m_hasher; // with digests only
    QList<pellam::DigestLine> m_digests;
    std::unique_ptr<pellam::RecoveryWriter> m_recovery; // with recovery data only
    bool m_busy = false;
};

// The Split command's hard-drive branch: its status texts, the segment-size
// and 999-segment checks, then the engine.
Outcome splitToHardDrive(pellam::EngineHost& host, const SplitRequest& request);

} // namespace kardel
