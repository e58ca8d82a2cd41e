/*
 * Tests joining a split set from diskettes, using a simulated drive and a host that answers from a
 * script and logs what it is told. Fixture puts segment k on diskette k+1, leaves the info file's
 * diskette in the drive and builds a JoinRequest from that file. A test queues answers, hooks the
 * host so that a question changes the diskette, runs joinFromDiskettes and then checks outcome,
 * log and destination folder. Settings must be written before request() reads them, and answers
 * and hooks must be in place before the join starts.
 */
#include "support/DisketteDrive.h"
#include "support/DiskettePrompts.h"
#include "drives/Drives.h"
#include "setformat/InfoFile.h"
#include "joiner/engine/InfoFileSelection.h"
#include "support/InjectedDrives.h"
#include "support/IsolatedSettings.h"
#include "joiner/engine/JoinFromDiskettes.h"
#include "joiner/engine/JoinerSettings.h"
#include "host/MessageBoxes.h"
#include "settings/Registry.h"
#include "support/ScriptedHost.h"
#include "support/SmallDisk.h"
#include "splitter/engine/SplitToDiskettes.h"
#include "support/TestFiles.h"
#include "joiner/ui/JoinSignals.h"

#include <QtTest>

using namespace pellam;
using namespace tovrin;

namespace {

using diskettes::prompt;

// Carries the yesno: prefix because it is compared with log entries; an onQuestion handler gets
// the text without it.
const QString kMissing = QStringLiteral(
    "yesno: Could not open source file on diskette.  Either there is\nno diskette in the drive, "
    "the wrong diskette is inserted\nor the source file has been deleted from the diskette.\n\nDo "
    "you want to try again?");

// A split set laid out on diskettes (one segment each, the info file on the
// given diskette, which is in the drive at the start), and an empty
// destination folder out/ on drive c:.
struct Fixture
{
    // Declared before drive, so it is destroyed after it and the folder behind c: outlives the
    // drive that refers to it.
    QTemporaryDir dir;
    QString out;
    // The whole file the segments are cut from, set by layOut; a completed join has to reproduce
    // it.
    QByteArray bytes;
    std::unique_ptr<DisketteDrive> drive;

    explicit Fixture(const QList<Drive>& more = {})
    {
        out = dir.filePath("out");
        QDir().mkpath(out);
        drive = std::make_unique<DisketteDrive>(
            512 * 1024, QList<Drive>{InjectedDrives::fixedC(dir.path())} + more);
    }

    // Segments of the given sizes, named `base`.000, .001, ...; the info
    // file counts them, or says `countText`.
    void layOut(const QList<qint64>& sizes, int infoOn, const QString& base = "Report",
                qint64 totalSize = -1, const QByteArray& countText = QByteArray())
    {
        qint64 total = 0;
        for (qint64 s : sizes)
            total += s;
        bytes = testfiles::pattern(total, 11);
        // Cuts one pattern at a running offset, so the segments put end to end give bytes again.
        // With sizes 3000, 3000 and 1000, diskette 3 gets .002, which starts at offset 6000.
        qint64 at = 0;
        for (int k = 0; k < sizes.size(); ++k) {
            const QString name = base + QString(".%1").arg(k, 3, 10, QLatin1Char('0'));
            // A failed QVERIFY returns from layOut only; the test is marked as failed but runs on
            // with a partly written set.
            QVERIFY(drive->write(k + 1, name, bytes.mid(at, sizes[k])));
            at += sizes[k];
        }
        // Only a null countText stands for the true count; an empty one that is not null would be
        // written as it is. A negative totalSize stands for the sum of the sizes.
        QByteArray info =
            "File Ext=.doc\r\nTotal Files=" +
            (countText.isNull() ? QByteArray::number(sizes.size()) : countText) +
            "\r\nTotal Size=" + QByteArray::number(totalSize < 0 ? total : totalSize) + "\r\n";
        // The name stays Report.kdl whatever base is, so a test can give the segments another
        // case.
        QVERIFY(drive->write(infoOn, "Report.kdl", info));
        // request() reads the info file from the drive, so its diskette has to be the one left in.
        drive->insert(infoOn);
    }

