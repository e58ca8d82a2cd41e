// What a join does to the user's other files: links and special files at the
// joined file's name, info files reached through links, bind mounts, full
// media, and info files that cannot be read.
#include "support/DisketteDrive.h"
#include "support/DiskettePrompts.h"
#include "drives/Drives.h"
#include "joiner/engine/InfoFileSelection.h"
#include "support/InjectedDrives.h"
#include "support/IsolatedSettings.h"
#include "joiner/engine/JoinFromDiskettes.h"
#include "joiner/engine/JoinFromFolder.h"
#include "host/MessageBoxes.h"
#include "support/ScriptedHost.h"
#include "support/SmallDisk.h"
#include "SplitIntoFolder.h"
#include "support/TestFiles.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pellam;
using namespace tovrin;

namespace {

// A set written by the splitter's engine into set/, an empty destination
// folder out/ and a folder elsewhere/, all on drive c:.
struct Fixture
{
    QTemporaryDir dir;
    InjectedDrives drives{{InjectedDrives::fixedC(dir.path())}};
    QByteArray bytes;
    QString setFolder;
    QString out;

    explicit Fixture(qint64 size = 3000) : bytes(testfiles::pattern(size, 7))
    {
        QDir(dir.path()).mkdir("out");
        QDir(dir.path()).mkdir("elsewhere");
        setFolder = dir.filePath("set");
        out = dir.filePath("out");
        QCOMPARE(splitIntoFolder(setFolder, "Report.doc", bytes, 1), info());
    }

    QString info() const { return setFolder + "/Report.kdl"; }
    QString elsewhere(const QString& name) const { return dir.filePath("elsewhere/" + name); }

