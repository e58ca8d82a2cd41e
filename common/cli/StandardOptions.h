#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>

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

} // namespace pellam::cli
