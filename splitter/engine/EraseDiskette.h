#pragma once

#include "EngineHost.h"

#include <QChar>
#include <QString>

#include <functional>

namespace kardel {

// Deletes every file and every folder of the diskette in drive `letter`,
// hidden and read-only ones included, deepest folders first; the drive's root
// itself stays. The status pane shows "Erasing target diskette..." while it
// runs and "Splitting file to floppy diskettte..." afterwards. Failures are
// ignored: what cannot be deleted stays.
//
// `keep` names a file that is never deleted: the source being split, which
// may lie on the diskette and is still being read.
void EraseDiskette(pellam::EngineHost& host, QChar letter, const QString& keep = QString());
// The same for the medium whose folder is `root` (nothing when it is empty).
void EraseMedium(pellam::EngineHost& host, const QString& root, const QString& keep = QString());

// The erasing below the folder `root`. It never follows a symbolic link (a
// link is deleted as a link) and never enters another file system mounted
// below `root`, so nothing outside the drive is touched whatever the diskette
// holds. `removed` is told the path of each folder as it is removed.
void eraseBelow(const QString& root, const QString& keep = QString(),
                const std::function<void(const QString& folder)>& removed = {});

} // namespace kardel
