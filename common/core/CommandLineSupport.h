#pragma once

#include <QStringList>

namespace pellam {

// What both programs' command-line modes share.
namespace cli {

inline constexpr int kUsageError = 2;

// Whether the arguments ask for the command-line mode (any "--" option)
// rather than the window with an optional file.
bool isCommandLineMode(const QStringList& arguments);

// Prints "<program>: <message>", then the usage text, on standard error and
// returns the usage-error exit status.
int usageError(const char* program, const QString& message, const char* usage);

} // namespace cli
} // namespace pellam
