// USB sticks and memory cards as diskettes: a drive that follows the medium
// from mount folder to mount folder, several media in a slot, an empty slot,
// the disk just written put in again, file systems that hold smaller files
// than a disk, and the disk that may be taken out.
#include "support/DisketteDrive.h"
#include "support/DiskettePrompts.h"
#include "setformat/InfoFile.h"
#include "joiner/engine/InfoFileSelection.h"
#include "support/InjectedDrives.h"
#include "support/IsolatedSettings.h"
#include "joiner/engine/JoinFromDiskettes.h"
#include "drives/MediumEjector.h"
#include "host/MessageBoxes.h"
#include "settings/Registry.h"
#include "support/ScriptedHost.h"
#include "splitter/engine/SplitToDiskettes.h"
#include "splitter/engine/SplitterSettings.h"
#include "support/StickSlot.h"
#include "support/TestFiles.h"
#include "joiner/engine/VerifySet.h"
#include "splitter/ui/SplitSignals.h"

#include <QCryptographicHash>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace pellam;

namespace {

// The host records each box with its kind in front, so texts compared with entries("yesno") begin
// with "yesno: ". A hook that gets the text while the box is asked sees it without that prefix.
const QString kNoDiskette = QStringLiteral(
    "yesno: Either there is no diskette in drive A:, or there\nis a problem with the diskette.  If "
    "there is a\ndiskette in the drive, ensure that it isn't\nwrite protected.\n\nDo you wish "
    "to continue?");

const QString kMissingSegment = QStringLiteral(
    "yesno: Could not open source file on diskette.  Either there is\nno diskette in the drive, "
    "the wrong diskette is inserted\nor the source file has been deleted from the diskette."
    "\n\nDo you want to try again?");

// The sentence the engine passes to mediumComplete(). It counts disks and not pieces, so a disk
// that holds three pieces is still reported once.
QString complete(int number)
{
    return QStringLiteral("Diskette #%1 is complete and may be taken out of drive A:.").arg(number);
}

// Records the disks that the engine says may be taken out.
class MediaHost : public ScriptedHost
{
public:
    // Grows in step with inSlot: the same index in both lists stands for the same finished disk.
    QStringList completed;
    QList<bool> inSlot; // for each of them, whether it was a medium in a slot
    // Optional. It runs after the disk has been recorded, so a hook that fails or shows a box
    // can't keep the entry out of the lists.
    std::function<void(const QString& root)> hook;
    void mediumComplete(const QString& root, const QString& text, bool slotted) override
    {
        completed << text;
        inSlot << slotted;
        if (hook)
            hook(root);
    }
};

// The desktop's disk service, as the tests play it.
class FakeEjector : public MediumEjector
{
public:
    // Holds refused attempts too, so a test can tell a disk that would not come out from one that
    // was never tried.
    QStringList ejected;
    bool refuses = false;
    bool eject(const QString& mountPoint, Error* error) override
    {
        ejected << mountPoint;
        // The error is filled in only on refusal. Its text turns up as the second line of the
        // error box that eachFinishedStickIsEjected() expects.
        if (refuses)
            *error = Error::of(Error::Kind::Io, QStringLiteral("Device is busy"));
        return !refuses;
    }
};

// The prompts for disks 1 to count, in order. Comparing the whole list with entries("okcancel")
// also shows that no prompt was repeated or added: prompts(3) allows three boxes of that kind and
// no fourth.
QStringList prompts(int count)
{
    QStringList list;
    for (int n = 1; n <= count; ++n)
        list << diskettes::prompt(n);
    return list;
}

// A source on drive c: of the slot.
struct Source
{
    QByteArray bytes;
    QString path;
    Source(const QString& folder, qint64 size)
        : bytes(testfiles::pattern(size, 9)), path(folder + QStringLiteral("/Report.doc"))
    {
        testfiles::write(path, bytes);
    }
    // Builds a new request at each call, which the caller may then change. The signals are read
    // from the settings here, so a test must have its IsolatedSettings in place, and have written
    // what it wants in them, before calling this.
    kardel::SplitRequest request() const
    {
        kardel::SplitRequest r;
        r.sourcePath = path;
        r.sourceSize = bytes.size();
        r.disketteDrive = QStringLiteral("a:");
        kardel::fillSignalsFromSettings(r, kardel::Media::Diskettes);
        return r;
    }
};

// Carries no checks, so a join with it is judged by the joined bytes alone. The name and size are
// handed in by the test instead of being read from the info file.
tovrin::JoinRequest joinRequest(const QString& infoPath, qint64 size, const QString& dest)
{
    tovrin::JoinRequest r;
    r.infoPath = infoPath;
    r.joinedName = QStringLiteral("Report.doc");
    r.totalSize = size;
    r.destFolder = dest;
    r.disketteDrive = QStringLiteral("a:");
    return r;
}

// As joinRequest(), with the checks the info file carries (its digests).
tovrin::JoinRequest checkedJoinRequest(const QString& infoPath, const QString& dest)
{
    // A throwaway host: whatever selecting the info file asks or reports stays out of the lists of
    // the joiner's own host. The disk with the info file has to be in the drive when this runs, as
    // the file is read here.
    ScriptedHost host;
    const tovrin::SetSelection set = tovrin::selectInfoFile(host, infoPath);
    tovrin::JoinRequest r = joinRequest(infoPath, set.totalSize, dest);
    r.check = set.check;
    return r;
}

// Gives the digest as 64 lowercase hexadecimal digits, the form in which the tests expect it in
// the info file.
QByteArray sha256Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Drive a: holding disks of `capacity` bytes on which one file takes at most
// 4000: a limit the drive table knows (a FAT medium), or, with `efbig`, one
// only the file system enforces (every write past it fails with EFBIG).
struct LimitedDisks
{
    // Must stay declared before drive: members are built in the order of declaration, and the
    // drive's initializer already uses dir.path(). It is also destroyed after the drive for the
    // same reason.
    QTemporaryDir dir;
    DisketteDrive drive;
    bool efbig;
    LimitedDisks(qint64 capacity, bool efbig)
        : drive(capacity, {InjectedDrives::fixedC(dir.path())}), efbig(efbig)
    {
        if (!efbig) {
            // The table is copied, changed and injected again. The limit goes to the first entry,
            // which is where this expects drive a: to be, so the order of the table matters.
            QList<Drive> table = Drives::all();
            table.first().fileSizeLimit = 4000;
            Drives::inject(table);
        }
    }
    kardel::Outcome split(ScriptedHost& host, const kardel::SplitRequest& request)
    {
        if (!efbig)
            return kardel::splitToDiskettes(host, request, true);
        // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the
        // signal ignored, the write fails with EFBIG instead, and that is the error the engine is
        // to meet.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved;
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Only the soft limit is lowered. The hard limit keeps its value, so the process may raise
        // the soft one again afterwards without special rights.
        rlimit small = saved;
        small.rlim_cur = 4000;
        ::setrlimit(RLIMIT_FSIZE, &small);
        // The limit holds for the whole process and not just for drive a:. The source, which can
        // be larger than 4000 bytes, must therefore be written before this point, and the outcome
        // is only kept here so that it is compared after the limit is lifted.
        const kardel::Outcome outcome = kardel::splitToDiskettes(host, request, true);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // Restored after the limit, so that there is no moment at which the low limit is in force
        // while the signal could end the process.
        std::signal(SIGXFSZ, previous);
        return outcome;
    }
};

// The user puts in the stick each prompt asks for, and takes the others out.
void insertStickAsked(ScriptedHost& host, StickSlot& sticks)
{
    // The hook keeps a reference to sticks, so the slot must live as long as the host may still
    // ask. Texts that ask for no disk give no positive number and leave the slot as it is.
    // Unmounting first leaves one stick in the slot, so the engine has no choice between several
    // to put to the user.
    host.onQuestion = [&sticks](const QString& text) {
        const int n = DisketteDrive::askedNumber(text);
        if (n > 0) {
            sticks.unmountAll();
            sticks.mount(n);
        }
    };
}

} // namespace

