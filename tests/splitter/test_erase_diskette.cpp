/*
 * Exercises the erasing of a target diskette on real temporary folders, links and mounts. The
 * first tests call eraseBelow() directly and compare what is left below the root; the later ones
 * go through EraseDiskette() with an injected drive table and a scripted host, and also check the
 * status lines and the refusal text. Tests that need a mount skip themselves where mounting is not
 * possible. Mounts are declared after the temporary folders they sit in, so that they are taken
 * down before those folders are removed.
 */
#include "drives/Drives.h"
#include "splitter/engine/EraseDiskette.h"
#include "support/ScriptedHost.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"

#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace pellam;
using namespace kardel;

namespace {

// A file system mounted on a folder for as long as the object lives.
struct Mount
{
    // Kept for the destructor, which unmounts by this folder and not by the source.
    QString point;
    // True only after mount has ended normally with exit code 0. Tests must look at it before
    // relying on the mount, and the destructor unmounts nothing without it.
    bool ok = false;

    Mount(const QStringList& arguments, const QString& at) : point(at)
    {
        // Only root may mount here, so other users leave with ok still false and the test skips
        // instead of failing.
        if (::geteuid() != 0)
            return;
        QProcess p;
        p.start(QStringLiteral("mount"), arguments + QStringList{at});
        // A mount that cannot be started or takes over ten seconds makes waitForFinished() return
        // false, so the exit code is read only once there is one.
        ok =
            p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    ~Mount()
    {
        // Without this check a failed mount would lead to an umount of a folder that this object
        // never mounted.
        if (!ok)
            return;
        QProcess p;
        p.start(QStringLiteral("umount"), {point});
        p.waitForFinished(10000);
    }
};

// Lists relative paths, so that a result can be compared with a plain list: "/tmp/x/A/f.txt" below
// "/tmp/x" becomes "A/f.txt".
QStringList everythingBelow(const QString& root)
{
    QStringList out;
    // Hidden and System bring in dot files, pipes and dangling links, which would otherwise be
    // left behind unnoticed. Links are listed but not entered, since FollowSymlinks is not set.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next().mid(root.size() + 1);
    // The iterator promises no order; sorting makes two lists comparable. Upper case sorts before
    // lower case, so "A/f.txt" comes before "g.txt".
    out.sort();
    return out;
}

} // namespace

class TestEraseDiskette : public QObject
{
    Q_OBJECT

private slots:
    void nestedFoldersAllGone()
    {
        QTemporaryDir disk;
        const QString root = disk.path();
        QVERIFY(QDir(root).mkpath("A/B/C"));
        QVERIFY(QDir(root).mkpath("D"));
        QVERIFY(testfiles::write(root + "/top.bin", "1"));
        QVERIFY(testfiles::write(root + "/A/a.txt", "2"));
        QVERIFY(testfiles::write(root + "/A/B/.hidden", "3"));
        QVERIFY(testfiles::write(root + "/A/B/C/readonly.txt", "4"));
        QVERIFY(testfiles::write(root + "/D/d.txt", "5"));
        QVERIFY(::chmod(QFile::encodeName(root + "/A/B/C/readonly.txt").constData(), 0444) == 0);
        // A pipe has to be removed without being opened, as opening one for reading waits for a
        // writer.
        QVERIFY(::mkfifo(QFile::encodeName(root + "/A/B/C/pipe").constData(), 0600) == 0);
        // Comes after everything in B has been made: without write permission on B an ordinary
        // user could neither add nor delete entries there, which is the hurdle the erasing has to
        // take.
        QVERIFY(::chmod(QFile::encodeName(root + "/A/B").constData(), 0555) == 0); // read-only

        QStringList removed;
        // The callback is told of folders only, with full paths; cutting off the root leaves
        // "/A/B/C". The four calls are for A, B, C and D, none for the files or the root itself.
        eraseBelow(root, QString(),
                   [&](const QString& folder) { removed << folder.mid(root.size()); });

        QVERIFY(QFileInfo(root).isDir());
        QCOMPARE(everythingBelow(root), QStringList());
        QCOMPARE(removed.size(), 4);
        // C before B before A: every folder after the folders beneath it.
        QVERIFY(removed.indexOf("/A/B/C") < removed.indexOf("/A/B"));
        // D is on its own branch, so its place relative to A is left open.
        QVERIFY(removed.indexOf("/A/B") < removed.indexOf("/A"));
        QVERIFY(removed.contains("/D"));
    }

    // A stop asked for while erasing (the terminal's interrupt) ends it where
    // it is: what was not reached yet stays.
    void stopEndsTheErasing()
    {
        QTemporaryDir disk;
        const QString root = disk.path();
        for (const char* folder : {"A", "B", "C", "D"})
            QVERIFY(QDir(root).mkpath(QString::fromLatin1(folder)));
        QStringList removed;
        // The stop condition turns true as soon as one folder has been reported. Of four empty
        // folders one is gone and three remain, whichever was taken first.
        eraseBelow(
            root, QString(), [&](const QString& folder) { removed << folder; },
            [&] { return !removed.isEmpty(); });
        QCOMPARE(removed.size(), 1);
        QCOMPARE(everythingBelow(root).size(), 3);
    }