    // Takes name and size from the info file through selectInfoFile, so its diskette must be in
    // the drive. The signals come from the settings as they stand at this call. Passed as an
    // argument to joinFromDiskettes, it is evaluated before a prompt can change the diskette.
    JoinRequest request() const
    {
        // A host of its own keeps whatever the selection reports out of the log the test checks.
        ScriptedHost host;
        const SetSelection set = selectInfoFile(host, drive->root() + "/Report.kdl");
        JoinRequest r;
        r.infoPath = set.infoPath;
        r.joinedName = set.joinedName;
        r.totalSize = set.totalSize;
        r.destFolder = out;
        r.disketteDrive = QStringLiteral("a:");
        r.check = set.check;
        fillSignalsFromSettings(r);
        return r;
    }

    void insertWhatIsAsked(ScriptedHost& host) { diskettes::insertWhatIsAsked(host, *drive); }

    // Hidden and system files are listed too, so a partial file left under another name also
    // breaks the comparison.
    QStringList outFiles() const
    {
        return QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
};

} // namespace

// A slot with a _data partner runs once for each row. Each test creates its IsolatedSettings
// before it writes a setting or builds a request, so the options it sets stay its own.
class TestJoinFromDiskettes : public QObject
{
    Q_OBJECT

private slots:
    // prompts follows the segments, not the diskettes: an info file alone on a fourth diskette is
    // in the drive at the start and is not asked for again. A set of size 0 still has one empty
    // segment, and so one prompt.
    void joinsByteForByte_data()
    {
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<int>("infoOn");
        QTest::addColumn<int>("prompts");
        QTest::newRow("three diskettes, info file on the third")
            << QList<qint64>{10000, 10000, 5000} << 3 << 3;
        QTest::newRow("info file alone on a fourth") << QList<qint64>{10000, 10000, 9900} << 4 << 3;
        QTest::newRow("several blocks a diskette")
            << QList<qint64>{100000, 100000, 50000} << 3 << 3;
        QTest::newRow("one diskette") << QList<qint64>{5000} << 1 << 1;
        QTest::newRow("set of size 0") << QList<qint64>{0} << 1 << 1;
    }
    void joinsByteForByte()
    {
        QFETCH(QList<qint64>, sizes);
        QFETCH(int, infoOn);
        QFETCH(int, prompts);
        IsolatedSettings settings;
        // Turns on the closing message, whose place in the log is checked at the end.
        RegWriteInteger(keys::NotificationOptions, "Join Finished Notify By", 1);
        Fixture f;
        f.layOut(sizes, infoOn);
        ScriptedHost host;
        host.answer({IDOK, IDOK, IDOK, IDOK});
        f.insertWhatIsAsked(host);
        QCOMPARE(joinFromDiskettes(host, f.request()), Outcome::Completed);

        QStringList expected;
        for (int n = 1; n <= prompts; ++n)
            expected << prompt(n);
        QCOMPARE(host.entries("okcancel"), expected);
        QCOMPARE(f.outFiles(), QStringList("Report.doc"));
        QCOMPARE(testfiles::read(f.out + "/Report.doc"), f.bytes);
        QCOMPARE(host.busy(), 0);
        QVERIFY(host.entries("error").isEmpty());
        QVERIFY(host.entries("yesno").isEmpty());
        const QStringList log = withoutBlocks(host.log());
        QCOMPARE(log.first(), QStringLiteral("status: Joining file from floppy diskette..."));
        // The busy state ends before the message is shown; progress and status are reset only
        // after it.
        QCOMPARE(log.mid(log.size() - 4),
                 QStringList({"idle", "info: Join complete!", "progress: 0", "status: Ready"}));
    }

