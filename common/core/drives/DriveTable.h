#pragma once

#include "drives/Drives.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace pellam {

// The drive table: the volumes of the mount table worth showing and the
// drives of the drive map, each with its letter.

// The table that a mount list (in the format of /proc/self/mountinfo) and a
// drive map text give, in letter order.
QList<Drive> driveTableFrom(const QByteArray& mountInfo, const QString& driveMap);

// The media of a mount list mounted directly below a slot's folder, each as
// the slot's drive showing that medium, in the order of their mount points.
QList<Drive> mediaInSlot(const Drive& slot, const QByteArray& mountInfo);

// The drives in letter order, their letters in lower case.
QList<Drive> sortedByLetter(QList<Drive> drives);

} // namespace pellam
