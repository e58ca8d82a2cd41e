/*
 * Runs whole splits onto a simulated drive A: and checks both what lands on the numbered diskettes
 * and what the host was told, in order. A Fixture owns the source, its expected bytes and the
 * drive, and turns them into a SplitRequest; a ScriptedHost hands out queued answers and logs
 * questions, statuses and signals. Tests change diskettes from the host's onQuestion callback, so
 * the medium changes while the engine waits for an answer. Settings are isolated first, and
 * registry values have to be written before request() is called, because it fills the signals from
 * them.
 */
#include "support/DisketteDrive.h"
#include "support/DiskettePrompts.h"
#include "drives/Drives.h"
#include "support/InjectedDrives.h"
#include "support/IsolatedSettings.h"
#include "host/MessageBoxes.h"
#include "support/OpenFiles.h"
#include "settings/Registry.h"
#include "support/ScriptedHost.h"
#include "splitter/engine/SourceName.h"
#include "splitter/engine/SplitToDiskettes.h"
#include "splitter/engine/SplitToFolder.h"
#include "splitter/engine/SplitterSettings.h"
#include "support/TestFiles.h"
#include "splitter/ui/SplitSignals.h"

#include <QProcess>
#include <QStorageInfo>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace pellam;
using namespace kardel;

namespace {

using diskettes::prompt;

// The "yesno: " prefix is the kind under which the host logs a question, so this constant matches
// a whole log entry. The text handed to onQuestion comes without the prefix.
const QString kNoDiskette = QStringLiteral(
    "yesno: Either there is no diskette in drive A:, or there\nis a problem with the diskette.  "
    "If there is a\ndiskette in the drive, ensure that it isn't\nwrite protected.\n\nDo you wish "
    "to continue?");

// Logged as an okcancel question like the diskette prompts, so entries("okcancel") returns both
// kinds in one list, in the order they were asked.
const QString kNoSpace = QStringLiteral(
    "okcancel: There is no space available on this diskette.\nPlease insert a different "
    "diskette.");

// A source file on drive c: and the diskette drive a: beside it.
struct Fixture
{
    // Declared first and so destroyed last: the drive, which uses this folder as drive C:, is gone
    // before the folder is removed.
    QTemporaryDir dir;
    // The expected content, kept in memory so that joined segments can be compared without reading
    // the source again, even after a test has removed it.
    QByteArray bytes;
    QString source;
    std::unique_ptr<DisketteDrive> drive;

    Fixture(qint64 size, qint64 capacity, const QString& name = QStringLiteral("Report.doc"),
            DisketteDrive::Root root = DisketteDrive::Root::Folder)
        : bytes(testfiles::pattern(size, 5))
    {
        source = dir.filePath(name);
        testfiles::write(source, bytes);
        // Built in the body because the drive list needs the path of dir, which becomes the root
        // of drive C: next to the diskette drive.
        drive = std::make_unique<DisketteDrive>(
            capacity, QList<Drive>{InjectedDrives::fixedC(dir.path())}, root);
    }

    // Describes the source as the fixture made it and does not look at the disk. A test can
    // therefore delete the file or change sourceSize afterwards to make the request and the disk
    // disagree.
    SplitRequest request() const
    {
        SplitRequest r;
        r.sourcePath = source;
        r.sourceSize = bytes.size();
        r.disketteDrive = QStringLiteral("a:");
        // Takes the settings as they stand at this moment, so a registry value written after this
        // call does not reach the request.
        fillSignalsFromSettings(r, Media::Diskettes);
        return r;
    }

    // The user inserts the diskette each prompt asks for.
    void insertWhatIsAsked(ScriptedHost& host) { diskettes::insertWhatIsAsked(host, *drive); }
};

// A clock that moves on only when the engine naps.
struct StepClock
{
    // Milliseconds as the engine sees them. Reading the clock does not move it, so the number of
    // naps needed for a pause can be worked out exactly.
    qint64 now = 0;
    qint64 step = 1;
    // Counts the reads so that a test can show that the clock was not consulted at all, which a
    // nap count of 0 alone would not prove.
    int reads = 0;
    int naps = 0;

    // Both callbacks capture this, so the StepClock has to outlive the PauseClock it hands out and
    // must stay at its address while the engine runs.
    PauseClock clock()
    {
        PauseClock c;
        c.elapsedMs = [this]() {
            ++reads;
            return now;
        };
        c.nap = [this]() {
            ++naps;
            // Stands in for a real sleep. If time did not advance here, a loop waiting for a pause
            // to pass would not end.
            now += step;
        };
        return c;
    }
};

} // namespace

