#pragma once

#include <QString>
#include <QStringList>

// The files this process holds open below the folder `root` (the folder
// itself included), by the paths that /proc/self/fd shows for them: what
// would keep a medium mounted there from being unmounted.
QStringList openFilesBelow(const QString& root);
