#pragma once

#include <QStringList>

namespace kardel {

// The command-line mode:
//   kardel --split FILE --to FOLDER [--segment-size KB] [--dos-names]
//   kardel --split FILE --to-diskettes DRIVE [--erase] [--dos-names]
//   kardel --help | --version
// Returns the exit status, or -1 when the arguments ask for the window.
int runCommandLine(const QStringList& arguments);

} // namespace kardel
