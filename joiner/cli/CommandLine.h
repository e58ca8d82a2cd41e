#pragma once

#include <QStringList>

namespace tovrin {

// The command-line mode:
//   tovrin --join INFOFILE --to FOLDER [--from-diskettes]
//   tovrin --help | --version
// Returns the exit status, or -1 when the arguments ask for the window.
int runCommandLine(const QStringList& arguments);

} // namespace tovrin
