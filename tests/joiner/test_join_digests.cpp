/*
 * Checks the SHA-256 lines of a set from end to end: the splitter's engine writes them, the join
 * stops at a segment that does not match, and verifySet() reports piece by piece. The tests build
 * a set of known bytes in a folder (FolderSet) or on test diskettes (DisketteSet), damage a file
 * of it where the case asks for it, then run the joiner and compare outcome, messages and
 * destination folder. Settings and damage have to be in place before the request is made, since
 * making it reads both the settings and the info file. ScriptedHost gives the user's answers and
 * records the messages.
 */
#include "support/DisketteDrive.h"
#include "support/DiskettePrompts.h"
#include "setformat/InfoFile.h"
#include "joiner/engine/InfoFileSelection.h"
#include "support/InjectedDrives.h"
#include "support/IsolatedSettings.h"
#include "joiner/engine/JoinFromDiskettes.h"
#include "joiner/engine/JoinFromFolder.h"
#include "joiner/engine/JoinerSettings.h"
#include "host/MessageBoxes.h"
#include "support/OpenFiles.h"
#include "settings/Registry.h"
#include "support/ScriptedHost.h"
#include "fileio/Sha256.h"
#include "splitter/engine/SplitPlan.h"
#include "splitter/engine/SplitToFolder.h"
#include "support/TestFiles.h"
#include "joiner/engine/VerifySet.h"
#include "joiner/ui/JoinSignals.h"

#include <QtTest>

using namespace pellam;
using namespace tovrin;

namespace {

// Compared literally: unlike the two damage messages below, this one names no file and ends
// without a full stop.
const QString kReadFailed = QStringLiteral("error: Error reading from source file(s).\n\nJoin aborted");

QString damaged(const QString& what)
{
    return QStringLiteral("error: ") + what
           + QStringLiteral(" is damaged: its contents differ from when it was split.\n\nJoin "
                            "aborted.");
}

// Differs from damaged() in "size" for "contents". Which of the two appears tells whether the join
// stopped at the segment's length or at its digest.
QString wrongSize(const QString& what)
{
    return QStringLiteral("error: ") + what
           + QStringLiteral(" is damaged: its size differs from when it was split.\n\nJoin "
                            "aborted.");
}

// The selection gets a host of its own, so its busy, status and error entries do not mix with
// those of the join or check that a test looks at.
SetSelection select(const QString& infoPath)
{
    ScriptedHost host;
    return selectInfoFile(host, infoPath);
}

// Takes the same way as a user: the info file is selected afresh, and its name, size and digest
// check go into the request. The count text is not passed on. Because file and settings are read
// here, a change made after this call does not reach the request.
JoinRequest requestFor(const QString& infoPath, const QString& out)
{
    const SetSelection set = select(infoPath);
    JoinRequest r;
    r.infoPath = set.infoPath;
    r.joinedName = set.joinedName;
    r.totalSize = set.totalSize;
    r.destFolder = out;
    r.check = set.check;
    fillSignalsFromSettings(r);
    return r;
}

// Runs a shell command in `folder`; its exit status, or -1 when it did not run.
int shell(const QString& folder, const QString& command)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    // A command that did not start, ran longer than 30 seconds or crashed gives -1, which cannot
    // be mistaken for the exit status 1 that sha256sum gives on a mismatch.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// Changes one bit of the byte at `at`, which must lie inside the file. The size stays the same, so
// the change shows in the contents alone, and a second call would undo it. QVERIFY leaves with a
// plain return, which is why this returns nothing.
void flipByte(const QString& path, qint64 at)
{
    QByteArray bytes = testfiles::read(path);
    bytes[at] = char(bytes[at] ^ 0x20);
    QVERIFY(testfiles::write(path, bytes));
}

// A set split by the splitter's engine into set/ (with or without digests),
// and an empty destination folder out/, both on drive c:.
struct FolderSet
{
    // Has to stay the first member: the drive table and both paths below are initialized from it,
    // in the order of declaration, and it is destroyed, with the folder's files, after them.
    QTemporaryDir dir;
    InjectedDrives drives{{InjectedDrives::fixedC(dir.path())}};
    QByteArray bytes;
    QString set = dir.filePath("set");
    QString out = dir.filePath("out");

