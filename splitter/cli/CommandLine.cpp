#include "splitter/cli/CommandLine.h"

#include "cli/CommandLineSupport.h"
#include "cli/DriveListing.h"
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

int usageError(const QString& message)
{
    return cli::usageError("kardel", message);
}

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

} // namespace

int runCommandLine(const QStringList& arguments)
{
    if (!cli::isCommandLineMode(arguments))
        return -1;

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption split(QStringLiteral("split"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("FOLDER"));
    const QCommandLineOption size(QStringLiteral("segment-size"), QString(),
                                  QStringLiteral("SIZE"));
    const QCommandLineOption pieces(QStringLiteral("pieces"), QString(), QStringLiteral("N"));
    const QCommandLineOption toDiskettes(QStringLiteral("to-diskettes"), QString(),
                                         QStringLiteral("DRIVE"));
    const QCommandLineOption erase(QStringLiteral("erase"));
    const QCommandLineOption eject(QStringLiteral("eject"));
    const QCommandLineOption dos(QStringLiteral("dos-names"));
    const QCommandLineOption flush(QStringLiteral("flush"), QString(), QStringLiteral("MODE"));
    const QCommandLineOption quiet(QStringList{QStringLiteral("q"), QStringLiteral("quiet")});
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("V"), QStringLiteral("version")});
    const QCommandLineOption digests(QStringLiteral("digests"));
    const QCommandLineOption noDigests(QStringLiteral("no-digests"));
    const QCommandLineOption listDrives(QStringLiteral("list-drives"));
    const QCommandLineOption recovery(QStringLiteral("recovery"), QString(), QStringLiteral("N"));
    parser.addOptions({split, to, size, pieces, toDiskettes, erase, eject, dos, flush, digests,
                       noDigests, recovery, quiet, listDrives, help, version});
    if (!parser.parse(arguments))
        return usageError(parser.errorText());

    if (parser.isSet(help)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        cli::printVersion("Kardel");
        return 0;
    }
    if (parser.isSet(listDrives)) {
        if (!cli::isAlone(parser, listDrives))
            return usageError(QStringLiteral("--list-drives goes alone."));
        return cli::printDriveListing();
    }
    const bool diskettes = parser.isSet(toDiskettes);
    if (!parser.isSet(split) || parser.isSet(to) == diskettes)
        return usageError(QStringLiteral("--split FILE needs either --to FOLDER or "
                                         "--to-diskettes DRIVE."));
    if (diskettes && (parser.isSet(size) || parser.isSet(pieces)))
        return usageError(QStringLiteral("--segment-size and --pieces are for --to FOLDER; each "
                                         "diskette takes a segment as large as its free space."));
    if (parser.isSet(size) && parser.isSet(pieces))
        return usageError(QStringLiteral("--segment-size and --pieces exclude each other."));
    if (!diskettes && parser.isSet(erase))
        return usageError(QStringLiteral("--erase is for --to-diskettes DRIVE."));
    if (!diskettes && parser.isSet(eject))
        return usageError(QStringLiteral("--eject is for --to-diskettes DRIVE."));
    // DRIVE is a letter, or a folder that is a drive's, resolved here once:
    // the rest of the run goes by its letter.
    QString driveLetter;
    if (diskettes) {
        const QString value = parser.value(toDiskettes);
        if (isDriveText(value)) {
            driveLetter = value;
        } else if (const std::optional<Drive> drive = Drives::ofFolder(value)) {
            driveLetter = drive->letterText();
        } else {
            return usageError(QStringLiteral("--to-diskettes: '%1' is neither a drive letter with "
                                             "its colon (such as a:) nor the folder of a drive "
                                             "in the drive table; kardel --list-drives lists "
                                             "them.")
                                  .arg(value));
        }
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument: ") +
                          parser.positionalArguments().first());
    if (parser.isSet(digests) && parser.isSet(noDigests))
        return usageError(QStringLiteral("--digests and --no-digests exclude each other."));
    // The command line's default: each segment on the device before it takes
    // its name or the next disk is asked for, without a flush of every block.
    FlushPolicy policy = FlushPolicy::Segment;
    if (parser.isSet(flush) && !cli::parseFlushPolicy(parser.value(flush), &policy))
        return usageError(QStringLiteral("--flush takes block or segment, not '%1'.")
                              .arg(parser.value(flush)));
    const ArgumentNumber sizeArgument =
        parser.isSet(size) ? parseSizeArgument(parser.value(size)) : ArgumentNumber();
    if (!sizeArgument.ok())
        return usageError(QStringLiteral("--segment-size: ") + sizeArgument.reason);
    qint64 segmentBytes = sizeArgument.value;
    const ArgumentNumber piecesArgument =
        parser.isSet(pieces) ? parseCountArgument(parser.value(pieces)) : ArgumentNumber();
    if (!piecesArgument.ok())
        return usageError(QStringLiteral("--pieces: ") + piecesArgument.reason);
    const qint64 pieceCount = piecesArgument.value;
    qint64 recoveryCount = 0;
    if (parser.isSet(recovery)) {
        const ArgumentNumber parsed = parseCountArgument(parser.value(recovery));
        if (!parsed.ok())
            return usageError(QStringLiteral("--recovery: ") + parsed.reason);
        recoveryCount = parsed.value;
        if (recoveryCount > kMostRecoverySlices)
            return usageError(QStringLiteral("--recovery takes a number from 1 to %1, not %2.")
                                  .arg(kMostRecoverySlices)
                                  .arg(recoveryCount));
    }

    setProductName(QStringLiteral("Kardel"));
    TerminalHost host;
    host.setProgramName(QStringLiteral("kardel"));
    if (parser.isSet(quiet))
        host.setShowProgress(false);

    // The settings store is used as the window uses it; a first run writes
    // the first-run values, so that the window's first start is not skipped.
    // The run reads the store once and writes what it changed once, as it
    // returns.
    SettingsStore::Batch settings;
    if (isFirstRun())
        WriteDefaultSettings(WindowPlacement());

    if (!diskettes && segmentBytes == 0 && pieceCount == 0)
        segmentBytes = plan::segmentBytesOfText(startSegmentSizeText());

    const QFileInfo source(parser.value(split));
    if (!source.isFile()) {
        // Bytes of the name that are no UTF-8 come through as U+FFFD: Qt reads
        // file names as UTF-8 and cannot form the original bytes again, so
        // such a file cannot be opened under the name given.
        if (parser.value(split).contains(QChar::ReplacementCharacter))
            host.showError(QStringLiteral("Cannot read the name of the file to split as text:\n") +
                           parser.value(split) +
                           QStringLiteral("\n\nThe name holds bytes that are not valid UTF-8 "
                                          "(shown as \uFFFD). Rename the file and try again."));
        else
            host.showError(QStringLiteral("Cannot find the file to split:\n") +
                           parser.value(split));
        return 1;
    }

    SplitRequest request;
    request.sourcePath = source.absoluteFilePath();
    request.dosNames = parser.isSet(dos);
    request.digests = !parser.isSet(noDigests);
    if (request.dosNames)
        request.shortSourcePath = shortPathOf(request.sourcePath);
    request.sourceSize = source.size();
    request.flush = policy;
    request.recovery = int(recoveryCount);
    if (request.recovery > 0 && request.sourceSize == 0) {
        host.showError(QStringLiteral("An empty file needs no recovery data: leave out --recovery."));
        return 1;
    }

    if (diskettes) {
        const std::optional<Drive> drive = disketteDrive(host, driveLetter);
        if (!drive)
            return 1;
        request.disketteDrive = drive->entryText();
        request.eraseDiskettes = parser.isSet(erase);
        // A folder drive takes the split as it is (the engine refuses to
        // erase it), but the user is told that it is no removable disk.
        if (!request.eraseDiskettes && drive->type != DriveRemovable)
            host.showError(QStringLiteral("warning: ") + notRemovableText(*drive) +
                           QStringLiteral(".\nEach diskette asked for is that folder as it is."));
        // Without the desktop's disk service the disks stay as they are.
        const std::unique_ptr<MediumEjector> ejector =
            parser.isSet(eject) ? desktopEjector() : nullptr;
        if (ejector)
            host.setMediumHook(ejectEachMedium(host, *ejector));
        // The count comes from the engine: the info file lies on the last
        // disk, which may be mounted elsewhere or taken out by now.
        qint64 count = 0;
        if (splitToDiskettes(host, request, true, &count) != Outcome::Completed)
            return 1;
        if (!parser.isSet(quiet))
            printSummary(request, QString::number(count),
                         QStringLiteral("on diskettes in ") + driveLetter.toLower());
        return 0;
    }

    const QFileInfo folder(parser.value(to));
    if (!folder.isDir()) {
        host.showError(QStringLiteral("Cannot find the destination folder:\n") + parser.value(to));
        return 1;
    }

    request.destFolder = folder.absoluteFilePath();
    if (pieceCount > 0) {
        // Pieces of at least one byte each; an empty file makes one piece.
        if (pieceCount > qMax<qint64>(request.sourceSize, 1)) {
            host.showError(QStringLiteral("A file of %1 bytes cannot be cut into %2 pieces.")
                               .arg(request.sourceSize)
                               .arg(pieceCount));
            return 1;
        }
        if (pieceCount > kMostPieces) {
            host.showError(QStringLiteral("A split into a folder makes at most %1 segments: "
                                          "--pieces takes a number from 1 to %1, not %2.")
                               .arg(kMostPieces)
                               .arg(pieceCount));
            return 1;
        }
        request.pieces = pieceCount;
        request.segmentBytes = plan::pieceBytes(request.sourceSize, pieceCount, 0);
        request.plannedCount = pieceCount;
    } else {
        request.segmentBytes = segmentBytes;
        request.plannedCount = plan::segmentCountAtChoice(request.sourceSize, segmentBytes);
        request.mostSegmentsHint = mostSegmentsHint(request.sourceSize);
    }

    if (splitToHardDrive(host, request) != Outcome::Completed)
        return 1;
    if (!parser.isSet(quiet))
        printSummary(request, countInInfoFile(request, request.destFolder),
                     QStringLiteral("in ") + request.destFolder);
    return 0;
}

} // namespace kardel
