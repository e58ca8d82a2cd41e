/*
 * Runs splitToHardDrive on real files in a temporary folder and checks three things: the returned
 * outcome, the files left in the destination, and the calls a ScriptedHost logged. Each test first
 * isolates the settings, then builds a Fixture and takes a SplitRequest from it, because request()
 * fills the signal fields from those settings. Tests for odd cases alter the request, the source
 * or the reported free space before the split starts. Refusals and failures must leave no piece of
 * the run behind, so those tests look at the folder or the source as well as the outcome.
 */
#include "drives/Drives.h"
#include "support/InjectedDrives.h"
#include "support/IsolatedSettings.h"
#include "host/MessageBoxes.h"
#include "settings/Registry.h"
#include "support/ScriptedHost.h"
#include "support/SmallDisk.h"
#include "splitter/engine/SplitPlan.h"
#include "splitter/engine/SplitToFolder.h"
#include "splitter/engine/SplitterSettings.h"
#include "support/TestFiles.h"
#include "splitter/ui/SplitSignals.h"

#include <QtTest>

using namespace pellam;
using namespace kardel;

namespace {

// A source file in its own folder and an empty destination folder on drive c:.
struct Fixture
{
    QTemporaryDir dir;
    // Must stay declared after dir: members are initialised in declaration order, and this one
    // takes dir.path().
    InjectedDrives drives{{InjectedDrives::fixedC(dir.path())}};
    QString source;
    QString dest;

    explicit Fixture(const QByteArray& bytes, const QString& name = QStringLiteral("Report.doc"))
    {
        QDir(dir.path()).mkdir(QStringLiteral("src"));
        QDir(dir.path()).mkdir(QStringLiteral("dest"));
        source = dir.filePath(QStringLiteral("src/") + name);
        dest = dir.filePath(QStringLiteral("dest"));
        testfiles::write(source, bytes);
    }

    // Reads the size from disk at the time of the call, so the source must still exist then. A
    // test that removes the source, or needs a wrong size or count, does so after taking the
    // request.
    SplitRequest request(qint64 kilobytes) const
    {
        SplitRequest r;
        r.sourcePath = source;
        r.sourceSize = QFileInfo(source).size();
        r.segmentBytes = kilobytes * 1024;
        r.plannedCount = plan::segmentCountAtChoice(r.sourceSize, r.segmentBytes);
        r.destFolder = dest;
        fillSignalsFromSettings(r, Media::HardDrive);
        return r;
    }

    // Includes hidden files, so a leftover with a dot name would show up too. The result is sorted
    // by name, which lets tests compare it with a literal list.
    QStringList destFiles() const
    {
        return QDir(dest).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

QString segmentName(int k)
{
    // Pads to at least three digits: 7 gives Report.007.
    return QStringLiteral("Report.%1").arg(k, 3, 10, QLatin1Char('0'));
}

} // namespace

class TestSplitToFolder : public QObject
{
    Q_OBJECT

private slots:
    // Rows sit on both sides of the segment boundary: 1024 bytes fill one segment, 1025 need a
    // second one of a single byte, and 3072 make three with no empty fourth. An empty source still
    // gives one segment, of 0 bytes.
    void segmentsAndInfoFile_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QList<qint64>>("segments");
        const qint64 kb = 1024;
        QTest::newRow("empty") << qint64(0) << QList<qint64>{0};
        QTest::newRow("one byte") << qint64(1) << QList<qint64>{1};
        QTest::newRow("exactly one segment") << kb << QList<qint64>{kb};
        QTest::newRow("one byte over") << kb + 1 << QList<qint64>{kb, 1};
        QTest::newRow("exact multiple") << 3 * kb << QList<qint64>{kb, kb, kb};
        QTest::newRow("several") << 3 * kb + 700 << QList<qint64>{kb, kb, kb, 700};
    }
    // Splits into 1 KB segments and checks the result from three sides: the size of each piece,
    // the exact list of names, and the pieces joined in number order against the source.
    void segmentsAndInfoFile()
    {
        QFETCH(qint64, size);
        QFETCH(QList<qint64>, segments);
        IsolatedSettings settings;
        const QByteArray bytes = testfiles::pattern(size);
        Fixture f(bytes);
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, f.request(1)), Outcome::Completed);