// Each test makes its own settings, disks and host, so the order in which they run does not
// matter. A slot whose name ends in _data supplies the rows for the test of the same name, which
// then runs once for each row.
class TestDisketteSticks : public QObject
{
    Q_OBJECT

private slots:
    void splitAndJoinFollowTheStickFromFolderToFolder()
    {
        IsolatedSettings settings;
        StickSlot sticks(10000);
        // 25000 bytes on sticks of 10000 give pieces of 10000, 10000 and 5000 bytes. The last one
        // leaves room on stick 3 for the info file.
        const Source source(sticks.cRoot(), 25000);
        MediaHost host;
        host.answer({IDOK, IDOK, IDOK});
        insertStickAsked(host, sticks);
        QCOMPARE(kardel::splitToDiskettes(host, source.request(), true),
                 kardel::Outcome::Completed);
        QCOMPARE(host.entries("okcancel"), prompts(3));
        QCOMPARE(sticks.files(1), QStringList("Report.000"));
        QCOMPARE(sticks.files(2), QStringList("Report.001"));
        QCOMPARE(sticks.files(3), QStringList({"Report.002", "Report.kdl"}));
        QCOMPARE(host.completed, QStringList({complete(1), complete(2), complete(3)}));
        QCOMPARE(host.inSlot, QList<bool>({true, true, true}));
        // Nothing lies in the slot's own folder but the stick mounted there.
        QCOMPARE(QDir(sticks.slot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList("STICK3"));

        // The info file chosen on stick 3 names the drive: each segment is
        // looked for on the stick mounted at the moment, wherever it is.
        const QString info = sticks.pathOf(3, "Report.kdl");
        // QTemporaryDir replaces the XXXXXX, so the join gets an empty folder of its own. It lies
        // under the root of drive c:, away from the slot.
        QTemporaryDir out(sticks.cRoot() + "/out-XXXXXX");
        MediaHost joiner;
        joiner.answer({IDOK, IDOK, IDOK});
        // At prompt 1 this takes out stick 3, so the folder that the info path points into is gone
        // while the first two segments are read. A join that looked for segments beside the info
        // file would not find them.
        insertStickAsked(joiner, sticks);
        QCOMPARE(tovrin::joinFromDiskettes(joiner, joinRequest(info, 25000, out.path())),
                 tovrin::Outcome::Completed);
        QCOMPARE(joiner.entries("okcancel"), prompts(3));
        QVERIFY(joiner.entries("yesno").isEmpty());
        QCOMPARE(testfiles::read(out.filePath("Report.doc")), source.bytes);
    }

    void emptySlotIsNoDiskette()
    {
        IsolatedSettings settings;
        StickSlot sticks(10000);
        const Source source(sticks.cRoot(), 5000);
        MediaHost host;
        // OK answers the prompt for disk 1. The first Yes tries again with the slot still empty,
        // and the second one after the stick has gone in.
        host.answer({IDOK, IDYES, IDYES});
        // Nothing is mounted at the prompt; the stick comes at the question.
        int questions = 0;
        host.onQuestion = [&](const QString& text) {
            // The counter is raised only when the text matches, so the prompt before it does not
            // count. The stick is mounted while the second question is open, before its Yes is
            // given.
            if (text.startsWith("Either there is no diskette") && ++questions == 2)
                sticks.mount(1);
        };
        QCOMPARE(kardel::splitToDiskettes(host, source.request(), true),
                 kardel::Outcome::Completed);
        QCOMPARE(host.entries("yesno"), QStringList({kNoDiskette, kNoDiskette}));
        QCOMPARE(sticks.files(1), QStringList({"Report.000", "Report.kdl"}));
        // Anything written to the slot's folder while no stick was mounted would show up here
        // beside STICK1.
        QCOMPARE(QDir(sticks.slot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList("STICK1"));

        // The join finds no segment in an empty slot either.
        const QString info = sticks.pathOf(1, "Report.kdl");
        // The path is taken while the stick is in, and only then does the stick leave. No hook is
        // set on the joiner, so the slot stays empty through both tries, and the No ends the join
        // as cancelled.
        sticks.unmount(1);
        QTemporaryDir out(sticks.cRoot() + "/out-XXXXXX");
        MediaHost joiner;
        joiner.answer({IDOK, IDYES, IDNO});
        QCOMPARE(tovrin::joinFromDiskettes(joiner, joinRequest(info, 5000, out.path())),
                 tovrin::Outcome::Cancelled);
        QCOMPARE(joiner.entries("yesno"), QStringList({kMissingSegment, kMissingSegment}));
    }

    void severalSticksInTheSlot_data()
    {
        // Every stick that is in the slot at prompt 2. The lists include stick 1 because this test
        // never takes it out after prompt 1.
        QTest::addColumn<QList<int>>("inAtPrompt2");
        QTest::addColumn<QList<int>>("answers"); // to the questions after prompt 2
        QTest::addColumn<QStringList>("asked");  // the questions, by stick
        QTest::addColumn<int>("taken");
        // Stick 1 already holds Report.000 of this run, which leaves stick 2 as the one candidate,
        // so no question is expected.
        QTest::newRow("the one without this run's pieces")
            << QList<int>{1, 2} << QList<int>{} << QStringList{} << 2;
        // Sticks 2 and 3 are both possible, so the engine asks about them in turn: No to STICK2,
        // then Yes to STICK3, which receives the piece.
        QTest::newRow("two fresh ones: the user picks")
            << QList<int>{1, 2, 3} << QList<int>{IDNO, IDYES} << QStringList{"STICK2", "STICK3"}
            << 3;
    }
    void severalSticksInTheSlot()
    {
        QFETCH(QList<int>, inAtPrompt2);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, asked);
        QFETCH(int, taken);
        IsolatedSettings settings;
        StickSlot sticks(10000);
        const Source source(sticks.cRoot(), 15000);
        MediaHost host;
        // The answers are queued in the order of the boxes: OK for the prompts of disks 1 and 2,
        // then the row's answers to the questions that follow prompt 2.
        host.answer({IDOK, IDOK});
        for (int a : answers)
            host.answer({a});
        QStringList questions;
        host.onQuestion = [&](const QString& text) {
            const int n = DisketteDrive::askedNumber(text);
            if (n == 1)
                sticks.mount(1);
            if (n == 2) {
                for (int stick : inAtPrompt2)
                    sticks.mount(stick);
            }
            if (text.startsWith("Drive A: holds several disks:"))
                questions << text.section("Write diskette #2 on ", 1).chopped(1);
        };
        QCOMPARE(kardel::splitToDiskettes(host, source.request(), true),
                 kardel::Outcome::Completed);
        QCOMPARE(questions, asked);
        // The first question has to list both candidates, although it asks about STICK2 only.
        // Without a question there is no first entry to look at, hence the condition.
        if (!asked.isEmpty())
            QVERIFY(host.entries("yesno").first().contains("\n    STICK2\n    STICK3\n"));
        QCOMPARE(sticks.files(1), QStringList("Report.000"));
        QCOMPARE(sticks.files(taken), QStringList({"Report.001", "Report.kdl"}));
    }

    void theDiskJustWrittenPutInAgain_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("OK, then the next disk") << int(IDOK);
        QTest::newRow("Cancel") << int(IDCANCEL);
    }
    void theDiskJustWrittenPutInAgain()
    {
        QFETCH(int, answer);
        IsolatedSettings settings;
        // Has to come before source.request(), which fills the signals from the settings. Written
        // later, it would not reach the request.
        RegWriteInteger(kardel::keys::GeneralOptions, "Split Finished Notify By", 1);
        StickSlot sticks(10000);
        const Source source(sticks.cRoot(), 15000);
        kardel::SplitRequest request = source.request();
        // With erasing on, taking stick 1 for disk 2 would wipe Report.000. This gives the check
        // of stick 1 further down its weight.
        request.eraseDiskettes = true;
        MediaHost host;
        // The third answer belongs to the box saying that disk 1 is still in the drive, since
        // prompt 2 is answered with OK while stick 1 is in.
        host.answer({IDOK, IDOK, answer});
        // The user answers OK at prompt 2 without swapping; at the question
        // that follows, stick 2 goes in.
        host.onQuestion = [&](const QString& text) {
            if (DisketteDrive::askedNumber(text) == 1)
                sticks.mount(1);
            // The swap happens in both rows. After Cancel the fresh stick makes no difference, as
            // the run ends there.
            if (text.startsWith("Diskette #1 of this set")) {
                sticks.unmount(1);
                sticks.mount(2);
            }
        };
        const kardel::Outcome outcome = kardel::splitToDiskettes(host, request, true);
        const QString still = QStringLiteral("okcancel: Diskette #1 of this set is still in drive "
                                             "A:.  Please insert a different diskette.");
        // Exactly three boxes: after OK the engine goes on with the stick it now finds and does
        // not repeat prompt 2.
        QCOMPARE(host.entries("okcancel"),
                 QStringList({diskettes::prompt(1), diskettes::prompt(2), still}));
        // Nothing of the first disk was erased or written over.
        QCOMPARE(sticks.files(1), QStringList("Report.000"));
        QCOMPARE(sticks.read(1, "Report.000"), source.bytes.left(10000));
        if (answer == IDOK) {
            QCOMPARE(outcome, kardel::Outcome::Completed);
            QCOMPARE(sticks.files(2), QStringList({"Report.001", "Report.kdl"}));
        } else {
            // Cancelling is the user's own choice, so the run ends without an info or error box.
            QCOMPARE(outcome, kardel::Outcome::Cancelled);
            QVERIFY(host.entries("info").isEmpty());
            QVERIFY(host.entries("error").isEmpty());
        }
    }