class TestSplitToDiskettes : public QObject
{
    Q_OBJECT

private slots:
    // The count column holds segments, not diskettes. Where the info file needs a diskette to
    // itself, the diskettes list is one longer than count, and its length is also the number of
    // prompts expected.
    void layoutAcrossDiskettes_data()
    {
        QTest::addColumn<qint64>("capacity");
        QTest::addColumn<qint64>("size");
        // Per diskette: its files, a segment with its size ("Report.000=5000").
        QTest::addColumn<QStringList>("diskettes");
        QTest::addColumn<qint64>("count");

        QTest::newRow("fits with room to spare")
            << qint64(10000) << qint64(5000) << QStringList{"Report.000=5000 Report.kdl"}
            << qint64(1);
        // 10000 - 9488 leaves 512 bytes, which is still enough for the info file to go on the same
        // diskette. Together with the next row this pins the limit from both sides.
        QTest::newRow("leaves exactly 512 bytes free")
            << qint64(10000) << qint64(9488) << QStringList{"Report.000=9488 Report.kdl"}
            << qint64(1);
        // One byte more in the segment leaves 511, and the info file moves to a diskette of its
        // own although its few dozen bytes would have fitted.
        QTest::newRow("leaves exactly 511 bytes free")
            << qint64(10000) << qint64(9489) << QStringList{"Report.000=9489", "Report.kdl"}
            << qint64(1);
        QTest::newRow("exactly the diskette's free space")
            << qint64(10000) << qint64(10000) << QStringList{"Report.000=10000", "Report.kdl"}
            << qint64(1);
        QTest::newRow("three diskettes")
            << qint64(10000) << qint64(25000)
            << QStringList{"Report.000=10000", "Report.001=10000", "Report.002=5000 Report.kdl"}
            << qint64(3);
        // The second segment takes 19900 - 10000 = 9900 bytes and leaves 100, less than 512, so a
        // third prompt follows for the info file alone.
        QTest::newRow("two diskettes, info file on a third")
            << qint64(10000) << qint64(19900)
            << QStringList{"Report.000=10000", "Report.001=9900", "Report.kdl"} << qint64(2);
        // A full diskette here takes four blocks, three of 32767 and a last one of 1699, so the
        // segment's end does not fall on a whole block and the last block has to be cut short.
        QTest::newRow("several blocks a diskette")
            << qint64(100000) << qint64(250000)
            << QStringList{"Report.000=100000", "Report.001=100000", "Report.002=50000 Report.kdl"}
            << qint64(3);
        // An empty source still yields a segment, of 0 bytes, and Total Files is 1 rather than 0.
        QTest::newRow("empty source")
            << qint64(10000) << qint64(0) << QStringList{"Report.000=0 Report.kdl"} << qint64(1);
    }
    void layoutAcrossDiskettes()
    {
        QFETCH(qint64, capacity);
        QFETCH(qint64, size);
        QFETCH(QStringList, diskettes);
        QFETCH(qint64, count);
        IsolatedSettings settings;
        // Switches on the finished message; the log is expected to end with "Split complete!"
        // because of this value.
        RegWriteInteger(keys::GeneralOptions, "Split Finished Notify By", 1);
        Fixture f(size, capacity);
        ScriptedHost host;
        // The longest row needs three answers. The spare one does no harm, since the prompts are
        // compared exactly below.
        host.answer({IDOK, IDOK, IDOK, IDOK});
        f.insertWhatIsAsked(host);
        // Starts at a value no split can report, so an out parameter left untouched fails the
        // comparison.
        qint64 segments = -1;
        QCOMPARE(splitToDiskettes(host, f.request(), true, &segments), Outcome::Completed);
        QCOMPARE(segments, count);

        QStringList prompts;
        for (int n = 1; n <= diskettes.size(); ++n)
            prompts << prompt(n);
        // Comparing the whole list catches a prompt too many or one asked twice, as well as a
        // missing one.
        QCOMPARE(host.entries("okcancel"), prompts);

        QByteArray joined;
        for (int n = 1; n <= diskettes.size(); ++n) {
            QStringList names;
            for (const QString& item : diskettes[n - 1].split(' ')) {
                // Without an equals sign section() returns the whole item, so "Report.kdl" comes
                // through as a plain name and "Report.002=5000" as "Report.002".
                const QString name = item.section('=', 0, 0);
                names << name;
                if (item.contains('=')) {
                    const QByteArray part = f.drive->read(n, name);
                    QCOMPARE(qint64(part.size()), item.section('=', 1).toLongLong());
                    joined += part;
                }
            }
            // The comparison is exact, so a leftover temporary or test file on a diskette fails
            // it.
            QCOMPARE(f.drive->files(n), names);
        }
        // Segments are joined in diskette order; equality shows that no byte is lost, doubled or
        // swapped where one diskette ends and the next begins.
        QCOMPARE(joined, f.bytes);
        // The info file is expected on the last diskette with CR LF line ends. Total Files counts
        // segments: 19900 bytes give 2, although three diskettes were used.
        QCOMPARE(f.drive->read(diskettes.size(), "Report.kdl"),
                 "File Ext=.doc\r\nTotal Files=" + QByteArray::number(count) +
                     "\r\nTotal Size=" + QByteArray::number(size) + "\r\n");

        // Back at 0 when the split is over, so the busy state was left as often as it was entered.
        QCOMPARE(host.busy(), 0);
        QVERIFY(host.entries("error").isEmpty());
        QVERIFY(host.entries("sound").isEmpty()); // no finished sound on diskettes
        const QStringList log = withoutBlocks(host.log());
        QCOMPARE(log.first(), QStringLiteral("status: Splitting file to floppy diskette..."));
        // The busy state ends before the finished message is shown, and the progress bar is
        // cleared after it.
        QCOMPARE(log.mid(log.size() - 4),
                 QStringList({"idle", "info: Split complete!", "progress: 0", "status: Ready"}));
    }

    void blocksAndProgress()
    {
        // 100000 bytes on one diskette: blocks of 32767, 32767, 32767 and
        // 1699 bytes, events after each, the progress bar only on change.
        IsolatedSettings settings;
        Fixture f(100000, 200000);
        ScriptedHost host;
        host.answer({IDOK});
        QCOMPARE(splitToDiskettes(host, f.request(), true), Outcome::Completed);
        QCOMPARE(host.entries("events").size(), 4);
        // The values are the whole part of 20 * done / 100000: 32767 gives 6, 65534 gives 13,
        // 98301 gives 19 and 100000 gives 20. The closing 0 clears the bar.
        QCOMPARE(host.progressValues(), QList<int>({6, 13, 19, 20, 0}));
        const int firstEvents = host.log().indexOf("events");
        // The first block's events are processed before its progress is shown; the two log entries
        // have to be neighbours in this order.
        QCOMPARE(host.log().at(firstEvents + 1), QStringLiteral("progress: 6"));
    }

