/*
 * Runs one split into a folder from the terminal and turns its outcome into an exit status, or
 * gives -1 so that the caller can go on to the window. Parsing comes first, then help and version,
 * then the check for required options, all before the settings store is touched. The values are
 * gathered into one SplitRequest, which splitToHardDrive carries out with the TerminalHost.
 */
#include "CommandLine.h"

#include "MessageBoxes.h"
#include "ShortNames.h"
#include "SplitPlan.h"
#include "SplitToFolder.h"
#include "SplitterSettings.h"
#include "TerminalHost.h"
#include "TextConv.h"
#include "Version.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

using namespace pellam;

namespace kardel {

namespace {

constexpr int kUsageError = 2;

const char* const kUsage =
    "Usage:\n"
    "  kardel [FILE]\n"
    "      Opens the window, with FILE chosen when it names an existing file.\n"
    "  kardel --split FILE --to FOLDER [--segment-size KB] [--dos-names]\n"
    "      Splits FILE into numbered segments and an info file in FOLDER.\n"
    "  kardel --help | --version\n"
    "\n"
    "Options:\n"
    "  --segment-size KB  segment size in kilobytes (1024 bytes), from 1 up;\n"
    "                     without it the window's starting size is used\n"
    "  --dos-names        name the segments after the file's short 8.3 name\n"
    "\n"
    "Exit status: 0 when the split completed, 1 when it was refused or failed,\n"
    "2 for a usage error.\n";

// Returns the status as well as printing, so that a caller can leave with a single return. The
// text goes to standard error, whereas --help puts the same usage on standard output.
int usageError(const QString& message)
{
    std::fprintf(stderr, "kardel: %s\n\n%s", qPrintable(message), kUsage);
    return kUsageError;
}

// Skips the program's own name; one argument starting with two dashes is then enough, wherever it
// stands. "kardel report.doc" gives false, while "kardel report.doc --dos-names" gives true and
// ends in a usage error.
bool isCommandLineMode(const QStringList& arguments)
{
    for (const QString& a : arguments.mid(1)) {
        if (a.startsWith(QLatin1String("--")))
            return true;
    }
    return false;
}

// Whole kilobytes from 1 up, digits only.
bool parseKilobytes(const QString& text, qint64* kb)
{
    // Nine digits at most keep the later product with 1024 well inside 64 bits: 999999999 becomes
    // 1023999998976 bytes. Zero matches the pattern, so the range test below has to refuse it.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return false;
    *kb = text.toLongLong();
    return *kb >= 1;
}

} // namespace

int runCommandLine(const QStringList& arguments)
{
    if (!isCommandLineMode(arguments))
        return -1;

    QCommandLineParser parser;
    // Makes -split read as --split instead of a cluster of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption split(QStringLiteral("split"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("FOLDER"));
    const QCommandLineOption size(QStringLiteral("segment-size"), QString(), QStringLiteral("KB"));
    const QCommandLineOption dos(QStringLiteral("dos-names"));
    const QCommandLineOption help(QStringLiteral("help"));
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({split, to, size, dos, help, version});
    // parse() hands a failure back, where process() would print its own message and end the
    // program.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());

    // Answered before the required options are checked, so that --help works alone; it wins over
    // --version.
    if (parser.isSet(help)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("Kardel %s\n", kVersion);
        return 0;
    }
    if (!parser.isSet(split) || !parser.isSet(to))
        return usageError(QStringLiteral("--split FILE and --to FOLDER are both needed."));
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument: ")
                          + parser.positionalArguments().first());

    setProductName(QStringLiteral("Kardel"));
    TerminalHost host;

    // The settings store is used as the window uses it; a first run writes
    // the first-run values, so that the window's first start is not skipped.
    if (isFirstRun())
        WriteDefaultSettings(WindowPlacement());

    qint64 kilobytes = 0;
    if (parser.isSet(size)) {
        if (!parseKilobytes(parser.value(size), &kilobytes))
            return usageError(QStringLiteral("--segment-size takes a whole number of kilobytes "
                                             "from 1 up."));
    } else {
        kilobytes = TextToInt(startSegmentSizeText());
    }

    // From here on a bad path gives 1 rather than 2: the command was well formed but cannot be
    // carried out.
    const QFileInfo source(parser.value(split));
    if (!source.isFile()) {
        host.showError(QStringLiteral("Cannot find the file to split:\n") + parser.value(split));
        return 1;
    }
    const QFileInfo folder(parser.value(to));
    if (!folder.isDir()) {
        host.showError(QStringLiteral("Cannot find the destination folder:\n") + parser.value(to));
        return 1;
    }

    SplitRequest request;
    request.sourcePath = source.absoluteFilePath();
    request.dosNames = parser.isSet(dos);
    if (request.dosNames)
        request.shortSourcePath = shortPathOf(request.sourcePath);
    request.sourceSize = source.size();
    // The size travels as text in kilobytes, but the count is worked out from bytes: 1420 becomes
    // 1454080.
    request.segmentSizeText = QString::number(kilobytes);
    request.plannedCountText =
        QString::number(plan::segmentCountAtChoice(request.sourceSize, kilobytes * 1024));
    request.destFolder = folder.absoluteFilePath();

    return splitToHardDrive(host, request) == Outcome::Completed ? 0 : 1;
}

} // namespace kardel