    void eachFinishedStickIsEjected_data()
    {
        QTest::addColumn<bool>("refuses");
        QTest::newRow("ejected") << false;
        QTest::newRow("the service refuses: the run goes on") << true;
    }
    void eachFinishedStickIsEjected()
    {
        QFETCH(bool, refuses);
        IsolatedSettings settings;
        StickSlot sticks(10000);
        const Source source(sticks.cRoot(), 15000);
        FakeEjector ejector;
        ejector.refuses = refuses;
        MediaHost host;
        // ejectEachMedium() returns a function that takes the root of a finished disk. MediaHost
        // calls it from mediumComplete(), so ejecting happens during the split and its errors land
        // in the same host.
        host.hook = ejectEachMedium(host, ejector);
        host.answer({IDOK, IDOK});
        insertStickAsked(host, sticks);
        QCOMPARE(kardel::splitToDiskettes(host, source.request(), true),
                 kardel::Outcome::Completed);
        // The last stick is ejected as well, not just those that make way for another. The list is
        // the same in both rows, as the fake records an attempt before refusing it.
        QCOMPARE(ejector.ejected, QStringList({sticks.mountPoint(1), sticks.mountPoint(2)}));
        if (refuses) {
            // One error box for each stick: the first refusal neither stops the split nor keeps
            // the second stick from being tried.
            QCOMPARE(host.entries("error"),
                     QStringList({"error: The disk at " + sticks.mountPoint(1) +
                                      " could not be ejected:\nDevice is busy",
                                  "error: The disk at " + sticks.mountPoint(2) +
                                      " could not be ejected:\nDevice is busy"}));
        } else {
            QVERIFY(host.entries("error").isEmpty());
        }
    }