    // `size` bytes at 1 KB a segment, or `kilobytes`.
    explicit FolderSet(qint64 size, bool digests = true, quint32 seed = 7, qint64 kilobytes = 1)
        : bytes(testfiles::pattern(size, seed))
    {
        // The folders must exist before the split, which reaches its source through set/.. and
        // writes its segments into set/.
        QDir().mkpath(set);
        QDir().mkpath(out);
        QCOMPARE(split(set, bytes, digests, kilobytes), kardel::Outcome::Completed);
    }

    // The source lies beside `folder`, not in it, and is removed after the split, so the set
    // consists of segments and info file alone. Being static, it can also make a second set in
    // another folder. 2500 bytes at 1 KB give segments of 1024, 1024 and 452 bytes.
    static kardel::Outcome split(const QString& folder, const QByteArray& bytes, bool digests,
                                 qint64 kilobytes = 1)
    {
        const QString source = folder + QStringLiteral("/../Report.doc");
        testfiles::write(source, bytes);
        kardel::SplitRequest r;
        r.sourcePath = QFileInfo(source).absoluteFilePath();
        r.sourceSize = bytes.size();
        r.segmentBytes = kilobytes * 1024;
        r.plannedCount = kardel::plan::segmentCountAtChoice(bytes.size(), r.segmentBytes);
        r.destFolder = folder;
        r.digests = digests;
        ScriptedHost host;
        const kardel::Outcome outcome = kardel::splitToHardDrive(host, r);
        QFile::remove(source);
        return outcome;
    }

    QString info() const { return set + QStringLiteral("/Report.kdl"); }
    // Made for the digits 0 to 9: a k of 10 would give "Report.0010".
    QString segment(int k) const { return set + QStringLiteral("/Report.00") + QString::number(k); }
    // Hidden files are listed too, so a leftover whose name starts with a dot is noticed.
    QStringList outFiles() const { return QDir(out).entryList(QDir::Files | QDir::Hidden); }

    // Makes a new request at each call, so damage done to the set since the last join is taken
    // into account.
    Outcome join(ScriptedHost& host, const QString& infoPath = QString()) const
    {
        return joinFromHardDrive(host, requestFor(infoPath.isEmpty() ? info() : infoPath, out));
    }
};

// A set with digests on three diskettes (the info file on the third, in the
// drive at the start), and an empty destination folder out/ on drive c:.
struct DisketteSet
{
    QTemporaryDir dir;
    QString out = dir.filePath("out");
    QByteArray bytes = testfiles::pattern(25000, 11);
    // The segments' sizes add up to the 25000 bytes above. Segment k lies on diskette k + 1.
    QList<qint64> sizes{10000, 10000, 5000};
    std::unique_ptr<DisketteDrive> drive;

    DisketteSet()
    {
        QDir().mkpath(out);
        drive = std::make_unique<DisketteDrive>(
            512 * 1024, QList<Drive>{InjectedDrives::fixedC(dir.path())});
        QList<DigestLine> digests;
        qint64 at = 0;
        // Cuts the bytes at the running offset `at` (0, 10000, 20000) and takes the digest of the
        // same part that goes onto the diskette.
        for (int k = 0; k < sizes.size(); ++k) {
            const QByteArray part = bytes.mid(at, sizes[k]);
            QVERIFY(drive->write(k + 1, segmentName(k), part));
            digests.append({Sha256::hexOf(part), segmentName(k)});
            at += sizes[k];
        }
        // The line of the whole file comes after those of the segments, the order in which the
        // splitter writes them too.
        digests.append({Sha256::hexOf(bytes), QStringLiteral("Report.doc")});
        QVERIFY(drive->write(3, "Report.kdl", infoFileText(".doc", 3, bytes.size(), digests)));
        // The request reads the info file from the drive, so its diskette must be in before join()
        // is called.
        drive->insert(3);
    }

    static QString segmentName(int k) { return QStringLiteral("Report.00") + QString::number(k); }

