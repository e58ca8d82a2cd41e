#include "joiner/cli/CommandLine.h"

#include "cli/CommandLineSupport.h"
#include "cli/StandardOptions.h"
#include "drives/Drives.h"
#include "fileio/FileIo.h"
#include "joiner/engine/InfoFileSelection.h"
#include "joiner/engine/JoinFromDiskettes.h"
#include "joiner/engine/JoinFromFolder.h"
#include "joiner/engine/JoinerSettings.h"
#include "host/MessageBoxes.h"
#include "joiner/engine/repair/RepairInPlace.h"
#include "setformat/SetLock.h"
#include "setformat/SetPlacement.h"
#include "settings/SettingsStore.h"
#include "cli/TerminalHost.h"
#include "joiner/engine/VerifySet.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <sys/stat.h>

using namespace pellam;

namespace tovrin {

namespace {

const char* const kUsage =
    "Usage:\n"
    "  tovrin [INFOFILE]\n"
    "      Opens the window, with INFOFILE selected when it names an existing file.\n"
    "  tovrin --join INFOFILE --to FOLDER [--flush MODE] [--quiet]\n"
    "      Joins the split set described by INFOFILE (a .kdl file) into FOLDER.\n"
    "  tovrin --join INFOFILE --to FOLDER --from-diskettes [--flush MODE] [--quiet]\n"
    "      Joins a set split across diskettes: INFOFILE lies on the last diskette,\n"
    "      in the drive that then asks for diskette 1, 2, 3, ... in turn; each\n"
    "      prompt waits for an answer on standard input. With the set's recovery\n"
    "      index (name.par2) beside INFOFILE, a lost diskette can be left out: its\n"
    "      pieces are rebuilt from the recovery diskettes asked for after the last.\n"
    "  tovrin --verify INFOFILE [--from-diskettes]\n"
    "      Checks the set without joining it: one line per segment (OK, damaged,\n"
    "      missing, wrong size) and one for the whole file. A set whose info file\n"
    "      carries no digests is checked for the presence and sizes of its segments.\n"
    "      The count of segments in the info file is only shown: when it disagrees\n"
    "      with the segments that held the whole file, --join and --verify print a\n"
    "      warning on standard error and keep their exit status.\n"
    "      Ctrl-C or a termination signal ends the check at the next block.\n"
    "      A set with recovery files beside its info file (name.par2 and\n"
    "      name.vol*.par2, PAR 2.0) is checked against them too, and a last line\n"
    "      tells whether they can rebuild what is missing or damaged.\n"
    "  tovrin --repair INFOFILE [--quiet]\n"
    "      Rebuilds the missing or damaged segments of a set from its recovery\n"
    "      files, in the set's folder, each under a temporary name until it is\n"
    "      whole and checked, and names each one rebuilt. With more damage than\n"
    "      the recovery data covers, it says so and writes nothing.\n"
    "  tovrin --list-drives\n"
    "      Lists the drive table: each drive's letter, type, folder, label and\n"
    "      free space. A slot shows the stick mounted in it now: its folder is\n"
    "      where the info file of a set on sticks is found.\n"
    "  tovrin -h | --help\n"
    "  tovrin -V | --version\n"
    "\n"
    "Options:\n"
    "  --from-diskettes   join from diskettes, starting with the last one\n"
    "  --repair INFOFILE  rebuild the set's missing or damaged segments from its\n"
    "                     recovery files\n"
    "  --flush MODE       segment (the default): the joined data starts on its way\n"
    "                     to the device at the end of each segment, while the next\n"
    "                     one is read, and the joined file takes its name only once\n"
    "                     all of it is there; block (as the window does, slower):\n"
    "                     each block is on the device before the next is read\n"
    "  -q, --quiet        no progress line and no summary line\n"
    "  --list-drives      list the drives, then exit\n"
    "  -h, --help         show this help and exit\n"
    "  -V, --version      show the version and exit\n"
    "\n"
    "While the copy runs, a progress line is drawn on standard error when it is a\n"
    "terminal. A join that completes prints one summary line on standard output.\n"
    "Both give sizes in KiB, MiB and GiB (powers of 1024).\n"
    "An info file larger than 1 MiB is no info file: it is refused unread.\n"
    "\n"
    "Answers: an empty line, y, yes or ok for OK or Yes; n, no, c or cancel for\n"
    "Cancel or No; the end of input cancels.\n"
    "\n"
    "A join of a set with recovery files checks every segment first and rebuilds\n"
    "the missing or damaged ones from them (in temporary files in FOLDER,\n"
    "removed at the end), naming each one; the set's own files are only read.\n"
    "\n"
    "Exit status: 0 when the join or repair completed (or every piece checked is\n"
    "good, or the drives were listed), 1 when it was refused, failed or cancelled,\n"
    "2 for a usage error, 3 from --verify when pieces are missing or damaged and\n"
    "the set's recovery data can rebuild them all (tovrin --repair).\n";

// Whether the info file given on the command line is there; tells the user
// why not otherwise (no such file, a folder on the way that cannot be
// searched), rather than calling it no valid info file.
bool infoFileFound(EngineHost& host, const QString& infoPath)
{
    struct stat st;
    if (::stat(QFile::encodeName(infoPath).constData(), &st) == 0)
        return true;
    const int error = errno;
    host.showError((error == ENOENT || error == ENOTDIR
                        ? QStringLiteral("Cannot find the info file:\n")
                        : QStringLiteral("Cannot read the info file:\n")) +
                   infoPath + QStringLiteral("\n\n") + reasonOfErrno(error));
    return false;
}

// The set named on the command line: its info file there, with diskettes the
// drive that holds it, and the info file read. False after telling the user.
bool selectNamedSet(EngineHost& host, const QString& infoPath, bool fromDiskettes,
                    std::optional<Drive>* drive, SetSelection* set)
{
    if (!infoFileFound(host, infoPath))
        return false;
    if (fromDiskettes) {
        *drive = Drives::ofPath(infoPath);
        if (!*drive) {
            host.showError(QStringLiteral("The info file lies on no drive of the drive table:\n") +
                           infoPath);
            return false;
        }
    }
    *set = selectInfoFile(host, infoPath);
    return set->valid;
}

// The count of "Total Files" is only shown; the size ends a join. When it
// disagrees with the segments that held the whole file, the user hears of it
// on standard error, and the exit status stays as it is.
void warnOfCount(TerminalHost& host, const SetSelection& set, qint64 held)
{
    const QString text = countDisagreementText(set.check, held);
    if (held > 0 && !text.isEmpty())
        host.showError(QStringLiteral("warning: ") + text);
}

// --verify: 0 for a whole set, 3 for one that its recovery data can make
// whole again, 1 otherwise.
int verifyFromCommandLine(TerminalHost& host, const QString& infoArgument, bool fromDiskettes)
{
    const QString infoPath = QFileInfo(infoArgument).absoluteFilePath();
    // No split replaces the set while it is checked; what a killed split left
    // of its placement is dealt with before the info file is looked for.
    SetLock lock(infoPath);
    Error claimError;
    if (!fromDiskettes && !claimSet(lock, infoPath, &claimError)) {
        host.showError(claimError.text);
        return 1;
    }
    std::optional<Drive> drive;
    SetSelection set;
    if (!selectNamedSet(host, infoPath, fromDiskettes, &drive, &set))
        return 1;
    qint64 held = 0;
    const VerifyResult result = verifySetPieces(
        host, set, drive ? drive->entryText() : QString(),
        [](const QString& line) {
            std::printf("%s\n", qPrintable(line));
            std::fflush(stdout);
        },
        &held);
    warnOfCount(host, set, held);
    switch (result) {
    case VerifyResult::Whole:
        return 0;
    case VerifyResult::Repairable:
        return 3;
    default:
        return 1;
    }
}

// What a killed split left of its placement is dealt with before the info
// file is looked for: the set's lock taken for that, and let go. False after
// telling the user when the set is in use or cannot be claimed.
bool settlePlacement(TerminalHost& host, const QString& infoPath)
{
    SetLock lock(infoPath);
    Error claimError;
    if (claimSet(lock, infoPath, &claimError))
        return true;
    host.showError(claimError.text);
    return false;
}

int repairFromCommandLine(TerminalHost& host, const QString& infoArgument)
{
    const QString infoPath = QFileInfo(infoArgument).absoluteFilePath();
    // The repair itself holds the set's lock again.
    if (!settlePlacement(host, infoPath))
        return 1;
    std::optional<Drive> drive;
    SetSelection set;
    if (!selectNamedSet(host, infoPath, false, &drive, &set))
        return 1;
    return repairSetInPlace(host, set) == Outcome::Completed ? 0 : 1;
}

// The options of tovrin's command line.
struct JoinOptions
{
    QCommandLineOption join{QStringLiteral("join"), QString(), QStringLiteral("INFOFILE")};
    QCommandLineOption to{QStringLiteral("to"), QString(), QStringLiteral("FOLDER")};
    QCommandLineOption verify{QStringLiteral("verify"), QString(), QStringLiteral("INFOFILE")};
    QCommandLineOption repair{QStringLiteral("repair"), QString(), QStringLiteral("INFOFILE")};
    QCommandLineOption fromDiskettes{QStringLiteral("from-diskettes")};
    QCommandLineOption flush{QStringLiteral("flush"), QString(), QStringLiteral("MODE")};
    QCommandLineOption quiet{QStringList{QStringLiteral("q"), QStringLiteral("quiet")}};
    cli::StandardOptions standard;

