/*
 * Checks the settings store from two sides: through the Reg functions that programs call, and
 * through the raw bytes of the file those functions read and write. Tests put bytes in place with
 * writeStore or make them with Reg writes, then compare what is read back and what storeBytes
 * finds on disk. The executable also serves as its own helper process: main looks at three
 * environment variables before it builds the test object, and a copy started with one of them set
 * writes values, holds the lock or makes changes that fail. An IsolatedSettings object has to
 * exist before a test touches the store, since the store's path follows the config home it sets
 * up.
 */
#include "support/IsolatedSettings.h"
#include "settings/Registry.h"
#include "settings/SettingsStore.h"

#include <QtTest>

using namespace pellam;

namespace {

const QString kKey = QStringLiteral("Software\\Pellam Software\\Kardel\\General Options");
// The same key as kKey in the form the file uses: with the root in front, in brackets, and with
// the line end included, so a value line can be appended directly.
const QByteArray kSection =
    "[HKEY_CURRENT_USER\\Software\\Pellam Software\\Kardel\\General Options]\n";

// Set in the environment of a copy of this test that only writes values.
const char* const kWriterVariable = "PELLAM_TEST_STORE_WRITER";
// Set in the environment of a copy of this test that takes the store's lock
// and keeps it until it is killed.
const char* const kLockHolderVariable = "PELLAM_TEST_STORE_LOCK_HOLDER";
// Used by the writing child and by the parent that checks its work, so both go through the same
// names. Two writers make 400 values, 100 integers and 100 texts from each.
constexpr int kValuesPerWriter = 200;
// Set in the environment of a copy of this test that saves values where
// they cannot be saved.
const char* const kUnsavedVariable = "PELLAM_TEST_STORE_UNSAVED";

// Gives empty bytes when the file cannot be opened, so a missing store and an empty one look alike
// here.
QByteArray storeBytes()
{
    QFile file(SettingsStore::filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes straight into the file without taking the store's lock, so it belongs before any other
// process uses the store. A failed check returns from this helper only: the test is marked as
// failed, but its remaining lines still run.
void writeStore(const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(SettingsStore::folder()));
    QFile file(SettingsStore::filePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Sorted by name, so that two results can be compared as whole lists; empty when the folder does
// not exist.
QStringList setAsideFiles()
{
    return QDir(SettingsStore::folder())
        .entryList({QStringLiteral("registry.reg.corrupt-*")}, QDir::Files, QDir::Name);
}

// The writing child and the checking parent must agree on these names; writer "First" and number 7
// give "First 7".
QString writerValueName(const QString& writer, int i)
{
    return QStringLiteral("%1 %2").arg(writer).arg(i);
}

// The child process: writes its share of values, text and integers in turn.
int runWriter(const QString& writer)
{
    for (int i = 0; i < kValuesPerWriter; ++i) {
        const QString name = writerValueName(writer, i);
        // Even numbers are stored as integers and odd ones as text equal to their own name.
        // concurrentWritersLoseNothing makes the same split when it reads them back, so change
        // both together.
        const bool ok = i % 2 ? RegWriteString(kKey, name, name) : RegWriteInteger(kKey, name, i);
        if (!ok)
            return 1;
    }
    return 0;
}

// The child process: takes the store's lock as an operation does, says so,
// and waits to be killed.
int runLockHolder()
{
    QLockFile lock(SettingsStore::filePath() + QStringLiteral(".lock"));
    if (!lock.lock())
        return 1;
    // Comes after the lock is taken, and endl flushes it, so the parent can rely on the lock file
    // being there once it has read this line.
    QTextStream(stdout) << "locked" << Qt::endl;
    // Only an upper bound, far beyond the 30 seconds the parent waits for the line above; a holder
    // that nobody kills ends with 1.
    QThread::sleep(600);
    return 1;
}

// The child process: three changes that cannot be saved; 0 when each says so.
int runUnsaved()
{
    // Each call runs only when the one before it returned false, so three failures in a row are
    // needed to get 0. They happen in one process, which lets the parent check that three failures
    // give one message.
    const bool saved = RegWriteInteger(kKey, QStringLiteral("A"), 1) ||
                       RegWriteString(kKey, QStringLiteral("B"), QStringLiteral("b")) ||
                       RegWriteInteger(kKey, QStringLiteral("C"), 3);
    return saved ? 1 : 0;
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row.
class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    // The path has to be worked out from the current config home at each use. A nested
    // IsolatedSettings switches to another, empty store, where the value reads as the default 0;
    // once it is gone the first store is back with its 1. A path or value remembered from the
    // first use would fail the inner check.
    void storeFollowsConfigHome()
    {
        IsolatedSettings settings;
        QCOMPARE(SettingsStore::filePath(),
                 settings.configHome() + QStringLiteral("/Pellam Software/registry.reg"));
        QVERIFY(RegWriteInteger(kKey, QStringLiteral("A"), 1));
        QVERIFY(QFileInfo::exists(settings.configHome() +
                                  QStringLiteral("/Pellam Software/registry.reg")));
        {
            IsolatedSettings other;
            QCOMPARE(RegReadInteger(kKey, QStringLiteral("A"), 0), 0);
        }
        QCOMPARE(RegReadInteger(kKey, QStringLiteral("A"), 0), 1);
    }

    // Pins the exact text of a new store: the header, an empty section for each parent key, values
    // in the order they were written, and a blank line after each key. Quotes and backslashes are
    // escaped with a backslash in names and in text.
    void fileLayout()
    {
        IsolatedSettings settings;
        QVERIFY(RegWriteInteger(kKey, QStringLiteral("Destination Media"), 0));
        QVERIFY(RegWriteString(kKey, QStringLiteral("Split Finished Sound"), QString()));
        QVERIFY(RegWriteInteger(kKey, QStringLiteral("Ten"), 10));
        // Integers are stored as the eight hex digits of their 32 bits, so -1 becomes ffffffff.
        QVERIFY(RegWriteInteger(kKey, QStringLiteral("Minus One"), -1));
        QVERIFY(RegWriteString(kKey, QStringLiteral("Path \"q\""), QStringLiteral("C:\\a\"b")));
        // Text with a line break does not fit the one-line quoted form and is stored as bytes with
        // a closing zero: a, line feed, b give 61,0a,62,00.
        QVERIFY(RegWriteString(kKey, QStringLiteral("Lines"), QStringLiteral("a\nb")));
        // An empty name stands for the key's unnamed value, which the file writes as @.
        QVERIFY(RegWriteString(kKey, QString(), QStringLiteral("unnamed")));
        QCOMPARE(storeBytes(), QByteArray("REGEDIT4\n"
                                          "\n"
                                          "[HKEY_CURRENT_USER\\Software]\n"
                                          "\n"
                                          "[HKEY_CURRENT_USER\\Software\\Pellam Software]\n"
                                          "\n"
                                          "[HKEY_CURRENT_USER\\Software\\Pellam Software\\Kardel]\n"
                                          "\n") +
                                   kSection +
                                   "\"Destination Media\"=dword:00000000\n"
                                   "\"Split Finished Sound\"=\"\"\n"
                                   "\"Ten\"=dword:0000000a\n"
                                   "\"Minus One\"=dword:ffffffff\n"
                                   "\"Path \\\"q\\\"\"=\"C:\\\\a\\\"b\"\n"
                                   "\"Lines\"=hex(1):61,0a,62,00\n"
                                   "@=\"unnamed\"\n"
                                   "\n");
    }

    // Values written by hand, in the forms the export format knows.
    void handWrittenValues_data()
    {
        // Each row is one value line with what the text reader and the integer reader make of it.
        // The test passes dflt and 77 as defaults, so dflt means "not readable as text" and 77
        // "not readable as an integer".
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("integer");
        const QString dflt = QStringLiteral("dflt");
        QTest::newRow("text") << QByteArray("\"V\"=\"abc\"") << "abc" << 77;
        QTest::newRow("escaped text") << QByteArray("\"V\"=\"C:\\\\x\\\"\"") << "C:\\x\"" << 77;
        QTest::newRow("upper-case dword") << QByteArray("\"V\"=dword:0000000A") << dflt << 10;
        QTest::newRow("short dword") << QByteArray("\"V\"=dword:1f") << dflt << 31;
        // Text in bytes ends at the first zero, so the 42 after it is not part of the result.
        QTest::newRow("text in hex") << QByteArray("\"V\"=hex(1):41,00,42,00") << "A" << 77;
        // The text comes back as stored; the name between the percent signs is not replaced.
        QTest::newRow("expandable text") << QByteArray("\"V\"=hex(2):25,50,25,00") << "%P%" << 77;
        // The lowest byte comes first: 0x0a + 0x01 * 256 = 10 + 256 = 266.
        QTest::newRow("dword in hex") << QByteArray("\"V\"=hex(4):0a,01,00,00") << dflt << 266;
        // The first four bytes alone would give 10; the fifth makes the value unusable as an
        // integer, so the default is returned.
        QTest::newRow("dword longer than four bytes")
            << QByteArray("\"V\"=hex(4):0a,00,00,00,00") << dflt << 77;
        QTest::newRow("bytes") << QByteArray("\"V\"=hex:01,02") << dflt << 77;
        // No bytes at all count as empty text, not as a missing value, so the text default is not
        // used.
        QTest::newRow("no bytes") << QByteArray("\"V\"=hex:") << "" << 77;
        // A backslash at the line's end continues the value on the next line. The test later looks
        // for this exact text after a rewrite, so the wrap has to be kept too.
        QTest::newRow("wrapped bytes") << QByteArray("\"V\"=hex:01,02,\\\n  03,04") << dflt << 77;
        QTest::newRow("quad word")
            << QByteArray("\"V\"=hex(b):01,00,00,00,00,00,00,00") << dflt << 77;
        // A form the readers do not know gives both defaults but does not make the file corrupt:
        // the line is still there after the next write.
        QTest::newRow("unknown form") << QByteArray("\"V\"=qword:5") << dflt << 77;
        QTest::newRow("case of the name") << QByteArray("\"v\"=dword:00000003") << dflt << 3;
    }
    void handWrittenValues()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, text);
        QFETCH(qint32, integer);
        IsolatedSettings settings;
        const QByteArray file = "REGEDIT4\n\n" + kSection + line + "\n\n";
        writeStore(file);
        QCOMPARE(RegReadString(kKey, QStringLiteral("V"), QStringLiteral("dflt")), text);
        QCOMPARE(RegReadInteger(kKey, QStringLiteral("V"), 77), integer);
        // Reading leaves the file alone; writing another value keeps the line.
        QCOMPARE(storeBytes(), file);
        QVERIFY(RegWriteInteger(kKey, QStringLiteral("Other"), 1));
        // The old line and the new value must stand directly below the section head, so
        // reformatting the line would fail here. The upper-case dword row, for instance, has to
        // keep its 0000000A although the store itself writes lower case.
        QVERIFY(storeBytes().contains(kSection + line + "\n\"Other\"=dword:00000001\n"));
        QCOMPARE(RegReadInteger(kKey, QStringLiteral("V"), 77), integer);
    }

    // Changing one value must carry over everything else in the file, including kinds the readers
    // return as defaults and sections under another root.
    void unusedKindSurvivesRewrite()
    {
        IsolatedSettings settings;
        writeStore("REGEDIT4\n\n" + kSection +
                   "\"Blob\"=hex:01,02\n"
                   "\"Destination Media\"=dword:00000001\n\n"
                   "[HKEY_LOCAL_MACHINE\\Software\\Elsewhere]\n"
                   "\"Multi\"=hex(7):61,00,00,00\n\n");
        QVERIFY(RegWriteInteger(kKey, QStringLiteral("Destination Media"), 0));
        QVERIFY(RegWriteString(kKey, QStringLiteral("New"), QStringLiteral("n")));
        const QByteArray bytes = storeBytes();
        QVERIFY(bytes.contains("\"Blob\"=hex:01,02\n"));
        QVERIFY(bytes.contains("[HKEY_LOCAL_MACHINE\\Software\\Elsewhere]\n"
                               "\"Multi\"=hex(7):61,00,00,00\n"));
        QVERIFY(bytes.contains("\"Destination Media\"=dword:00000000\n"));
        QCOMPARE(RegReadString(kKey, QStringLiteral("Blob"), QStringLiteral("dflt")),
                 QStringLiteral("dflt"));
        // Writing over it replaces it whatever its kind.
        QVERIFY(RegWriteString(kKey, QStringLiteral("Blob"), QStringLiteral("now text")));
        QCOMPARE(RegReadString(kKey, QStringLiteral("Blob"), QString()),
                 QStringLiteral("now text"));
        // The new text must take the place of the old bytes; a second Blob line next to them would
        // leave the bytes in the file.
        QVERIFY(!storeBytes().contains("hex:01,02"));
    }

    // Only the deepest key is in the file, yet the keys above it count as existing. Paths are
    // matched by whole parts: Software\Pellam is the beginning of Software\Pellam Software as
    // text, but not a parent of the deep key.
    void keysBelowImplyTheirParents()
    {
        IsolatedSettings settings;
        writeStore("REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Pellam Software\\Kardel\\Deep]\n\n");
        QVERIFY(RegKeyExists(QStringLiteral("Software\\Pellam Software"), false));
        QVERIFY(!RegKeyExists(QStringLiteral("Software\\Pellam"), false));
        // Asked for in lower case, the key is written in the spelling the file already has for it.
        // For the key below, only the Software part is known, so it becomes SOFTWARE\New.
        QVERIFY(RegWriteInteger(QStringLiteral("software\\pellam software\\kardel"),
                                QStringLiteral("X"), 4));
        QVERIFY(RegWriteInteger(QStringLiteral("Software\\New"), QStringLiteral("Y"), 5));
        const QByteArray bytes = storeBytes();
        QVERIFY(bytes.contains("[HKEY_CURRENT_USER\\SOFTWARE\\Pellam Software\\Kardel]\n"
                               "\"X\"=dword:00000004\n"));
        QVERIFY(bytes.contains("[HKEY_CURRENT_USER\\SOFTWARE\\New]\n\"Y\"=dword:00000005\n"));
        QCOMPARE(RegReadInteger(QStringLiteral("Software\\Pellam Software\\Kardel"),
                                QStringLiteral("x"), 0),
                 4);
    }

    void readsDoNotRewrite()
    {
        IsolatedSettings settings;
        // CR LF line ends and the missing blank line at the end differ from what the store writes,
        // so any rewrite would show in the last comparison. The section's own line feed is cut off
        // so that CR LF can take its place.
        const QByteArray file = "REGEDIT4\r\n\r\n; kept by hand\r\n" + kSection.chopped(1) +
                                "\r\n\"Flash\"=dword:00000001\r\n\"Sound\"=\"ding.wav\"\r\n";
        writeStore(file);
        QCOMPARE(RegReadInteger(kKey, QStringLiteral("Flash"), 0), 1);
        QCOMPARE(RegReadString(kKey, QStringLiteral("Sound"), QString()),
                 QStringLiteral("ding.wav"));
        // Passing true creates a missing key; this one exists, so there is nothing to write.
        QVERIFY(RegKeyExists(kKey, true));
        QVERIFY(!RegKeyExists(kKey + QStringLiteral("\\Missing"), false));
        QVERIFY(RegWriteInteger(kKey, QStringLiteral("Flash"), 1)); // the same value again
        QCOMPARE(storeBytes(), file);
    }

    // A file of no bytes is taken as a store without keys, although it lacks the header whose
    // absence makes other content corrupt.
    void emptyFileIsAnEmptyStore()
    {
        IsolatedSettings settings;
        writeStore(QByteArray());
        QVERIFY(!RegKeyExists(kKey, false));
        QVERIFY(RegWriteInteger(kKey, QStringLiteral("A"), 3));
        QCOMPARE(RegReadInteger(kKey, QStringLiteral("A"), 0), 3);
        QVERIFY(setAsideFiles().isEmpty());
    }

    // Each row breaks one rule of the format, and that is enough to set the whole file aside, even
    // where the rest could be read.
    void corruptFileIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no header") << QByteArray("garbage\x01\x02 and more\n");
        QTest::newRow("other header")
            << QByteArray("Windows Registry Editor Version 5.00\n\n") + kSection;
        QTest::newRow("unquoted name") << QByteArray("REGEDIT4\n\n") + kSection + "Flash=1\n";
        // The short dword is fine by itself, as a row of handWrittenValues shows; what is wrong is
        // that no section comes before it.
        QTest::newRow("value outside a key") << QByteArray("REGEDIT4\n\n\"Flash\"=dword:1\n");
        QTest::newRow("unterminated text")
            << QByteArray("REGEDIT4\n\n") + kSection + "\"Sound\"=\"ding\n";
        QTest::newRow("text then junk")
            << QByteArray("REGEDIT4\n\n") + kSection + "\"Sound\"=\"a\" b\n";
        QTest::newRow("unclosed section")
            << QByteArray("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\n");
        QTest::newRow("missing data") << QByteArray("REGEDIT4\n\n") + kSection + "\"Flash\"=\n";
        // The backslash promises a further line, but the file ends there.
        QTest::newRow("hex wrapped at the end")
            << QByteArray("REGEDIT4\n\n") + kSection + "\"B\"=hex:01,\\";
        QTest::newRow("not UTF-8")
            << QByteArray("REGEDIT4\n\n") + kSection + "\"S\"=\"\xff\xfe\"\n";
    }
    // The first operation, though it only asks a question, moves the damaged file away under a new
    // name with its bytes unchanged, and the store goes on as empty.
    void corruptFileIsSetAside()
    {
        QFETCH(QByteArray, bytes);
        IsolatedSettings settings;
        writeStore(bytes);

        // Has to be set up before the call that warns. It also makes the warning required: the
        // test fails if no such message comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        QVERIFY(!RegKeyExists(QStringLiteral("Software"), false));
        const QStringList aside = setAsideFiles();
        QCOMPARE(aside.size(), 1);
        QFile kept(QDir(SettingsStore::folder()).filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);

        // The store works afresh, and the kept file is left alone.
        QVERIFY(RegWriteInteger(kKey, QStringLiteral("Flash"), 1));
        QCOMPARE(RegReadInteger(kKey, QStringLiteral("Flash"), 0), 1);
        QVERIFY(storeBytes().startsWith("REGEDIT4\n"));
        QCOMPARE(setAsideFiles(), aside);
    }

    void secondCorruptFileDoesNotReplaceFirst()
    {
        IsolatedSettings settings;
        // One call covers one message, and two damaged files give two warnings.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        writeStore("first");
        QCOMPARE(RegReadInteger(kKey, QStringLiteral("A"), 9), 9);
        writeStore("second");
        QCOMPARE(RegReadInteger(kKey, QStringLiteral("A"), 9), 9);
        const QStringList aside = setAsideFiles();
        QCOMPARE(aside.size(), 2);
        QSet<QByteArray> contents;
        for (const QString& name : aside) {
            QFile file(QDir(SettingsStore::folder()).filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            contents.insert(file.readAll());
        }
        // Compared as a set, since only the survival of both contents matters and not which name
        // each one got.
        QCOMPARE(contents, (QSet<QByteArray>{"first", "second"}));
    }

    // Changes that cannot be saved fail, and the user is told once in the
    // run, on standard error, with the reason.
    void unsavedChangesAreToldOnce_data()
    {
        // In the first row a plain file stands where the store's folder belongs, so the folder
        // cannot be made. In the second a fault makes a system call fail with EIO, and the reason
        // is the system's own text for that error.
        QTest::addColumn<bool>("folderIsAFile");
        QTest::addColumn<QString>("faults");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder is a file") << true << QString() << "folder cannot be made";
        QTest::newRow("file not replaced") << false << "fsync:Pellam Software=EIO"
                                           << "Input/output error";
    }

    // Runs in a child because the message is given once per run: a fresh process starts with
    // nothing told, whatever happened in this one.
    void unsavedChangesAreToldOnce()
    {
        QFETCH(bool, folderIsAFile);
        QFETCH(QString, faults);
        QFETCH(QString, reason);
        IsolatedSettings settings;
        if (folderIsAFile) {
            QFile file(SettingsStore::folder());
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kUnsavedVariable), QStringLiteral("1"));
        if (!faults.isEmpty()) {
            env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAULTS_LIBRARY));
            env.insert(QStringLiteral("PELLAM_FAULTS"), faults);
        }
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(120000));
        // An exit code of 0 means that all three changes returned false; the next check then
        // counts one message for the three.
        QCOMPARE(child.exitCode(), 0);
        const QString err = QString::fromUtf8(child.readAllStandardError());
        QCOMPARE(err.count(QStringLiteral("could not be saved")), 1);
        QVERIFY2(err.contains(reason), qPrintable(err));
    }

    void lockLeftByDeadProcessIsTakenOver()
    {
        IsolatedSettings settings;
        QProcess gone;
        gone.start(QStringLiteral("true"), {});
        QVERIFY(gone.waitForStarted());
        // Has to be read before waitForFinished, as QProcess gives 0 once the program has ended.
        // The number then belongs to a process that is gone.
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished());

        QVERIFY(QDir().mkpath(SettingsStore::folder()));
        QFile lock(SettingsStore::filePath() + QStringLiteral(".lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The layout QLockFile uses: process number, program name, host name, the last left empty
        // here. The lock can be recognised as abandoned because no process with that number is
        // running.
        lock.write(QByteArray::number(pid) + "\ntrue\n\n");
        lock.close();

        QVERIFY(RegWriteInteger(kKey, QStringLiteral("A"), 1));
        QCOMPARE(RegReadInteger(kKey, QStringLiteral("A"), 0), 1);
        QVERIFY(!lock.exists());
    }

    // A run killed in the middle of an operation leaves its lock file; the
    // next operation takes it over, and lets go of it when done.
    void lockOfKilledRunIsTakenOver()
    {
        IsolatedSettings settings;
        // QLockFile does not create folders, so without this the child could not take the lock and
        // would end before saying so.
        QVERIFY(QDir().mkpath(SettingsStore::folder()));
        QProcess holder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.configHome());
        env.insert(QString::fromLatin1(kLockHolderVariable), QStringLiteral("1"));
        holder.setProcessEnvironment(env);
        holder.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(holder.waitForStarted());
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readLine(), QByteArray("locked\n"));
        // Killing gives the child no chance to run its destructors, so the lock file stays behind;
        // this is checked below before the store is used.
        holder.kill();
        QVERIFY(holder.waitForFinished());
        const QString lockPath = SettingsStore::filePath() + QStringLiteral(".lock");
        QVERIFY(QFileInfo::exists(lockPath));

        QVERIFY(RegWriteInteger(kKey, QStringLiteral("A"), 1));
        QCOMPARE(RegReadInteger(kKey, QStringLiteral("A"), 0), 1);
        QVERIFY(!QFileInfo::exists(lockPath));
    }

    // Sections and values named twice (letter case aside) are one key and
    // one value; the later value wins and keeps the earlier one's place.
    void repeatedNamesMerge()
    {
        IsolatedSettings settings;
        writeStore("REGEDIT4\n\n" + kSection +
                   "\"Flash\"=dword:00000001\n"
                   "\"Sound\"=\"a.wav\"\n\n"
                   "[HKEY_CURRENT_USER\\Software\\Other]\n\n" +
                   kSection.toUpper() + "\"FLASH\"=dword:00000002\n\n");
        QCOMPARE(RegReadInteger(kKey, QStringLiteral("flash"), 0), 2);
        // A later line in the file brings its own spelling, so Flash becomes FLASH, while a write
        // through SOUND changes the value but keeps the stored name Sound. The repeated upper-case
        // section is gone after the rewrite.
        QVERIFY(RegWriteString(kKey, QStringLiteral("SOUND"), QStringLiteral("b.wav")));
        QCOMPARE(storeBytes(), "REGEDIT4\n\n" + kSection +
                                   "\"FLASH\"=dword:00000002\n"
                                   "\"Sound\"=\"b.wav\"\n\n"
                                   "[HKEY_CURRENT_USER\\Software\\Other]\n\n");
    }

    // Each save replaces a file that both processes change, so reading, changing and writing must
    // happen under one lock; otherwise a writer would put back a file without the other's latest
    // value.
    void concurrentWritersLoseNothing()
    {
        IsolatedSettings settings;
        const QStringList writers{QStringLiteral("First"), QStringLiteral("Second")};
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const QString& writer : writers) {
            auto process = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.configHome());
            env.insert(QString::fromLatin1(kWriterVariable), writer);
            process->setProcessEnvironment(env);
            process->setProcessChannelMode(QProcess::ForwardedChannels);
            process->start(QCoreApplication::applicationFilePath(), {});
            processes.push_back(std::move(process));
        }
        // Waiting starts only after both children have been started; waiting inside the first loop
        // would run them one after the other and test nothing.
        for (auto& process : processes) {
            QVERIFY(process->waitForFinished(240000));
            QCOMPARE(process->exitStatus(), QProcess::NormalExit);
            QCOMPARE(process->exitCode(), 0);
        }
        for (const QString& writer : writers) {
            // The defaults, an empty text and -1, never equal an expected value, so a lost one
            // cannot pass unnoticed.
            for (int i = 0; i < kValuesPerWriter; ++i) {
                const QString name = writerValueName(writer, i);
                if (i % 2)
                    QCOMPARE(RegReadString(kKey, name, QString()), name);
                else
                    QCOMPARE(RegReadInteger(kKey, name, -1), i);
            }
        }
        QVERIFY(!QFileInfo::exists(SettingsStore::filePath() + QStringLiteral(".lock")));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // These checks must stay ahead of the test run: a child that got past them would run all the
    // tests itself and start further children.
    if (qEnvironmentVariableIsSet(kWriterVariable))
        return runWriter(qEnvironmentVariable(kWriterVariable));
    if (qEnvironmentVariableIsSet(kLockHolderVariable))
        return runLockHolder();
    if (qEnvironmentVariableIsSet(kUnsavedVariable))
        return runUnsaved();
    TestSettingsStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_settingsstore.moc"
