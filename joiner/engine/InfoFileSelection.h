#pragma once

#include "host/EngineHost.h"
#include "joiner/engine/SetCheck.h"

#include <QString>

namespace tovrin {

// What the joiner knows of the selected split set. The default value is the
// nothing-selected state.
struct SetSelection
{
    bool valid = false;
    QString infoPath;   // full path of the info file
    QString joinedName; // name of the file the set joins into
    qint64 totalSize = 0;
    QString sizeText = QStringLiteral("No File Selected");
    QString countText = QStringLiteral("None");
    SetCheck check; // the digests and count the joins check against
};

// "0.98 KB", "1024.00 KB", "1.00 MB": the size of a set as the window shows it.
QString setSizeText(qint64 size);

// Reads and checks the info file `infoPath` with the host's busy state and
// status texts around it. A file that describes no set, or whose extension
// value would put the joined file outside the destination folder, is refused
// with the system's message and gives the nothing-selected state.
SetSelection selectInfoFile(pellam::EngineHost& host, const QString& infoPath);

// The message for a file that is no valid info file.
QString notAnInfoFileMessage();

// The message for a file larger than any info file can be, which is refused
// without being read.
QString tooLargeInfoFileMessage(const QString& infoPath);

// The message for an info file that exists but cannot be read, with the
// reason (permission denied, a read error, not a regular file).
QString unreadableInfoFileMessage(const QString& infoPath, const QString& reason);

} // namespace tovrin