    void signalsBeforeEveryPrompt_data()
    {
        QTest::addColumn<int>("playSound");
        QTest::addColumn<int>("notifyBy");
        QTest::addColumn<QStringList>("beforeEachPrompt");
        QTest::newRow("prompt alone") << 0 << 0 << QStringList{};
        QTest::newRow("sound") << 1 << 0 << QStringList{"sound: /s/next.wav"};
        QTest::newRow("wait") << 0 << 1 << QStringList{"wait"};
        QTest::newRow("sound then wait") << 1 << 1 << QStringList{"sound: /s/next.wav", "wait"};
        // The value 1 switches the wait on; 2 is not taken as true and gives the bare prompt.
        QTest::newRow("notify 2 counts as 0") << 0 << 2 << QStringList{};
    }
    void signalsBeforeEveryPrompt()
    {
        QFETCH(int, playSound);
        QFETCH(int, notifyBy);
        QFETCH(QStringList, beforeEachPrompt);
        IsolatedSettings settings;
        RegWriteInteger(keys::FloppyOptions, "Next Diskette Play Sound", playSound);
        RegWriteString(keys::FloppyOptions, "Next Diskette Sound", "/s/next.wav");
        RegWriteInteger(keys::FloppyOptions, "Next Diskette Notify By", notifyBy);
        // The finished sound is switched on as a trap: if a split to diskettes played it, "sound:
        // /s/done.wav" would turn up in the filtered log and break the comparison.
        RegWriteInteger(keys::GeneralOptions, "Split Finished Play Sound", 1);
        RegWriteString(keys::GeneralOptions, "Split Finished Sound", "/s/done.wav");
        // Two full diskettes and the extra one for the info file.
        Fixture f(20000, 10000);
        ScriptedHost host;
        host.answer({IDOK, IDOK, IDOK});
        f.insertWhatIsAsked(host);
        QCOMPARE(splitToDiskettes(host, f.request(), true), Outcome::Completed);

        // The signals are expected before the third prompt too, although that diskette receives
        // the info file and no segment.
        QStringList expected;
        for (int n = 1; n <= 3; ++n)
            expected << beforeEachPrompt << prompt(n);
        QStringList seen;
        // Keeps sounds, waits and prompts in log order, so the comparison covers their order and
        // not just their number.
        for (const QString& e : host.log()) {
            if (e.startsWith("sound: ") || e == "wait" || e.startsWith("okcancel: "))
                seen << e;
        }
        QCOMPARE(seen, expected);
    }

    void minimizeAtEveryDiskette_data()
    {
        QTest::addColumn<int>("floppy");
        QTest::addColumn<int>("hardDrive");
        QTest::addColumn<int>("minimized");
        // 2 and not 3: the window is minimized for the diskettes that take a segment, not for the
        // one that takes the info file alone.
        QTest::newRow("floppy option") << 1 << 0 << 2;
        QTest::newRow("hard drive option only") << 0 << 1 << 0;
    }
    void minimizeAtEveryDiskette()
    {
        QFETCH(int, floppy);
        QFETCH(int, hardDrive);
        QFETCH(int, minimized);
        IsolatedSettings settings;
        RegWriteInteger(keys::FloppyOptions, "Minimize While Splitting", floppy);
        // The value has the same name under both keys, so the second row shows that the diskette
        // split does not read the hard drive's option.
        RegWriteInteger(keys::HardDriveOptions, "Minimize While Splitting", hardDrive);
        Fixture f(20000, 10000); // two segments, the info file on a third diskette
        ScriptedHost host;
        host.answer({IDOK, IDOK, IDOK});
        f.insertWhatIsAsked(host);
        QCOMPARE(splitToDiskettes(host, f.request(), true), Outcome::Completed);
        QCOMPARE(host.entries("minimize").size(), minimized);
        if (minimized > 0) {
            // After the diskette is accepted, before its first block.
            const QStringList log = host.log();
            const int second = log.indexOf(prompt(2));
            const int minimize = log.indexOf("minimize", second);
            // indexOf() returns -1 when nothing is found, so this also fails if no minimize
            // follows the second prompt.
            QVERIFY(minimize > second);
            // Adjacent entries: nothing else reaches the host between minimizing and the events
            // that follow the first block.
            QCOMPARE(log.indexOf("events", second), minimize + 1);
        }
    }