    void linksAreDeletedAsLinks()
    {
        QTemporaryDir outside;
        QVERIFY(QDir(outside.path()).mkpath("sub"));
        QVERIFY(testfiles::write(outside.filePath("keep.txt"), "keep"));
        QVERIFY(testfiles::write(outside.filePath("sub/deep.txt"), "deep"));
        // Taken before the erasing, so that anything lost through a followed link shows up as a
        // difference.
        const QStringList before = everythingBelow(outside.path());

        QTemporaryDir disk;
        const QString root = disk.path();
        QVERIFY(QDir(root).mkpath("A"));
        QVERIFY(QFile::link(outside.path(), root + "/folder-link"));
        QVERIFY(QFile::link(outside.filePath("keep.txt"), root + "/file-link"));
        QVERIFY(QFile::link(outside.filePath("sub"), root + "/A/nested-link"));
        // This link leads from A back to the root, so following it would go round in circles.
        QVERIFY(QFile::link("..", root + "/A/up"));
        // The target does not exist, so a check that looks through the link would find nothing to
        // delete.
        QVERIFY(QFile::link(root + "/nowhere", root + "/dangling"));

        eraseBelow(root);

        QCOMPARE(everythingBelow(root), QStringList());
        QCOMPARE(everythingBelow(outside.path()), before);
        QCOMPARE(testfiles::read(outside.filePath("keep.txt")), QByteArray("keep"));
        QCOMPARE(testfiles::read(outside.filePath("sub/deep.txt")), QByteArray("deep"));
    }

    void mountBelowTheRootIsNotEntered_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("tmpfs") << "tmpfs";
        // Both folders come from QTemporaryDir and share a file system, so a bound folder has the
        // same device number as its surroundings. Comparing device numbers alone would catch the
        // tmpfs row but not this one.
        QTest::newRow("folder bound from the same file system") << "bind";
    }
    void mountBelowTheRootIsNotEntered()
    {
        QFETCH(QString, kind);
        QTemporaryDir outside;
        QVERIFY(testfiles::write(outside.filePath("outside.txt"), "outside"));
        QTemporaryDir disk;
        const QString root = disk.path();
        QVERIFY(QDir(root).mkpath("A/mounted"));
        QVERIFY(testfiles::write(root + "/A/file.txt", "x"));
        const QStringList arguments = kind == "tmpfs"
                                          ? QStringList{"-t", "tmpfs", "-o", "size=65536", "tmpfs"}
                                          : QStringList{"--bind", outside.path()};
        Mount mount(arguments, root + "/A/mounted");
        if (!mount.ok)
            QSKIP("mounting is not allowed here");
        // Written only after mounting, as it must lie on the tmpfs and not in the folder beneath
        // it. In the bind row the file is already there through the bound folder.
        if (kind == "tmpfs")
            QVERIFY(testfiles::write(root + "/A/mounted/outside.txt", "outside"));

        eraseBelow(root);

        // A/file.txt is gone, while A has to stay because the mount point is still inside it.
        QCOMPARE(everythingBelow(root), QStringList({"A", "A/mounted", "A/mounted/outside.txt"}));
        QCOMPARE(testfiles::read(root + "/A/mounted/outside.txt"), QByteArray("outside"));
    }

    void keptFileStays()
    {
        QTemporaryDir disk;
        const QString root = disk.path();
        QVERIFY(QDir(root).mkpath("sets/old"));
        QVERIFY(testfiles::write(root + "/sets/movie.mkv", "source"));
        QVERIFY(testfiles::write(root + "/sets/other.txt", "x"));
        QVERIFY(testfiles::write(root + "/sets/old/x.000", "x"));
        // The second argument names a file to spare by its full path. Its folder "sets" stays with
        // it, but the neighbouring file and the folder "old" go.
        eraseBelow(root, root + "/sets/movie.mkv");
        QCOMPARE(everythingBelow(root), QStringList({"sets", "sets/movie.mkv"}));
    }

    void statusTextsAndDrive_data()
    {
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("the drive's diskette") << QChar('a') << QStringList();
        QTest::newRow("upper-case letter") << QChar('A') << QStringList();
        // A letter without a drive erases nothing, yet returns no refusal and gives the same two
        // status lines.
        QTest::newRow("no such drive") << QChar('b') << QStringList({"A", "A/f.txt", "g.txt"});
    }
    void statusTextsAndDrive()
    {
        QFETCH(QChar, letter);
        QFETCH(QStringList, left);
        // The diskette is a volume of its own mounted on the drive's folder.
        SmallDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP("a tmpfs cannot be mounted here (needs root): no diskette to erase");
        QVERIFY(QDir(disk.path()).mkpath("A"));
        QVERIFY(testfiles::write(disk.path() + "/A/f.txt", "x"));
        QVERIFY(testfiles::write(disk.path() + "/g.txt", "x"));
        Drive a;
        a.letter = QLatin1Char('a');
        a.type = DriveRemovable;
        a.root = disk.path();
        a.needsMount = true;
        Drives::inject(QList<Drive>{a});
        ScriptedHost host;
        const QString refused = EraseDiskette(host, letter);
        // Put back before the first comparison, because a failing QCOMPARE returns at once and
        // would leave the injected drive to the tests after it.
        Drives::inject(std::nullopt);
        QCOMPARE(refused, QString());
        QCOMPARE(host.log(), QStringList({"status: Erasing target diskette...",
                                          "status: Splitting file to floppy diskettte..."}));
        QCOMPARE(everythingBelow(disk.path()), left);
    }

