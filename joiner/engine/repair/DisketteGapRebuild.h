#pragma once

#include "fileio/Error.h"
#include "host/EngineHost.h"
#include "joiner/engine/JoinRequest.h"

#include <QList>
#include <QMap>
#include <QStringList>

namespace pellam {
class OutputFile;
}

namespace tovrin {

class DisketteRecovery;
class DisketteSegments;

// The pieces that a join from diskettes left out, lost with their disks, and
// where it is with the disks.
struct DisketteGaps
{
    const QList<qint64>& pieces;         // the pieces left out, in order
    const QMap<qint64, qint64>& offsets; // where each piece begins in the joined file
    qint64& disk;                        // the last disk asked for; moves on
};

// Once the last disk of the set is read: the recovery disks, asked for
// after it as the data disks were, until their volumes hold enough recovery
// slices, then the gaps rebuilt in place in `joined` from them and the
// pieces joined. The volumes are copied into temporary files in the
// destination folder and removed again. Each rebuilt piece is checked
// against its MD5 from the recovery data and its digest line, when the set
// has them; `notes` gets a line for each. The error's text is the message
// that stops the join (Interrupted when a stop was asked for).
pellam::Error rebuildDisketteGaps(pellam::EngineHost& host, const JoinRequest& request,
                                  const DisketteRecovery& recovery,
                                  const DisketteSegments& segments, const DisketteGaps& gaps,
                                  pellam::OutputFile& joined, QStringList* notes);

} // namespace tovrin