    void fileSystemLimitPutsSeveralPiecesOnADisk()
    {
        // 10000 bytes a disk, at most 4000 in one file: three pieces a disk.
        IsolatedSettings settings;
        QTemporaryDir dir;
        DisketteDrive drive(10000, {InjectedDrives::fixedC(dir.path())});
        QList<Drive> table = Drives::all();
        // Set after the DisketteDrive has been built and before the split, which is to find the
        // limit in the drive table.
        table.first().fileSizeLimit = 4000;
        Drives::inject(table);
        const Source source(dir.path(), 25000);
        MediaHost host;
        host.answer({IDOK, IDOK, IDOK});
        diskettes::insertWhatIsAsked(host, drive);
        QCOMPARE(kardel::splitToDiskettes(host, source.request(), true),
                 kardel::Outcome::Completed);
        // The prompts count disks, not pieces.
        QCOMPARE(host.entries("okcancel"), prompts(3));
        QCOMPARE(drive.files(1), QStringList({"Report.000", "Report.001", "Report.002"}));
        QCOMPARE(drive.files(2), QStringList({"Report.003", "Report.004", "Report.005"}));
        QCOMPARE(drive.files(3), QStringList({"Report.006", "Report.007", "Report.kdl"}));
        // Disks 1 and 2 each take 4000 + 4000 + 2000 bytes, the last piece being cut by the room
        // left on the disk. That leaves 5000 bytes for disk 3, as 4000 + 1000, and makes 3 + 3 + 2
        // = 8 pieces in all.
        QCOMPARE(drive.read(1, "Report.000").size(), 4000);
        QCOMPARE(drive.read(1, "Report.002").size(), 2000);
        QCOMPARE(drive.read(3, "Report.007").size(), 1000);
        QVERIFY(drive.read(3, "Report.kdl").contains("Total Files=8\r\n"));
        QCOMPARE(host.completed, QStringList({complete(1), complete(2), complete(3)}));
        // DisketteDrive is a plain drive and not a slot with mount folders, so the disks are
        // reported as not slotted.
        QCOMPARE(host.inSlot, QList<bool>({false, false, false}));

        // The join takes the pieces already on the disk without a prompt.
        QTemporaryDir out(dir.path() + "/out-XXXXXX");
        MediaHost joiner;
        // Three answers for eight pieces: a prompt for each piece would ask for more than the
        // queue holds.
        joiner.answer({IDOK, IDOK, IDOK});
        diskettes::insertWhatIsAsked(joiner, drive);
        QCOMPARE(tovrin::joinFromDiskettes(
                     joiner, joinRequest(drive.pathOf(3, "Report.kdl"), 25000, out.path())),
                 tovrin::Outcome::Completed);
        QCOMPARE(joiner.entries("okcancel"), prompts(3));
        QVERIFY(joiner.entries("yesno").isEmpty());
        QCOMPARE(testfiles::read(out.filePath("Report.doc")), source.bytes);
    }

