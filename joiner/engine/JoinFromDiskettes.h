#pragma once

#include "fileio/Error.h"
#include "host/EngineHost.h"
#include "joiner/engine/DisketteSegments.h"
#include "joiner/engine/JoinRequest.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <memory>
#include <optional>

namespace pellam {
class BlockHasher;
class Copier;
class OutputFile;
class ProgressMeter;
}

namespace tovrin {

class DisketteRecovery;

// Joins a set that lies on a series of diskettes: the user inserts diskette
// 1, 2, 3, ... in turn, each holding the segment with its number (or, on a
// file system that holds smaller files than a disk, the next few segments,
// taken without a prompt), and the segments are appended to a new file in
// the destination folder until the size from the info file is reached
// exactly. The user can stop the join at
// any prompt. The file appears under its name only once complete; after a
// cancel or any failure nothing of it is left.
//
// A set with recovery data (the index "<name>.par2" beside the info file)
// can go on without a lost disk: when the user cannot provide it, the place
// of its pieces is left as a gap in the joined file (their lengths are in
// the index), and after the last disk of the set the recovery disks are
// asked for, their volumes copied into temporary files beside the joined
// file until there are enough, and the gaps rebuilt from them and the
// pieces already joined, each checked before the file is complete.
class JoinFromDiskettes
{
public:
    static constexpr qint64 kBlockSize = 32768;

    JoinFromDiskettes(pellam::EngineHost& host, const JoinRequest& request);
    ~JoinFromDiskettes();
    Outcome run();
    // The number of segments that held the set's size, once it was reached.
    qint64 segmentsJoined() const { return m_joined; }

private:
    enum class Step { Joined, Cancelled, Failed };

    void startCopy(pellam::ProgressMeter& progress);
    // Steps that fail give what stopped them in `failure`.
    Step joinSegment(qint64& k, pellam::OutputFile& joined, pellam::Error* failure);
    Step locateSegment(qint64& k, bool again, pellam::OutputFile& joined, QString* path,
                       pellam::Error* failure);
    qint64 findSegment(qint64 k, QString* path);
    bool leaveGaps(qint64 from, qint64 to, pellam::OutputFile& joined, pellam::Error* failure);
    bool takeBack(qint64 segmentStart, pellam::OutputFile& joined, pellam::Error* failure);
    pellam::Error checkReached(qint64 k);

    pellam::EngineHost& m_host;
    const JoinRequest& m_request;
    DisketteSegments m_segments;
    pellam::ProgressMeter* m_progress = nullptr;
    std::unique_ptr<pellam::BlockHasher> m_hasher; // with digests only
    std::unique_ptr<pellam::Copier> m_copier;
    qint64 m_disk = 0; // the prompts count disks; a disk may hold several pieces
    qint64 m_joined = 0;
    // With recovery data that describes the set: the lost disks' pieces.
    std::unique_ptr<DisketteRecovery> m_recovery;
    qint64 m_skipped = 0;           // disks lost since the last piece found
    QList<qint64> m_gaps;           // pieces left out, to be rebuilt
    QMap<qint64, qint64> m_offsets; // where each piece begins in the joined file
};

// The Join command's diskette branch: its status texts and the engine.
// `segments`, when given, gets the number of segments that held the set's
// size (0 when it was not reached).
Outcome joinFromDiskettes(pellam::EngineHost& host, const JoinRequest& request,
                          qint64* segments = nullptr);

} // namespace tovrin