    void pauseAfterEveryBlockOn95_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<qint64>("step");
        QTest::addColumn<int>("napsPerBlock");
        // 432 steps of 1 ms are needed to reach the pause of 432 ms after a block.
        QTest::newRow("95, clock in 1 ms steps") << "95" << qint64(1) << 432;
        // Four naps reach 400 ms, which is short of 432; the fifth reaches 500 and ends the pause.
        // It may run over but not stop early.
        QTest::newRow("95, clock in 100 ms steps") << "95" << qint64(100) << 5;
        // One nap lands exactly on 432, so reaching the limit ends the pause; a test for more than
        // 432 would take a second nap.
        QTest::newRow("95, clock in 432 ms steps") << "95" << qint64(432) << 1;
        QTest::newRow("NT, no pause") << "NT" << qint64(1) << 0;
    }
    void pauseAfterEveryBlockOn95()
    {
        QFETCH(QString, platform);
        QFETCH(qint64, step);
        QFETCH(int, napsPerBlock);
        IsolatedSettings settings;
        Fixture f(70000, 100000); // three blocks: 32767, 32767, 4466
        SplitRequest r = f.request();
        // Overrides the platform in the request, so the result does not depend on the system the
        // test runs on.
        r.platformTag = platform;
        StepClock clock;
        clock.step = step;
        ScriptedHost host;
        host.answer({IDOK});
        // The class is used directly here because its constructor accepts a clock; the calls of
        // the free function in the other tests pass none.
        QCOMPARE(SplitToDiskettes(host, r, clock.clock()).run(), Outcome::Completed);
        QCOMPARE(clock.naps, 3 * napsPerBlock);
        if (napsPerBlock == 0)
            QCOMPARE(clock.reads, 0);
        // Events are processed during the pause and once after it.
        QCOMPARE(host.entries("events").size(), 3 * napsPerBlock + 3);
        QCOMPARE(f.drive->read(1, "Report.000"), f.bytes);
    }

    // Every question that asks for another diskette comes with nothing on
    // the diskette in the drive held open: an open file would keep a stick
    // from being unmounted ("target is busy").
    void nothingOnTheDisketteIsOpenAtAQuestion_data()
    {
        QTest::addColumn<qint64>("size");
        // What the user does at the prompt for diskette 2: "insert" it,
        // "eject" the diskette and insert none, insert a "full" one, or
        // "keep" diskette 1 in the drive.
        QTest::addColumn<QString>("atSecond");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("question"); // asked once besides the prompts
        QTest::addColumn<bool>("segmentFlush");
        QTest::newRow("three diskettes")
            << qint64(25000) << "insert" << QList<int>{IDOK, IDOK, IDOK} << "" << false;
        // Repeats the row above with the other flush policy, which must not keep the finished
        // segment open until the next prompt.
        QTest::newRow("three diskettes, flushed by segment")
            << qint64(25000) << "insert" << QList<int>{IDOK, IDOK, IDOK} << "" << true;
        QTest::newRow("info file on one more diskette")
            << qint64(19900) << "insert" << QList<int>{IDOK, IDOK, IDOK} << "" << false;
        // 15000 bytes need two diskettes. The two OKs answer the prompts, and the Yes answers the
        // question about the empty drive.
        QTest::newRow("no diskette")
            << qint64(15000) << "eject" << QList<int>{IDOK, IDOK, IDYES}
            << "Either there is no diskette" << false;
        QTest::newRow("no space") << qint64(15000) << "full" << QList<int>{IDOK, IDOK, IDOK}
                                  << "There is no space" << false;
        // The OK at the second prompt is given with diskette 1 still in the drive; the engine
        // notices this and asks once more instead of writing the next segment there.
        QTest::newRow("the last diskette still in the drive")
            << qint64(15000) << "keep" << QList<int>{IDOK, IDOK, IDOK} << "Diskette #1 of this set"
            << false;
    }
    void nothingOnTheDisketteIsOpenAtAQuestion()
    {
        QFETCH(qint64, size);
        QFETCH(QString, atSecond);
        QFETCH(QList<int>, answers);
        QFETCH(QString, question);
        QFETCH(bool, segmentFlush);
        IsolatedSettings settings;
        Fixture f(size, 10000);
        // Diskette 3 is filled beforehand to serve as the full one. The split itself needs two, so
        // its number does not clash with the set.
        if (atSecond == "full")
            QVERIFY(f.drive->write(3, "full.bin", QByteArray(10000, 'x')));
        const QString root = f.drive->root();
        QStringList held;       // questions asked while a file on the diskette was open
        QStringList others;     // questions other than the prompts
        bool seenOpen = false; // the look at the open files finds the segment being written
        ScriptedHost host;
        for (int answer : answers)
            host.answer({answer});
        host.onQuestion = [&](const QString& text) {
            // Open files are looked up before the diskette is changed below, since they have to be
            // those present at the moment of the question.
            const QStringList open = openFilesBelow(root);
            if (!open.isEmpty())
                held << text.section('\n', 0, 0) + ": " + open.join(", ");
            // Negative for a question that is not a numbered prompt; such texts are collected
            // separately and counted after the run.
            const int n = DisketteDrive::askedNumber(text);
            if (n < 0)
                others << text;
            // Prompt 1 inserts diskette 1 through the last branch in all modes. At prompt 2 the
            // mode decides, and "keep" matches no branch. A follow-up question has n below 0 and
            // reaches the last branch, which inserts diskette 2 and lets the split finish.
            if (n == 2 && atSecond == "eject")
                f.drive->eject();
            else if (n == 2 && atSecond == "full")
                f.drive->insert(3); // a full diskette
            else if (n != 2 || atSecond == "insert")
                f.drive->insert(n > 0 ? n : 2); // after the other question, diskette 2
            // "keep": diskette 1 stays in at the prompt
        };
        // Looks while a segment is being written. Without this counter-check a lookup that found
        // nothing at all would make the test pass for the wrong reason.
        host.onEvents = [&]() { seenOpen = seenOpen || !openFilesBelow(root).isEmpty(); };
        SplitRequest r = f.request();
        if (segmentFlush)
            r.flush = FlushPolicy::Segment;
        QCOMPARE(splitToDiskettes(host, r, true), Outcome::Completed);
        QVERIFY(seenOpen);
        QCOMPARE(others.size(), question.isEmpty() ? 0 : 1);
        if (!question.isEmpty())
            QVERIFY2(others.first().startsWith(question), qPrintable(others.first()));
        // Compared with an empty list rather than tested with isEmpty(), so a failure can show
        // which question was asked with which files open.
        QCOMPARE(held, QStringList());
    }

    void noDisketteThenYes()
    {
        IsolatedSettings settings;
        Fixture f(5000, 10000);
        f.drive->eject();
        ScriptedHost host;
        host.answer({IDOK, IDYES});
        // The diskette goes in while the yes/no question is open. After Yes the engine has to look
        // at the drive again rather than act on what it found before.
        host.onQuestion = [&](const QString& text) {
            if (text.startsWith("Either there is no diskette"))
                f.drive->insert(1);
        };
        QCOMPARE(splitToDiskettes(host, f.request(), true), Outcome::Completed);
        // Skips the opening status and takes the next three entries: the prompt comes first, and
        // the missing diskette is noticed after its OK.
        QCOMPARE(withoutBlocks(host.log()).mid(1, 3),
                 QStringList({"busy", prompt(1), kNoDiskette}));
        QCOMPARE(host.entries("okcancel").size(), 1); // the prompt is not shown again
        QCOMPARE(f.drive->files(1), QStringList({"Report.000", "Report.kdl"}));
    }

    void noDisketteThenNo()
    {
        IsolatedSettings settings;
        // Switched on so that the missing "Split complete!" in the log below is due to the
        // cancelling and not to the setting.
        RegWriteInteger(keys::GeneralOptions, "Split Finished Notify By", 1);
        Fixture f(5000, 10000);
        f.drive->eject();
        ScriptedHost host;
        host.answer({IDOK, IDNO});
        QCOMPARE(splitToDiskettes(host, f.request(), true), Outcome::Cancelled);
        // The whole run is compared: answering No leaves the busy state and resets the bar and the
        // status, with neither an error nor a finished message.
        QCOMPARE(withoutBlocks(host.log()),
                 QStringList({"status: Splitting file to floppy diskette...", "busy", prompt(1),
                              kNoDiskette, "idle", "progress: 0", "status: Ready"}));
        // The diskette was out of the drive for the whole run; it is put back to check that
        // nothing was written to it.
        f.drive->insert(1);
        QVERIFY(f.drive->files(1).isEmpty());
    }

    void fullDisketteAsksForAnother()
    {
        // Diskette 1 is full: its test file goes again, and the segment goes
        // on the diskette the user puts in after OK.
        IsolatedSettings settings;
        Fixture f(5000, 10000);
        // 10000 bytes on a diskette of 10000 leave nothing free.
        QVERIFY(f.drive->write(1, "full.bin", QByteArray(10000, 'x')));
        ScriptedHost host;
        host.answer({IDOK, IDOK});
        // The swap waits for the no-space question, so the first OK is given with the full
        // diskette in the drive.
        host.onQuestion = [&](const QString& text) {
            if (text.startsWith("There is no space"))
                f.drive->insert(2);
        };
        QCOMPARE(splitToDiskettes(host, f.request(), true), Outcome::Completed);
        QCOMPARE(host.entries("okcancel"), QStringList({prompt(1), kNoSpace}));
        // Only the filler is left, so whatever the engine wrote to try the diskette was removed
        // before the user was asked for another.
        QCOMPARE(f.drive->files(1), QStringList("full.bin"));
        QCOMPARE(f.drive->files(2), QStringList({"Report.000", "Report.kdl"}));
    }

    void disketteWithoutRoomForAFileAsksForAnother()
    {
        // Diskette 1 has free bytes but no room for one more file (its
        // file table is full): it is a full diskette, not a missing one.
        IsolatedSettings settings;
        Fixture f(5000, 10000);
        // The test needs a file system with a limit on its number of files, which a plain folder
        // cannot provide.
        if (!f.drive->realMedium())
            QSKIP("a tmpfs cannot be mounted here (needs root): no file table to fill");
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            QVERIFY(f.drive->write(1, name, QByteArray("x")));
        struct statvfs st;
        QCOMPARE(::statvfs(QFile::encodeName(f.drive->root()).constData(), &st), 0);
        const QString mountPoint = QStorageInfo(f.drive->root()).rootPath();
        // f_files - f_ffree is the number of inodes in use. Remounting with that number as the
        // limit leaves none for a new file: with 100 in total and 96 free, the limit becomes 4.
        // Free bytes are not touched, so the two kinds of full can be told apart.
        QProcess remount;
        remount.start(QStringLiteral("mount"),
                      {QStringLiteral("-o"),
                       QStringLiteral("remount,nr_inodes=%1").arg(st.f_files - st.f_ffree),
                       mountPoint});
        // A failed remount would leave room for files and make the checks below meaningless, so it
        // stops the test here.
        QVERIFY(remount.waitForFinished() && remount.exitCode() == 0);
        ScriptedHost host;
        host.answer({IDOK, IDOK});
        host.onQuestion = [&](const QString& text) {
            if (text.startsWith("There is no space"))
                f.drive->insert(2);
        };
        QCOMPARE(splitToDiskettes(host, f.request(), true), Outcome::Completed);
        QCOMPARE(host.entries("okcancel"), QStringList({prompt(1), kNoSpace}));
        // The yes/no question is the one for a missing diskette; an engine that took the failed
        // file creation for an empty drive would ask it here.
        QCOMPARE(host.entries("yesno"), QStringList());
        QCOMPARE(f.drive->files(1), QStringList({"a.txt", "b.txt", "c.txt"}));
        QCOMPARE(f.drive->files(2), QStringList({"Report.000", "Report.kdl"}));
        QCOMPARE(f.drive->read(2, "Report.000"), f.bytes);
    }

    void cancel_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<QStringList>("diskettes");
        // The empty string stands for a diskette without files, since joining an empty list of
        // names gives an empty string.
        QTest::newRow("first diskette") << qint64(5000) << 1 << QStringList{""};
        QTest::newRow("second of three") << qint64(25000) << 2 << QStringList{"Report.000", ""};
        // 10000 bytes fill the first diskette exactly, so the cancelled prompt is the one for the
        // info file. The finished segment stays, and the outcome is Cancelled although all data
        // has been copied.
        QTest::newRow("extra diskette for the info file")
            << qint64(10000) << 2 << QStringList{"Report.000", ""};
    }
    void cancel()
    {
        QFETCH(qint64, size);
        QFETCH(int, cancelAt);
        QFETCH(QStringList, diskettes);
        IsolatedSettings settings;
        RegWriteInteger(keys::GeneralOptions, "Split Finished Notify By", 1);
        Fixture f(size, 10000);
        ScriptedHost host;
        // OK for the prompts before cancelAt, then Cancel: with cancelAt 2 the queue is OK,
        // Cancel.
        for (int n = 1; n < cancelAt; ++n)
            host.answer({IDOK});
        host.answer({IDCANCEL});
        f.insertWhatIsAsked(host);
        QCOMPARE(splitToDiskettes(host, f.request(), true), Outcome::Cancelled);
        for (int n = 1; n <= diskettes.size(); ++n)
            QCOMPARE(f.drive->files(n).join(' '), diskettes[n - 1]);
        QVERIFY(host.entries("info").isEmpty());
        QVERIFY(host.entries("error").isEmpty());
        QCOMPARE(host.busy(), 0);
        const QStringList log = withoutBlocks(host.log());
        // After a cancel the same clean-up runs as after a finished split, with no message between
        // leaving the busy state and clearing the bar.
        QCOMPARE(log.mid(log.size() - 3), QStringList({"idle", "progress: 0", "status: Ready"}));
    }

    void eraseBeforeEachDiskette()
    {
        IsolatedSettings settings;
        // Erasing demands that the drive's folder is a mount of its own, hence MountPoint instead
        // of the default Folder.
        Fixture f(15000, 10000, "Report.doc", DisketteDrive::Root::MountPoint);
        if (!f.drive->realMedium())
            QSKIP("a tmpfs cannot be mounted here (needs root): no diskette to erase");
        // Nested folders and a hidden file go on diskette 1, so an erase that handled just the
        // visible files at the top would leave something behind.
        QDir(f.drive->root()).mkpath("A/B");
        QVERIFY(testfiles::write(f.drive->root() + "/A/B/old.txt", "old"));
        QVERIFY(testfiles::write(f.drive->root() + "/.hidden", "old"));
        SplitRequest r = f.request();
        r.eraseDiskettes = true;
        ScriptedHost host;
        host.answer({IDOK, IDOK});
        host.onQuestion = [&](const QString& text) {
            const int n = DisketteDrive::askedNumber(text);
            // Diskette 1 is left in place with its old files; a later one is inserted and then
            // littered, so that the second erase has work to do as well.
            if (n > 1) {
                f.drive->insert(n);
                testfiles::write(f.drive->root() + "/junk.bin", QByteArray(4000, 'j'));
            }
        };
        QCOMPARE(splitToDiskettes(host, r, true), Outcome::Completed);
        QCOMPARE(f.drive->files(1), QStringList("Report.000"));
        QCOMPARE(f.drive->files(2), QStringList({"Report.001", "Report.kdl"}));
        // The junk was erased before the free space was read: diskette 2
        // took the whole rest.
        QCOMPARE(f.drive->read(2, "Report.001").size(), 5000);
        QStringList statuses = host.entries("status");
        // The erase status comes once for each of the two diskettes, and the splitting status is
        // set again after it, so the window does not go on saying that it is erasing.
        QCOMPARE(statuses,
                 QStringList({"status: Splitting file to floppy diskette...",
                              "status: Erasing target diskette...",
                              "status: Splitting file to floppy diskettte...",
                              "status: Erasing target diskette...",
                              "status: Splitting file to floppy diskettte...", "status: Ready"}));
    }

    void eraseKeepsTheSourceOnTheDiskette()
    {
        // The file being split lies on the diskette itself: erasing the
        // diskette must not take it away while it is read.
        IsolatedSettings settings;
        // The fixture's own source is an empty file that goes unused; the request is redirected
        // below to a file on the diskette.
        Fixture f(0, -1, "Report.doc", DisketteDrive::Root::MountPoint);
        if (!f.drive->realMedium())
            QSKIP("a tmpfs cannot be mounted here (needs root): no diskette to erase");
        const QByteArray bytes = testfiles::pattern(6000, 9);
        const QString source = f.drive->root() + "/movie.mkv";
        QVERIFY(testfiles::write(source, bytes));
        QVERIFY(testfiles::write(f.drive->root() + "/other.txt", "x"));
        SplitRequest r = f.request();
        r.sourcePath = source;
        r.sourceSize = bytes.size();
        r.eraseDiskettes = true;
        ScriptedHost host;
        host.answer({IDOK});
        QCOMPARE(splitToDiskettes(host, r, true), Outcome::Completed);
        // other.txt is gone, which shows that the erase did run, while the source stands beside
        // the new segment and info file.
        QCOMPARE(f.drive->files(1), QStringList({"movie.000", "movie.kdl", "movie.mkv"}));
        QCOMPARE(testfiles::read(source), bytes);
        QCOMPARE(f.drive->read(1, "movie.000"), bytes);
    }

    // Erasing is refused on a drive that is a plain folder: a drive of
    // another type before the first diskette is asked for, a removable one
    // whose folder is no disk of its own once it is looked at. Nothing in
    // the folder is removed and nothing is written.
    void eraseRefusedOnAPlainFolder_data()
    {
        // The type decides when the erase is turned down: a RAM or network drive is Refused before
        // a prompt, while a removable one passes that check and is Failed after prompt 1.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<int>("outcome");
        QTest::newRow("RAM drive") << int(DriveRamDisk) << "it is a RAM drive" << QStringList()
                                   << int(Outcome::Refused);
        QTest::newRow("network drive") << int(DriveRemote) << "it is a network drive"
                                       << QStringList() << int(Outcome::Refused);
        QTest::newRow("removable folder without a disk of its own")
            << int(DriveRemovable) << "no disk of its own is mounted on that folder"
            << QStringList(prompt(1)) << int(Outcome::Failed);
    }
    void eraseRefusedOnAPlainFolder()
    {
        QFETCH(int, type);
        QFETCH(QString, reason);
        QFETCH(QStringList, prompts);
        QFETCH(int, outcome);
        IsolatedSettings settings;
        // Set up by hand instead of with a Fixture, because the drive has to be an ordinary folder
        // with a type chosen by the row.
        QTemporaryDir dir;
        const QString folder = dir.filePath("sets");
        QVERIFY(QDir().mkpath(folder + "/old"));
        QVERIFY(testfiles::write(folder + "/old/movie.000", "old"));
        QVERIFY(testfiles::write(folder + "/notes.txt", "keep"));
        const QByteArray bytes = testfiles::pattern(5000, 3);
        QVERIFY(testfiles::write(dir.filePath("Report.doc"), bytes));
        Drive a;
        a.letter = QLatin1Char('a');
        a.type = type;
        a.root = folder;
        InjectedDrives drives({a, InjectedDrives::fixedC(dir.path())});
        SplitRequest r;
        r.sourcePath = dir.filePath("Report.doc");
        r.sourceSize = bytes.size();
        r.disketteDrive = a.entryText();
        r.eraseDiskettes = true;
        ScriptedHost host;
        host.answer({IDOK, IDOK});
        QCOMPARE(int(splitToDiskettes(host, r, true)), outcome);
        QCOMPARE(host.entries("okcancel"), prompts);
        QString error = "error: Drive A: (" + folder + ") is not a removable disk: " + reason +
                        ".\n\nNothing was erased.";
        // The closing sentence belongs to a run that had already begun; a refusal made beforehand
        // ends with "Nothing was erased."
        if (outcome == int(Outcome::Failed))
            error += "\n\nSplit aborted.";
        QCOMPARE(host.entries("error"), QStringList(error));
        QVERIFY(!host.log().contains("status: Erasing target diskette..."));
        QCOMPARE(testfiles::read(folder + "/old/movie.000"), QByteArray("old"));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"notes.txt", "old"}));
        QCOMPARE(host.busy(), 0);
    }

    void linkUnderASegmentNameIsNotWrittenThrough()
    {
        IsolatedSettings settings;
        Fixture f(5000, -1);
        QTemporaryDir outside;
        const QString victim = outside.filePath("precious.txt");
        QVERIFY(testfiles::write(victim, "precious"));
        // Both names the split is going to write are links to one outside file, so following
        // either of them would overwrite it.
        QVERIFY(QFile::link(victim, f.drive->root() + "/Report.000"));
        QVERIFY(QFile::link(victim, f.drive->root() + "/Report.kdl"));
        ScriptedHost host;
        host.answer({IDOK});
        QCOMPARE(splitToDiskettes(host, f.request(), true), Outcome::Completed);
        QCOMPARE(testfiles::read(victim), QByteArray("precious"));
        // The link itself has to be replaced by a regular file, and the next check finds the
        // segment's bytes in it.
        QVERIFY(!QFileInfo(f.drive->root() + "/Report.000").isSymLink());
        QCOMPARE(f.drive->read(1, "Report.000"), f.bytes);
    }

    // A FIFO under a segment's name on a diskette (no erase) is replaced
    // without being opened: the split neither waits nor writes into it.
    void fifoUnderASegmentNameIsReplaced()
    {
        IsolatedSettings settings;
        Fixture f(5000, -1);
        const QByteArray fifo = QFile::encodeName(f.drive->root() + "/Report.000");
        QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
        // O_NONBLOCK lets the open return although there is no writer yet. With a reader present,
        // a split that opened the FIFO would not hang either, and its bytes could be read below.
        const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        ScriptedHost host;
        host.answer({IDOK});
        // The outcome is kept and compared after close(), because a failing QCOMPARE returns from
        // the method at once and would leave the descriptor open.
        const Outcome outcome = splitToDiskettes(host, f.request(), true);
        char c;
        // 0 means that no writer has the FIFO open and -1 that there is nothing to read or an
        // error; a result of 1 would be a byte of the source.
        const ssize_t leaked = ::read(reader, &c, 1);
        ::close(reader);
        QCOMPARE(outcome, Outcome::Completed);
        QVERIFY(leaked <= 0);
        QCOMPARE(f.drive->read(1, "Report.000"), f.bytes);
    }

    // An older set's info file on a diskette whose older piece is replaced
    // goes first: a split cancelled after that diskette leaves no info file
    // describing a mixture.
    void olderInfoFileGoesWithTheOlderPiece()
    {
        IsolatedSettings settings;
        // 30000 bytes on diskettes of 20000 need two, so the run can be cancelled after the first
        // has been rewritten.
        Fixture f(30000, 20000);
        QVERIFY(f.drive->write(1, "Report.000", "older piece"));
        QVERIFY(f.drive->write(1, "Report.kdl", "File Ext=.doc\r\nTotal Files=1\r\nTotal Size=11\r\n"));
        f.drive->insert(1);
        ScriptedHost host;
        host.answer({IDOK}); // diskette 1; the prompt for diskette 2 is cancelled
        QCOMPARE(splitToDiskettes(host, f.request(), true), Outcome::Cancelled);
        // The Report.000 left here is the new one. The old info file would have claimed a set of
        // one file with 11 bytes, which no longer matches it.
        QCOMPARE(f.drive->files(1), QStringList("Report.000"));
    }

    void noDisketteDriveRefuses()
    {
        IsolatedSettings settings;
        Fixture f(5000, 10000);
        ScriptedHost host;
        // The third argument tells the split whether there is a diskette drive; with false it
        // stops before it asks or writes anything.
        QCOMPARE(splitToDiskettes(host, f.request(), false), Outcome::Refused);
        // The complete log: there is no busy or idle entry and no reset of the bar, because the
        // refusal comes before the run has begun.
        QCOMPARE(host.log(),
                 QStringList({"status: Splitting file to floppy diskette...",
                              "error: Cannot split file to floppy diskette because you\ndon't "
                              "have any floppy drives on this system!\n\nIf you want to split the "
                              "file to a hard drive,\nselect 'Hard Drive' for the destination.",
                              "status: Ready"}));
        QVERIFY(f.drive->files(1).isEmpty());
    }

    void refusesToReplaceTheSource_data()
    {
        QTest::addColumn<QString>("name");
        // The base name of this source is Report, so its first segment would have the very path of
        // the source; in the next row the info file would.
        QTest::newRow("segment") << "Report.000";
        QTest::newRow("info file") << "Report.kdl";
    }
    void refusesToReplaceTheSource()
    {
        QFETCH(QString, name);
        IsolatedSettings settings;
        Fixture f(0, -1);
        const QByteArray bytes = testfiles::pattern(3000, 4);
        const QString source = f.drive->root() + "/" + name;
        QVERIFY(testfiles::write(source, bytes));
        SplitRequest r = f.request();
        r.sourcePath = source;
        r.sourceSize = bytes.size();
        ScriptedHost host;
        QCOMPARE(splitToDiskettes(host, r, true), Outcome::Refused);
        QCOMPARE(host.entries("error").size(), 1);
        // Refused before the busy state is entered, so there is nothing to undo and the source has
        // not been opened for writing.
        QVERIFY(host.entries("busy").isEmpty());
        QCOMPARE(testfiles::read(source), bytes);
    }

    // A name the info file cannot carry back is refused by both splits (the
    // window's and the command line's entry points) through the host, before
    // any prompt and before anything is written.
    void refusesNamesTheInfoFileCannotCarry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("digests");
        QTest::addColumn<QString>("why");
        QTest::newRow("backslash in the extension")
            << "Report.d\\oc" << false << "Its extension holds a backslash (\\)";
        QTest::newRow("CR in the extension")
            << "Report.d\roc" << false << "Its extension holds a carriage return (CR, 0x0D)";
        // This row turns digests on, and the complaint is then about the name, where the rows
        // above complain about the extension.
        QTest::newRow("Ctrl-Z in the name, with digests")
            << "Rep\x1aort.doc" << true << "Its name holds a Ctrl-Z (0x1A)";
    }
    void refusesNamesTheInfoFileCannotCarry()
    {
        QFETCH(QString, name);
        QFETCH(bool, digests);
        QFETCH(QString, why);
        IsolatedSettings settings;
        Fixture f(3000, -1, name);
        SplitRequest r = f.request();
        r.digests = digests;
        // The expected text is worked out once from the diskette request and then required of both
        // splits, so the two have to word the refusal alike.
        const QString message = uncarriedNameMessage(r);
        QVERIFY(message.startsWith("Cannot split the file"));
        QVERIFY(message.contains("\n" + f.source + "\n\n" + why));

        ScriptedHost host;
        QCOMPARE(splitToDiskettes(host, r, true), Outcome::Refused);
        QCOMPARE(host.log(), (QStringList{"status: Splitting file to floppy diskette...",
                                          "error: " + message, "status: Ready"}));
        QVERIFY(f.drive->files(1).isEmpty());

        const QString folder = f.dir.filePath("set");
        QVERIFY(QDir().mkpath(folder));
        // Turns the same request into one for a folder: 3000 bytes in pieces of 1024 make three,
        // of 1024, 1024 and 952 bytes, matching plannedCount.
        r.disketteDrive.clear();
        r.destFolder = folder;
        r.segmentBytes = 1024;
        r.plannedCount = 3;
        // Empties the log, so that the second comparison sees the entries of the hard drive split
        // alone.
        host.clear();
        QCOMPARE(splitToHardDrive(host, r), Outcome::Refused);
        QCOMPARE(host.log(), (QStringList{"status: Splitting file to hard drive",
                                          "error: " + message, "status: Ready"}));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void dosNamesOnDiskettes()
    {
        IsolatedSettings settings;
        Fixture f(3000, 10000, "Annual Report.html");
        SplitRequest r = f.request();
        r.dosNames = true;
        // The short path supplies the base name of the written files. Its extension is .HTM on
        // purpose, so that the info file shows which of the two names it took the extension from.
        r.shortSourcePath = QFileInfo(f.source).path() + "/ANNUAL~1.HTM";
        ScriptedHost host;
        host.answer({IDOK});
        QCOMPARE(splitToDiskettes(host, r, true), Outcome::Completed);
        QCOMPARE(f.drive->files(1), QStringList({"ANNUAL~1.000", "ANNUAL~1.kdl"}));
        // The extension comes from the long name, .html, although the files themselves carry the
        // short base name.
        QVERIFY(f.drive->read(1, "ANNUAL~1.kdl").startsWith("File Ext=.html\r\n"));
    }

    // Faults: the copy ends, the user is told, the busy state is left, the
    // progress bar goes to 0, no info file and no "Split complete!".
    void mediumFillsUpDuringTheCopy()
    {
        IsolatedSettings settings;
        RegWriteInteger(keys::GeneralOptions, "Split Finished Notify By", 1);
        // 200000 bytes are far more than the medium holds, so a write fails partway through the
        // segment and not at its start.
        Fixture f(200000, -1);
        if (!f.drive->realMedium())
            QSKIP("a size-limited tmpfs cannot be mounted here");
        // The drive claims more room than the 64 KiB it really has.
        Drives::injectFreeBytes([](const Drive&) { return qint64(1) << 20; });
        ScriptedHost host;
        host.answer({IDOK});
        QCOMPARE(splitToDiskettes(host, f.request(), true), Outcome::Failed);
        const QStringList errors = host.entries("error");
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().startsWith("error: Error writing to segment file\n" +
                                          f.drive->root() + "/Report.000\n\n"));
        QVERIFY(errors.first().endsWith("Split aborted."));
        QVERIFY(host.entries("info").isEmpty());
        QCOMPARE(host.busy(), 0);
        QCOMPARE(host.progressValues().last(), 0);
        // The partly written segment is removed, so the diskette does not keep a piece that looks
        // finished.
        QCOMPARE(f.drive->files(1), QStringList());
        QCOMPARE(host.log().last(), QStringLiteral("status: Ready"));
    }

    void secondDisketteFillsUp()
    {
        // Segments on diskettes already taken out stay; the diskette in the
        // drive holds nothing of the run.
        IsolatedSettings settings;
        Fixture f(100000, -1);
        if (!f.drive->realMedium())
            QSKIP("a size-limited tmpfs cannot be mounted here");
        DisketteDrive* drive = f.drive.get();
        // Diskette 1 reports 30000 bytes minus what its segment already takes, so the first
        // segment ends at 30000. Diskette 2 claims 1 MiB, so the engine tries to put the remaining
        // 70000 bytes there, more than the 65536 it can hold.
        Drives::injectFreeBytes([drive](const Drive&) {
            if (drive->inDrive() == 1)
                return qint64(30000) - drive->read(1, "Report.000").size();
            return qint64(1) << 20;
        });
        ScriptedHost host;
        host.answer({IDOK, IDOK});
        f.insertWhatIsAsked(host);
        QCOMPARE(splitToDiskettes(host, f.request(), true), Outcome::Failed);
        QCOMPARE(f.drive->files(1), QStringList("Report.000"));
        // The first segment is complete and unchanged: the failure on the second diskette does not
        // reach back to it.
        QCOMPARE(f.drive->read(1, "Report.000"), f.bytes.left(30000));
        QCOMPARE(f.drive->files(2), QStringList());
        QCOMPARE(host.entries("error").size(), 1);
        QCOMPARE(host.busy(), 0);
    }

    void infoFileCannotBeWritten()
    {
        IsolatedSettings settings;
        RegWriteInteger(keys::GeneralOptions, "Split Finished Notify By", 1);
        Fixture f(5000, -1);
        // A folder under the info file's name makes writing that file fail, and this happens after
        // the segment has been copied in full.
        QVERIFY(QDir(f.drive->root()).mkdir("Report.kdl"));
        ScriptedHost host;
        host.answer({IDOK});
        QCOMPARE(splitToDiskettes(host, f.request(), true), Outcome::Failed);
        const QStringList errors = host.entries("error");
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().startsWith("error: Error writing the info file\n"));
        QVERIFY(host.entries("info").isEmpty());
        QCOMPARE(host.busy(), 0);
        QCOMPARE(host.progressValues().last(), 0);
        // The run's segment on this diskette is gone with it.
        QCOMPARE(f.drive->files(1), QStringList("Report.kdl"));
    }

    void unreadableSource_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("prompts");
        // No prompt at all: the source is opened before the first diskette is asked for, so the
        // user does not insert one in vain.
        QTest::newRow("missing") << "missing"
                                 << "error: Error opening source file\n"
                                 << 0;
        // The source opens normally and the shortfall appears while reading, which is after the
        // first prompt has been answered.
        QTest::newRow("shorter than chosen") << "shorter"
                                             << "error: Error reading from source file\n"
                                             << 1;
    }
    void unreadableSource()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(int, prompts);
        IsolatedSettings settings;
        Fixture f(5000, 100000);
        SplitRequest r = f.request();
        // Missing removes the file after the request was made. Shorter leaves its 5000 bytes in
        // place and claims 9000, so reading runs dry before the promised size is reached.
        if (fault == "missing")
            QFile::remove(f.source);
        else
            r.sourceSize = 9000;
        ScriptedHost host;
        host.answer({IDOK});
        QCOMPARE(splitToDiskettes(host, r, true), Outcome::Failed);
        QCOMPARE(host.entries("okcancel").size(), prompts);
        QCOMPARE(host.entries("error").size(), 1);
        QVERIFY(host.entries("error").first().startsWith(message));
        QCOMPARE(host.busy(), 0);
        QCOMPARE(host.progressValues().last(), 0);
        // In the shorter case a segment had been started; it has to be removed like one whose
        // writing failed.
        QVERIFY(f.drive->files(1).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSplitToDiskettes)
#include "test_split_to_diskettes.moc"
