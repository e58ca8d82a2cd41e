/*
 * Exercises the file output and input helpers on real files, with a new temporary folder for each
 * test. An OutputFile goes through open(), write(), optionally endSegment(), then finish() and
 * commit(), while discard() and withdraw() take back what was written. The tests judge the result
 * from outside, by reading the names again and listing the folder. Calls that can fail fill an
 * Error, which the tests check where a failure is expected. BackgroundSync, openForReading() and
 * FileIdentity are tested directly.
 */
#include "fileio/BackgroundSync.h"
#include "fileio/FileIdentity.h"
#include "fileio/FileIo.h"
#include "fileio/OutputFile.h"
#include "support/TestFiles.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pellam;

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestOutputFile : public QObject
{
    Q_OBJECT

private slots:
    void appearsOnlyWhenCommitted_data()
    {
        QTest::addColumn<FlushPolicy>("policy");
        QTest::newRow("each block") << FlushPolicy::Block;
        QTest::newRow("each segment, in the background") << FlushPolicy::Segment;
    }

    // Until commit() the old content must stay readable under the name, even after finish() has
    // closed the new file. The three one-byte segments must join up in order as "new".
    void appearsOnlyWhenCommitted()
    {
        QFETCH(FlushPolicy, policy);
        QTemporaryDir dir;
        const QString path = dir.filePath("out.bin");
        testfiles::write(path, "older");
        OutputFile file(path, policy);
        Error error;
        QVERIFY(file.open(&error));
        QVERIFY(file.writtenPath() != path);
        // The same folder means the same file system, where a rename can replace the final name in
        // one step.
        QCOMPARE(QFileInfo(file.writtenPath()).path(), dir.path());
        // Segment ends while the earlier ones may still be on their way.
        for (const char* part : {"n", "e", "w"}) {
            QVERIFY(file.write(part, 1, &error));
            QVERIFY(file.endSegment(&error));
        }
        QVERIFY(file.finish(&error));
        QCOMPARE(testfiles::read(path), QByteArray("older"));
        QVERIFY(file.commit(&error));
        QCOMPARE(testfiles::read(path), QByteArray("new"));
        // Hidden entries are listed too, so a leftover temporary file shows up even if its name
        // starts with a dot.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList("out.bin"));
    }

    // Two descriptors are queued, one of them invalid. The failure of the first must stay with its
    // own ticket and not spoil the second.
    void backgroundSyncReportsEachTicketsOwnOutcome()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("synced.bin");
        testfiles::write(path, "data");
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(fd >= 0);
        BackgroundSync& worker = BackgroundSync::shared();
        // -1 is never an open descriptor, so syncing it has to fail.
        const quint64 bad = worker.push(-1);
        // Ownership passes to the worker here, so the test must not close fd itself.
        const quint64 good = worker.push(fd);
        Error error;
        // Waiting for the later ticket first shows that an outcome is kept until it is asked for.
        // Once the later one is done, the earlier one must count as started.
        QVERIFY(worker.wait(good, &error));
        QVERIFY(worker.started(bad));
        QVERIFY(!worker.wait(bad, &error));
        QVERIFY(error.failed());
        // The worker closed the file it was given.
        QCOMPARE(::fcntl(fd, F_GETFD), -1);
    }

    // The mode travels as an int and is cast back in the test, so this file needs no metatype
    // declaration for it.
    void replacesALinkNotItsTarget_data()
    {
        QTest::addColumn<int>("replace");
        QTest::newRow("when complete") << int(OutputFile::Replace::WhenComplete);
        QTest::newRow("at once") << int(OutputFile::Replace::AtOnce);
    }
    // Writing through the symbolic link would overwrite the target. In both modes the link itself
    // must give way to a regular file, and the target must keep its text.
    void replacesALinkNotItsTarget()
    {
        QFETCH(int, replace);
        QTemporaryDir dir;
        const QString target = dir.filePath("target");
        const QString path = dir.filePath("out.bin");
        testfiles::write(target, "target");
        QVERIFY(QFile::link(target, path));
        OutputFile file(path, FlushPolicy::Block, OutputFile::Replace(replace));
        Error error;
        QVERIFY(file.open(&error));
        QVERIFY(file.write("new", 3, &error));
        QVERIFY(file.commit(&error));
        QCOMPARE(testfiles::read(target), QByteArray("target"));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(testfiles::read(path), QByteArray("new"));
    }

    void discardRemovesOnlyItsOwnFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.bin");
        Error error;
        {
            OutputFile file(path, FlushPolicy::Segment);
            QVERIFY(file.open(&error));
            QVERIFY(file.write("abc", 3, &error));
            QVERIFY(file.endSegment(&error));
        } // not committed: gone
        // The destructor alone had to remove the file, since neither commit() nor discard() was
        // called.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        // Committed, then the name taken by another file: discard leaves it.
        OutputFile file(path);
        QVERIFY(file.open(&error));
        QVERIFY(file.commit(&error));
        // The inode number of a deleted file can be given to the next new file, which would then
        // look like the one committed. Moving the file instead rules that out.
        QVERIFY(QFile::rename(path, path + ".moved")); // keeps its inode taken
        testfiles::write(path, "someone else's");
        file.discard();
        QCOMPARE(testfiles::read(path), QByteArray("someone else's"));
    }

    // withdraw() removes what this object wrote, committed or not, but
    // only while its name still holds that file: a file put under the name
    // since (another inode) is someone else's and stays.
    void withdrawRemovesOnlyItsOwnFile_data()
    {
        QTest::addColumn<int>("replace");
        QTest::addColumn<bool>("commit");
        QTest::addColumn<bool>("replaced"); // another file under the name before withdraw()
        QTest::newRow("temporary name, its own")
            << int(OutputFile::Replace::WhenComplete) << false << false;
        QTest::newRow("temporary name, replaced")
            << int(OutputFile::Replace::WhenComplete) << false << true;
        QTest::newRow("committed, its own")
            << int(OutputFile::Replace::WhenComplete) << true << false;
        QTest::newRow("committed, replaced")
            << int(OutputFile::Replace::WhenComplete) << true << true;
        QTest::newRow("at once, its own") << int(OutputFile::Replace::AtOnce) << false << false;
        QTest::newRow("at once, replaced") << int(OutputFile::Replace::AtOnce) << false << true;
        QTest::newRow("at once, committed, replaced")
            << int(OutputFile::Replace::AtOnce) << true << true;
    }
    void withdrawRemovesOnlyItsOwnFile()
    {
        QFETCH(int, replace);
        QFETCH(bool, commit);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        const QString path = dir.filePath("out.bin");
        OutputFile file(path, FlushPolicy::Block, OutputFile::Replace(replace));
        Error error;
        QVERIFY(file.open(&error));
        QVERIFY(file.write("mine", 4, &error));
        if (commit)
            QVERIFY(file.commit(&error));
        else
            QVERIFY(file.finish(&error));
        // Asked for only now because the answer depends on the step before: with WhenComplete it
        // is the temporary name after finish() and the final name after commit().
        const QString written = file.writtenPath();
        QVERIFY(QFileInfo(written).isFile());
        if (replaced) {
            // The file written moves away (its inode stays taken) and another
            // one takes its name.
            QVERIFY(QFile::rename(written, dir.filePath("moved.bin")));
            QVERIFY(testfiles::write(written, "someone else's"));
            // Checks the setup: with an equal identity, withdraw() would be right to remove the
            // new file.
            QVERIFY(FileIdentity::ofEntry(written) != file.identity());
        }
        file.withdraw();
        if (replaced) {
            QCOMPARE(testfiles::read(written), QByteArray("someone else's"));
            // The moved file stays as well, as withdraw() goes by the name and does not search for
            // its file elsewhere.
            QCOMPARE(testfiles::read(dir.filePath("moved.bin")), QByteArray("mine"));
        } else {
            QVERIFY(!QFileInfo::exists(written));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
    }

    // With AtOnce the folder is in the way at open(). With WhenComplete the temporary file can
    // still be opened and written, and the clash shows only at commit().
    void aFolderAtTheNameIsAnError()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("out.bin");
        OutputFile atOnce(dir.filePath("out.bin"), FlushPolicy::Block, OutputFile::Replace::AtOnce);
        Error error;
        QVERIFY(!atOnce.open(&error));
        QVERIFY(error.failed());
        OutputFile later(dir.filePath("out.bin"));
        QVERIFY(later.open(&error));
        QVERIFY(!later.commit(&error));
        later.discard();
        // QDir::Files leaves out the folder out.bin, so an empty list means that discard() removed
        // the temporary file after the failed commit.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void writeFailureIsReported()
    {
        QTemporaryDir dir;
        OutputFile file(dir.filePath("out.bin"));
        Error error;
        QVERIFY(file.open(&error));
        QVERIFY(file.finish(&error));
        QVERIFY(!file.write("x", 1, &error)); // closed
        QVERIFY(error.failed());
    }

    void readsOnlyRegularFiles()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath("pipe");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        QFile file;
        Error error;
        // A plain blocking open of a pipe for reading waits until a writer comes, which would hang
        // this test.
        QVERIFY(!openForReading(file, fifo, &error)); // returns at once, no writer needed
        QCOMPARE(error.text, QStringLiteral("Not a regular file"));
        QCOMPARE(error.kind, Error::Kind::NotRegular);
        // This device never reaches an end, so reading all of it would not return.
        QVERIFY(!openForReading(file, "/dev/zero", &error));
        QCOMPARE(error.kind, Error::Kind::NotRegular);
        QVERIFY(!openForReading(file, dir.path(), &error));
        QCOMPARE(error.kind, Error::Kind::NotRegular);
        QVERIFY(!openForReading(file, dir.filePath("missing"), &error));
        QCOMPARE(error.kind, Error::Kind::NotFound);
        testfiles::write(dir.filePath("plain"), "plain");
        // The same QFile and Error are used again after four failures, so a refused open must
        // leave the QFile fit for another try.
        QVERIFY(openForReading(file, dir.filePath("plain"), &error));
        QCOMPARE(file.readAll(), QByteArray("plain"));
    }

    // of() follows a symbolic link to the file, while ofEntry() identifies the entry itself. A
    // hard link is another name for the same inode, so it equals the original either way.
    void identityFollowsLinks()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a");
        testfiles::write(a, "a");
        QVERIFY(QFile::link(a, dir.filePath("sym")));
        QCOMPARE(::link(QFile::encodeName(a).constData(),
                        QFile::encodeName(dir.filePath("hard")).constData()),
                 0);
        const FileIdentity id = FileIdentity::of(a);
        QVERIFY(id.valid);
        QCOMPARE(FileIdentity::of(dir.filePath("sym")), id);
        QVERIFY(FileIdentity::ofEntry(dir.filePath("sym")) != id);
        QCOMPARE(FileIdentity::ofEntry(dir.filePath("hard")), id);
        QVERIFY(entryReaches(dir.filePath("sym"), id));
        // Two missing files must not pass for the same file merely because neither has an
        // identity.
        QVERIFY(FileIdentity::of(dir.filePath("missing")) !=
                FileIdentity::of(dir.filePath("gone")));
    }
};

// Starts without a GUI application, so no display is needed. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestOutputFile)
#include "test_outputfile.moc"