    void fileTooLargeEndsThePieceNotTheRun()
    {
        // The file system refuses files past 4000 bytes (EFBIG) although the
        // drive table knows no limit: the piece ends there, the next goes
        // beside it.
        IsolatedSettings settings;
        QTemporaryDir dir;
        DisketteDrive drive(20000, {InjectedDrives::fixedC(dir.path())});
        const Source source(dir.path(), 9000);
        MediaHost host;
        host.answer({IDOK});
        diskettes::insertWhatIsAsked(host, drive);
        // The same steps as in LimitedDisks::split(), with the calls that set up the limit checked
        // here.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 4000;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The outcome is compared only after the limit has been lifted. A failing QCOMPARE returns
        // from the test at once, and between the two setrlimit() calls that would leave the low
        // limit on for the tests that follow.
        const kardel::Outcome outcome = kardel::splitToDiskettes(host, source.request(), true);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        QCOMPARE(outcome, kardel::Outcome::Completed);
        QVERIFY(host.entries("error").isEmpty());
        QCOMPARE(host.entries("okcancel"), prompts(1));
        QCOMPARE(drive.files(1),
                 QStringList({"Report.000", "Report.001", "Report.002", "Report.kdl"}));
        // The pieces put together equal the source, so the bytes of the refused write were neither
        // lost nor written twice when the next piece began.
        QCOMPARE(drive.read(1, "Report.000") + drive.read(1, "Report.001") +
                     drive.read(1, "Report.002"),
                 source.bytes);
        QCOMPARE(drive.read(1, "Report.000").size(), 4000);
    }