    // The undamaged bytes of segment k, found by adding up the sizes before it: part(2) starts at
    // 20000 and has 5000 bytes. Tests damage a copy of it, or write it back as the good one.
    QByteArray part(int k) const
    {
        qint64 at = 0;
        for (int i = 0; i < k; ++i)
            at += sizes[i];
        return bytes.mid(at, sizes[k]);
    }

    // Needs diskette 3 in the drive, as the request is made from the info file there. A join
    // leaves another diskette in if it ended early, so a second one has to start with insert(3).
    Outcome join(ScriptedHost& host) const
    {
        JoinRequest r = requestFor(drive->root() + "/Report.kdl", out);
        r.disketteDrive = QStringLiteral("a:");
        return joinFromDiskettes(host, r);
    }

    QStringList outFiles() const
    {
        return QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
};

} // namespace

// The tests that join or check begin with IsolatedSettings, so that the request is filled from
// settings of their own; the set comes next, then its damage, then the run.
class TestJoinDigests : public QObject
{
    Q_OBJECT

private slots:
    // Splits the same bytes with and without digests. The info file with them must start with
    // exactly the text of the one without, so the digest lines are purely an addition at the end.
    void splitWritesDigestLines()
    {
        FolderSet with(2500);
        FolderSet without(2500, false);
        const QByteArray text = testfiles::read(with.info());
        const QByteArray plain = testfiles::read(without.info());
        QCOMPARE(plain, QByteArray("File Ext=.doc\r\nTotal Files=3\r\nTotal Size=2500\r\n"));
        QVERIFY(text.startsWith(plain));
        QByteArray expected = plain;
        // The last round asks for 1024 bytes from offset 2048 and gets the 452 that are left,
        // since mid() stops at the end. Two blanks part digest and name, the form that sha256sum
        // reads.
        for (int k = 0; k < 3; ++k)
            expected += Sha256::hexOf(with.bytes.mid(k * 1024, 1024)) + "  Report.00"
                        + QByteArray::number(k) + "\r\n";
        expected += Sha256::hexOf(with.bytes) + "  Report.doc\r\n";
        QCOMPARE(text, expected);
    }

    void sha256sumChecksSetAndJoinedFile()
    {
        if (QStandardPaths::findExecutable("sha256sum").isEmpty())
            QSKIP("sha256sum is not installed");
        IsolatedSettings settings;
        FolderSet f(5000);
        // tail skips the three lines of the set's description and starts with the fourth, the
        // first digest line. The lines name segments and joined file alike, but a folder holds
        // just one of these kinds: --ignore-missing passes over Report.doc in set/ and over the
        // segments in out/.
        const QString check = QStringLiteral("tail -n +4 '%1' | sha256sum -c --ignore-missing");
        QCOMPARE(shell(f.set, check.arg(f.info())), 0);
        ScriptedHost host;
        QCOMPARE(f.join(host), Outcome::Completed);
        QCOMPARE(testfiles::read(f.out + "/Report.doc"), f.bytes);
        QCOMPARE(shell(f.out, check.arg(f.info())), 0);
        // Shows that the check before it did look at the joined file: one changed bit and the same
        // command reports a mismatch.
        flipByte(f.out + "/Report.doc", 4000);
        QCOMPARE(shell(f.out, check.arg(f.info())), 1);
    }

