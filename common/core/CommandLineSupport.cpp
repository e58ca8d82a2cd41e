/*
 * Tells command-line use from window use and reports usage errors.
 */
#include "CommandLineSupport.h"

#include <cstdio>

namespace pellam::cli {

bool isCommandLineMode(const QStringList& arguments)
{
    // mid(1) skips the program name and yields an empty list when nothing follows it.
    for (const QString& a : arguments.mid(1)) {
        if (a.startsWith(QLatin1String("--")))
            return true;
    }
    return false;
}

int usageError(const char* program, const QString& message, const char* usage)
{
    std::fprintf(stderr, "%s: %s\n\n%s", program, qPrintable(message), usage);
    return kUsageError;
}

} // namespace pellam::cli
