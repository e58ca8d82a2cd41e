// USB sticks and memory cards as diskettes: a drive that follows the medium
// from mount folder to mount folder, several media in a slot, an empty slot,
// the disk just written put in again, file systems that hold smaller files
// than a disk, and the disk that may be taken out.
#include "DisketteDrive.h"
#include "DiskettePrompts.h"
#include "InjectedDrives.h"
#include "IsolatedSettings.h"
#include "JoinFromDiskettes.h"
#include "MediumEjector.h"
#include "MessageBoxes.h"
#include "Registry.h"
#include "ScriptedHost.h"
#include "SplitToDiskettes.h"
#include "SplitterSettings.h"
#include "StickSlot.h"
#include "TestFiles.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace pellam;

namespace {

const QString kNoDiskette = QStringLiteral(
    "yesno: Either there is no diskette in drive A:, or there\nis a problem with the diskette.  If "
    "there is a\ndiskette in the drive, ensure that it isn't\nwrite protected.\n\nDo you wish "
    "to continue?");

const QString kMissingSegment = QStringLiteral(
    "yesno: Could not open source file on diskette.  Either there is\nno diskette in the drive, "
    "the wrong diskette is inserted\nor the source file has been deleted from the diskette."
    "\n\nDo you want to try again?");

QString complete(int number)
{
    return QStringLiteral("Diskette #%1 is complete and may be taken out of drive A:.").arg(number);
}

// Records the disks that the engine says may be taken out.
class MediaHost : public ScriptedHost
{
public:
    QStringList completed;
    std::function<void(const QString& root)> hook;
    void mediumComplete(const QString& root, const QString& text) override
    {
        completed << text;
        if (hook)
            hook(root);
    }
};

// The desktop's disk service, as the tests play it.
class FakeEjector : public MediumEjector
{
public:
    QStringList ejected;
    bool refuses = false;
    bool eject(const QString& mountPoint, QString* error) override
    {
        ejected << mountPoint;
        if (refuses)
            *error = QStringLiteral("Device is busy");
        return !refuses;
    }
};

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
    kardel::SplitRequest request() const
    {
        kardel::SplitRequest r;
        r.sourcePath = path;
        r.sourceSize = bytes.size();
        r.disketteDrive = QStringLiteral("a:");
        return r;
    }
};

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

// The user puts in the stick each prompt asks for, and takes the others out.
void insertStickAsked(ScriptedHost& host, StickSlot& sticks)
{
    host.onQuestion = [&sticks](const QString& text) {
        const int n = DisketteDrive::askedNumber(text);
        if (n > 0) {
            sticks.unmountAll();
            sticks.mount(n);
        }
    };
}

} // namespace