    // The segments are REPORT.000 to REPORT.002 but the info file is report.kdl, so names built
    // from the info file's name match them only if case is ignored.
    void segmentsFoundWhateverTheirCase()
    {
        IsolatedSettings settings;
        Fixture f;
        f.layOut({3000, 3000, 1000}, 3, "REPORT");
        // The info file is named in lower case, the segments in upper case.
        QFile::rename(f.drive->root() + "/Report.kdl", f.drive->root() + "/report.kdl");
        // request() looks for Report.kdl, a name the rename has just taken away, so path, name and
        // size are set again from report.kdl. Destination, drive and signals stay as filled here.
        JoinRequest r = f.request();
        ScriptedHost selectHost;
        const SetSelection set = selectInfoFile(selectHost, f.drive->root() + "/report.kdl");
        r.infoPath = set.infoPath;
        r.joinedName = set.joinedName;
        r.totalSize = set.totalSize;
        ScriptedHost host;
        host.answer({IDOK, IDOK, IDOK});
        f.insertWhatIsAsked(host);
        QCOMPARE(joinFromDiskettes(host, r), Outcome::Completed);
        QCOMPARE(testfiles::read(f.out + "/report.doc"), f.bytes);
    }

    // Prompt 2 is met with diskette 1, which lacks Report.001, so the missing-segment question
    // comes up. The handler then puts in diskette 2, and after Yes the join looks again without
    // repeating prompt 2.
    void wrongDisketteThenTheRightOne()
    {
        IsolatedSettings settings;
        Fixture f;
        f.layOut({4000, 4000, 4000}, 3);
        ScriptedHost host;
        host.answer({IDOK, IDOK, IDYES, IDOK});
        host.onQuestion = [&](const QString& text) {
            // askedNumber must give no positive number for the missing-segment text, or the
            // branches before the last would take it.
            const int n = DisketteDrive::askedNumber(text);
            if (n == 2)
                f.drive->insert(1); // the user puts diskette 1 in again
            else if (n > 0)
                f.drive->insert(n);
            else if (text.startsWith("Could not open source file"))
                f.drive->insert(2);
        };
        QCOMPARE(joinFromDiskettes(host, f.request()), Outcome::Completed);
        // Both kinds of question go into one list, because separate lists would not show that the
        // retry falls between prompts 2 and 3.
        QStringList asked;
        for (const QString& e : host.log()) {
            if (e.startsWith("okcancel: ") || e.startsWith("yesno: "))
                asked << e;
        }
        QCOMPARE(asked, QStringList({prompt(1), prompt(2), kMissing, prompt(3)}));
        QCOMPARE(testfiles::read(f.out + "/Report.doc"), f.bytes);
    }

