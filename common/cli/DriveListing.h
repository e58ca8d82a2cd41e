#pragma once

#include "drives/Drives.h"

#include <QString>

namespace pellam::cli {

// What --list-drives prints, for both programs: a header line, then one line
// per drive of the table in letter order, in aligned columns: the letter, the
// type (the drive map's word for it), the folder, the label and the free
// space. A slot's folder is written as the map writes it ("/media/alice/*"),
// followed in brackets by the folder of each medium mounted in it now, or by
// "(empty)"; so is a removable folder that holds no medium. A label or free
// space that cannot be read shows "-". Control characters in folders and
// labels show as "?", so that each drive stays on one line.
QString driveListing(const QList<Drive>& drives);

// A byte count in the binary units that --segment-size reads: "512 B",
// "1.4 KiB", "14.2 GiB", "931 GiB"; one decimal below 100 of the unit,
// rounded down, so that free space is never overstated.
QString binarySizeText(qint64 bytes);

// Prints the listing of the drive table on standard output; returns the exit
// status (0, or 1 when standard output could not be written).
int printDriveListing();

} // namespace pellam::cli
