#pragma once

#include <QString>

namespace pellam {

// The drive map holds a line for each of at most 26 letters, with comments;
// a larger file is not a drive map.
constexpr qint64 kMaxDriveMapBytes = 64 * 1024;

// The text of the drive map file at `path`: empty when there is none, and
// also when it is not a regular file, is larger than kMaxDriveMapBytes or
// cannot be read, which is reported on standard error (once until the
// reason changes). The file is never waited for nor read beyond the cap.
QString readDriveMapFile(const QString& path);

} // namespace pellam