    void digestsWhereADiskTakesSeveralPieces_data()
    {
        QTest::addColumn<bool>("efbig");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<QStringList>>("disks");
        // Counted apart from the number of disks, since the second row has one disk but three
        // prompts, one for each of its pieces.
        QTest::addColumn<int>("readPrompts"); // of the check and the join
        QTest::newRow("limit of the file system")
            << false << 10000 << 25000
            << QList<QStringList>{{"Report.000", "Report.001", "Report.002"},
                                  {"Report.003", "Report.004", "Report.005"},
                                  {"Report.006", "Report.007", "Report.kdl"}}
            << 3;
        // A limit the drive table does not know: the reader asks for each
        // piece as for any set, and the disk in the drive answers each time.
        QTest::newRow("file too large (EFBIG)")
            << true << 20000 << 9000
            << QList<QStringList>{{"Report.000", "Report.001", "Report.002", "Report.kdl"}} << 3;
    }
    void digestsWhereADiskTakesSeveralPieces()
    {
        QFETCH(bool, efbig);
        QFETCH(int, capacity);
        QFETCH(int, size);
        QFETCH(QList<QStringList>, disks);
        QFETCH(int, readPrompts);
        IsolatedSettings settings;
        LimitedDisks media(capacity, efbig);
        DisketteDrive& drive = media.drive;
        const Source source(media.dir.path(), size);
        kardel::SplitRequest request = source.request();
        request.digests = true;
        MediaHost host;
        // Enough answers for either row. In the EFBIG row the split asks for one disk only, and
        // the other two answers stay unused.
        host.answer({IDOK, IDOK, IDOK});
        diskettes::insertWhatIsAsked(host, drive);
        QCOMPARE(media.split(host, request), kardel::Outcome::Completed);
        QVERIFY(host.entries("error").isEmpty());
        QCOMPARE(host.entries("okcancel"), prompts(int(disks.size())));

        // Each piece is recorded with the digest of what it holds, and the
        // whole file with the digest of the source, each byte counted once.
        QByteArray joined;
        QList<DigestLine> digests;
        QStringList names;
        // Goes through the disks and their files in the order of the source, as both the joined
        // bytes and the list of digests depend on it.
        for (int n = 1; n <= disks.size(); ++n) {
            QCOMPARE(drive.files(n), disks[n - 1]);
            for (const QString& name : disks[n - 1]) {
                // The info file is no piece: its bytes are not part of the source, and it has no
                // digest line of its own.
                if (name.endsWith(".kdl"))
                    continue;
                const QByteArray piece = drive.read(n, name);
                QVERIFY(piece.size() <= 4000);
                joined += piece;
                digests.append({sha256Hex(piece), name});
                names << name + ": OK";
            }
        }
        QCOMPARE(joined, source.bytes);
        // The line for the whole file comes last, after those of the pieces. The count given to
        // infoFileText() leaves it out: eight pieces make nine lines, and 9 - 1 = 8.
        digests.append({sha256Hex(source.bytes), QStringLiteral("Report.doc")});
        const QString info = drive.pathOf(int(disks.size()), "Report.kdl");
        QCOMPARE(drive.read(int(disks.size()), "Report.kdl"),
                 infoFileText(".doc", digests.size() - 1, size, digests));

        // The check and the join find the pieces as the split laid them out,
        // asking for each disk once.
        MediaHost checker;
        checker.answer({IDOK, IDOK, IDOK});
        // In the EFBIG row everything is on one disk, which is still in the drive after the split,
        // so there is nothing to swap.
        if (!efbig)
            diskettes::insertWhatIsAsked(checker, drive);
        QStringList report;
        QVERIFY(tovrin::verifySet(checker, tovrin::selectInfoFile(checker, info),
                                  "a:", [&report](const QString& line) { report << line; }));
        // The report follows the order of the digest lines: each piece first, then the whole file.
        QCOMPARE(report, names << "Report.doc: OK");
        QCOMPARE(checker.entries("okcancel"), prompts(readPrompts));

        // Puts in the disk with the info file, because checkedJoinRequest() reads that file before
        // the join shows its first prompt.
        drive.insert(int(disks.size()));
        QTemporaryDir out(media.dir.path() + "/out-XXXXXX");
        MediaHost joiner;
        joiner.answer({IDOK, IDOK, IDOK});
        if (!efbig)
            diskettes::insertWhatIsAsked(joiner, drive);
        QCOMPARE(tovrin::joinFromDiskettes(joiner, checkedJoinRequest(info, out.path())),
                 tovrin::Outcome::Completed);
        QCOMPARE(joiner.entries("okcancel"), prompts(readPrompts));
        QVERIFY(joiner.entries("yesno").isEmpty());
        QVERIFY(joiner.entries("error").isEmpty());
        QCOMPARE(testfiles::read(out.filePath("Report.doc")), source.bytes);
    }

