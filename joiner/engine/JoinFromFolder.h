#pragma once

#include "host/EngineHost.h"
#include "joiner/engine/JoinRequest.h"
#include "joiner/engine/JoinRules.h"

#include "fileio/Error.h"
#include "fileio/FileIdentity.h"
#include "joiner/engine/repair/RebuildSegments.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <vector>

namespace pellam {
class OutputFile;
}

namespace tovrin {

// Joins a set whose segments lie beside its info file: segments 0, 1, 2, ...
// are appended to a new file in the destination folder until the size from
// the info file is reached exactly. The file appears under its name only once
// complete; after any failure nothing of it is left.
//
// A set with recovery files beside its info file is checked first, every
// segment: those missing or damaged are rebuilt from the recovery data into
// temporary files in the destination folder, which the join reads in their
// place and removes at its end, and the user is told of each. With more
// damage than the recovery data covers, the join is refused before anything
// is written. The set's own files are only read.
class JoinFromFolder
{
public:
    static constexpr qint64 kBlockSize = 32768;

    JoinFromFolder(pellam::EngineHost& host, const JoinRequest& request);
    Outcome run();
    // The number of segments that held the set's size, once it was reached.
    qint64 segmentsJoined() const { return m_joined; }

private:
    // Appends the segments to `joined`; what stops the join, or no failure
    // once the set's size is reached and checked.
    pellam::Error copySegments(pellam::OutputFile& joined);
    // The failure when the set is no longer the files that were read.
    pellam::Error setChangedSince(const pellam::FileIdentity& infoId) const;

    struct ReadSegment
    {
        QString path;
        pellam::FileIdentity identity;
        qint64 size;
    };

    pellam::EngineHost& m_host;
    const JoinRequest& m_request;
    QList<ReadSegment> m_read;
    // Segments read from elsewhere: those rebuilt from the recovery data.
    QHash<qint64, QString> m_replaced;
    qint64 m_joined = 0;
};

// The Join command's hard-drive branch: its status texts and the engine.
// `segments`, when given, gets the number of segments that held the set's
// size (0 when it was not reached).
Outcome joinFromHardDrive(pellam::EngineHost& host, const JoinRequest& request,
                          qint64* segments = nullptr);

} // namespace tovrin
