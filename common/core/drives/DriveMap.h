#pragma once

#include "drives/Drives.h"

#include <QHash>
#include <QList>
#include <QString>

namespace pellam {

// The drive map (drives.conf beside the settings store): a line
// "letter: type folder" for each drive the user maps, "folder/*" for a slot.

// The type words of the drive map, with the drive type each stands for.
const QHash<QString, int>& driveMapTypeWords();

// The drives of a map text, in the order of its lines. Lines that map
// nothing are skipped and reported on standard error when the map changed
// since it was last read.
QList<Drive> mappedDrives(const QString& mapText);

// Where the drive map file is: drives.conf in the settings store's folder.
QString driveMapFilePath();

} // namespace pellam
