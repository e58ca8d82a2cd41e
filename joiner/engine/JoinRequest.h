#pragma once

#include "fileio/OutputFile.h"
#include "host/Outcome.h"
#include "joiner/engine/SetCheck.h"

#include <QString>

namespace tovrin {

// What a join works from, as the main window (or the command line) holds it
// when the Join command is chosen.
struct JoinRequest
{
    QString infoPath;      // the selected info file
    QString joinedName;    // name of the file to create
    qint64 totalSize = 0;  // size of the set from its info file
    QString destFolder;    // where the joined file is created
    QString disketteDrive; // diskettes: the drive box text ("a:")
    // When the joined file's data is pushed to the device; Block as the
    // programs always did.
    pellam::FlushPolicy flush = pellam::FlushPolicy::Block;
    SetCheck check;        // what the info file gives to check the segments by

    // What the run shows and plays besides its work: the window fills these
    // from its settings, the command line with its own choices.
    // Minimise the window when the copy starts (across diskettes, at each
    // segment opened).
    bool minimizeWhileWorking = false;
    // Show "Join complete!" once the join is done.
    bool finishedMessage = false;
    // Play finishedSoundFile once the join is done.
    bool finishedSound = false;
    QString finishedSoundFile;
};

using pellam::Outcome;

} // namespace tovrin
