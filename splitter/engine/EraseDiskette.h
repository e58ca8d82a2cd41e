#pragma once

#include "drives/Drives.h"
#include "host/EngineHost.h"

#include <QChar>
#include <QString>

#include <functional>

namespace kardel {

// Why the medium `medium` (a drive, or one of the media of a slot's drive)
// may not be erased, empty when it may. Only a removable drive whose folder
// is the mount point of a volume of its own is ever erased: never a plain
// folder (a RAM, network or fixed drive, or a removable drive's folder with
// nothing mounted on it), never a folder bound there from another disk, never
// the system's own disk. The text names the drive, its folder and the reason.
QString eraseRefusal(const pellam::Drive& medium);
// "Drive R: (/tmp/sets) is not a removable disk: it is a RAM drive" for a
// drive whose type is not removable, empty for a removable one.
QString notRemovableText(const pellam::Drive& drive);
// The part of eraseRefusal() which the drive's type decides, before any medium is in
// it: empty for a removable drive.
QString eraseRefusalForType(const pellam::Drive& drive);

// Deletes every file and every folder of the diskette in drive `letter`,
// hidden and read-only ones included, deepest folders first; the drive's root
// itself stays. The status pane shows "Erasing target diskette..." while it
// runs and "Splitting file to floppy diskettte..." afterwards. Failures are
// ignored: what cannot be deleted stays.
//
// `keep` names a file that is never deleted: the source being split, which
// may lie on the diskette and is still being read.
//
// A medium that may not be erased (see eraseRefusal()) is left as it is,
// without a status text, and the refusal is returned; otherwise the result
// is empty (also when the drive holds no medium: there is nothing to erase).
QString EraseDiskette(pellam::EngineHost& host, QChar letter, const QString& keep = QString());
// The same for the medium `medium` (nothing is erased when its root is empty).
QString EraseMedium(pellam::EngineHost& host, const pellam::Drive& medium,
                    const QString& keep = QString());

// The erasing below the folder `root`. It never follows a symbolic link (a
// link is deleted as a link) and never enters another file system mounted
// below `root`, so nothing outside the drive is touched whatever the diskette
// holds. `removed` is told the path of each folder as it is removed; once
// `stop` says so (the terminal's interrupt), the erasing ends where it is.
void eraseBelow(const QString& root, const QString& keep = QString(),
                const std::function<void(const QString& folder)>& removed = {},
                const std::function<bool()>& stop = {});

} // namespace kardel
