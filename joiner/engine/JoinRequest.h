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
};

using pellam::Outcome;

} // namespace tovrin