class TestDisketteSticks : public QObject
{
    Q_OBJECT

private slots:
    void splitAndJoinFollowTheStickFromFolderToFolder()
    {
        IsolatedSettings settings;
        StickSlot sticks(10000);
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
        // Nothing lies in the slot's own folder but the stick mounted there.
        QCOMPARE(QDir(sticks.slot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList("STICK3"));

        // The info file chosen on stick 3 names the drive: each segment is
        // looked for on the stick mounted at the moment, wherever it is.
        const QString info = sticks.pathOf(3, "Report.kdl");
        QTemporaryDir out(sticks.cRoot() + "/out-XXXXXX");
        MediaHost joiner;
        joiner.answer({IDOK, IDOK, IDOK});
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
        host.answer({IDOK, IDYES, IDYES});
        // Nothing is mounted at the prompt; the stick comes at the question.
        int questions = 0;
        host.onQuestion = [&](const QString& text) {
            if (text.startsWith("Either there is no diskette") && ++questions == 2)
                sticks.mount(1);
        };
        QCOMPARE(kardel::splitToDiskettes(host, source.request(), true),
                 kardel::Outcome::Completed);
        QCOMPARE(host.entries("yesno"), QStringList({kNoDiskette, kNoDiskette}));
        QCOMPARE(sticks.files(1), QStringList({"Report.000", "Report.kdl"}));
        QCOMPARE(QDir(sticks.slot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList("STICK1"));

        // The join finds no segment in an empty slot either.
        const QString info = sticks.pathOf(1, "Report.kdl");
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
        QTest::addColumn<QList<int>>("inAtPrompt2");
        QTest::addColumn<QList<int>>("answers");  // to the questions after prompt 2
        QTest::addColumn<QStringList>("asked");   // the questions, by stick
        QTest::addColumn<int>("taken");
        QTest::newRow("the one without this run's pieces")
            << QList<int>{1, 2} << QList<int>{} << QStringList{} << 2;
        QTest::newRow("two fresh ones: the user picks")
            << QList<int>{1, 2, 3} << QList<int>{IDNO, IDYES}
            << QStringList{"STICK2", "STICK3"} << 3;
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
        RegWriteInteger(kardel::keys::GeneralOptions, "Split Finished Notify By", 1);
        StickSlot sticks(10000);
        const Source source(sticks.cRoot(), 15000);
        kardel::SplitRequest request = source.request();
        request.eraseDiskettes = true;
        MediaHost host;
        host.answer({IDOK, IDOK, answer});
        // The user answers OK at prompt 2 without swapping; at the question
        // that follows, stick 2 goes in.
        host.onQuestion = [&](const QString& text) {
            if (DisketteDrive::askedNumber(text) == 1)
                sticks.mount(1);
            if (text.startsWith("Diskette #1 of this set")) {
                sticks.unmount(1);
                sticks.mount(2);
            }
        };
        const kardel::Outcome outcome = kardel::splitToDiskettes(host, request, true);
        const QString still = QStringLiteral("okcancel: Diskette #1 of this set is still in drive "
                                             "A:.  Please insert a different diskette.");
        QCOMPARE(host.entries("okcancel"),
                 QStringList({diskettes::prompt(1), diskettes::prompt(2), still}));
        // Nothing of the first disk was erased or written over.
        QCOMPARE(sticks.files(1), QStringList("Report.000"));
        QCOMPARE(sticks.read(1, "Report.000"), source.bytes.left(10000));
        if (answer == IDOK) {
            QCOMPARE(outcome, kardel::Outcome::Completed);
            QCOMPARE(sticks.files(2), QStringList({"Report.001", "Report.kdl"}));
        } else {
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
        host.hook = ejectEachMedium(host, ejector);
        host.answer({IDOK, IDOK});
        insertStickAsked(host, sticks);
        QCOMPARE(kardel::splitToDiskettes(host, source.request(), true),
                 kardel::Outcome::Completed);
        QCOMPARE(ejector.ejected, QStringList({sticks.mountPoint(1), sticks.mountPoint(2)}));
        if (refuses) {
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
        QCOMPARE(drive.read(1, "Report.000").size(), 4000);
        QCOMPARE(drive.read(1, "Report.002").size(), 2000);
        QCOMPARE(drive.read(3, "Report.007").size(), 1000);
        QVERIFY(drive.read(3, "Report.kdl").contains("Total Files=8\r\n"));
        QCOMPARE(host.completed, QStringList({complete(1), complete(2), complete(3)}));

        // The join takes the pieces already on the disk without a prompt.
        QTemporaryDir out(dir.path() + "/out-XXXXXX");
        MediaHost joiner;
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
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 4000;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const kardel::Outcome outcome = kardel::splitToDiskettes(host, source.request(), true);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        QCOMPARE(outcome, kardel::Outcome::Completed);
        QVERIFY(host.entries("error").isEmpty());
        QCOMPARE(host.entries("okcancel"), prompts(1));
        QCOMPARE(drive.files(1),
                 QStringList({"Report.000", "Report.001", "Report.002", "Report.kdl"}));
        QCOMPARE(drive.read(1, "Report.000") + drive.read(1, "Report.001") +
                     drive.read(1, "Report.002"),
                 source.bytes);
        QCOMPARE(drive.read(1, "Report.000").size(), 4000);
    }
};

QTEST_GUILESS_MAIN(TestDisketteSticks)
#include "test_diskette_sticks.moc"
