#pragma once

#include "cli/CommandLineSupport.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <QString>
#include <QStringList>

#include <optional>

namespace pellam::cli {

// The options that both programs take besides their own work: -h/--help,
// -V/--version and --list-drives.
struct StandardOptions
{
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{QStringList{QStringLiteral("V"), QStringLiteral("version")}};
    QCommandLineOption listDrives{QStringLiteral("list-drives")};

    void addTo(QCommandLineParser& parser) const { parser.addOptions({listDrives, help, version}); }
};

// What a program's help and version show: its name on the command line
// ("kardel"), its product name ("Kardel") and its usage text.
struct ProgramText
{
    const char* program;
    const char* product;
    const char* usage;
};

// Answers --help (the usage on standard output), --version, or --list-drives
// (which goes alone), in that order, when one of them is given: the exit
// status of the run. Nothing when none of them is given.
std::optional<int> answerStandardOption(const QCommandLineParser& parser,
                                        const StandardOptions& options, const ProgramText& text);

// Reads `arguments` the way both programs do: long options after one dash
// too, the standard options answered, then the program's own options read
// into `args` by `read` (which gives the usage error of the first that is
// not usable). The exit status when the run ends here; nothing when the
// program goes on with `args`.
template <class Options, class Arguments, class Read>
std::optional<int> readCommandLine(const QStringList& arguments, const Options& options,
                                   const ProgramText& text, Read read, Arguments* args)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    options.addTo(parser);
    if (!parser.parse(arguments))
        return usageError(text.program, parser.errorText());
    if (const std::optional<int> status = answerStandardOption(parser, options.standard, text))
        return status;
    if (const std::optional<QString> problem = read(parser, options, args))
        return usageError(text.program, *problem);
    return std::nullopt;
}

} // namespace pellam::cli
