#include "splitter/cli/CommandLine.h"

#include "cli/CommandLineSupport.h"
#include "cli/StandardOptions.h"
#include "drives/Drives.h"
#include "splitter/engine/EraseDiskette.h"
#include "setformat/InfoFile.h"
#include "host/MessageBoxes.h"
#include "settings/SettingsStore.h"
#include "setformat/ShortNames.h"
#include "splitter/engine/SizeArgument.h"
#include "splitter/engine/SplitPlan.h"
#include "splitter/engine/SplitRules.h"
#include "setformat/SplitSetNames.h"
#include "splitter/engine/SplitToDiskettes.h"
#include "splitter/engine/SplitToFolder.h"
#include "splitter/engine/SplitterSettings.h"
#include "drives/MediumEjector.h"
#include "cli/TerminalHost.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <optional>

using namespace pellam;

namespace kardel {

namespace {

const char* const kUsage =
    "Usage:\n"
    "  kardel [FILE]\n"
    "      Opens the window, with FILE chosen when it names an existing file.\n"
    "  kardel --split FILE --to FOLDER [--segment-size SIZE | --pieces N]\n"
    "         [--dos-names] [--flush MODE] [--no-digests] [--recovery N] [--quiet]\n"
    "      Splits FILE into numbered segments and an info file in FOLDER.\n"
    "  kardel --split FILE --to-diskettes DRIVE [--erase] [--eject] [--dos-names]\n"
    "         [--flush MODE] [--no-digests] [--recovery N] [--quiet]\n"
    "      Splits FILE across diskettes inserted one after another in DRIVE,\n"
    "      a removable, network or RAM drive of the drive table: its letter with\n"
    "      the colon (a:), or its folder (a mount point, or a slot such as\n"
    "      '/media/alice/*'); each prompt waits for an answer on standard input.\n"
    "  kardel --list-drives\n"
    "      Lists the drive table: each drive's letter, type, folder, label and\n"
    "      free space. A slot shows the stick mounted in it now.\n"
    "  kardel -h | --help\n"
    "  kardel -V | --version\n"
    "\n"
    "Options:\n"
    "  --segment-size SIZE  segment size: a plain number counts kilobytes (1024\n"
    "                       bytes); B counts bytes; K, M, G, T (also KiB, MiB, GiB,\n"
    "                       TiB) are powers of 1024, KB, MB, GB, TB powers of 1000:\n"
    "                       1420, 10M, 700MB, 4096B; without it (or --pieces) the\n"
    "                       window's starting size\n"
    "  --pieces N           cut FILE into N pieces of near-equal size, 1 to 999\n"
    "  --erase              erase each diskette before its segment is written: only\n"
    "                       a removable disk mounted on the drive's folder or in its\n"
    "                       slot; a plain folder is refused and nothing is removed\n"
    "  --eject              unmount and power off each finished disk through the\n"
    "                       desktop's disk service (UDisks2), where it runs\n"
    "  --dos-names          name the segments after the file's short 8.3 name\n"
    "  --flush MODE         segment (the default): each segment starts on its way to\n"
    "                       the device at its end, while the next one is written,\n"
    "                       and a file takes its name, or the next diskette is\n"
    "                       asked for, only once its data is there; block (as the\n"
    "                       window does, slower): each block is on the device\n"
    "                       before the next is read\n"
    "  --no-digests         leave out the SHA-256 lines of each segment and of the\n"
    "                       whole file that the info file records by default, for\n"
    "                       tovrin and sha256sum to check; --digests, the default,\n"
    "                       is accepted\n"
    "  --recovery N         also write PAR 2.0 recovery data beside the set, from\n"
    "                       which any N missing or damaged segments can be rebuilt\n"
    "                       (by tovrin, or by par2 repair): an index NAME.par2 and\n"
    "                       N volumes NAME.volE+1.par2, each as large as a\n"
    "                       segment; N from 1 to 99. Across diskettes they go on\n"
    "                       diskettes of their own after the set's, in volumes of a\n"
    "                       sixteenth of a segment, 16 for each piece that may be lost\n"
    "  -q, --quiet          no progress line and no summary line\n"
    "  --list-drives        list the drives, then exit\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "A split into a folder makes at most 999 segments; a size that would make more\n"
    "is refused with the smallest --segment-size that fits. A file whose extension\n"
    "holds a CR, a Ctrl-Z or a backslash, or (unless --no-digests) a name holding a\n"
    "Ctrl-Z, is refused before anything is written: the info file could not\n"
    "record it.\n"
    "While the copy runs, a progress line is drawn on standard error when it is a\n"
    "terminal. A split that completes prints one summary line on standard output.\n"
    "Both give sizes in KiB, MiB and GiB, powers of 1024 as K, M and G are above.\n"
    "\n"
    "Answers: an empty line, y, yes or ok for OK or Yes; n, no, c or cancel for\n"
    "Cancel or No; the end of input cancels.\n"
    "\n"
    "Drive letters: c: is the volume holding /, a: and b: are floppy drives;\n"
    "other volumes that stay take d: onwards first, then sticks, slots and CDs,\n"
    "so that a stick put in never moves another volume's letter. The drive map\n"
    "~/.config/Pellam Software/drives.conf gives letters of its own.\n"
    "\n"
    "Exit status: 0 when the split completed (or the drives were listed), 1 when\n"
    "it was refused, failed or cancelled, 2 for a usage error.\n";

// The most segments of a split into a folder.
constexpr qint64 kMostPieces = 999;

// "a:" or "A:".
bool isDriveText(const QString& text)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:$"));
    return drive.match(text).hasMatch();
}

// The diskette drive of a letter ("a:"), as the window's diskette list would
// offer it: any drive of the table but fixed and CD-ROM drives. Tells the
// user and gives nothing otherwise.
std::optional<Drive> disketteDrive(EngineHost& host, const QString& text)
{
    const std::optional<Drive> drive = Drives::byLetter(text.at(0));
    if (!drive) {
        host.showError(QStringLiteral("There is no drive ") + text.toUpper() +
                       QStringLiteral(" in the drive table.\n\nA folder or a removable medium "
                                      "gets a letter in\n") +
                       Drives::mapFilePath() +
                       QStringLiteral(",\nfor example:  a: removable /media/floppy"));
        return std::nullopt;
    }
    if (drive->type == DriveFixed || drive->type == DriveCdRom) {
        host.showError(QStringLiteral("Drive ") + text.toUpper() +
                       QStringLiteral(" is not a diskette drive: fixed and CD-ROM drives\n"
                                      "cannot take a split across diskettes."));
        return std::nullopt;
    }
    return drive;
}

// The segment count that the info file in `infoFolder` records, empty when
// it cannot be read.
QString countInInfoFile(const SplitRequest& request, const QString& infoFolder)
{
    InfoLines lines;
    const InfoData info = readInfoLines(infoFilePath(infoFolder, request.baseSourcePath()), &lines)
                              ? recogniseInfo(lines)
                              : InfoData();
    return info.valid() ? info.count : QString();
}

// "--segment-size 308K or more keeps the set within 999 pieces.": the
// smallest whole number of KiB (the unit of a plain number and of the window)
// at which a file of `size` bytes makes no more segments than a set may
// hold, counted as the refusal counts them.
QString mostSegmentsHint(qint64 size)
{
    const qint64 smallestBytes = plan::ceilDiv(size + 512, kMostSegments);
    return QStringLiteral("--segment-size %1K or more keeps the set within %2 pieces.")
        .arg(plan::ceilDiv(smallestBytes, 1024))
        .arg(kMostSegments);
}

// "Report.doc: 3 segments, 2.77 MiB, in /path/to/folder" on standard output;
// without the count when `count` is empty.
void printSummary(const SplitRequest& request, const QString& count, const QString& where)
{
    QString line = fileNameOf(request.sourcePath) + QStringLiteral(": ");
    if (!count.isEmpty())
        line += count + (count == QLatin1String("1") ? QStringLiteral(" segment, ")
                                                     : QStringLiteral(" segments, "));
    line += cli::sizeText(request.sourceSize) + QStringLiteral(", ") + where;
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The options of kardel's command line.
struct SplitOptions
{
    QCommandLineOption split{QStringLiteral("split"), QString(), QStringLiteral("FILE")};
    QCommandLineOption to{QStringLiteral("to"), QString(), QStringLiteral("FOLDER")};
    QCommandLineOption size{QStringLiteral("segment-size"), QString(), QStringLiteral("SIZE")};
    QCommandLineOption pieces{QStringLiteral("pieces"), QString(), QStringLiteral("N")};
    QCommandLineOption toDiskettes{QStringLiteral("to-diskettes"), QString(),
                                   QStringLiteral("DRIVE")};
    QCommandLineOption erase{QStringLiteral("erase")};
    QCommandLineOption eject{QStringLiteral("eject")};
    QCommandLineOption dos{QStringLiteral("dos-names")};
    QCommandLineOption flush{QStringLiteral("flush"), QString(), QStringLiteral("MODE")};
    QCommandLineOption quiet{QStringList{QStringLiteral("q"), QStringLiteral("quiet")}};
    QCommandLineOption digests{QStringLiteral("digests")};
    QCommandLineOption noDigests{QStringLiteral("no-digests")};
    QCommandLineOption recovery{QStringLiteral("recovery"), QString(), QStringLiteral("N")};
    cli::StandardOptions standard;

    void addTo(QCommandLineParser& parser) const
    {
        parser.addOptions({split, to, size, pieces, toDiskettes, erase, eject, dos, flush, digests,
                           noDigests, recovery, quiet});
        standard.addTo(parser);
    }
};

// What the command line asks a split to do, its values read and checked.
struct SplitArguments
{
    QString file; // --split FILE as given
    bool diskettes = false;
    QString folder;      // --to FOLDER as given
    QString driveLetter; // --to-diskettes DRIVE as its letter ("a:")
    bool erase = false;
    bool eject = false;
    bool dosNames = false;
    bool digests = true;
    bool quiet = false;
    FlushPolicy flush = FlushPolicy::Segment;
    qint64 segmentBytes = 0; // 0 without --segment-size
    qint64 pieces = 0;       // 0 without --pieces
    qint64 recovery = 0;     // 0 without --recovery
};

// The usage error of options that go only together or never, if any.
std::optional<QString> combinationProblem(const QCommandLineParser& parser, const SplitOptions& o)
{
    const bool diskettes = parser.isSet(o.toDiskettes);
    if (!parser.isSet(o.split) || parser.isSet(o.to) == diskettes)
        return QStringLiteral("--split FILE needs either --to FOLDER or --to-diskettes DRIVE.");
    if (diskettes && (parser.isSet(o.size) || parser.isSet(o.pieces)))
        return QStringLiteral("--segment-size and --pieces are for --to FOLDER; each "
                              "diskette takes a segment as large as its free space.");
    if (parser.isSet(o.size) && parser.isSet(o.pieces))
        return QStringLiteral("--segment-size and --pieces exclude each other.");
    if (!diskettes && parser.isSet(o.erase))
        return QStringLiteral("--erase is for --to-diskettes DRIVE.");
    if (!diskettes && parser.isSet(o.eject))
        return QStringLiteral("--eject is for --to-diskettes DRIVE.");
    return std::nullopt;
}

// DRIVE is a letter, or a folder that is a drive's, resolved here once: the
// rest of the run goes by its letter. The usage error when it is neither.
std::optional<QString> readDriveLetter(const QString& value, QString* letter)
{
    if (isDriveText(value)) {
        *letter = value;
    } else if (const std::optional<Drive> drive = Drives::ofFolder(value)) {
        *letter = drive->letterText();
    } else {
        return QStringLiteral("--to-diskettes: '%1' is neither a drive letter with its colon "
                              "(such as a:) nor the folder of a drive in the drive table; "
                              "kardel --list-drives lists them.")
            .arg(value);
    }
    return std::nullopt;
}

// The numbers of --segment-size, --pieces and --recovery; the usage error of
// the first that is no such number.
std::optional<QString> readNumbers(const QCommandLineParser& parser, const SplitOptions& o,
                                   SplitArguments* a)
{
    if (parser.isSet(o.size)) {
        const ArgumentNumber size = parseSizeArgument(parser.value(o.size));
        if (!size.ok())
            return QStringLiteral("--segment-size: ") + size.reason;
        a->segmentBytes = size.value;
    }
    if (parser.isSet(o.pieces)) {
        const ArgumentNumber pieces = parseCountArgument(parser.value(o.pieces));
        if (!pieces.ok())
            return QStringLiteral("--pieces: ") + pieces.reason;
        a->pieces = pieces.value;
    }
    if (parser.isSet(o.recovery)) {
        const ArgumentNumber recovery = parseCountArgument(parser.value(o.recovery));
        if (!recovery.ok())
            return QStringLiteral("--recovery: ") + recovery.reason;
        a->recovery = recovery.value;
        if (a->recovery > kMostRecoverySlices)
            return QStringLiteral("--recovery takes a number from 1 to %1, not %2.")
                .arg(kMostRecoverySlices)
                .arg(a->recovery);
    }
    return std::nullopt;
}

// The arguments read into `a`, or the usage error of the first that is not
// usable, in the order the user is told of them.
std::optional<QString> readArguments(const QCommandLineParser& parser, const SplitOptions& o,
                                     SplitArguments* a)
{
    if (std::optional<QString> problem = combinationProblem(parser, o))
        return problem;
    a->diskettes = parser.isSet(o.toDiskettes);
    if (a->diskettes) {
        if (std::optional<QString> problem =
                readDriveLetter(parser.value(o.toDiskettes), &a->driveLetter))
            return problem;
    }
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument: ") + parser.positionalArguments().first();
    if (parser.isSet(o.digests) && parser.isSet(o.noDigests))
        return QStringLiteral("--digests and --no-digests exclude each other.");
    // The command line's default: each segment on the device before it takes
    // its name or the next disk is asked for, without a flush of every block.
    if (parser.isSet(o.flush) && !cli::parseFlushPolicy(parser.value(o.flush), &a->flush))
        return QStringLiteral("--flush takes block or segment, not '%1'.")
            .arg(parser.value(o.flush));
    if (std::optional<QString> problem = readNumbers(parser, o, a))
        return problem;
    a->file = parser.value(o.split);
    a->folder = parser.value(o.to);
    a->erase = parser.isSet(o.erase);
    a->eject = parser.isSet(o.eject);
    a->dosNames = parser.isSet(o.dos);
    a->digests = !parser.isSet(o.noDigests);
    a->quiet = parser.isSet(o.quiet);
    return std::nullopt;
}

// Tells the user that the file to split is not there, or that its name
// cannot be read.
void showSourceMissing(TerminalHost& host, const QString& file)
{
    // Bytes of the name that are no UTF-8 come through as U+FFFD: Qt reads
    // file names as UTF-8 and cannot form the original bytes again, so such
    // a file cannot be opened under the name given.
    if (file.contains(QChar::ReplacementCharacter))
        host.showError(QStringLiteral("Cannot read the name of the file to split as text:\n") +
                       file +
                       QStringLiteral("\n\nThe name holds bytes that are not valid UTF-8 "
                                      "(shown as \uFFFD). Rename the file and try again."));
    else
        host.showError(QStringLiteral("Cannot find the file to split:\n") + file);
}

// The request of what both kinds of split share: the file, its names, the
// digests, the flush and the recovery data. False after telling the user.
bool buildSourceRequest(TerminalHost& host, const SplitArguments& a, SplitRequest* request)
{
    const QFileInfo source(a.file);
    if (!source.isFile()) {
        showSourceMissing(host, a.file);
        return false;
    }
    request->sourcePath = source.absoluteFilePath();
    request->dosNames = a.dosNames;
    request->digests = a.digests;
    if (request->dosNames)
        request->shortSourcePath = shortPathOf(request->sourcePath);
    request->sourceSize = source.size();
    request->flush = a.flush;
    request->recovery = int(a.recovery);
    // A terminal neither minimises nor plays a sound; "Split complete!" goes
    // to standard output when the program's settings ask for the message.
    request->finishedMessage = splitFinishedMessage();
    if (request->recovery > 0 && request->sourceSize == 0) {
        host.showError(
            QStringLiteral("An empty file needs no recovery data: leave out --recovery."));
        return false;
    }
    return true;
}

// The split across diskettes in the drive of the arguments: the exit status.
int splitOntoDiskettes(TerminalHost& host, const SplitArguments& a, SplitRequest& request)
{
    const std::optional<Drive> drive = disketteDrive(host, a.driveLetter);
    if (!drive)
        return 1;
    request.disketteDrive = drive->entryText();
    request.eraseDiskettes = a.erase;
    // A folder drive takes the split as it is (the engine refuses to erase
    // it), but the user is told that it is no removable disk.
    if (!request.eraseDiskettes && drive->type != DriveRemovable)
        host.showError(QStringLiteral("warning: ") + notRemovableText(*drive) +
                       QStringLiteral(".\nEach diskette asked for is that folder as it is."));
    // Without the desktop's disk service the disks stay as they are.
    const std::unique_ptr<MediumEjector> ejector = a.eject ? desktopEjector() : nullptr;
    if (ejector)
        host.setMediumHook(ejectEachMedium(host, *ejector));
    // The count comes from the engine: the info file lies on the last disk,
    // which may be mounted elsewhere or taken out by now.
    qint64 count = 0;
    if (splitToDiskettes(host, request, true, &count) != Outcome::Completed)
        return 1;
    if (!a.quiet)
        printSummary(request, QString::number(count),
                     QStringLiteral("on diskettes in ") + a.driveLetter.toLower());
    return 0;
}

// The plan of a split into a folder: N pieces of near-equal size, or
// segments of the size chosen. False after telling the user.
bool planFolderSplit(TerminalHost& host, const SplitArguments& a, SplitRequest* request)
{
    if (a.pieces == 0) {
        request->segmentBytes = a.segmentBytes;
        request->plannedCount =
            plan::segmentCountAtChoice(request->sourceSize, request->segmentBytes);
        request->mostSegmentsHint = mostSegmentsHint(request->sourceSize);
        return true;
    }
    // Pieces of at least one byte each; an empty file makes one piece.
    if (a.pieces > qMax<qint64>(request->sourceSize, 1)) {
        host.showError(QStringLiteral("A file of %1 bytes cannot be cut into %2 pieces.")
                           .arg(request->sourceSize)
                           .arg(a.pieces));
        return false;
    }
    if (a.pieces > kMostPieces) {
        host.showError(QStringLiteral("A split into a folder makes at most %1 segments: "
                                      "--pieces takes a number from 1 to %1, not %2.")
                           .arg(kMostPieces)
                           .arg(a.pieces));
        return false;
    }
    request->pieces = a.pieces;
    request->segmentBytes = plan::pieceBytes(request->sourceSize, a.pieces, 0);
    request->plannedCount = a.pieces;
    return true;
}

// The split into the folder of the arguments: the exit status.
int splitIntoFolder(TerminalHost& host, const SplitArguments& a, SplitRequest& request)
{
    const QFileInfo folder(a.folder);
    if (!folder.isDir()) {
        host.showError(QStringLiteral("Cannot find the destination folder:\n") + a.folder);
        return 1;
    }
    request.destFolder = folder.absoluteFilePath();
    if (!planFolderSplit(host, a, &request))
        return 1;
    if (splitToHardDrive(host, request) != Outcome::Completed)
        return 1;
    if (!a.quiet)
        printSummary(request, countInInfoFile(request, request.destFolder),
                     QStringLiteral("in ") + request.destFolder);
    return 0;
}

} // namespace

int runCommandLine(const QStringList& arguments)
{
    if (!cli::isCommandLineMode(arguments))
        return -1;

    const SplitOptions options;
    SplitArguments args;
    if (const std::optional<int> status = cli::readCommandLine(
            arguments, options, {"kardel", "Kardel", kUsage}, readArguments, &args))
        return *status;

    setProductName(QStringLiteral("Kardel"));
    TerminalHost host;
    host.setProgramName(QStringLiteral("kardel"));
    if (args.quiet)
        host.setShowProgress(false);
    // The settings store is used as the window uses it; a first run writes
    // the first-run values, so that the window's first start is not skipped.
    // The run reads the store once and writes what it changed once, as it
    // returns.
    SettingsStore::Batch settings;
    if (isFirstRun())
        WriteDefaultSettings(WindowPlacement());
    if (!args.diskettes && args.segmentBytes == 0 && args.pieces == 0)
        args.segmentBytes = plan::segmentBytesOfText(startSegmentSizeText());

    SplitRequest request;
    if (!buildSourceRequest(host, args, &request))
        return 1;
    return args.diskettes ? splitOntoDiskettes(host, args, request)
                          : splitIntoFolder(host, args, request);
}

} // namespace kardel
