#pragma once

#include <QStringList>

namespace pellam {

// The recovery files of the set whose info file is `infoPath`, as they lie
// beside it: the index "<name>.par2" and every volume "<name>.vol*.par2"
// (whatever program named them, in the info file's letter case exactly),
// regular files only.
// The index comes first, then the volumes in name order; empty when the set
// has none.
QStringList recoveryFilesOfSet(const QString& infoPath);

} // namespace pellam
