/*
 * Tests joining a split set that lies in one folder on a hard drive, with real sets written by the
 * splitter's engine. Fixture splits a byte pattern into set/ and builds a JoinRequest that points
 * to out/. A test may then damage the set, the request or the reported free space before it runs
 * joinFromHardDrive. The checks compare the outcome, the scripted host's log and the files left in
 * the destination. Settings have to be written before request() is called, because the signals are
 * copied from them there.
 */
#include "drives/Drives.h"
#include "setformat/InfoFile.h"
#include "joiner/engine/InfoFileSelection.h"
#include "support/InjectedDrives.h"
#include "support/IsolatedSettings.h"
#include "joiner/engine/JoinFromFolder.h"
#include "joiner/engine/JoinerSettings.h"
#include "settings/Registry.h"
#include "support/ScriptedHost.h"
#include "support/SmallDisk.h"
#include "SplitIntoFolder.h"
#include "splitter/engine/SplitPlan.h"
#include "splitter/engine/SplitToFolder.h"
#include "support/TestFiles.h"
#include "joiner/ui/JoinSignals.h"

#include <QtTest>

using namespace pellam;

namespace {

// A split set written by the splitter's engine into set/, and an empty
// destination folder out/, both on drive c:.
struct Fixture
{
    QTemporaryDir dir;
    // Its initializer uses dir, and members are initialized in the order they are declared, so it
    // has to stay below dir.
    InjectedDrives drives{{InjectedDrives::fixedC(dir.path())}};
    QByteArray bytes;
    QString setFolder;
    QString out;

    // kilobytes is the segment size in units of 1024 bytes: 2500 bytes at 1 give segments of 1024,
    // 1024 and 452. The splitter has to return the path of the info file; if it does not, QCOMPARE
    // leaves the constructor only and the test runs on.
    explicit Fixture(qint64 size, qint64 kilobytes = 1) : bytes(testfiles::pattern(size, 7))
    {
        QDir(dir.path()).mkdir("set");
        QDir(dir.path()).mkdir("out");
        setFolder = dir.filePath("set");
        out = dir.filePath("out");
        QCOMPARE(splitIntoFolder(setFolder, "Report.doc", bytes, kilobytes), info());
    }

    QString info() const { return setFolder + "/Report.kdl"; }

    // An empty infoPath means the fixture's own info file. The selection gets a separate host, so
    // nothing it reports reaches the log under test.
    tovrin::JoinRequest request(const QString& infoPath = QString()) const
    {
        ScriptedHost host;
        const tovrin::SetSelection set =
            tovrin::selectInfoFile(host, infoPath.isEmpty() ? info() : infoPath);
        tovrin::JoinRequest r;
        r.infoPath = set.infoPath;
        r.joinedName = set.joinedName;
        r.totalSize = set.totalSize;
        r.destFolder = out;
        tovrin::fillSignalsFromSettings(r);
        return r;
    }

    // Lists hidden files too, so a partial file left behind is noticed.
    QStringList outFiles() const { return QDir(out).entryList(QDir::Files | QDir::Hidden); }
};

} // namespace