    void addTo(QCommandLineParser& parser) const
    {
        parser.addOptions({join, to, verify, repair, fromDiskettes, flush, quiet});
        standard.addTo(parser);
    }
};

// What the command line asks tovrin to do, its values read and checked.
struct JoinArguments
{
    enum class Task { Join, Verify, Repair };
    Task task = Task::Join;
    QString infoFile; // the INFOFILE of --join, --verify or --repair as given
    QString folder;   // --to FOLDER as given
    bool fromDiskettes = false;
    bool quiet = false;
    FlushPolicy flush = FlushPolicy::Segment;
};

// The arguments read into `a`, or the usage error of the first that is not
// usable, in the order the user is told of them.
std::optional<QString> readArguments(const QCommandLineParser& parser, const JoinOptions& o,
                                     JoinArguments* a)
{
    const bool verifying = parser.isSet(o.verify);
    const bool repairing = parser.isSet(o.repair);
    if (verifying && (parser.isSet(o.join) || parser.isSet(o.to) || repairing))
        return QStringLiteral("--verify goes without --join, --to and --repair.");
    if (repairing && (parser.isSet(o.join) || parser.isSet(o.to) || parser.isSet(o.fromDiskettes) ||
                      parser.isSet(o.flush)))
        return QStringLiteral("--repair goes without --join, --to, --from-diskettes and --flush.");
    if (!verifying && !repairing && (!parser.isSet(o.join) || !parser.isSet(o.to)))
        return QStringLiteral("--join INFOFILE and --to FOLDER are both needed.");
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument: ") + parser.positionalArguments().first();
    // The command line's default: the joined file on the device before it
    // takes its name, without a flush of every block.
    if (parser.isSet(o.flush) && !cli::parseFlushPolicy(parser.value(o.flush), &a->flush))
        return QStringLiteral("--flush takes block or segment, not '%1'.")
            .arg(parser.value(o.flush));
    a->task = verifying   ? JoinArguments::Task::Verify
              : repairing ? JoinArguments::Task::Repair
                          : JoinArguments::Task::Join;
    a->infoFile = parser.value(verifying ? o.verify : repairing ? o.repair : o.join);
    a->folder = parser.value(o.to);
    a->fromDiskettes = parser.isSet(o.fromDiskettes);
    a->quiet = parser.isSet(o.quiet);
    return std::nullopt;
}

// "Report.doc: 2.77 MiB joined from 3 segments, in /path/to/folder" on
// standard output.
void printSummary(const JoinRequest& request, qint64 held)
{
    const QString count = QString::number(held);
    std::printf("%s\n", qPrintable(request.joinedName + QStringLiteral(": ") +
                                   cli::sizeText(request.totalSize) +
                                   QStringLiteral(" joined from ") + count +
                                   (count == QLatin1String("1") ? QStringLiteral(" segment")
                                                                : QStringLiteral(" segments")) +
                                   QStringLiteral(", in ") + request.destFolder));
    std::fflush(stdout);
}

// The request of a join of `set` into `folder`, with the command line's own
// choices of what the run shows.
JoinRequest joinRequestOf(const SetSelection& set, const QString& folder, FlushPolicy flush)
{
    JoinRequest request;
    request.infoPath = set.infoPath;
    request.joinedName = set.joinedName;
    request.totalSize = set.totalSize;
    request.destFolder = folder;
    request.flush = flush;
    request.check = set.check;
    // A terminal neither minimises nor plays a sound; "Join complete!" goes
    // to standard output when the program's settings ask for the message.
    request.finishedMessage = joinFinishedMessage();
    return request;
}

// --join: the exit status.
int joinFromCommandLine(TerminalHost& host, const JoinArguments& a)
{
    const QFileInfo folder(a.folder);
    if (!folder.isDir()) {
        host.showError(QStringLiteral("Cannot find the destination folder:\n") + a.folder);
        return 1;
    }
    const QString infoPath = QFileInfo(a.infoFile).absoluteFilePath();
    // The join itself holds the set's lock again.
    if (!a.fromDiskettes && !settlePlacement(host, infoPath))
        return 1;
    std::optional<Drive> drive;
    SetSelection set;
    if (!selectNamedSet(host, infoPath, a.fromDiskettes, &drive, &set))
        return 1;

    JoinRequest request = joinRequestOf(set, folder.absoluteFilePath(), a.flush);
    Outcome outcome;
    qint64 held = 0;
    if (drive) {
        request.disketteDrive = drive->entryText();
        outcome = joinFromDiskettes(host, request, &held);
    } else {
        outcome = joinFromHardDrive(host, request, &held);
    }
    if (outcome != Outcome::Completed)
        return 1;
    warnOfCount(host, set, held);
    if (!a.quiet)
        printSummary(request, held);
    return 0;
}

} // namespace

int runCommandLine(const QStringList& arguments)
{
    if (!cli::isCommandLineMode(arguments))
        return -1;

    const JoinOptions options;
    JoinArguments args;
    if (const std::optional<int> status = cli::readCommandLine(
            arguments, options, {"tovrin", "Tovrin", kUsage}, readArguments, &args))
        return *status;

    setProductName(QStringLiteral("Tovrin"));
    TerminalHost host;
    host.setProgramName(QStringLiteral("tovrin"));
    if (args.quiet)
        host.setShowProgress(false);
    // The settings are used as the window uses them, a first run writing the
    // first-run values; the run reads the store once and writes what it
    // changed once, as it returns.
    SettingsStore::Batch settings;
    if (isFirstRun())
        WriteDefaultSettings(WindowPlacement());
    switch (args.task) {
    case JoinArguments::Task::Verify:
        return verifyFromCommandLine(host, args.infoFile, args.fromDiskettes);
    case JoinArguments::Task::Repair:
        return repairFromCommandLine(host, args.infoFile);
    case JoinArguments::Task::Join:
        break;
    }
    return joinFromCommandLine(host, args);
}

} // namespace tovrin