    void damagedPieceNamesTheDiskItIsOn_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No: the join ends") << int(IDNO);
        QTest::newRow("Yes, with a good copy of the disk") << int(IDYES);
    }
    void damagedPieceNamesTheDiskItIsOn()
    {
        // Disk 2 holds Report.003 to Report.005; Report.004 is damaged.
        QFETCH(int, answer);
        IsolatedSettings settings;
        // The limit comes from the drive table here, so the pieces are laid out three to a disk
        // and the number of the disk differs from that of the piece.
        LimitedDisks media(10000, false);
        DisketteDrive& drive = media.drive;
        const Source source(media.dir.path(), 25000);
        kardel::SplitRequest request = source.request();
        request.digests = true;
        MediaHost host;
        host.answer({IDOK, IDOK, IDOK});
        diskettes::insertWhatIsAsked(host, drive);
        QCOMPARE(media.split(host, request), kardel::Outcome::Completed);
        const QByteArray good = drive.read(2, "Report.004");
        QByteArray bad = good;
        // Flips a single bit. The piece keeps its name and size, so only its digest can give the
        // damage away.
        bad[100] = char(bad[100] ^ 1);
        QVERIFY(drive.write(2, "Report.004", bad));

        QTemporaryDir out(media.dir.path() + "/out-XXXXXX");
        MediaHost joiner;
        // In order: OK to prompts 1 and 2, the row's answer to the question about the damaged
        // piece, and OK to prompt 3. After No the last one is not used.
        joiner.answer({IDOK, IDOK, answer, IDOK});
        // The hook does two jobs: it puts in the disk a prompt asks for, and it restores the good
        // piece while the question about Report.004 is open. A retry after Yes then reads good
        // bytes. After No the restored piece is not read again.
        joiner.onQuestion = [&](const QString& text) {
            const int asked = DisketteDrive::askedNumber(text);
            if (asked > 0)
                drive.insert(asked);
            else if (text.startsWith("Report.004"))
                QVERIFY(drive.write(2, "Report.004", good));
        };
        const tovrin::Outcome outcome = tovrin::joinFromDiskettes(
            joiner, checkedJoinRequest(drive.pathOf(3, "Report.kdl"), out.path()));
        const QString text = QStringLiteral("Report.004 on diskette #2 is damaged: its contents "
                                            "differ from when it was split.");
        // The message names disk 2, although the piece is the fifth of the set. The question comes
        // just once, so the retry accepts the restored piece.
        QCOMPARE(joiner.entries("yesno"),
                 QStringList("yesno: " + text + "\n\nDo you want to try again?"));
        if (answer == IDNO) {
            QCOMPARE(outcome, tovrin::Outcome::Failed);
            QCOMPARE(joiner.entries("okcancel"), prompts(2));
            QCOMPARE(joiner.entries("error"), QStringList("error: " + text + "\n\nJoin aborted."));
            // Hidden files are listed too, so that a partly joined file left behind under a hidden
            // name would also be noticed.
            QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        } else {
            QCOMPARE(outcome, tovrin::Outcome::Completed);
            // The retry reads the piece from the disk already in the drive: disk 2 is not asked
            // for again, and prompt 3 follows.
            QCOMPARE(joiner.entries("okcancel"), prompts(3));
            QVERIFY(joiner.entries("error").isEmpty());
            QCOMPARE(testfiles::read(out.filePath("Report.doc")), source.bytes);
        }
    }
};

// Runs the tests under a QCoreApplication, without a display. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDisketteSticks)
#include "test_diskette_sticks.moc"
