#pragma once

#include <QString>

namespace pellam {

// Each program is two executables. The one on the PATH holds the
// command-line mode and needs Qt Core alone, so that a split or a join from
// a terminal or a script does not first load the window's libraries (Qt
// Widgets, Gui, Multimedia and theirs: most of a cold start). When the
// arguments ask for the window, it replaces itself with the window's
// executable, installed beside the programs in the library-executables
// folder (<bin>/../libexec/<program>/<program>-window) and, in a build
// folder, lying beside the program.

// Where the window's executable of `program` ("kardel", "tovrin") is: the
// installed place when it exists there, else the program's own folder;
// when neither holds it, the installed place (which the failure then names).
// Needs the application object (for the program's own folder).
QString windowExecutable(const QString& program);

// Replaces this process with `executable`, with the same arguments (argv[0]
// included, so the window keeps the program's name) and environment.
// Returns only when that fails, after "<program>: ..." on standard error,
// with exit status 1. In a build without the windows (PELLAM_CLI_ONLY) it
// only says so, with exit status 1.
int startWindow(const char* program, const QString& executable, char** argv);

} // namespace pellam