// Unlike the diskette join, nothing is asked here, so no answers are queued; the tests read only
// what the host logged.
class TestJoinFromFolder : public QObject
{
    Q_OBJECT

private slots:
    // The sizes lie around the segment limit of 1024: 1025 leaves a last segment of one byte,
    // while 4096 fills four segments with no remainder.
    void roundTrip_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("empty") << qint64(0);
        QTest::newRow("one byte") << qint64(1);
        QTest::newRow("exactly one segment") << qint64(1024);
        QTest::newRow("one byte over") << qint64(1025);
        QTest::newRow("exact multiple") << qint64(4096);
        QTest::newRow("several blocks a segment") << qint64(300 * 1024 + 77);
    }
    void roundTrip()
    {
        QFETCH(qint64, size);
        IsolatedSettings settings;
        // The large row uses segments of 100 KB: 307277 bytes give three of 102400 and a last one
        // of 77.
        Fixture f(size, size > 100000 ? 100 : 1);
        ScriptedHost host;
        QCOMPARE(tovrin::joinFromHardDrive(host, f.request()), tovrin::Outcome::Completed);
        QCOMPARE(f.outFiles(), QStringList("Report.doc"));
        QCOMPARE(testfiles::read(f.out + "/Report.doc"), f.bytes);
        QCOMPARE(host.log().first(), QStringLiteral("status: Joining file from hard drive"));
        QCOMPARE(host.log().last(), QStringLiteral("status: Ready"));
        QCOMPARE(host.busy(), 0);
        QVERIFY(host.entries("error").isEmpty());
        // Temporary files are often readable by their owner alone; the joined file must end up
        // with ordinary rights, which under the usual umask let others read it.
        QFile joined(f.out + "/Report.doc");
        QVERIFY(joined.permissions() & QFileDevice::ReadOther);
    }

    void replacesAnExistingFile()
    {
        IsolatedSettings settings;
        Fixture f(3000);
        // The old file is longer than the 3000 bytes joined, so writing over it without cutting it
        // off would leave 6000 old bytes at the end.
        testfiles::write(f.out + "/Report.doc", QByteArray(9000, 'x'));
        ScriptedHost host;
        QCOMPARE(tovrin::joinFromHardDrive(host, f.request()), tovrin::Outcome::Completed);
        QCOMPARE(testfiles::read(f.out + "/Report.doc"), f.bytes);
    }

    void segmentsFoundWhateverTheirCase()
    {
        IsolatedSettings settings;
        Fixture f(2500);
        // The names are listed once before the loop, so renaming does not disturb the walk. The
        // info file then goes back to lower case, which leaves it and its segments in different
        // cases.
        for (const QString& name : QDir(f.setFolder).entryList(QDir::Files))
            QFile::rename(f.setFolder + "/" + name, f.setFolder + "/" + name.toUpper());
        QFile::rename(f.setFolder + "/REPORT.KDL", f.setFolder + "/report.kdl");
        ScriptedHost host;
        const tovrin::JoinRequest r = f.request(f.setFolder + "/report.kdl");
        // The base comes from the info file's name as spelled, the extension from its content.
        QCOMPARE(r.joinedName, QString("report.doc"));
        QCOMPARE(tovrin::joinFromHardDrive(host, r), tovrin::Outcome::Completed);
        QCOMPARE(testfiles::read(f.out + "/report.doc"), f.bytes);
    }

    void missingOrMismatchedSegments_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("middle segment missing") << "remove";
        QTest::newRow("size larger than the segments") << "bigger";
        QTest::newRow("size smaller than the segments") << "smaller";
        QTest::newRow("size zero") << "zero";
    }
    void missingOrMismatchedSegments()
    {
        QFETCH(QString, damage);
        IsolatedSettings settings;
        Fixture f(2500);
        // Taken while the set is still whole, so the selection succeeds and the damage is met by
        // the join itself.
        tovrin::JoinRequest r = f.request();
        if (damage == "remove")
            QVERIFY(QFile::remove(f.setFolder + "/Report.001"));
        else if (damage == "bigger")
            r.totalSize = 2600;
        else if (damage == "smaller")
            r.totalSize = 2400;
        else
            r.totalSize = 0;
        ScriptedHost host;
        QCOMPARE(tovrin::joinFromHardDrive(host, r), tovrin::Outcome::Failed);
        QCOMPARE(host.entries("error"),
                 QStringList("error: Error reading from source file(s).\n\nJoin aborted"));
        QVERIFY(host.entries("info").isEmpty());
        QVERIFY(host.entries("sound").isEmpty());
        QCOMPARE(host.busy(), 0);
        QCOMPARE(host.progressValues().last(), 0);
        QCOMPARE(f.outFiles(), QStringList());
    }

    // Free space equal to the size is enough, one byte less is not. A drive that reports -1 is
    // refused with the same message as a full one. 5 << 30 is more than 32 bits can hold.
    void freeSpaceRule_data()
    {
        QTest::addColumn<qint64>("freeBytes");
        QTest::addColumn<bool>("runs");
        QTest::newRow("exactly the size") << qint64(2500) << true;
        QTest::newRow("one byte less") << qint64(2499) << false;
        QTest::newRow("drive cannot be read") << qint64(-1) << false;
        QTest::newRow("plenty") << (qint64(5) << 30) << true;
    }
    void freeSpaceRule()
    {
        QFETCH(qint64, freeBytes);
        QFETCH(bool, runs);
        IsolatedSettings settings;
        Fixture f(2500);
        Drives::injectFreeBytes([=](const Drive&) { return freeBytes; });
        ScriptedHost host;
        QCOMPARE(tovrin::joinFromHardDrive(host, f.request()),
                 runs ? tovrin::Outcome::Completed : tovrin::Outcome::Refused);
        if (!runs) {
            QCOMPARE(host.entries("error"),
                     QStringList("error: Insufficient space on drive c: to join file.\n\nJoin "
                                 "aborted."));
            // The refusal comes before the busy state begins.
            QVERIFY(host.entries("busy").isEmpty());
            QCOMPARE(f.outFiles(), QStringList());
        }
    }

    // With everything on, the window is minimized once after busy, the sound comes before idle and
    // the message after it, and the progress reset is last.
    void finishedSignals_data()
    {
        QTest::addColumn<int>("playSound");
        QTest::addColumn<int>("notifyBy");
        QTest::addColumn<int>("minimize");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing") << 0 << 0 << 0 << QStringList{"busy", "idle", "progress: 0"};
        QTest::newRow("all") << 1 << 1 << 1 << QStringList{"busy",
                                                           "minimize",
                                                           "sound: /s/j.wav",
                                                           "idle",
                                                           "info: Join complete!",
                                                           "progress: 0"};
        QTest::newRow("message only")
            << 0 << 1 << 0 << QStringList{"busy", "idle", "info: Join complete!", "progress: 0"};
    }
    void finishedSignals()
    {
        QFETCH(int, playSound);
        QFETCH(int, notifyBy);
        QFETCH(int, minimize);
        QFETCH(QStringList, expected);
        IsolatedSettings settings;
        RegWriteInteger(tovrin::keys::NotificationOptions, "Join Finished Play Sound", playSound);
        // The sound file is set in each row, so silence is due to the Play Sound switch and not to
        // a missing name.
        RegWriteString(tovrin::keys::NotificationOptions, "Join Finished Sound", "/s/j.wav");
        RegWriteInteger(tovrin::keys::NotificationOptions, "Join Finished Notify By", notifyBy);
        RegWriteInteger(tovrin::keys::GeneralOptions, "Minimize While Joining", minimize);
        Fixture f(3000);
        ScriptedHost host;
        QCOMPARE(tovrin::joinFromHardDrive(host, f.request()), tovrin::Outcome::Completed);
        QStringList seen;
        for (const QString& e : host.log()) {
            // Leaves out status lines and running progress, which are not signals, but keeps
            // progress: 0 to show where the reset falls.
            if (!e.startsWith("status: ") && (!e.startsWith("progress: ") || e == "progress: 0"))
                seen << e;
        }
        QCOMPARE(seen, expected);
    }

    void joinedFileMustNotBePartOfTheSet_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::newRow("segment 0") << ".000";
        QTest::newRow("segment 1, other case") << ".001";
        QTest::newRow("the info file") << ".kdl";
    }
    void joinedFileMustNotBePartOfTheSet()
    {
        QFETCH(QString, ext);
        IsolatedSettings settings;
        Fixture f(2500);
        // Rewrites the info file so that its extension makes the joined name Report.000,
        // Report.001 or Report.kdl. With the set's own folder as destination, the join would then
        // overwrite its own source.
        QVERIFY(writeInfoFile(f.info(), ext, 3, 2500));
        const QByteArray segment0 = testfiles::read(f.setFolder + "/Report.000");
        tovrin::JoinRequest r = f.request();
        // Makes sure the selection gave a name, so that the refusal below is not caused by an
        // empty one.
        QVERIFY(!r.joinedName.isEmpty());
        r.destFolder = f.setFolder;
        ScriptedHost host;
        QCOMPARE(tovrin::joinFromHardDrive(host, r), tovrin::Outcome::Refused);
        QCOMPARE(host.entries("error").size(), 1);
        QVERIFY(host.entries("busy").isEmpty());
        QCOMPARE(testfiles::read(f.setFolder + "/Report.000"), segment0);
        QVERIFY(QFileInfo(f.info()).size() > 0);
    }

    // The joined file is created before progress is first reported, so not even the reset to 0 is
    // logged, while a failure during the copy ends with progress at 0.
    void cannotCreateTheJoinedFile()
    {
        IsolatedSettings settings;
        Fixture f(2500);
        tovrin::JoinRequest r = f.request();
        r.destFolder = f.dir.filePath("no-such-folder");
        ScriptedHost host;
        QCOMPARE(tovrin::joinFromHardDrive(host, r), tovrin::Outcome::Failed);
        QCOMPARE(host.entries("error"),
                 QStringList("error: Error creating destination file.\n\nJoin aborted!"));
        QCOMPARE(host.busy(), 0);
        QVERIFY(host.progressValues().isEmpty());
    }

    void fullDestinationEndsCleanly()
    {
        SmallDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP("a size-limited tmpfs cannot be mounted here");
        IsolatedSettings settings;
        // 200 KiB in segments of 16 KB make 13 segments, of which the 64 KiB disk can hold four at
        // most, so the disk fills up partway through the set.
        Fixture f(200 * 1024, 16);
        tovrin::JoinRequest r = f.request();
        r.destFolder = disk.path();
        // Makes the small disk a drive of its own, d:, so that the destination lies on an injected
        // drive.
        Drive d;
        d.letter = QLatin1Char('d');
        d.type = DriveRamDisk;
        d.root = disk.path();
        Drives::inject(QList<Drive>{d});
        Drives::injectFreeBytes([](const Drive&) { return qint64(1) << 40; }); // let it start
        ScriptedHost host;
        QCOMPARE(tovrin::joinFromHardDrive(host, r), tovrin::Outcome::Failed);
        const QStringList errors = host.entries("error");
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().startsWith("error: Error writing to destination file"));
        QCOMPARE(host.busy(), 0);
        // The partial file has to be removed as well, even though the disk is full.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

// Needs no display, as the tests run under a QCoreApplication.
QTEST_GUILESS_MAIN(TestJoinFromFolder)
#include "test_join_from_folder.moc"