    void stoppedAtAPrompt_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("segmentsAppended");
        QTest::newRow("Cancel at diskette 2") << QList<int>{IDOK, IDCANCEL} << 1;
        QTest::newRow("No at the missing-segment question") << QList<int>{IDOK, IDOK, IDNO} << 1;
        QTest::newRow("Cancel at diskette 1") << QList<int>{IDCANCEL} << 0;
    }
    void stoppedAtAPrompt()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, segmentsAppended);
        IsolatedSettings settings;
        // Both finished signals are turned on, so their absence below is due to the cancel and not
        // to the settings.
        RegWriteInteger(keys::NotificationOptions, "Join Finished Play Sound", 1);
        RegWriteInteger(keys::NotificationOptions, "Join Finished Notify By", 1);
        Fixture f;
        f.layOut({4000, 4000, 4000}, 3);
        ScriptedHost host;
        for (int a : answers)
            host.answer({a});
        // Diskette 2 is not to be found.
        host.onQuestion = [&](const QString& text) {
            // When 2 is asked for, diskette 3 goes in; it holds Report.002 and the info file but
            // not Report.001. The missing-segment question leaves the drive as it is.
            const int n = DisketteDrive::askedNumber(text);
            if (n > 0)
                f.drive->insert(n == 2 ? 3 : n);
        };
        QCOMPARE(joinFromDiskettes(host, f.request()), Outcome::Cancelled);
        QCOMPARE(f.outFiles(), QStringList());
        QVERIFY(host.entries("info").isEmpty());
        QVERIFY(host.entries("sound").isEmpty());
        QVERIFY(host.entries("error").isEmpty());
        QCOMPARE(host.busy(), 0);
        // A segment of 4000 bytes fits in one block of 32768, and events is logged once before
        // each block, so the entries count the segments copied.
        QCOMPARE(host.entries("events").size(), segmentsAppended);
        const QStringList log = withoutBlocks(host.log());
        // A cancel resets the display as a completed join does, even at the first prompt, because
        // the busy state begins before it.
        QCOMPARE(log.mid(log.size() - 3), QStringList({"idle", "progress: 0", "status: Ready"}));
    }

    // The cancel comes after segment 0 was copied, so the data joined so far must neither replace
    // Report.doc nor stay beside it under another name.
    void cancelKeepsAnOlderFileOfTheName()
    {
        IsolatedSettings settings;
        Fixture f;
        f.layOut({4000, 4000}, 2);
        QVERIFY(testfiles::write(f.out + "/Report.doc", "older"));
        ScriptedHost host;
        host.answer({IDOK, IDCANCEL});
        f.insertWhatIsAsked(host);
        QCOMPARE(joinFromDiskettes(host, f.request()), Outcome::Cancelled);
        QCOMPARE(f.outFiles(), QStringList("Report.doc"));
        QCOMPARE(testfiles::read(f.out + "/Report.doc"), QByteArray("older"));
    }

    // The signals come before each prompt, the first included. With both on, the sound precedes
    // the wait; a notify value of 2 brings no wait, so its row expects the sound alone.
    void signalsBeforeEveryPrompt_data()
    {
        QTest::addColumn<int>("playSound");
        QTest::addColumn<int>("notifyBy");
        QTest::addColumn<QStringList>("beforeEachPrompt");
        QTest::newRow("prompt alone") << 0 << 0 << QStringList{};
        QTest::newRow("sound") << 1 << 0 << QStringList{"sound: /s/next.wav"};
        QTest::newRow("wait") << 0 << 1 << QStringList{"wait"};
        QTest::newRow("sound then wait") << 1 << 1 << QStringList{"sound: /s/next.wav", "wait"};
        QTest::newRow("notify 2 counts as 0") << 1 << 2 << QStringList{"sound: /s/next.wav"};
    }
    void signalsBeforeEveryPrompt()
    {
        QFETCH(int, playSound);
        QFETCH(int, notifyBy);
        QFETCH(QStringList, beforeEachPrompt);
        IsolatedSettings settings;
        RegWriteInteger(keys::NotificationOptions, "Next Diskette Play Sound", playSound);
        RegWriteString(keys::NotificationOptions, "Next Diskette Sound", "/s/next.wav");
        RegWriteInteger(keys::NotificationOptions, "Next Diskette Notify By", notifyBy);
        RegWriteInteger(keys::NotificationOptions, "Join Finished Play Sound", 1);
        RegWriteString(keys::NotificationOptions, "Join Finished Sound", "/s/done.wav");
        Fixture f;
        f.layOut({3000, 3000, 3000}, 3);
        ScriptedHost host;
        host.answer({IDOK, IDOK, IDOK});
        f.insertWhatIsAsked(host);
        QCOMPARE(joinFromDiskettes(host, f.request()), Outcome::Completed);
        // With sound and wait, each prompt adds three entries; three diskettes give nine, and the
        // finished sound and idle make eleven. Keeping idle in the list shows that the finished
        // sound comes while the join is still busy.
        QStringList expected;
        for (int n = 1; n <= 3; ++n)
            expected << beforeEachPrompt << prompt(n);
        expected << "sound: /s/done.wav"
                 << "idle";
        QStringList seen;
        for (const QString& e : host.log()) {
            if (e.startsWith("sound: ") || e == "wait" || e.startsWith("okcancel: ") || e == "idle")
                seen << e;
        }
        QCOMPARE(seen, expected);
    }

    // The window is minimized again after each answered prompt and before that diskette's first
    // block, so three diskettes give three entries, not one for the whole join.
    void minimizeAtEveryDiskette()
    {
        IsolatedSettings settings;
        RegWriteInteger(keys::GeneralOptions, "Minimize While Joining", 1);
        Fixture f;
        f.layOut({3000, 3000, 3000}, 3);
        ScriptedHost host;
        host.answer({IDOK, IDOK, IDOK});
        f.insertWhatIsAsked(host);
        QCOMPARE(joinFromDiskettes(host, f.request()), Outcome::Completed);
        const QStringList log = host.log();
        QCOMPARE(host.entries("minimize").size(), 3);
        for (int n = 1; n <= 3; ++n) {
            const int at = log.indexOf(prompt(n));
            QCOMPARE(log.at(at + 1), QStringLiteral("minimize"));
            QCOMPARE(log.at(at + 2), QStringLiteral("events"));
        }
    }

    // Progress runs to 20 and is rounded down: 32768 * 20 / 100000 gives 6, 65536 bytes give 13,
    // 98304 give 19 and 100000 give 20. The final 0 is the reset. No hook is needed, since the one
    // diskette is already in the drive, but its prompt still wants an answer.
    void eventsBeforeEveryBlock()
    {
        // 100000 bytes: blocks of 32768, 32768, 32768 and 1696 bytes.
        IsolatedSettings settings;
        Fixture f;
        f.layOut({100000}, 1);
        ScriptedHost host;
        host.answer({IDOK});
        QCOMPARE(joinFromDiskettes(host, f.request()), Outcome::Completed);
        QStringList blocks;
        for (const QString& e : host.log()) {
            if (e == "events" || e.startsWith("progress: "))
                blocks << e;
        }
        QCOMPARE(blocks, QStringList({"events", "progress: 6", "events", "progress: 13", "events",
                                      "progress: 19", "events", "progress: 20", "progress: 0"}));
    }

    // The space check comes before the busy state and creating the joined file comes after it,
    // which is what the busy column records. Both come before the first prompt, so no diskette is
    // asked for in vain.
    void refusals_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("busy");
        QTest::newRow("too little space")
            << "space"
            << "error: Insufficient space on drive c: to join file.\n\nJoin aborted." << false;
        QTest::newRow("destination cannot be written")
            << "create"
            << "error: Unable to write to destination folder. The destination folder\nmay be full, "
               "or you may not have permission to write to the\ndrive.\n\nJoin Aborted!"
            << true;
    }
    void refusals()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(bool, busy);
        IsolatedSettings settings;
        Fixture f;
        f.layOut({3000, 3000}, 2);
        JoinRequest r = f.request();
        // The set has 6000 bytes, so 5999 free on c: is one byte short. Other drives report
        // plenty, which shows that the destination's drive is the one measured.
        if (fault == "space")
            Drives::injectFreeBytes([](const Drive& d) {
                return d.letter == QLatin1Char('c') ? qint64(5999) : qint64(1) << 30;
            });
        else
            r.destFolder = f.out + "/missing";
        ScriptedHost host;
        host.answer({IDOK, IDOK});
        QVERIFY(joinFromDiskettes(host, r) != Outcome::Completed);
        QCOMPARE(host.entries("error"), QStringList(message));
        QVERIFY(host.entries("okcancel").isEmpty());
        QCOMPARE(host.entries("busy").size(), busy ? 1 : 0);
        QCOMPARE(host.busy(), 0);
        QCOMPARE(f.outFiles(), QStringList());
    }

    // Folder and joined name together point at segment 0 on the diskette in the drive. The join
    // has to refuse before it writes there, and the segment must read back unchanged.
    void refusesToReplaceAPartOfTheSet()
    {
        IsolatedSettings settings;
        Fixture f;
        f.layOut({3000}, 1);
        JoinRequest r = f.request();
        r.destFolder = f.drive->root();
        r.joinedName = "Report.000";
        ScriptedHost host;
        QCOMPARE(joinFromDiskettes(host, r), Outcome::Refused);
        QCOMPARE(host.entries("error").size(), 1);
        QCOMPARE(f.drive->read(1, "Report.000"), f.bytes);
    }

    // Failures: the copy ends, the user is told, nothing of the joined file
    // is left, no finished signals.
    void destinationFillsUp()
    {
        IsolatedSettings settings;
        RegWriteInteger(keys::NotificationOptions, "Join Finished Notify By", 1);
        // 64 KiB cannot hold even the first segment of 100000 bytes.
        SmallDisk small(64 * 1024);
        if (!small.mounted())
            QSKIP("a size-limited tmpfs cannot be mounted here");
        Drive d;
        d.letter = QLatin1Char('d');
        d.type = DriveRamDisk;
        d.root = small.path();
        Fixture f({d});
        f.layOut({100000, 100000}, 2);
        JoinRequest r = f.request();
        r.destFolder = small.path();
        // Reports a gigabyte free, more than the 200000 bytes needed, so the join passes its space
        // check and fails only when it writes.
        Drives::injectFreeBytes([](const Drive&) { return qint64(1) << 30; });
        ScriptedHost host;
        host.answer({IDOK, IDOK});
        f.insertWhatIsAsked(host);
        QCOMPARE(joinFromDiskettes(host, r), Outcome::Failed);
        const QStringList errors = host.entries("error");
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().startsWith("error: Error writing to destination file\n" +
                                          small.path() + "/Report.doc\n\n"));
        QVERIFY(host.entries("info").isEmpty());
        QCOMPARE(host.busy(), 0);
        QCOMPARE(host.progressValues().last(), 0);
        QCOMPARE(QDir(small.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void diskettePulledDuringTheCopy()
    {
        // The segment shrinks under the reader (the medium is taken out):
        // the copy ends rather than waiting for bytes that never come.
        IsolatedSettings settings;
        Fixture f;
        f.layOut({100000}, 1);
        ScriptedHost host;
        host.answer({IDOK});
        // The second call falls after the first block of 32768 bytes. Cutting the file to 40000
        // leaves 7232 bytes to read and then the end of the file, with 60000 bytes still due.
        int events = 0;
        host.onEvents = [&]() {
            if (++events == 2)
                QFile::resize(f.drive->root() + "/Report.000", 40000);
        };
        QCOMPARE(joinFromDiskettes(host, f.request()), Outcome::Failed);
        QCOMPARE(host.entries("error").size(), 1);
        QVERIFY(host.entries("error").first().startsWith(
            "error: Error reading from source file on diskette\n" + f.drive->root() +
            "/Report.000\n\n"));
        QCOMPARE(f.outFiles(), QStringList());
        QCOMPARE(host.busy(), 0);
    }

    // "Total Files" is only shown: the join goes by the set's size, whatever
    // count the info file gives.
    void countThatDisagreesIsOnlyShown_data()
    {
        QTest::addColumn<QByteArray>("count");
        QTest::newRow("fewer") << QByteArray("1");
        QTest::newRow("more") << QByteArray("99");
    }
    void countThatDisagreesIsOnlyShown()
    {
        QFETCH(QByteArray, count);
        IsolatedSettings settings;
        RegWriteInteger(keys::NotificationOptions, "Join Finished Notify By", 1);
        Fixture f;
        f.layOut({10000, 10000, 5000}, 3, "Report", -1, count);
        ScriptedHost host;
        host.answer({IDOK, IDOK, IDOK});
        f.insertWhatIsAsked(host);
        // Receives the number of segments joined, 3 here, and not the count the info file gives.
        qint64 joined = 0;
        QCOMPARE(joinFromDiskettes(host, f.request(), &joined), Outcome::Completed);
        QCOMPARE(joined, qint64(3));
        QCOMPARE(host.entries("okcancel"), QStringList({prompt(1), prompt(2), prompt(3)}));
        QVERIFY(host.entries("error").isEmpty());
        QVERIFY(host.entries("yesno").isEmpty());
        QCOMPARE(host.entries("info"), QStringList("info: Join complete!"));
        QCOMPARE(f.outFiles(), QStringList("Report.doc"));
        QCOMPARE(testfiles::read(f.out + "/Report.doc"), f.bytes);
    }

    // The info file says 4000 bytes but the segments hold 6000. After segment 0 only 1000 are due
    // and segment 1 has 3000, so the join fails at the second diskette and the third answer goes
    // unused.
    void segmentsLargerThanTheSet()
    {
        IsolatedSettings settings;
        Fixture f;
        f.layOut({3000, 3000}, 2, "Report", 4000);
        ScriptedHost host;
        host.answer({IDOK, IDOK, IDOK});
        f.insertWhatIsAsked(host);
        QCOMPARE(joinFromDiskettes(host, f.request()), Outcome::Failed);
        QCOMPARE(host.entries("okcancel").size(), 2);
        QCOMPARE(host.entries("error").size(), 1);
        QCOMPARE(f.outFiles(), QStringList());
    }

    void segmentsSmallerThanTheSet()
    {
        // The join asks for further diskettes until the user gives up.
        IsolatedSettings settings;
        Fixture f;
        // Only 6000 of 9000 bytes exist, so a third diskette is asked for. It has no Report.002,
        // the missing-segment question follows, and No ends the join as a cancel, not as a
        // failure.
        f.layOut({3000, 3000}, 2, "Report", 9000);
        ScriptedHost host;
        host.answer({IDOK, IDOK, IDOK, IDNO});
        f.insertWhatIsAsked(host);
        QCOMPARE(joinFromDiskettes(host, f.request()), Outcome::Cancelled);
        QCOMPARE(host.entries("okcancel").size(), 3);
        QCOMPARE(host.entries("yesno").size(), 1);
        QCOMPARE(f.outFiles(), QStringList());
    }

    // Joins what the splitter's engine wrote, not a set laid out by hand, so both sides have to
    // agree on segment names, info file and diskette numbers.
    void roundTripWithTheSplitter()
    {
        IsolatedSettings settings;
        QTemporaryDir dir;
        const QByteArray bytes = testfiles::pattern(25000, 21);
        QVERIFY(testfiles::write(dir.filePath("movie.mkv"), bytes));
        QDir().mkpath(dir.filePath("out"));
        // On diskettes of 10000 bytes, 25000 bytes split into 10000, 10000 and 5000, which leaves
        // room for the info file beside movie.002 on the third.
        DisketteDrive drive(10000, {InjectedDrives::fixedC(dir.path())});
        ScriptedHost host;
        host.answer({IDOK, IDOK, IDOK, IDOK, IDOK, IDOK});
        diskettes::insertWhatIsAsked(host, drive);
        kardel::SplitRequest split;
        split.sourcePath = dir.filePath("movie.mkv");
        split.sourceSize = bytes.size();
        split.disketteDrive = "a:";
        QCOMPARE(kardel::splitToDiskettes(host, split, true), kardel::Outcome::Completed);
        QCOMPARE(drive.files(3), QStringList({"movie.002", "movie.kdl"}));

        // Diskette 3 is still in the drive after the split, so the info file can be selected at
        // once.
        const SetSelection set = selectInfoFile(host, drive.root() + "/movie.kdl");
        JoinRequest join;
        join.infoPath = set.infoPath;
        join.joinedName = set.joinedName;
        join.totalSize = set.totalSize;
        join.destFolder = dir.filePath("out");
        join.disketteDrive = "a:";
        // Drops what the split logged, or its prompts would be counted with the join's.
        host.clear();
        QCOMPARE(joinFromDiskettes(host, join), Outcome::Completed);
        QCOMPARE(host.entries("okcancel"), QStringList({prompt(1), prompt(2), prompt(3)}));
        QCOMPARE(testfiles::read(dir.filePath("out/movie.mkv")), bytes);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestJoinFromDiskettes)
#include "test_join_from_diskettes.moc"
