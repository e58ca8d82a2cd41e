#pragma once

#include <QString>

namespace pellam {

// The paths of drive roots and mount points, compared as text after cleaning.

// A path without a trailing '/' (except the root itself), without "." and "..".
QString cleanRoot(const QString& path);
// Whether `path` is `folder` or lies below it, comparing whole components.
bool isAtOrUnder(const QString& path, const QString& folder);
// The folder that holds a mount point; empty for "/".
QString parentOf(const QString& root);
// The last component of a path: "sdb1" of "/media/sdb1".
QString lastComponent(const QString& path);

} // namespace pellam