    void joinChecksEverySegment_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("flipped byte in a middle segment") << "flip 1" << damaged("Report.001");
        QTest::newRow("flipped byte in the last segment") << "flip 2" << damaged("Report.002");
        // A segment that cannot be opened gives the general read error, not a message about
        // damage.
        QTest::newRow("missing middle segment") << "remove 1" << kReadFailed;
        // Segments of a set may differ in size (on diskettes): a middle one of
        // another size is found by its digest.
        QTest::newRow("too long middle segment") << "grow 1" << damaged("Report.001");
        // The last segment has to bring what is left of the total: 2500 - 2 * 1024 = 452 bytes.
        // With 453 or 451 its size is already wrong, so the message speaks of the size and not of
        // the contents.
        QTest::newRow("too long last segment") << "grow 2" << wrongSize("Report.002");
        QTest::newRow("short middle segment") << "shrink 1" << damaged("Report.001");
        QTest::newRow("short last segment") << "shrink 2" << wrongSize("Report.002");
        // Name and size fit here, so nothing but the digest can tell that the segment belongs to
        // another set.
        QTest::newRow("segment from another run") << "mix 1" << damaged("Report.001");
        QTest::newRow("digest lines damaged")
            << "lines"
            << "error: The digest lines of the info file\n%1\nare damaged: the segments cannot "
               "be checked.\n\nJoin aborted.";
    }
    void joinChecksEverySegment()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        IsolatedSettings settings;
        // With this setting a finished join reports "Join complete!", so the test for no "info"
        // entry below means something.
        RegWriteInteger(keys::NotificationOptions, "Join Finished Notify By", 1);
        FolderSet f(2500);
        // "flip 1" gives the action "flip" and segment 1. "lines" has no number and gives 0, which
        // its branch does not use.
        const int k = damage.section(' ', 1).toInt();
        const QString what = damage.section(' ', 0, 0);
        if (what == "flip") {
            flipByte(f.segment(k), 100);
        } else if (what == "remove") {
            QVERIFY(QFile::remove(f.segment(k)));
        } else if (what == "grow" || what == "shrink") {
            QByteArray bytes = testfiles::read(f.segment(k));
            QVERIFY(testfiles::write(f.segment(k), what == "grow" ? bytes + "x" : bytes.chopped(1)));
        } else if (what == "mix") {
            // The same file name and sizes, other contents: a second run's set.
            const QString other = f.dir.filePath("other");
            QDir().mkpath(other);
            // The other seed gives other bytes of the same length, cut at the same places.
            QCOMPARE(FolderSet::split(other, testfiles::pattern(2500, 99), true),
                     kardel::Outcome::Completed);
            // QFile::copy() does not replace an existing file, so the old segment has to go first.
            QVERIFY(QFile::remove(f.segment(k)));
            QVERIFY(QFile::copy(other + "/Report.001", f.segment(k)));
        } else {
            QByteArray text = testfiles::read(f.info());
            const QByteArray wholeLine = Sha256::hexOf(f.bytes);
            // Makes sure that the replacement below finds its text; otherwise the set would stay
            // whole and the case would test nothing.
            QVERIFY(text.contains(wholeLine));
            text.replace(wholeLine, what == "whole" ? QByteArray(64, '0') : QByteArray(63, '0'));
            QVERIFY(testfiles::write(f.info(), text));
        }