    // Only a removable drive whose folder is a volume of its own is erased.
    // Anything else is refused, with the drive, its folder and the reason,
    // and everything below the folder stays.
    void plainFoldersAreRefused_data()
    {
        QTest::addColumn<int>("type");
        // What the drive's folder is: "plain", "tmpfs" (a volume mounted on
        // it), "bound from the system disk", "bound from another disk".
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("RAM drive") << int(DriveRamDisk) << "plain" << "it is a RAM drive";
        QTest::newRow("network drive") << int(DriveRemote) << "plain" << "it is a network drive";
        QTest::newRow("fixed drive") << int(DriveFixed) << "plain" << "it is a fixed drive";
        // The type is judged before the folder: even a volume of its own does not make a RAM drive
        // erasable.
        QTest::newRow("RAM drive on a volume of its own")
            << int(DriveRamDisk) << "tmpfs" << "it is a RAM drive";
        QTest::newRow("removable folder, nothing mounted")
            << int(DriveRemovable) << "plain" << "no disk of its own is mounted on that folder";
        QTest::newRow("removable folder, a folder of the system disk bound on it")
            << int(DriveRemovable) << "bound from the system disk"
            << "that folder is on the system's own disk";
        QTest::newRow("removable folder, a folder of another disk bound on it")
            << int(DriveRemovable) << "bound from another disk"
            << "only a folder of another disk is mounted on that folder";
    }
    void plainFoldersAreRefused()
    {
        QFETCH(int, type);
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString root = dir.filePath("drive");
        QVERIFY(QDir().mkpath(root));
        // Declared before the mount so that it is destroyed after it: the bind has to be released
        // before the volume behind it goes away.
        std::unique_ptr<SmallDisk> volume;
        std::unique_ptr<Mount> mount;
        if (folder == "tmpfs") {
            volume = std::make_unique<SmallDisk>(64 * 1024);
            mount = std::make_unique<Mount>(QStringList{"--bind", volume->path()}, root);
        } else if (folder == "bound from the system disk") {
            struct stat here;
            struct stat system;
            QVERIFY(::stat(QFile::encodeName(dir.path()).constData(), &here) == 0);
            QVERIFY(::stat("/", &system) == 0);
            // The row needs a folder on the same device as "/". Where the temporary folder is a
            // tmpfs of its own, the expected reason could not come up.
            if (here.st_dev != system.st_dev)
                QSKIP("the temporary folder is not on the system's disk here");
            QVERIFY(QDir().mkpath(dir.filePath("elsewhere")));
            mount = std::make_unique<Mount>(QStringList{"--bind", dir.filePath("elsewhere")}, root);
        } else if (folder == "bound from another disk") {
            volume = std::make_unique<SmallDisk>(64 * 1024);
            QVERIFY(QDir().mkpath(volume->path() + "/sub"));
            // Binds a subfolder and not the whole volume, so the drive's folder is a mount point
            // but shows only part of that disk.
            mount = std::make_unique<Mount>(QStringList{"--bind", volume->path() + "/sub"}, root);
        }
        if (mount && !mount->ok)
            QSKIP("mounting is not allowed here");
        // The files are made after mounting, so they lie on whatever the drive's folder now shows
        // and would be hit by a wrong erase.
        QVERIFY(QDir(root).mkpath("A"));
        QVERIFY(testfiles::write(root + "/A/f.txt", "x"));
        QVERIFY(testfiles::write(root + "/g.txt", "x"));
        const QStringList before = everythingBelow(root);
        Drive r;
        r.letter = QLatin1Char('r');
        r.type = type;
        r.root = root;
        Drives::inject(QList<Drive>{r});
        ScriptedHost host;
        const QString refused = EraseDiskette(host, 'r');
        Drives::inject(std::nullopt);
        QCOMPARE(refused, "Drive R: (" + root + ") is not a removable disk: " + reason +
                              ".\n\nNothing was erased.");
        // The refusal comes before any status line is given.
        QCOMPARE(host.log(), QStringList());
        QCOMPARE(everythingBelow(root), before);
        // eraseRefusal() gives the same text for the drive on its own, without the injected table
        // or a host.
        QCOMPARE(eraseRefusal(r), refused);
    }
};

QTEST_GUILESS_MAIN(TestEraseDiskette)
#include "test_erase_diskette.moc"
