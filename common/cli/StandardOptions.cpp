/*
 * Answers the options common to both programs from a command line already parsed. Help wins over
 * version, and either wins over the drive listing.
 */
#include "cli/StandardOptions.h"

#include "cli/CommandLineSupport.h"
#include "cli/DriveListing.h"

#include <cstdio>

namespace pellam::cli {

std::optional<int> answerStandardOption(const QCommandLineParser& parser,
                                        const StandardOptions& options, const ProgramText& text)
{
    if (parser.isSet(options.help)) {
        std::fputs(text.usage, stdout);
        return 0;
    }
    if (parser.isSet(options.version)) {
        printVersion(text.product);
        return 0;
    }
    if (parser.isSet(options.listDrives)) {
        // Another option or a positional argument beside it gives the usage error instead of the
        // listing.
        if (!isAlone(parser, options.listDrives))
            return usageError(text.program, QStringLiteral("--list-drives goes alone."));
        return printDriveListing();
    }
    return std::nullopt;
}

} // namespace pellam::cli