        ScriptedHost host;
        const Outcome outcome = f.join(host);
        // The message of the "lines" row alone has a %1 for the info file's path; arg() leaves the
        // other texts as they are.
        QCOMPARE(host.entries("error"), QStringList(message.arg(f.info())));
        // Unreadable digest lines stop the join as refused, whereas a bad segment makes it fail
        // while it runs.
        QCOMPARE(outcome, what == "lines" ? Outcome::Refused : Outcome::Failed);
        // A join that fails must leave nothing in the destination folder, not even a partly
        // written file.
        QCOMPARE(f.outFiles(), QStringList());
        QVERIFY(host.entries("info").isEmpty());
        QCOMPARE(host.busy(), 0);
    }

    // Segments that each match their digest, in order and of their sizes, are
    // the file that was split: the join does not hash the whole file again,
    // and a changed whole-file line does not stop it.
    void joinTrustsTheSegmentsDigests()
    {
        IsolatedSettings settings;
        FolderSet f(2500);
        QByteArray text = testfiles::read(f.info());
        // 64 digits keep the line in its proper form while its value no longer fits the file. A
        // shorter value would be taken for damaged digest lines and refused, as in
        // joinChecksEverySegment().
        text.replace(Sha256::hexOf(f.bytes), QByteArray(64, '0'));
        QVERIFY(testfiles::write(f.info(), text));
        ScriptedHost host;
        QCOMPARE(f.join(host), Outcome::Completed);
        QCOMPARE(testfiles::read(f.out + "/Report.doc"), f.bytes);
    }

    // The digest lines still name Report.000 and so on after the renaming. The segments must be
    // matched to them all the same, while the joined file and the messages take the info file's
    // new name.
    void renamedInfoFileStillChecked()
    {
        IsolatedSettings settings;
        FolderSet f(2500);
        for (int k = 0; k < 3; ++k)
            QVERIFY(QFile::rename(f.segment(k), f.set + "/Other.00" + QString::number(k)));
        QVERIFY(QFile::rename(f.info(), f.set + "/Other.kdl"));
        ScriptedHost host;
        QCOMPARE(f.join(host, f.set + "/Other.kdl"), Outcome::Completed);
        QCOMPARE(testfiles::read(f.out + "/Other.doc"), f.bytes);

        // The second join shows that the digests were really used under the new names, and not
        // passed over because no name fits.
        flipByte(f.set + "/Other.002", 3);
        ScriptedHost again;
        QCOMPARE(f.join(again, f.set + "/Other.kdl"), Outcome::Failed);
        QCOMPARE(again.entries("error"), QStringList(damaged("Other.002")));
        QCOMPARE(f.outFiles(), QStringList("Other.doc")); // the earlier one, untouched
    }

    // Sets without digests join as before, by their size: the count of
    // "Total Files" is only shown, whatever it says. The check goes by the
    // size too, and tells how many segments held it.
    void setsWithoutDigests_data()
    {
        QTest::addColumn<QByteArray>("info");
        QTest::newRow("three lines")
            << QByteArray("File Ext=.doc\r\nTotal Files=3\r\nTotal Size=2500\r\n");
        QTest::newRow("older layout")
            << QByteArray("Total Disks=3\r\nTotal Size=2500\r\nOriginal Filename=REPORT.DOC\r\n");
        QTest::newRow("older layout, other disk count")
            << QByteArray("Total Disks=9\r\nTotal Size=2500\r\nOriginal Filename=REPORT.DOC\r\n");
        QTest::newRow("count not a number")
            << QByteArray("File Ext=.doc\r\nTotal Files=three\r\nTotal Size=2500\r\n");
        QTest::newRow("count too small")
            << QByteArray("File Ext=.doc\r\nTotal Files=2\r\nTotal Size=2500\r\n");
        QTest::newRow("count too large")
            << QByteArray("File Ext=.doc\r\nTotal Files=99\r\nTotal Size=2500\r\n");
        // A line that is no digest line does not make the set refused; it is joined as one without
        // digests.
        QTest::newRow("foreign extra line")
            << QByteArray("File Ext=.doc\r\nTotal Files=3\r\nTotal Size=2500\r\nNote=x\r\n");
    }
    void setsWithoutDigests()
    {
        QFETCH(QByteArray, info);
        IsolatedSettings settings;
        FolderSet f(2500, false);
        QVERIFY(testfiles::write(f.info(), info));
        // A byte changed goes unnoticed without digests.
        flipByte(f.segment(1), 5);
        // Byte 5 of segment 1 is byte 1024 + 5 = 1029 of the joined file. Building the same change
        // into the expected bytes shows that the join copied the segment as it was.
        QByteArray expected = f.bytes;
        expected[1024 + 5] = char(expected[1024 + 5] ^ 0x20);
        ScriptedHost host;
        qint64 joined = 0;
        QCOMPARE(joinFromHardDrive(host, requestFor(f.info(), f.out), &joined), Outcome::Completed);
        // Three segments hold the 2500 bytes, and this is the number given back even where the
        // info file says 2, 9, 99 or "three".
        QCOMPARE(joined, qint64(3));
        QVERIFY(host.entries("error").isEmpty());
        // The name comes from the info file's own name and the extension from its text, with its
        // case kept: REPORT.DOC in the older layout gives Report.DOC.
        const QString name = info.startsWith("Total") ? "Report.DOC" : "Report.doc";
        QCOMPARE(testfiles::read(f.out + "/" + name), expected);

        ScriptedHost checker;
        QStringList report;
        qint64 held = 0;
        QVERIFY(verifySet(
            checker, select(f.info()), QString(),
            [&report](const QString& line) { report << line; }, &held));
        QCOMPARE(held, qint64(3));
        QCOMPARE(report.last(), name + ": the segments hold its 2500 bytes");
    }

    // The same rule as for folders: a middle segment of the wrong size is found by its digest, the
    // last one by the bytes missing from the total. The texts add the diskette's number.
    void disketteJoinNamesTheDisk_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("text");
        QTest::newRow("flipped byte") << "flip"
                                      << "Report.001 on diskette #2 is damaged: its contents "
                                         "differ from when it was split.";
        QTest::newRow("wrong size") << "grow"
                                    << "Report.001 on diskette #2 is damaged: its contents differ "
                                       "from when it was split.";
        QTest::newRow("last one too short") << "shrink last"
                                            << "Report.002 on diskette #3 is damaged: its size "
                                               "differs from when it was split.";
    }
    void disketteJoinNamesTheDisk()
    {
        QFETCH(QString, damage);
        QFETCH(QString, text);
        IsolatedSettings settings;
        DisketteSet f;
        // Segment n - 1 lies on diskette n: the rows ending in "last" damage Report.002 on
        // diskette 3, the others Report.001 on diskette 2.
        const int n = damage.endsWith("last") ? 3 : 2;
        const QString name = DisketteSet::segmentName(n - 1);
        QByteArray bad = f.part(n - 1);
        if (damage == "flip")
            bad[500] = char(bad[500] ^ 1);
        else if (damage == "grow")
            bad += "x";
        else
            bad.chop(1);
        QVERIFY(f.drive->write(n, name, bad));

        // No to the question: the join ends with the message, nothing left.
        {
            ScriptedHost host;
            host.answer({IDOK, IDOK, IDOK, IDNO});
            diskettes::insertWhatIsAsked(host, *f.drive);
            QCOMPARE(f.join(host), Outcome::Failed);
            // The same text is used twice, first in the question and then, after a No, in the
            // final error message.
            QCOMPARE(host.entries("yesno"),
                     QStringList("yesno: " + text + "\n\nDo you want to try again?"));
            QCOMPARE(host.entries("error"), QStringList("error: " + text + "\n\nJoin aborted."));
            QCOMPARE(f.outFiles(), QStringList());
            QVERIFY(host.entries("info").isEmpty());
            QCOMPARE(host.busy(), 0);
        }
        // Yes, with a good copy of the disk put in: the join goes on from
        // that segment and the file comes out whole.
        {
            RegWriteInteger(keys::NotificationOptions, "Join Finished Notify By", 1);
            f.drive->insert(3); // the info file's diskette, to start from
            ScriptedHost host;
            // The place of Yes follows the order of the questions. With diskette 2 bad it comes
            // after the requests for 1 and 2, and one more OK is needed for diskette 3; with
            // diskette 3 bad it comes after all three requests.
            if (n == 2)
                host.answer({IDOK, IDOK, IDYES, IDOK});
            else
                host.answer({IDOK, IDOK, IDOK, IDYES});
            // Acts as the user before the answer is given. A request puts in the diskette asked
            // for; the question about the damage, known by the segment's name at its start, writes
            // the good bytes to that diskette. The damage text names a diskette too, so this
            // relies on askedNumber() giving no positive number for it.
            host.onQuestion = [&](const QString& question) {
                const int asked = DisketteDrive::askedNumber(question);
                if (asked > 0)
                    f.drive->insert(asked);
                else if (question.startsWith(name))
                    QVERIFY(f.drive->write(n, name, f.part(n - 1)));
            };
            QCOMPARE(f.join(host), Outcome::Completed);
            // One question is enough: after Yes the good copy is accepted, and the segments before
            // it need not be joined again.
            QCOMPARE(host.entries("yesno").size(), 1);
            QVERIFY(host.entries("error").isEmpty());
            QCOMPARE(host.entries("info"), QStringList("info: Join complete!"));
            QCOMPARE(f.outFiles(), QStringList("Report.doc"));
            QCOMPARE(testfiles::read(f.out + "/Report.doc"), f.bytes);
        }
    }

    // A question that asks the user to change disks comes with nothing on
    // the disk held open: an open file would keep a stick from being
    // unmounted ("target is busy") to put the good copy in.
    void nothingOnTheDiskIsOpenAtAQuestion_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("question");
        QTest::newRow("join, contents damaged")
            << "join" << "flip" << "Report.001 on diskette #2 is damaged: its contents";
        QTest::newRow("join, size damaged")
            << "join" << "shrink last" << "Report.002 on diskette #3 is damaged: its size";
        // The check does not ask about damage, so the question stays empty; the "join" branch
        // alone uses that column.
        QTest::newRow("check, contents damaged") << "check" << "flip" << "";
    }
    void nothingOnTheDiskIsOpenAtAQuestion()
    {
        QFETCH(QString, run);
        QFETCH(QString, damage);
        QFETCH(QString, question);
        IsolatedSettings settings;
        DisketteSet f;
        const int n = damage.endsWith("last") ? 3 : 2;
        QByteArray bad = f.part(n - 1);
        if (damage == "flip")
            bad[500] = char(bad[500] ^ 1);
        else
            bad.chop(1);
        QVERIFY(f.drive->write(n, DisketteSet::segmentName(n - 1), bad));

        const QString root = f.drive->root();
        QStringList held;      // questions asked while a file on the disk was open
        QStringList asked;     // every question
        bool seenOpen = false; // the look at the open files finds the segment being read
        ScriptedHost host;
        host.answer({IDOK, IDOK, IDOK, IDNO});
        // Looks for open files before changing the diskette, at the moment when a user would have
        // the question in front of them. The first line of the text and the open paths are kept,
        // so a failure names both.
        host.onQuestion = [&](const QString& text) {
            asked << text;
            const QStringList open = openFilesBelow(root);
            if (!open.isEmpty())
                held << text.section('\n', 0, 0) + ": " + open.join(", ");
            const int number = DisketteDrive::askedNumber(text);
            if (number > 0)
                f.drive->insert(number);
        };
        // Guards against an empty result that means nothing: if openFilesBelow() could not see the
        // segment while it is being read, `held` would stay empty whatever the joiner did.
        host.onEvents = [&]() { seenOpen = seenOpen || !openFilesBelow(root).isEmpty(); };
        if (run == "join") {
            QCOMPARE(f.join(host), Outcome::Failed);
            QCOMPARE(asked.filter(question).size(), 1);
            QVERIFY(seenOpen);
        } else {
            QStringList lines;
            JoinRequest request = requestFor(root + "/Report.kdl", f.out);
            QVERIFY(!verifySet(host, select(request.infoPath), QStringLiteral("a:"),
                               [&](const QString& line) { lines << line; }));
            QVERIFY(lines.contains("Report.001: damaged"));
            // As many questions as there are diskettes: the damage on the second is reported as a
            // line, and the check goes on to the third.
            QCOMPARE(asked.size(), 3);
        }
        QCOMPARE(held, QStringList());
    }

    void verifyReportsEachPiece_data()
    {
        QTest::addColumn<bool>("digests");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("good");
        // Comes first in the report of a set without digests, to tell that "present" says less
        // than "OK".
        const QString none = "Report.kdl carries no digests: only the presence and sizes of the "
                             "segments are checked.";
        QTest::newRow("all good") << true << ""
                                  << QStringList{"Report.000: OK", "Report.001: OK",
                                                 "Report.002: OK", "Report.doc: OK"}
                                  << true;
        // Unlike the join, the check compares the whole file's digest as well, so one flipped byte
        // shows in two lines: that of the segment and that of Report.doc.
        QTest::newRow("flipped byte")
            << true << "flip 1"
            << QStringList{"Report.000: OK", "Report.001: damaged", "Report.002: OK",
                           "Report.doc: damaged"}
            << false;
        // A missing segment does not end the check: the later ones are still looked at. The whole
        // file's digest cannot be formed then, so its line says "not checked" instead of
        // "damaged".
        QTest::newRow("missing")
            << true << "remove 1"
            << QStringList{"Report.000: OK", "Report.001: missing", "Report.002: OK",
                           "Report.doc: not checked, a segment is missing or unusable"}
            << false;
        QTest::newRow("too long")
            << true << "grow 2"
            << QStringList{"Report.000: OK", "Report.001: OK", "Report.002: wrong size",
                           "Report.doc: not checked, a segment is missing or unusable"}
            << false;
        // A changed byte keeps the sizes right, so without digests this check passes.
        QTest::newRow("no digests")
            << false << "flip 1"
            << QStringList{none, "Report.000: present", "Report.001: present",
                           "Report.002: present", "Report.doc: the segments hold its 2500 bytes"}
            << true;
        QTest::newRow("no digests, missing")
            << false << "remove 2"
            << QStringList{none, "Report.000: present", "Report.001: present",
                           "Report.002: missing",
                           "Report.doc: the segments do not hold its 2500 bytes"}
            << false;
        // The last segment has 453 bytes where 452 are left, so the sizes alone are enough to make
        // the check fail.
        QTest::newRow("no digests, too long")
            << false << "grow 2"
            << QStringList{none, "Report.000: present", "Report.001: present",
                           "Report.002: wrong size",
                           "Report.doc: the segments do not hold its 2500 bytes"}
            << false;
    }
    void verifyReportsEachPiece()
    {
        QFETCH(bool, digests);
        QFETCH(QString, damage);
        QFETCH(QStringList, lines);
        QFETCH(bool, good);
        IsolatedSettings settings;
        FolderSet f(2500, digests);
        const int k = damage.section(' ', 1).toInt();
        // An empty damage matches none of the branches and leaves the set as it was split.
        if (damage.startsWith("flip"))
            flipByte(f.segment(k), 9);
        else if (damage.startsWith("remove"))
            QVERIFY(QFile::remove(f.segment(k)));
        else if (damage.startsWith("grow"))
            QVERIFY(testfiles::write(f.segment(k), testfiles::read(f.segment(k)) + "x"));
        ScriptedHost host;
        QStringList report;
        QCOMPARE(verifySet(host, select(f.info()), QString(),
                           [&report](const QString& line) { report << line; }),
                 good);
        QCOMPARE(report, lines);
        // Damage that the check finds goes into the report lines and the result, not into an error
        // message; compare verifyStopsWhenAsked(), where there is one.
        QVERIFY(host.entries("error").isEmpty());
    }

    // A stop request (a terminal's signal) ends the check where it comes:
    // between segments, or between the blocks of a large segment, with the
    // interrupted message and a check that did not pass.
    void verifyStopsWhenAsked_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("kilobytes");
        QTest::addColumn<int>("stopAfterLines");
        QTest::addColumn<int>("stopAfterAsks");
        QTest::addColumn<QStringList>("lines");
        // 0 lines is reached at once, so the first question whether to stop is answered with yes.
        QTest::newRow("before the first segment")
            << qint64(2500) << qint64(1) << 0 << 0 << QStringList();
        QTest::newRow("after the first segment")
            << qint64(2500) << qint64(1) << 1 << 0 << QStringList{"Report.000: OK"};
        QTest::newRow("after two segments")
            << qint64(2500) << qint64(1) << 2 << 0
            << QStringList{"Report.000: OK", "Report.001: OK"};
        // One segment of four blocks: asked before the first and the second,
        // the check stops before the segment is read whole.
        QTest::newRow("within a segment")
            << qint64(1024 * 1024) << qint64(1024) << -1 << 2 << QStringList();
    }
    void verifyStopsWhenAsked()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, kilobytes);
        QFETCH(int, stopAfterLines);
        QFETCH(int, stopAfterAsks);
        QFETCH(QStringList, lines);
        IsolatedSettings settings;
        FolderSet f(size, true, 7, kilobytes);
        ScriptedHost host;
        QStringList report;
        int asks = 0;
        // Two ways to choose the moment. With stopAfterLines of 0 or more, the request comes once
        // the report has that many lines and stays on. With -1 the calls are counted: for
        // stopAfterAsks = 2 the first two get false and the third gets true, which falls inside
        // the single 1 MB segment.
        host.onStopRequested = [&] {
            ++asks;
            return stopAfterLines >= 0 ? report.size() >= stopAfterLines : asks > stopAfterAsks;
        };
        QVERIFY(!verifySet(host, select(f.info()), QString(),
                           [&report](const QString& line) { report << line; }));
        // A segment that was not read to its end gets no line at all, so a report that was cut
        // short holds finished results alone.
        QCOMPARE(report, lines);
        QCOMPARE(host.entries("error"), QStringList("error: Check interrupted.\n\nCheck aborted."));
    }
};

QTEST_GUILESS_MAIN(TestJoinDigests)
#include "test_join_digests.moc"