    JoinRequest request(const QString& infoPath = QString()) const
    {
        ScriptedHost host;
        const SetSelection set = selectInfoFile(host, infoPath.isEmpty() ? info() : infoPath);
        JoinRequest r;
        r.infoPath = set.infoPath;
        r.joinedName = set.joinedName;
        r.totalSize = set.totalSize;
        r.destFolder = out;
        return r;
    }
};

Drive ramDrive(const QString& root)
{
    Drive d;
    d.letter = QLatin1Char('d');
    d.type = DriveRamDisk;
    d.root = root;
    return d;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestJoinSafety : public QObject
{
    Q_OBJECT

private slots:
    // A link at the joined file's name is replaced, the link itself; its
    // target (or, when dangling, the place it names) stays untouched.
    void linkAtTheJoinedNameIsReplaced_data()
    {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("to a file elsewhere") << false;
        QTest::newRow("dangling") << true;
    }
    void linkAtTheJoinedNameIsReplaced()
    {
        QFETCH(bool, dangling);
        IsolatedSettings settings;
        Fixture f;
        const QString target = f.elsewhere("target.doc");
        if (!dangling)
            testfiles::write(target, "keep me");
        QVERIFY(QFile::link(target, f.out + "/Report.doc"));
        ScriptedHost host;
        QCOMPARE(joinFromHardDrive(host, f.request()), Outcome::Completed);
        QVERIFY(!QFileInfo(f.out + "/Report.doc").isSymLink());
        QCOMPARE(testfiles::read(f.out + "/Report.doc"), f.bytes);
        if (dangling)
            QVERIFY(!QFileInfo::exists(target));
        else
            QCOMPARE(testfiles::read(target), QByteArray("keep me"));
    }

    // A FIFO at the joined file's name is replaced without being opened.
    void fifoAtTheJoinedNameIsReplaced()
    {
        IsolatedSettings settings;
        Fixture f;
        const QByteArray fifo = QFile::encodeName(f.out + "/Report.doc");
        QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
        const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        ScriptedHost host;
        const Outcome outcome = joinFromHardDrive(host, f.request());
        char c;
        const ssize_t leaked = ::read(reader, &c, 1);
        ::close(reader);
        QCOMPARE(outcome, Outcome::Completed);
        QVERIFY(leaked <= 0);
        QCOMPARE(testfiles::read(f.out + "/Report.doc"), f.bytes);
    }

    // An info file that is a link into another folder, joined into the
    // link's own folder where the set's segments lie: an extension that
    // names segment 0 or the info file itself is refused by identity, and
    // nothing of the set changes.
    void linkedInfoFileCannotReplaceTheSet_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::newRow("segment 000") << ".000";
        QTest::newRow("the info file") << ".kdl";
    }
    void linkedInfoFileCannotReplaceTheSet()
    {
        QFETCH(QString, ext);
        IsolatedSettings settings;
        Fixture f;
        testfiles::write(f.info(), "File Ext=" + ext.toLatin1() + "\r\nTotal Files=3\r\nTotal Size="
                                       + QByteArray::number(f.bytes.size()) + "\r\n");
        const QString folder = f.elsewhere(QString());
        for (const char* name : {"Report.000", "Report.001", "Report.002"})
            QVERIFY(QFile::copy(f.setFolder + "/" + name, folder + name));
        const QString linked = folder + "Report.kdl";
        QVERIFY(QFile::link(f.info(), linked));
        const QByteArray info = testfiles::read(f.info());
        const QByteArray segment0 = testfiles::read(folder + "Report.000");
        JoinRequest r = f.request(linked);
        QVERIFY(!r.joinedName.isEmpty());
        r.destFolder = folder;
        ScriptedHost host;
        QCOMPARE(joinFromHardDrive(host, r), Outcome::Refused);
        QCOMPARE(host.entries("error").size(), 1);
        QVERIFY(QFileInfo(linked).isSymLink());
        QCOMPARE(testfiles::read(f.info()), info);
        QCOMPARE(testfiles::read(folder + "Report.000"), segment0);
    }

    // A destination that is a bind mount of the set's folder: joining with
    // the extension ".000" would replace segment 0; refused.
    void bindMountOfTheSetFolderIsRefused()
    {
        if (::geteuid() != 0)
            QSKIP("bind mounts need root");
        IsolatedSettings settings;
        Fixture f;
        testfiles::write(f.info(), "File Ext=.000\r\nTotal Files=3\r\nTotal Size="
                                       + QByteArray::number(f.bytes.size()) + "\r\n");
        QProcess mount;
        mount.start("mount", {"--bind", f.setFolder, f.out});
        if (!mount.waitForFinished(10000) || mount.exitCode() != 0)
            QSKIP("a bind mount cannot be made here");
        const QByteArray segment0 = testfiles::read(f.setFolder + "/Report.000");
        JoinRequest r = f.request();
        ScriptedHost host;
        const Outcome outcome = joinFromHardDrive(host, r);
        QProcess::execute("umount", {f.out});
        QCOMPARE(outcome, Outcome::Refused);
        QCOMPARE(testfiles::read(f.setFolder + "/Report.000"), segment0);
    }

    // An extension holding a backslash is no valid info file.
    void backslashInTheExtensionIsRefused_data()
    {
        QTest::addColumn<QByteArray>("ext");
        QTest::newRow("climbing out") << QByteArray("\\..\\..\\escaped");
        QTest::newRow("one backslash") << QByteArray(".doc\\x");
    }
    void backslashInTheExtensionIsRefused()
    {
        QFETCH(QByteArray, ext);
        QTemporaryDir dir;
        const QString info = dir.filePath("set.kdl");
        testfiles::write(info, "File Ext=" + ext + "\r\nTotal Files=1\r\nTotal Size=3\r\n");
        ScriptedHost host;
        QVERIFY(!selectInfoFile(host, info).valid);
        QCOMPARE(host.entries("error"), QStringList("error: " + notAnInfoFileMessage()));
    }

    // An info file that exists but cannot be read says so and why; a FIFO
    // under the name is not waited on.
    void unreadableInfoFileSaysWhy()
    {
        QTemporaryDir dir;
        const QString info = dir.filePath("set.kdl");
        QCOMPARE(::mkfifo(QFile::encodeName(info).constData(), 0644), 0);
        ScriptedHost host;
        QVERIFY(!selectInfoFile(host, info).valid);
        QCOMPARE(host.entries("error"),
                 QStringList("error: " + unreadableInfoFileMessage(info, "Not a regular file")));
        QCOMPARE(host.busy(), 0);

        // A missing file keeps the message of a file that is no info file.
        host.clear();
        QVERIFY(!selectInfoFile(host, dir.filePath("gone.kdl")).valid);
        QCOMPARE(host.entries("error"), QStringList("error: " + notAnInfoFileMessage()));
    }

    // A joined file that does not fit the destination fails the join, and
    // nothing of it is left; from a folder and from diskettes.
    void fullDestinationFails()
    {
        SmallDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP("a size-limited tmpfs cannot be mounted here");
        IsolatedSettings settings;
        Fixture f(100 * 1024);
        JoinRequest r = f.request();
        r.destFolder = disk.path();
        Drives::inject(QList<Drive>{InjectedDrives::fixedC(f.dir.path()), ramDrive(disk.path())});
        Drives::injectFreeBytes([](const Drive&) { return qint64(1) << 40; }); // let it start
        ScriptedHost host;
        QCOMPARE(joinFromHardDrive(host, r), Outcome::Failed);
        QCOMPARE(host.entries("error").size(), 1);
        QVERIFY(host.entries("error").first().startsWith("error: Error writing to destination"));
        QCOMPARE(filesIn(disk.path()), QStringList());
    }

    void fullDestinationFailsFromDiskettes()
    {
        SmallDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP("a size-limited tmpfs cannot be mounted here");
        IsolatedSettings settings;
        QTemporaryDir dir;
        DisketteDrive drive(512 * 1024, QList<Drive>{InjectedDrives::fixedC(dir.path()),
                                                     ramDrive(disk.path())});
        const QByteArray bytes = testfiles::pattern(100 * 1024, 3);
        QVERIFY(drive.write(1, "Report.000", bytes));
        QVERIFY(drive.write(1, "Report.kdl", "File Ext=.doc\r\nTotal Files=1\r\nTotal Size=102400\r\n"));
        drive.insert(1);
        ScriptedHost select;
        const SetSelection set = selectInfoFile(select, drive.root() + "/Report.kdl");
        QVERIFY(set.valid);
        JoinRequest r;
        r.infoPath = set.infoPath;
        r.joinedName = set.joinedName;
        r.totalSize = set.totalSize;
        r.destFolder = disk.path();
        r.disketteDrive = QStringLiteral("a:");
        Drives::injectFreeBytes([](const Drive&) { return qint64(1) << 40; });
        ScriptedHost host;
        host.answer({IDOK, IDOK});
        diskettes::insertWhatIsAsked(host, drive);
        QCOMPARE(joinFromDiskettes(host, r), Outcome::Failed);
        QCOMPARE(host.entries("error").size(), 1);
        QCOMPARE(filesIn(disk.path()), QStringList());
    }

    // The free-space rule reads the volume the destination leads to.
    void freeSpaceOfTheResolvedDestination()
    {
        SmallDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP("a size-limited tmpfs cannot be mounted here");
        IsolatedSettings settings;
        Fixture f(100 * 1024);
        Drives::inject(QList<Drive>{InjectedDrives::fixedC(f.dir.path()), ramDrive(disk.path())});
        const QString link = f.dir.filePath("small");
        QVERIFY(QFile::link(disk.path(), link));
        JoinRequest r = f.request();
        r.destFolder = link;
        ScriptedHost host;
        QCOMPARE(joinFromHardDrive(host, r), Outcome::Refused);
        QCOMPARE(host.entries("error"),
                 QStringList("error: Insufficient space on drive d: to join file.\n\nJoin aborted."));
        QCOMPARE(filesIn(disk.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestJoinSafety)
#include "test_join_safety.moc"
