#pragma once

#include <QHash>
#include <QString>

namespace pellam {

// What the system's block devices say of a mount's source: the kind of
// device, whether it takes removable media, and the volume labels.

// Whether a mount's source ("/dev/fd0") is a floppy disk drive.
bool isFloppyDevice(const QString& source);
// Whether a mount's source ("/dev/sr0") is an optical drive.
bool isOpticalDevice(const QString& source);
// Whether the block device ("major:minor") says it holds removable media; a
// partition asks its disk.
bool isRemovableBlockDevice(const QString& device);
// Volume labels by the device file they name.
QHash<QString, QString> volumeLabels();

} // namespace pellam
