#pragma once

#include <QString>

namespace pellam {

// The folder the folder selection dialog returned last: empty at program
// start, written only by TDlgSelDir when it is closed with OK, read by the
// options dialogs right after that.
QString& SelectedFolder();

} // namespace pellam