        QStringList expected;
        QByteArray joined;
        for (int k = 0; k < segments.size(); ++k) {
            expected << segmentName(k);
            const QByteArray part = testfiles::read(f.dest + QLatin1Char('/') + segmentName(k));
            QCOMPARE(qint64(part.size()), segments[k]);
            joined += part;
        }
        // Comes last because digits sort before letters. The list is compared whole, so an extra
        // file fails the test as surely as a missing one.
        expected << QStringLiteral("Report.kdl");
        QCOMPARE(f.destFiles(), expected);
        QCOMPARE(joined, bytes);
        // Compared byte for byte, line ends included. For the row of 3772 bytes the text must say
        // Total Files=4 and Total Size=3772.
        QCOMPARE(testfiles::read(f.dest + QStringLiteral("/Report.kdl")),
                 QByteArray("File Ext=.doc\r\nTotal Files=") + QByteArray::number(segments.size())
                     + "\r\nTotal Size=" + QByteArray::number(size) + "\r\n");
        QCOMPARE(host.busy(), 0);
        QCOMPARE(host.log().first(), QStringLiteral("status: Splitting file to hard drive"));
        QCOMPARE(host.log().last(), QStringLiteral("status: Ready"));
        QVERIFY(host.entries("error").isEmpty());
    }

    // Progress has to climb strictly to 20 and then drop to 0. The source of 204805 bytes in 7 KB
    // segments makes 29 pieces, more than there are steps, so reporting once per piece would
    // repeat values.
    void progressTouchedOnlyOnChange()
    {
        IsolatedSettings settings;
        Fixture f(testfiles::pattern(200 * 1024 + 5));
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, f.request(7)), Outcome::Completed);
        const QList<int> values = host.progressValues();
        // At most the steps 1 to 20 and the closing 0, which makes 21.
        QVERIFY(values.size() <= 21);
        QCOMPARE(values.last(), 0);
        QCOMPARE(values[values.size() - 2], 20);
        // Stops before the last value, since the closing 0 is lower than the 20 before it.
        for (int i = 1; i + 1 < values.size(); ++i)
            QVERIFY(values[i] > values[i - 1]);
    }

    void segmentLimit_data()
    {
        QTest::addColumn<qint64>("planned");
        QTest::addColumn<bool>("runs");
        QTest::newRow("999") << qint64(999) << true;
        QTest::newRow("1000") << qint64(1000) << false;
        // Counts past 32 bits, as the command line can plan them.
        QTest::newRow("2^31") << qint64(2147483648) << false;
        // Cut to 32 bits this count would become 5 and slip under the limit; 2^31 would become
        // negative in a signed 32-bit integer and slip under it too. The count must stay 64 bits
        // wide up to the comparison.
        QTest::newRow("2^32 + 5") << qint64(4294967301) << false;
    }
    void segmentLimit()
    {
        QFETCH(qint64, planned);
        QFETCH(bool, runs);
        IsolatedSettings settings;
        Fixture f("abc");
        SplitRequest r = f.request(1);
        // The source has only 3 bytes, so the limit is seen to act on the planned count and not on
        // the pieces that would really be written.
        r.plannedCount = planned;
        // One tebibyte free, so that the free-space rule cannot be what refuses a row, whatever
        // the real disk holds.
        Drives::injectFreeBytes([](const Drive&) { return qint64(1) << 40; });
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, r), runs ? Outcome::Completed : Outcome::Refused);
        if (!runs) {
            const QString refusal = "error: With the segment size you've selected, the "
                                    "destination\nfile would be split into " +
                                    QString::number(planned) +
                                    " pieces.\n\nTo maintain compatibility between Windows 95\n"
                                    "systems and Windows 3.1 systems, split files\ncannot have "
                                    "more than 999 segments.";
            // The whole log is compared: a refusal comes before any busy, progress or sound entry,
            // and the status still returns to Ready.
            QCOMPARE(host.log(), QStringList() << "status: Splitting file to hard drive" << refusal
                                               << "status: Ready");
            QVERIFY(f.destFiles().isEmpty());
        }
    }

    void freeSpaceRule_data()
    {
        QTest::addColumn<qint64>("slack");
        QTest::addColumn<bool>("runs");
        QTest::newRow("exactly enough") << qint64(0) << true;
        QTest::newRow("one byte short") << qint64(-1) << false;
    }
    // The destination needs room for the source, 512 bytes for each planned segment and 512 more.
    // Having exactly that much is enough.
    void freeSpaceRule()
    {
        QFETCH(qint64, slack);
        QFETCH(bool, runs);
        IsolatedSettings settings;
        Fixture f(testfiles::pattern(5000));
        const SplitRequest r = f.request(2); // planned: ceil(5512 / 2048) = 3
        QCOMPARE(r.plannedCount, qint64(3));
        // 5000 + 1536 + 512 = 7048, so 7048 free bytes let the split run and 7047 refuse it.
        const qint64 needed = 5000 + 512 * 3 + 512;
        Drives::injectFreeBytes([=](const Drive&) { return needed + slack; });
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, r), runs ? Outcome::Completed : Outcome::Refused);
        if (!runs) {
            QCOMPARE(host.entries("error"),
                     QStringList("error: Insufficient space on drive c: to perform split."));
            QVERIFY(host.entries("busy").isEmpty());
            QVERIFY(f.destFiles().isEmpty());
        }
    }

    void unreadableDriveSkipsFreeSpaceRule()
    {
        IsolatedSettings settings;
        Fixture f("abc");
        // A negative figure means the free space could not be read. It must not be taken as a full
        // drive, or the split would be refused.
        Drives::injectFreeBytes([](const Drive&) { return qint64(-1); });
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, f.request(1)), Outcome::Completed);
    }

    void finishedSignals_data()
    {
        QTest::addColumn<int>("playSound");
        QTest::addColumn<int>("notifyBy");
        QTest::addColumn<int>("minimize");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing") << 0 << 0 << 0
                                 << QStringList{"busy", "idle", "progress: 0", "status: Ready"};
        QTest::newRow("sound only") << 1 << 0 << 0
                                    << QStringList{"busy", "sound: /s/done.wav", "idle",
                                                   "progress: 0", "status: Ready"};
        // Fixes the order at the end of a run: the sound comes while the host is still busy, the
        // message only after idle, and the progress is reset once the message has been shown.
        QTest::newRow("sound and message")
            << 1 << 1 << 1
            << QStringList{"busy", "minimize", "sound: /s/done.wav", "idle",
                           "info: Split complete!", "progress: 0", "status: Ready"};
        QTest::newRow("notify 2 counts as 0") << 0 << 2 << 0
                                              << QStringList{"busy", "idle", "progress: 0",
                                                             "status: Ready"};
    }
    void finishedSignals()
    {
        QFETCH(int, playSound);
        QFETCH(int, notifyBy);
        QFETCH(int, minimize);
        QFETCH(QStringList, expected);
        IsolatedSettings settings;
        // These have to be written before f.request() below, which copies the signal settings into
        // the request.
        RegWriteInteger(keys::GeneralOptions, "Split Finished Play Sound", playSound);
        RegWriteString(keys::GeneralOptions, "Split Finished Sound", "/s/done.wav");
        RegWriteInteger(keys::GeneralOptions, "Split Finished Notify By", notifyBy);
        RegWriteInteger(keys::HardDriveOptions, "Minimize While Splitting", minimize);
        Fixture f("some bytes");
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, f.request(1)), Outcome::Completed);
        QStringList seen;
        // Drops the rising progress values, which are not the subject here, but keeps each 0. The
        // expected lists hold a single 0, so a second reset would fail the test.
        for (const QString& e : host.log()) {
            if (!e.startsWith("progress: ") || e == "progress: 0")
                seen << e;
        }
        seen.removeFirst(); // the status text before the engine starts
        QCOMPARE(seen, expected);
    }

    // With dosNames set, the pieces and the info file take their base name from the short path,
    // while the extension recorded inside the info file still comes from the long name: .html, not
    // .HTM.
    void dosNamesUseTheShortName()
    {
        IsolatedSettings settings;
        Fixture f(testfiles::pattern(1500), QStringLiteral("Annual Report.html"));
        SplitRequest r = f.request(1);
        r.dosNames = true;
        // Only text: no file is made under this name, so the split has to read the source through
        // sourcePath.
        r.shortSourcePath = QFileInfo(f.source).path() + QStringLiteral("/ANNUAL~1.HTM");
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, r), Outcome::Completed);
        QCOMPARE(f.destFiles(), QStringList({"ANNUAL~1.000", "ANNUAL~1.001", "ANNUAL~1.kdl"}));
        QVERIFY(testfiles::read(f.dest + "/ANNUAL~1.kdl").startsWith("File Ext=.html\r\n"));
    }

    void segmentSizeZeroIsRefused_data()
    {
        QTest::addColumn<QString>("sizeText");
        QTest::newRow("zero") << "0";
        QTest::newRow("empty") << "";
        QTest::newRow("negative") << "-5";
        QTest::newRow("letters") << "abcd";
    }
    // Each text must turn into a segment size that the engine refuses with one error, before it
    // goes busy or writes anything.
    void segmentSizeZeroIsRefused()
    {
        QFETCH(QString, sizeText);
        IsolatedSettings settings;
        Fixture f("abc");
        SplitRequest r = f.request(1);
        r.segmentBytes = plan::segmentBytesOfText(sizeText);
        // Set by hand, since no count can be worked out from such a size. At 0 it also stays under
        // the segment limit, so that rule is not what refuses.
        r.plannedCount = 0;
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, r), Outcome::Refused);
        QCOMPARE(host.entries("error").size(), 1);
        QVERIFY(host.entries("busy").isEmpty());
        QVERIFY(f.destFiles().isEmpty());
    }

    void neverOverwritesTheSource_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("segment 0") << "Report.000";
        // 5000 bytes in 1 KB segments give pieces 000 to 004, so this clash lies in the middle of
        // the set; checking just the first name would miss it.
        QTest::newRow("segment 2") << "Report.002";
        QTest::newRow("info file") << "Report.kdl";
    }
    void neverOverwritesTheSource()
    {
        QFETCH(QString, name);
        IsolatedSettings settings;
        const QByteArray bytes = testfiles::pattern(5000);
        Fixture f(bytes, name);
        SplitRequest r = f.request(1);
        // Splitting into the source's own folder makes one of the output names the source itself.
        r.destFolder = QFileInfo(f.source).path();
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, r), Outcome::Refused);
        QCOMPARE(host.entries("error").size(), 1);
        QCOMPARE(testfiles::read(f.source), bytes);
    }

    void failedWriteRemovesTheRun()
    {
        // Segment .001 cannot be written (the device is full): the copy ends,
        // the user is told which file failed, and nothing of the run stays
        // behind. An older info file of the same name, which this run did
        // not write, stays as it was.
        SmallDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP("a size-limited tmpfs cannot be mounted here");
        IsolatedSettings settings;
        // Pieces of 48, 48 and 4 KB on a disk of 64 KB: .000 fits, and .001 runs out of room part
        // of the way through.
        Fixture f(testfiles::pattern(100 * 1024));
        // Changed before request() is called, so that both the request and destFiles() use the
        // small disk.
        f.dest = disk.path();
        const QByteArray older = "File Ext=.doc\r\nTotal Files=9\r\nTotal Size=1\r\n";
        testfiles::write(f.dest + "/Report.kdl", older);
        // Without this the free-space rule would refuse the split, and the write error would never
        // be reached.
        Drives::injectFreeBytes([](const Drive&) { return qint64(-1); }); // let it start
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, f.request(48)), Outcome::Failed);
        const QStringList errors = host.entries("error");
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().contains(f.dest + "/Report.001"));
        QVERIFY(errors.first().endsWith("Split aborted."));
        QCOMPARE(host.busy(), 0);
        QCOMPARE(host.progressValues().last(), 0);
        QVERIFY(host.entries("info").isEmpty());
        // The finished .000 must go as well as the broken .001, leaving just the older info file.
        QCOMPARE(f.destFiles(), QStringList("Report.kdl"));
        QCOMPARE(testfiles::read(f.dest + "/Report.kdl"), older);
        QCOMPARE(host.log().last(), QStringLiteral("status: Ready"));
    }

    // With 16 KB segments at most four of the 13 planned pieces fit on the disk, so several
    // finished pieces have to be removed again, not only the one that failed.
    void fullMediumEndsCleanly()
    {
        SmallDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP("a size-limited tmpfs cannot be mounted here");
        IsolatedSettings settings;
        Fixture f(testfiles::pattern(200 * 1024));
        SplitRequest r = f.request(16);
        r.destFolder = disk.path();
        Drives::injectFreeBytes([](const Drive&) { return qint64(-1); }); // let it start
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, r), Outcome::Failed);
        QCOMPARE(host.entries("error").size(), 1);
        QCOMPARE(host.busy(), 0);
        // Lists the disk directly, because f.dest still names the fixture's own folder here.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files), QStringList());
    }

    void missingSourceFails()
    {
        IsolatedSettings settings;
        Fixture f("abc");
        SplitRequest r = f.request(1);
        // Removed after the request is taken, as request() needs the file to read its size. The
        // outcome is Failed and not Refused.
        QFile::remove(f.source);
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, r), Outcome::Failed);
        QCOMPARE(host.entries("error").size(), 1);
        QCOMPARE(host.busy(), 0);
        QVERIFY(f.destFiles().isEmpty());
    }

    void sourceShorterThanPlannedFails()
    {
        // The file shrank after it was chosen: the copy must end, not wait.
        IsolatedSettings settings;
        Fixture f(testfiles::pattern(3000));
        SplitRequest r = f.request(1);
        // The data ends at byte 3000, inside segment 002, which starts at 2048. Segments 000 and
        // 001 are complete by then and must still be gone afterwards.
        r.sourceSize = 5000;
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, r), Outcome::Failed);
        QCOMPARE(host.busy(), 0);
        QVERIFY(f.destFiles().isEmpty());
    }
};

// The guiless main creates no GUI application, so the tests need no display. The moc file is
// included below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestSplitToFolder)
#include "test_split_to_folder.moc"
