/*
 * Checks how a table of lettered drives is made from Linux mounts and a map file.
 * Drives::tableFrom gets both as text, so its tests need no real volume; byLetter, ofPath and
 * freeBytes work on an injected mount table or drive list, or on the machine's own. Letters given
 * by the map come first, then volumes that stay, then media that come and go. Further tests ask
 * whether a drive holds a medium, which drive a path belongs to and how much room is free.
 * Injected state is shared by the process, so cleanup() resets it after each test.
 */
#include "drives/Drives.h"

#include "support/InjectedDrives.h"
#include "support/IsolatedSettings.h"

#include <QtTest>

using namespace pellam;

namespace {

// The volume holding "/", on a device that no machine has.
const QByteArray kRootLine = "27 1 259:99 / / rw,relatime - ext4 /dev/pellam-test-root rw\n";

// "c 3 /" for each drive: letter, type, root.
QStringList describe(const QList<Drive>& drives)
{
    // The type is shown as its number: 2 removable, 3 fixed, 4 network, 5 CD-ROM, 6 RAM disk. A
    // slot without a medium has an empty root, so its text ends in a blank, as in "a 2 ".
    QStringList out;
    for (const Drive& d : drives)
        out << QStringLiteral("%1 %2 %3").arg(d.letter).arg(d.type).arg(d.root);
    return out;
}

// Takes the letter as given, without changing its case, so that a test can pass 'E' on purpose. A
// capacity of -1 sets no limit, while 0 is a real one, a drive without room. Other fields keep
// their defaults, and a test that needs needsMount sets it afterwards.
Drive makeDrive(char letter, int type, const QString& root, const QString& label = QString(),
                qint64 capacity = -1)
{
    Drive d;
    d.letter = QLatin1Char(letter);
    d.type = type;
    d.root = root;
    d.label = label;
    d.capacity = capacity;
    return d;
}

// Creates missing parent folders and replaces an existing file. A failed QVERIFY is recorded and
// leaves this helper, not the calling test, which goes on; the function returns void because
// QVERIFY contains a plain return.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Some tests look at the real machine. They count on /etc lying on the same device as / and on
// /proc being a mount of its own, as on a usual Linux system.
class TestDrives : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, failed ones included. Without
    // it an injected table would still hold in the next test. std::nullopt gives back the real
    // table, whereas an empty list would stand for a machine without drives.
    void cleanup()
    {
        Drives::inject(std::nullopt);
        Drives::injectFreeBytes({});
        Drives::injectMountTable(std::nullopt);
    }

    // --- Entry texts -------------------------------------------------------

    void entryText_data()
    {
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("entry");
        // Labels of fixed, CD-ROM and RAM disk drives go in brackets, those of network drives
        // stand bare, and the whole entry is in lower case.
        QTest::newRow("fixed") << QChar('c') << int(DriveFixed) << "Data Disk"
                               << "c: [data disk]";
        QTest::newRow("cd-rom") << QChar('d') << int(DriveCdRom) << "WIN95_CD"
                                << "d: [win95_cd]";
        QTest::newRow("ram disk") << QChar('r') << int(DriveRamDisk) << "tmp"
                                  << "r: [tmp]";
        QTest::newRow("network") << QChar('e') << int(DriveRemote) << "//Host/Share"
                                 << "e: //host/share";
        QTest::newRow("nfs") << QChar('f') << int(DriveRemote) << "Server:/Export"
                             << "f: server:/export";
        // The label is given here and must still not appear.
        QTest::newRow("removable has no label") << QChar('a') << int(DriveRemovable) << "FLOPPY"
                                                << "a:";
        QTest::newRow("upper-case letter") << QChar('C') << int(DriveFixed) << "x"
                                           << "c: [x]";
    }
    void entryText()
    {
        QFETCH(QChar, letter);
        QFETCH(int, type);
        QFETCH(QString, label);
        QFETCH(QString, entry);
        // makeDrive takes a char, so a placeholder letter goes in first and the row's QChar
        // replaces it.
        Drive d = makeDrive('x', type, QStringLiteral("/"), label);
        d.letter = letter;
        QCOMPARE(d.entryText(), entry);
        QCOMPARE(d.letterText(), QString(letter.toLower()) + ':');
    }

    // --- Volumes from the mount list ----------------------------------------

    void volumeKinds_data()
    {
        // Each line has the layout of /proc/self/mountinfo: mount id, parent id, device numbers,
        // the root inside the file system, mount point and options, then after a lone dash the
        // type, the source and more options.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("root"); // empty: the volume is not shown
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("label"); // empty: not checked
        // Shown.
        QTest::newRow("nfs") << QByteArray("45 27 0:45 / /mnt/nfs rw - nfs4 server:/export rw")
                             << "/mnt/nfs" << int(DriveRemote) << "server:/export";
        // The kernel writes a blank in a path as a backslash and the octal number 040, since
        // blanks part the fields. The root has to come out with a real blank.
        QTest::newRow("cifs, blank in mount point")
            << QByteArray("46 27 0:46 / /mnt/my\\040share rw - cifs //host/share rw")
            << "/mnt/my share" << int(DriveRemote) << "//host/share";
        QTest::newRow("sshfs") << QByteArray(
                                      "52 27 0:52 / /srv/remote rw - fuse.sshfs me@host:/home rw")
                               << "/srv/remote" << int(DriveRemote) << "me@host:/home";
        QTest::newRow("smb3") << QByteArray("53 27 0:53 / /srv/smb rw - smb3 //nas/data rw")
                              << "/srv/smb" << int(DriveRemote) << "//nas/data";
        QTest::newRow("iso9660") << QByteArray(
                                        "44 27 11:99 / /mnt/cdrom ro - iso9660 /dev/pellam-cd ro")
                                 << "/mnt/cdrom" << int(DriveCdRom) << "cdrom";
        QTest::newRow("udf") << QByteArray("44 27 11:99 / /mnt/dvd ro - udf /dev/pellam-dvd ro")
                             << "/mnt/dvd" << int(DriveCdRom) << "";
        QTest::newRow("tmpfs") << QByteArray("42 27 0:42 / /tmp rw - tmpfs tmpfs rw") << "/tmp"
                               << int(DriveRamDisk) << "tmp";
        QTest::newRow("ramfs") << QByteArray("42 27 0:42 / /srv/ram rw - ramfs ramfs rw")
                               << "/srv/ram" << int(DriveRamDisk) << "ram";
        QTest::newRow("under /media")
            << QByteArray("43 27 0:43 / /media/usb rw - vfat /dev/pellam-usb rw") << "/media/usb"
            << int(DriveRemovable) << "";
        QTest::newRow("under /run/media")
            << QByteArray("51 27 0:51 / /run/media/me/STICK rw - exfat /dev/pellam-stick rw")
            << "/run/media/me/STICK" << int(DriveRemovable) << "";
        // The mount point /mnt/floppy says nothing about media. The device name /dev/fd0 makes the
        // drive removable and earns it the letter a.
        QTest::newRow("floppy device")
            << QByteArray("47 27 0:47 / /mnt/floppy rw - vfat /dev/fd0 rw") << "/mnt/floppy"
            << int(DriveRemovable) << "";
        // A mount line carries no volume label, so the last part of the mount point stands in for
        // it: /srv/data gives data.
        QTest::newRow("fixed, unlabelled: last component")
            << QByteArray("54 27 0:54 / /srv/data rw - ext4 /dev/pellam-disk rw") << "/srv/data"
            << int(DriveFixed) << "data";
        QTest::newRow("trailing slash dropped")
            << QByteArray("54 27 0:54 / /srv/data/ rw - xfs /dev/pellam-disk rw") << "/srv/data"
            << int(DriveFixed) << "";
        // The number of optional fields varies, here shared:1 and master:2, so type and source
        // have to be found from the dash and not by counting from the left.
        QTest::newRow("optional fields before the separator")
            << QByteArray("54 27 0:54 / /srv/data rw shared:1 master:2 - btrfs /dev/pellam-disk rw")
            << "/srv/data" << int(DriveFixed) << "";
        // Not shown.
        const QString none;
        // From here on the empty root says that no drive may appear. The 0 and the empty label are
        // fillers, as the test returns before it reaches them.
        QTest::newRow("proc") << QByteArray("21 27 0:20 / /proc rw - proc proc rw") << none << 0
                              << none;
        QTest::newRow("sysfs") << QByteArray("22 27 0:21 / /sys rw - sysfs sysfs rw") << none << 0
                               << none;
        QTest::newRow("cgroup2 elsewhere")
            << QByteArray("41 27 0:38 / /srv/cg rw - cgroup2 cgroup2 rw") << none << 0 << none;
        QTest::newRow("devpts") << QByteArray("26 23 0:24 / /dev/pts rw - devpts devpts rw") << none
                                << 0 << none;
        QTest::newRow("mqueue") << QByteArray("26 23 0:24 / /srv/mq rw - mqueue mqueue rw") << none
                                << 0 << none;
        QTest::newRow("debugfs") << QByteArray("26 23 0:24 / /srv/dbg rw - debugfs debugfs rw")
                                 << none << 0 << none;
        QTest::newRow("tracefs") << QByteArray("26 23 0:24 / /srv/tr rw - tracefs tracefs rw")
                                 << none << 0 << none;
        QTest::newRow("securityfs")
            << QByteArray("26 23 0:24 / /srv/sec rw - securityfs securityfs rw") << none << 0
            << none;
        QTest::newRow("pstore") << QByteArray("26 23 0:24 / /srv/ps rw - pstore pstore rw") << none
                                << 0 << none;
        QTest::newRow("bpf") << QByteArray("26 23 0:24 / /srv/bpf rw - bpf bpf rw") << none << 0
                             << none;
        QTest::newRow("configfs") << QByteArray("26 23 0:24 / /srv/cfg rw - configfs configfs rw")
                                  << none << 0 << none;
        QTest::newRow("fusectl") << QByteArray("26 23 0:24 / /srv/fc rw - fusectl fusectl rw")
                                 << none << 0 << none;
        QTest::newRow("hugetlbfs")
            << QByteArray("26 23 0:24 / /srv/huge rw - hugetlbfs hugetlbfs rw") << none << 0
            << none;
        QTest::newRow("autofs") << QByteArray("26 23 0:24 / /srv/auto rw - autofs systemd-1 rw")
                                << none << 0 << none;
        QTest::newRow("binfmt_misc")
            << QByteArray("26 23 0:24 / /srv/bin rw - binfmt_misc binfmt_misc rw") << none << 0
            << none;
        // The same file system type as /tmp, which is shown above. The mount point decides: below
        // /dev, /run, /sys and /proc a tmpfs serves the system.
        QTest::newRow("tmpfs under /dev")
            << QByteArray("25 23 0:23 / /dev/shm rw - tmpfs tmpfs rw") << none << 0 << none;
        QTest::newRow("tmpfs /run")
            << QByteArray("40 27 0:40 / /run rw - tmpfs tmpfs rw") << none << 0 << none;
        QTest::newRow("tmpfs under /run")
            << QByteArray("41 40 0:41 / /run/user/1000 rw - tmpfs tmpfs rw") << none << 0 << none;
        QTest::newRow("tmpfs under /sys")
            << QByteArray("31 22 0:28 / /sys/fs/cgroup rw - tmpfs tmpfs rw") << none << 0 << none;
        QTest::newRow("tmpfs under /proc")
            << QByteArray("31 22 0:28 / /proc/driver rw - tmpfs tmpfs rw") << none << 0 << none;
        // An overlay counts as a volume at / and nowhere else; overlayRootIsKept has the other
        // half of this rule.
        QTest::newRow("overlay away from /")
            << QByteArray("49 27 0:49 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw")
            << none << 0 << none;
        // The fourth field is /h and not /, and the mount point is a file, which cannot serve as
        // the folder of a drive.
        QTest::newRow("single file bound in")
            << QByteArray("48 27 254:0 /h /etc/hosts rw - ext4 /dev/pellam-disk rw") << none << 0
            << none;
        // Without the dash there is no telling type from source. The line is passed over and the
        // rest of the table still comes out.
        QTest::newRow("malformed line")
            << QByteArray("48 27 254:0 /srv/x rw ext4") << none << 0 << none;
    }
    void volumeKinds()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, root);
        QFETCH(int, type);
        QFETCH(QString, label);
        // The root line goes first so that c: is taken as on a real machine, and the volume under
        // test then gets the first free letter, d:.
        const QList<Drive> table = Drives::tableFrom(kRootLine + line + '\n', QString());
        QList<Drive> others;
        for (const Drive& d : table) {
            if (d.root != QLatin1String("/"))
                others << d;
        }
        // The drives found are part of the failure text, so it shows what slipped through.
        if (root.isEmpty()) {
            QVERIFY2(others.isEmpty(), qPrintable(describe(others).join(", ")));
            return;
        }
        QCOMPARE(others.size(), 1);
        QCOMPARE(others.at(0).root, root);
        QCOMPARE(others.at(0).type, type);
        // Floppy-type devices take a:, other volumes d: onwards.
        QCOMPARE(others.at(0).letter,
                 QChar(type == DriveRemovable && line.contains("/dev/fd") ? 'a' : 'd'));
        // An empty label in the table means not checked, so a row cannot use it to demand that
        // there be none.
        if (!label.isEmpty())
            QCOMPARE(others.at(0).label, label);
    }

    void overlayRootIsKept()
    {
        // In a container the system itself runs on an overlay. If it were dropped like other
        // overlays, there would be no drive for /.
        const QList<Drive> table =
            Drives::tableFrom("27 1 0:99 / / rw - overlay overlay rw,lowerdir=/x\n", QString());
        QCOMPARE(describe(table), QStringList{"c 3 /"});
    }

    void rootWithoutMountStillDrive()
    {
        // The mounts name no volume at /, yet c: has to be there, so that paths outside other
        // volumes still belong to a drive.
        const QList<Drive> table =
            Drives::tableFrom("42 27 0:42 / /tmp rw - tmpfs tmpfs rw\n", QString());
        QCOMPARE(describe(table), (QStringList{"c 3 /", "d 6 /tmp"}));
    }

    // Volumes that stay take their letters in the order of their mount
    // points, then the media that come and go (here the stick below /media).
    void lettersFollowMountPoints()
    {
        // The lines are out of order on purpose. /dev/fd1 comes before /dev/fd0, /tmp before /,
        // and /mnt/stack is mounted twice, an ext4 with a tmpfs on top.
        const QByteArray mounts = "21 27 0:20 / /proc rw - proc proc rw\n"
                                  "42 27 0:42 / /tmp rw - tmpfs tmpfs rw\n" +
                                  kRootLine +
                                  "47 27 0:47 / /mnt/floppy2 rw - vfat /dev/fd1 rw\n"
                                  "43 27 0:43 / /media/usb rw - vfat /dev/pellam-usb rw\n"
                                  "45 27 0:45 / /mnt/nfs rw - nfs4 server:/export rw\n"
                                  "48 27 0:48 / /mnt/floppy1 rw - vfat /dev/fd0 rw\n"
                                  "54 27 0:54 / /home rw - ext4 /dev/pellam-home rw\n"
                                  "60 27 0:60 / /mnt/stack rw - ext4 /dev/pellam-under rw\n"
                                  "61 60 0:61 / /mnt/stack rw - tmpfs tmpfs rw\n";
        // The floppy letters follow the device numbers, so fd0 is a: though it is listed later.
        // The others go by mount point, /home before /mnt/nfs before /tmp. /mnt/stack appears
        // once, with type 6, since the later mount covers the earlier one.
        const QStringList expected = {
            "a 2 /mnt/floppy1", "b 2 /mnt/floppy2", "c 3 /",    "d 3 /home",
            "e 4 /mnt/nfs",     "f 6 /mnt/stack",   "g 6 /tmp", "h 2 /media/usb",
        };
        QCOMPARE(describe(Drives::tableFrom(mounts, QString())), expected);
    }

    void thirdFloppyTakesNextFreeLetter()
    {
        // Only a: and b: are kept for diskettes. The third one is treated as a medium that comes
        // and goes, so it has to wait until /tmp has taken d: and gets e:.
        const QByteArray mounts = kRootLine + "47 27 0:47 / /f0 rw - vfat /dev/fd0 rw\n"
                                              "48 27 0:48 / /f1 rw - vfat /dev/fd1 rw\n"
                                              "49 27 0:49 / /f2 rw - vfat /dev/fd2 rw\n"
                                              "42 27 0:42 / /tmp rw - tmpfs tmpfs rw\n";
        QCOMPARE(describe(Drives::tableFrom(mounts, QString())),
                 (QStringList{"a 2 /f0", "b 2 /f1", "c 3 /", "d 6 /tmp", "e 2 /f2"}));
    }

    // A medium put in or taken out never moves the letter of a volume that
    // stays: fixed volumes, shares and RAM disks take theirs first, the media
    // after them; the drive map keeps its letters.
    void fixedLettersStayWhenMediaComeAndGo_data()
    {
        QTest::addColumn<QString>("map");
        QTest::addColumn<QByteArray>("media");
        QTest::addColumn<QStringList>("table");
        // The first default slot is the user's own folder below /media, so its name depends on who
        // runs the test. The expected texts are built from it and not written out.
        const QString user = Drives::defaultSlots().first();
        // The id serves both as mount id and as minor device number: 60 gives "60 27 0:60 / ...".
        // The folder is not escaped, so it must hold no blank.
        const auto mount = [](int id, const QString& folder, const char* type, const char* device) {
            return QByteArray::number(id) + " 27 0:" + QByteArray::number(id) + " / " +
                   folder.toUtf8() + " rw - " + type + " /dev/" + device + " rw\n";
        };
        const QByteArray stick1 = mount(60, user + "/STICK1", "vfat", "pellam-s1");
        const QByteArray stick2 = mount(61, user + "/STICK2", "vfat", "pellam-s2");
        const QByteArray cd = mount(62, "/mnt/cdrom", "iso9660", "pellam-cd");
        const QByteArray looseDisk = mount(63, "/run/media/disk", "ext4", "pellam-disk");
        const QByteArray floppy = mount(64, "/mnt/floppy", "vfat", "fd0");
        const QByteArray mapSlotStick = mount(65, "/srv/sticks/ONE", "vfat", "pellam-s3");
        // The table without media. Every row without a mapped letter among these has to contain it
        // unchanged, with the medium before or after it.
        const QStringList stay = {"c 3 /", "d 3 /home", "e 4 /mnt/nfs", "f 3 /srv", "g 6 /tmp"};

        QTest::newRow("a stick in the desktop's slot")
            << QString() << stick1 << stay + QStringList{"h 2 " + user + "/STICK1"};
        // STICK2 is listed first and STICK1 is shown: the first medium of a slot is the first by
        // mount point, so the order of mounting does not matter.
        QTest::newRow("two sticks in the slot: one drive")
            << QString() << stick2 + stick1 << stay + QStringList{"h 2 " + user + "/STICK1"};
        // An ext4 disk would be a fixed volume elsewhere; below /run/media it counts as removable
        // and takes its letter last.
        QTest::newRow("a disk below /run/media, in no slot")
            << QString() << looseDisk << stay + QStringList{"h 2 /run/media/disk"};
        QTest::newRow("a CD") << QString() << cd << stay + QStringList{"h 5 /mnt/cdrom"};
        // Media are ordered by mount point among themselves, /media before /mnt, so the stick gets
        // h: and the CD i:, although the CD is listed first.
        QTest::newRow("a stick and a CD")
            << QString() << cd + stick1
            << stay + QStringList{"h 2 " + user + "/STICK1", "i 5 /mnt/cdrom"};
        QTest::newRow("a floppy") << QString() << floppy << QStringList{"a 2 /mnt/floppy"} + stay;
        QTest::newRow("a stick in a slot of the map")
            << "s: removable /srv/sticks/*" << mapSlotStick
            << stay + QStringList{"s 2 /srv/sticks/ONE"};
        // The map takes d:, so /home moves to e: and the others move up by one. That shift comes
        // from the map and is the same with and without the stick, which gets the next free
        // letter, i:.
        QTest::newRow("a mapped letter among the fixed volumes' and a stick")
            << "d: ramdisk /srv/ram" << stick1
            << QStringList{
                   "c 3 /",    "d 6 /srv/ram",           "e 3 /home", "f 4 /mnt/nfs", "g 3 /srv",
                   "h 6 /tmp", "i 2 " + user + "/STICK1"};
    }
    void fixedLettersStayWhenMediaComeAndGo()
    {
        QFETCH(QString, map);
        QFETCH(QByteArray, media);
        QFETCH(QStringList, table);
        const QByteArray staying = kRootLine + "54 27 0:54 / /home rw - ext4 /dev/pellam-home rw\n"
                                               "55 27 0:55 / /srv rw - ext4 /dev/pellam-srv rw\n"
                                               "45 27 0:45 / /mnt/nfs rw - nfs4 server:/export rw\n"
                                               "42 27 0:42 / /tmp rw - tmpfs tmpfs rw\n";
        // Keeps what must not move, judged by type: fixed, network and RAM disk drives with their
        // letters. Removable drives and CDs are left out, and with them a mapped slot that stands
        // empty while no stick is there.
        const auto volumesThatStay = [](const QList<Drive>& drives) {
            QList<Drive> kept;
            for (const Drive& d : drives) {
                if (d.type == DriveFixed || d.type == DriveRemote || d.type == DriveRamDisk)
                    kept.append(d);
            }
            return describe(kept);
        };
        const QList<Drive> without = Drives::tableFrom(staying, map);
        // The media mounted before the volumes that stay, and after them.
        const QList<Drive> mediaFirst = Drives::tableFrom(media + staying, map);
        const QList<Drive> mediaLast = Drives::tableFrom(staying + media, map);
        QCOMPARE(describe(mediaFirst), table);
        QCOMPARE(describe(mediaLast), table);
        // Compares the letters with and without the medium, apart from the table written out in
        // the row.
        QCOMPARE(volumesThatStay(mediaFirst), volumesThatStay(without));
        // Guards the compare above, which would also hold for two empty lists. Five volumes stay;
        // a row that maps a RAM disk has six.
        QVERIFY(volumesThatStay(without).size() >= 5);
    }

    // --- The drive map -------------------------------------------------------

    void driveMap_data()
    {
        QTest::addColumn<QString>("map");
        QTest::addColumn<QStringList>("table");
        // Line numbers count from 1 and include comments and blank lines, as an editor shows them.
        QTest::addColumn<QList<int>>("skippedLines");
        QTest::newRow("empty") << "" << QStringList{"c 3 /"} << QList<int>{};
        QTest::newRow("every type")
            << "a: removable /media/floppy\n"
               "e: network /srv/share\n"
               "f: fixed /srv/fixed\n"
               "g: cdrom /srv/cd\n"
               "r: ramdisk /dev/shm\n"
            << QStringList{"a 2 /media/floppy", "c 3 /",       "e 4 /srv/share",
                           "f 3 /srv/fixed",    "g 5 /srv/cd", "r 6 /dev/shm"}
            << QList<int>{};
        QTest::newRow("upper-case letter and type")
            << "X: NetWork /srv/share" << QStringList{"c 3 /", "x 4 /srv/share"} << QList<int>{};
        // The two blanks inside the name are kept. The folder is the rest of the line after the
        // type, so it needs no quotes.
        QTest::newRow("folder with blanks")
            << "m: fixed /home/me/My  Files here"
            << QStringList{"c 3 /", "m 3 /home/me/My  Files here"} << QList<int>{};
        QTest::newRow("tabs and trailing slash")
            << "  m:\tfixed\t/srv/m/  " << QStringList{"c 3 /", "m 3 /srv/m"} << QList<int>{};
        QTest::newRow("comments and blank lines")
            << "# my drives\n\n   # indented comment\nq: fixed /q\n\n"
            << QStringList{"c 3 /", "q 3 /q"} << QList<int>{};
        QTest::newRow("CR LF line ends")
            << "q: fixed /q\r\nr: ramdisk /r\r\n"
            << QStringList{"c 3 /", "q 3 /q", "r 6 /r"} << QList<int>{};
        QTest::newRow("no colon") << "q fixed /q\nr: fixed /r" << QStringList{"c 3 /", "r 3 /r"}
                                  << QList<int>{1};
        QTest::newRow("unknown type")
            << "q: floppy /q\nr: fixed /r" << QStringList{"c 3 /", "r 3 /r"} << QList<int>{1};
        QTest::newRow("no folder")
            << "r: fixed /r\nq: fixed" << QStringList{"c 3 /", "r 3 /r"} << QList<int>{2};
        QTest::newRow("two-letter drive")
            << "qq: fixed /q" << QStringList{"c 3 /"} << QList<int>{1};
        QTest::newRow("digit for letter") << "1: fixed /q" << QStringList{"c 3 /"} << QList<int>{1};
        QTest::newRow("relative folder")
            << "q: fixed q/here" << QStringList{"c 3 /"} << QList<int>{1};
        // Letters are compared without regard to case, so Q: on the third line repeats q: from the
        // first. The earlier line stays in force.
        QTest::newRow("letter mapped twice: first wins")
            << "q: fixed /first\n# x\nQ: network /second" << QStringList{"c 3 /", "q 3 /first"}
            << QList<int>{3};
        QTest::newRow("several bad lines") << "bad\nq: fixed /q\nq: fixed /again\nz: zip /z"
                                           << QStringList{"c 3 /", "q 3 /q"} << QList<int>{1, 3, 4};
        // The map is served first. The volume at / loses c: but not its place in the table, and
        // takes the next free letter.
        QTest::newRow("mapped letter wins over the system volume")
            << "c: network /srv/share" << QStringList{"c 4 /srv/share", "d 3 /"} << QList<int>{};
        // The same folder is not shown under two letters: with / mapped as x:, the volume mounted
        // there gets no drive of its own and c: stays free.
        QTest::newRow("mapped folder hides the volume with the same root")
            << "x: removable /" << QStringList{"x 2 /"} << QList<int>{};
    }
    void driveMap()
    {
        QFETCH(QString, map);
        QFETCH(QStringList, table);
        QFETCH(QList<int>, skippedLines);
        // An announced message has to turn up, or the test fails. This catches a line that is
        // skipped in silence.
        for (int line : skippedLines) {
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(QStringLiteral("^drives\\.conf line %1 skipped").arg(line)));
        }
        // The other direction: a warning about drives.conf that was not announced above fails the
        // test, so rows with an empty list demand a clean reading.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("drives\\.conf")));
        QCOMPARE(describe(Drives::tableFrom(kRootLine, map)), table);
    }

    // Each line that maps nothing is reported with the reason that fits it,
    // the first that applies, and the line as written.
    void driveMapSkipReasons_data()
    {
        QTest::addColumn<QString>("map");
        QTest::addColumn<QStringList>("warnings");
        const QString form = QStringLiteral("expected \"letter: type folder\"");
        const QString type = QStringLiteral("type is not removable, fixed, network, cdrom or ramdisk");
        const QString folder = QStringLiteral("the folder must be an absolute path");
        const QString twice = QStringLiteral("the letter is mapped already");
        // The two texts go into one arg() call, which fills both places at once. With separate
        // calls a percent sign and digit in the first could be taken for a place to fill.
        const auto skipped = [](int line, const QString& why, const QString& text) {
            return QStringLiteral("drives.conf line %1 skipped (%2): %3").arg(line).arg(why, text);
        };
        QTest::newRow("no colon") << "q fixed /q" << QStringList{skipped(1, form, "q fixed /q")};
        // Two things are wrong here, and the type is named because it is checked before the
        // folder.
        QTest::newRow("unknown type, relative folder")
            << "q: zip q/here" << QStringList{skipped(1, type, "q: zip q/here")};
        // The blanks around the line are gone in the message, while those inside it stay.
        QTest::newRow("relative folder") << "  q: fixed q/here  "
                                         << QStringList{skipped(1, folder, "q: fixed q/here")};
        QTest::newRow("relative slot") << "q: removable q/*"
                                       << QStringList{skipped(1, folder, "q: removable q/*")};
        // The letter is taken and the folder is relative. The folder is checked first, so that is
        // the reason given.
        QTest::newRow("letter twice, second one relative")
            << "q: fixed /q\nQ: fixed q" << QStringList{skipped(2, folder, "Q: fixed q")};
        QTest::newRow("letter twice after a bad line")
            << "q: zip /z\nq: fixed /q\n\nQ: network /n"
            << QStringList{skipped(1, type, "q: zip /z"), skipped(4, twice, "Q: network /n")};
    }
    void driveMapSkipReasons()
    {
        QFETCH(QString, map);
        QFETCH(QStringList, warnings);
        for (const QString& warning : std::as_const(warnings))
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("drives\\.conf")));
        // The returned table is of no interest here; the call is made for its warnings.
        Drives::tableFrom(kRootLine, map);
    }

    void mapHidesAndLettersShift()
    {
        const QByteArray mounts = kRootLine +
                                  "42 27 0:42 / /tmp rw - tmpfs tmpfs rw\n"
                                  "54 27 0:54 / /srv/data rw - ext4 /dev/pellam-data rw\n"
                                  "45 27 0:45 / /srv/nfs rw - nfs server:/x rw\n";
        // The first line takes d:, so the volumes not in the map go on with e: and f:. The second
        // names a mounted volume with a trailing slash, which must not keep it from being
        // recognised: /srv/data appears once, as s:.
        const QString map = "d: fixed /home/me/work\n"
                            "s: fixed /srv/data/\n";
        QCOMPARE(describe(Drives::tableFrom(mounts, map)),
                 (QStringList{"c 3 /", "d 3 /home/me/work", "e 4 /srv/nfs", "f 6 /tmp",
                              "s 3 /srv/data"}));
    }

    void mapFilePath()
    {
        IsolatedSettings settings;
        QCOMPARE(Drives::mapFilePath(),
                 settings.configHome() + QStringLiteral("/Pellam Software/drives.conf"));
        // A variable that is set but empty counts as not set, so the path falls back to .config in
        // the home folder and does not start at the root.
        qputenv("XDG_CONFIG_HOME", "");
        QCOMPARE(Drives::mapFilePath(),
                 QDir::homePath() + QStringLiteral("/.config/Pellam Software/drives.conf"));
    }

    void mapFileIsReadAtEveryCall()
    {
        IsolatedSettings settings;
        // Only the root volume besides the map: the machine's own mounts
        // would take the letters x and y as any volume's.
        const InjectedMountTable mounts(kRootLine);
        QVERIFY(!Drives::byLetter('x'));
        // The drive above was missing and is now found with no call in between to reload, so a map
        // that was kept in memory would fail here.
        writeFile(Drives::mapFilePath(), "# test map\nx: network /srv/My Share\n");
        const std::optional<Drive> x = Drives::byLetter('X');
        QVERIFY(x);
        QCOMPARE(x->type, int(DriveRemote));
        QCOMPARE(x->root, QStringLiteral("/srv/My Share"));
        // A network drive from the map has no server name to show, so its folder serves as the
        // label, in lower case as in other entries. The root above keeps its case, since Linux
        // paths depend on it.
        QCOMPARE(x->entryText(), QStringLiteral("x: /srv/my share"));
        QCOMPARE(Drives::typeOf('x'), int(DriveRemote));

        // The file is replaced and not added to, so x: has to vanish and y: to appear at the next
        // call.
        writeFile(Drives::mapFilePath(), "y: cdrom /srv/cd\n");
        QVERIFY(!Drives::byLetter('x'));
        QCOMPARE(Drives::typeOf('y'), int(DriveCdRom));
    }

    void mapFileHidesRootVolume()
    {
        IsolatedSettings settings;
        writeFile(Drives::mapFilePath(), "x: fixed /\n");
        QVERIFY(!Drives::byLetter('c'));
        // /etc lies below /, whose letter is now x:. The lookup by path has to use the mapped
        // drive.
        const std::optional<Drive> drive = Drives::ofPath(QStringLiteral("/etc"));
        QVERIFY(drive);
        QCOMPARE(drive->letter, QChar('x'));
    }

    // --- A removable folder holds a medium only while one is mounted there --

    void onlyRemovableMapLinesNeedAMount()
    {
        // A fixed or RAM disk folder stands for itself. A removable one is a mount point, which
        // may be empty, so it alone is marked for the check that hasMedium makes.
        const QList<Drive> table = Drives::tableFrom(kRootLine, "a: removable /srv/a\n"
                                                                "f: fixed /srv/f\n"
                                                                "r: ramdisk /srv/r\n");
        QStringList needing;
        for (const Drive& d : table) {
            if (d.needsMount)
                needing << d.letterText();
        }
        QCOMPARE(needing, QStringList("a:"));
    }

    void removableFolderWithNothingMountedHasNoMedium()
    {
        IsolatedSettings settings;
        QTemporaryDir tmp;
        const QString folder = tmp.filePath("floppy");
        QVERIFY(QDir().mkpath(folder));
        // The folder exists and even holds a file that looks like a set, so neither can be what
        // tells a medium from an empty mount point.
        writeFile(folder + "/movie.kdl", "File Ext=.mkv\r\n");
        writeFile(Drives::mapFilePath(), ("a: removable " + folder + "\nf: fixed " + folder +
                                          "/../fixed\n")
                                             .toUtf8());
        QVERIFY(QDir().mkpath(tmp.filePath("fixed")));

        // The folder lies on the disk of its parent: no diskette.
        const std::optional<Drive> a = Drives::byLetter('a');
        QVERIFY(a);
        QCOMPARE(a->root, folder);
        QVERIFY(!Drives::hasMedium(*a));
        // No medium gives -1, not the free space of the disk below the folder, which would pass
        // for room on the diskette. Asked by drive or by letter, the answer is the same.
        QCOMPARE(Drives::freeBytes(*a), qint64(-1));
        QCOMPARE(Drives::freeBytes('a'), qint64(-1));
        // A fixed folder is what it is.
        QVERIFY(Drives::hasMedium(*Drives::byLetter('f')));
        QVERIFY(Drives::freeBytes('f') >= 0);

        // The mount table names a volume mounted on the folder: a diskette.
        Drives::injectMountTable(kRootLine + "60 27 8:17 / " + folder.toUtf8() +
                                 " rw - vfat /dev/pellam-stick rw\n");
        // Nothing is really mounted; the entry in the table is enough. The free space then comes
        // from the folder itself, so it is compared with 0 and not with a figure.
        QVERIFY(Drives::hasMedium(*Drives::byLetter('a')));
        QVERIFY(Drives::freeBytes('a') >= 0);
    }

    void removableFolderOnAVolumeOfItsOwnHasAMedium()
    {
        // Another device than its parent's: mounted, whatever the table says.
        const std::optional<Drive> root = Drives::byLetter('c');
        QVERIFY(root);
        // The drive is built by hand with needsMount set, as a map line for a removable folder
        // would do. /proc lies on another device than /, its parent, and that shows a mount
        // without a look at the table.
        Drive proc = makeDrive('a', DriveRemovable, QStringLiteral("/proc"));
        proc.needsMount = true;
        QVERIFY(Drives::hasMedium(proc));
        // /etc is on the same device as its parent and no mount, so the same check finds no
        // medium.
        Drive etc = makeDrive('a', DriveRemovable, QStringLiteral("/etc"));
        etc.needsMount = true;
        QVERIFY(!Drives::hasMedium(etc));
        // With the mark taken off the same folder counts as holding a medium: the mount is looked
        // for only where needsMount asks for it.
        etc.needsMount = false;
        QVERIFY(Drives::hasMedium(etc));
    }

    // What a drive's folder is decides whether it may be erased: only a whole
    // file system mounted there is a volume of its own.
    void folderKinds_data()
    {
        QTest::addColumn<QByteArray>("mounts");
        QTest::addColumn<QString>("root");
        QTest::addColumn<int>("kind");
        // The fourth field tells the cases apart. With / the whole file system is mounted here;
        // with /sets in the next line it is one folder of it, and the rest of the volume lies
        // outside the drive.
        const QByteArray volume = "60 27 8:17 / /srv/a rw - vfat /dev/pellam-stick rw\n";
        const QByteArray bound = "61 27 8:17 /sets /srv/a rw - vfat /dev/pellam-stick rw\n";
        // The device 259:99 is that of the root line, so this folder is part of the system's own
        // volume. That has to win over its being a bound folder.
        const QByteArray system = "62 27 259:99 /srv/x /srv/a rw - ext4 /dev/pellam-test-root rw\n";
        QTest::newRow("a volume mounted on the folder")
            << volume << "/srv/a" << int(Drives::FolderKind::Volume);
        QTest::newRow("trailing slash") << volume << "/srv/a/" << int(Drives::FolderKind::Volume);
        QTest::newRow("a folder of another volume bound there")
            << bound << "/srv/a" << int(Drives::FolderKind::BoundFolder);
        // Two mounts on one folder: the later one is what a program sees there, so it decides.
        QTest::newRow("a later mount covers the volume")
            << volume + bound << "/srv/a" << int(Drives::FolderKind::BoundFolder);
        QTest::newRow("a folder of the system's volume bound there")
            << system << "/srv/a" << int(Drives::FolderKind::SystemVolume);
        QTest::newRow("the system's root")
            << QByteArray() << "/" << int(Drives::FolderKind::SystemVolume);
        // The table names no mount at /etc and the folder shares its parent's device, so both ways
        // of finding a mount say no.
        QTest::newRow("nothing mounted")
            << QByteArray() << "/etc" << int(Drives::FolderKind::PlainFolder);
        QTest::newRow("no folder") << QByteArray() << "" << int(Drives::FolderKind::PlainFolder);
        // Another device than its parent's: mounted, whatever the table says.
        QTest::newRow("another device than its parent folder")
            << QByteArray() << "/proc" << int(Drives::FolderKind::Volume);
    }
    void folderKinds()
    {
        QFETCH(QByteArray, mounts);
        QFETCH(QString, root);
        QFETCH(int, kind);
        // The root line is always put in, as it gives the device number that marks the system's
        // volume.
        Drives::injectMountTable(kRootLine + mounts);
        QCOMPARE(int(Drives::folderKindOf(makeDrive('a', DriveRemovable, root))), kind);
    }

    // --- Slots: the drive follows the medium from folder to folder ------------

    void mapSlot_data()
    {
        QTest::addColumn<QByteArray>("mounts");
        QTest::addColumn<QStringList>("table");
        const QByteArray stick1 = "60 27 8:17 / /srv/sticks/STICK1 rw - vfat /dev/pellam-s1 rw\n";
        // The octal escape has exactly three digits, so \0402 is a blank followed by 2 and the
        // folder is called "STICK 2".
        const QByteArray stick2 = "61 27 8:33 / /srv/sticks/STICK\\0402 rw - ext4 /dev/pellam-s2 rw\n";
        const QByteArray deeper = "62 27 8:49 / /srv/sticks/x/deep rw - ext4 /dev/pellam-s3 rw\n";
        // The drive keeps its place and letter while the slot is empty, so a program can offer a:
        // before a stick is put in.
        QTest::newRow("empty slot: a drive without a root")
            << QByteArray() << QStringList{"a 2 ", "c 3 /"};
        QTest::newRow("one medium") << stick1 << QStringList{"a 2 /srv/sticks/STICK1", "c 3 /"};
        QTest::newRow("another medium in another folder")
            << stick2 << QStringList{"a 2 /srv/sticks/STICK 2", "c 3 /"};
        // "STICK 2" comes first because a blank sorts before the digit 1, not because it is listed
        // first. The second medium does not turn up as a drive of its own.
        QTest::newRow("two media: the first shows, neither gets a letter")
            << stick2 + stick1 << QStringList{"a 2 /srv/sticks/STICK 2", "c 3 /"};
        // A volume two levels below the slot does not belong to it. It stays an ordinary fixed
        // volume with a letter of its own, and the slot remains empty.
        QTest::newRow("only directly below")
            << deeper << QStringList{"a 2 ", "c 3 /", "d 3 /srv/sticks/x/deep"};
    }
    void mapSlot()
    {
        QFETCH(QByteArray, mounts);
        QFETCH(QStringList, table);
        const QList<Drive> drives = Drives::tableFrom(kRootLine + mounts, "a: removable /srv/sticks/*\n");
        QCOMPARE(describe(drives), table);
        QCOMPARE(drives.first().slot, QStringLiteral("/srv/sticks"));
        // A slot takes its root from a mounted medium, so it needs no separate check that
        // something is mounted.
        QVERIFY(!drives.first().needsMount);
    }

    void slotMediaFollowTheMountTable()
    {
        IsolatedSettings settings;
        QTemporaryDir tmp;
        const QString slot = tmp.filePath("sticks");
        QVERIFY(QDir().mkpath(slot + "/ONE"));
        QVERIFY(QDir().mkpath(slot + "/TWO"));
        writeFile(Drives::mapFilePath(), ("a: removable " + slot + "/*\n").toUtf8());
        // The folders are real but the mounts exist in the injected table alone, so the test needs
        // no rights to mount. The type is a parameter because the limit on file sizes depends on
        // it.
        const auto mountLine = [&](int id, const QString& name, const char* type) {
            return QByteArray::number(id) + " 27 8:" + QByteArray::number(id) + " / " +
                   (slot + "/" + name).toUtf8() + " rw - " + type + " /dev/pellam-" +
                   name.toUtf8() + " rw\n";
        };

        // Nothing mounted: the drive is there, without a medium.
        Drives::injectMountTable(kRootLine);
        std::optional<Drive> a = Drives::byLetter('a');
        QVERIFY(a);
        // An empty slot has no root at all; the slot's own folder must not take its place, or
        // files would land on the disk that holds it.
        QCOMPARE(a->root, QString());
        QVERIFY(Drives::mediaIn(*a).isEmpty());
        QCOMPARE(Drives::freeBytes('a'), qint64(-1));

        // One stick, then another at another folder: the same drive.
        Drives::injectMountTable(kRootLine + mountLine(61, "ONE", "vfat"));
        a = Drives::byLetter('a');
        QCOMPARE(a->root, slot + "/ONE");
        // The largest file on FAT is one byte short of 4 GiB, 4294967295 bytes. The figure belongs
        // to the medium, so it is gone again when the ext4 stick takes its place below.
        QCOMPARE(a->fileSizeLimit, (qint64(1) << 32) - 1);
        QVERIFY(Drives::freeBytes('a') >= 0);
        QCOMPARE(Drives::ofPath(slot + "/ONE/set.kdl")->letter, QChar('a'));
        Drives::injectMountTable(kRootLine + mountLine(62, "TWO", "ext4"));
        QCOMPARE(Drives::byLetter('a')->root, slot + "/TWO");
        QCOMPARE(Drives::byLetter('a')->fileSizeLimit, qint64(-1));

        // Both: the slot holds two media, each a path of drive a:.
        Drives::injectMountTable(kRootLine + mountLine(61, "ONE", "vfat") +
                                 mountLine(62, "TWO", "ext4"));
        QStringList roots;
        // The drive in a was fetched while ONE alone was mounted. mediaIn looks the slot up in the
        // present mount table, so it finds both.
        for (const Drive& medium : Drives::mediaIn(*a))
            roots << medium.root;
        QCOMPARE(roots, (QStringList{slot + "/ONE", slot + "/TWO"}));
        QCOMPARE(Drives::ofPath(slot + "/TWO/set.kdl")->letter, QChar('a'));
        // The drive that is returned has the root of the medium the path lies on, TWO, although
        // byLetter would show the first one, ONE.
        QCOMPARE(Drives::ofPath(slot + "/TWO/set.kdl")->root, slot + "/TWO");
    }

    // A folder names the drive whose folder it is, by identity: a link to
    // it or a path through ".." is the same folder, a folder below it or
    // beside it is no drive.
    void ofFolder_data()
    {
        QTest::addColumn<QString>("folder"); // %1: the fixture's folder
        QTest::addColumn<QString>("letter"); // empty: no drive
        // The rows use the folder as given, through a link and through "..", so a plain compare of
        // texts would not do.
        QTest::newRow("a mapped folder") << "%1/ram"
                                         << "r:";
        QTest::newRow("through a link") << "%1/ramlink"
                                        << "r:";
        QTest::newRow("through .. with a trailing slash") << "%1/ram/sub/../"
                                                          << "r:";
        // The question here is whose folder it is, not whether a medium is in it, so the empty
        // diskette folder still names f:.
        QTest::newRow("a removable folder with nothing mounted") << "%1/floppy"
                                                                 << "f:";
        QTest::newRow("a slot as the map writes it") << "%1/sticks/*"
                                                     << "a:";
        QTest::newRow("a slot's folder") << "%1/sticks"
                                         << "a:";
        QTest::newRow("the stick in the slot") << "%1/sticks/ONE"
                                               << "a:";
        QTest::newRow("the system's root") << "/"
                                           << "c:";
        QTest::newRow("a folder below a drive's") << "%1/ram/sub"
                                                  << "";
        // The folder exists and lies in the slot, but nothing is mounted on it, so it is not a
        // medium of a: and writing there would go to another disk.
        QTest::newRow("a folder of the slot with nothing mounted") << "%1/sticks/TWO"
                                                                   << "";
        QTest::newRow("a folder of no drive") << "%1/other"
                                              << "";
        QTest::newRow("/* after a folder that is no slot") << "%1/ram/*"
                                                           << "";
        QTest::newRow("no such folder") << "%1/missing"
                                        << "";
        QTest::newRow("a file") << "%1/file.txt"
                                << "";
        QTest::newRow("nothing") << ""
                                 << "";
    }
    void ofFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, letter);
        IsolatedSettings settings;
        QTemporaryDir tmp;
        const QString base = tmp.path();
        for (const char* name : {"ram/sub", "floppy", "sticks/ONE", "sticks/TWO", "other"})
            QVERIFY(QDir().mkpath(base + "/" + name));
        QVERIFY(QFile::link(base + "/ram", base + "/ramlink"));
        writeFile(base + "/file.txt", "x");
        writeFile(Drives::mapFilePath(), ("a: removable " + base + "/sticks/*\n" + "f: removable " +
                                          base + "/floppy\n" + "r: ramdisk " + base + "/ram\n")
                                             .toUtf8());
        Drives::injectMountTable(kRootLine + "61 27 8:61 / " + (base + "/sticks/ONE").toUtf8() +
                                 " rw - vfat /dev/pellam-one rw\n");
        // The replacement changes the row's local copy. The empty row has no %1 and is passed on
        // as empty text.
        const std::optional<Drive> drive = Drives::ofFolder(folder.replace("%1", base));
        QCOMPARE(drive ? drive->letterText() : QString(), letter);
    }

    void desktopSlotsWithoutAMap()
    {
        // The slots that hold without a map: the user's folder below /media first, /media itself
        // last.
        const QString user = Drives::defaultSlots().first();
        QVERIFY(user.startsWith("/media/"));
        QCOMPARE(Drives::defaultSlots().last(), QStringLiteral("/media"));
        const QByteArray home = "54 27 0:54 / /home rw - ext4 /dev/pellam-home rw\n";
        const QByteArray srv = "55 27 0:55 / /srv rw - ext4 /dev/pellam-srv rw\n";
        const QByteArray stick1 =
            "60 27 0:60 / " + user.toUtf8() + "/STICK1 rw - vfat /dev/pellam-s1 rw\n";
        const QByteArray stick2 =
            "61 27 0:61 / " + user.toUtf8() + "/STICK2 rw - vfat /dev/pellam-s2 rw\n";
        const QByteArray cd = "62 27 0:62 / /media/cdrom rw - iso9660 /dev/pellam-cd ro\n";
        // The stick's drive keeps its letter whichever stick is in it, after
        // the letters of the fixed volumes.
        QCOMPARE(describe(Drives::tableFrom(kRootLine + home + srv + stick1, QString())),
                 (QStringList{"c 3 /", "d 3 /home", "e 3 /srv", "f 2 " + user + "/STICK1"}));
        QCOMPARE(describe(Drives::tableFrom(kRootLine + home + srv + stick2, QString())),
                 (QStringList{"c 3 /", "d 3 /home", "e 3 /srv", "f 2 " + user + "/STICK2"}));
        // With /srv gone the slot moves up to e:, as its letter comes after those of the fixed
        // volumes. Of the two sticks the first by mount point is shown, though STICK2 is listed
        // first.
        QCOMPARE(describe(Drives::tableFrom(kRootLine + home + stick2 + stick1, QString())),
                 (QStringList{"c 3 /", "d 3 /home", "e 2 " + user + "/STICK1"}));
        // With / and one stick the table has two drives in order of letter, so the last one is the
        // slot.
        const Drive slot = Drives::tableFrom(kRootLine + stick1, QString()).last();
        QCOMPARE(slot.slot, user);
        QVERIFY(slot.removableMediaOnly);
        // A CD beside the sticks is a drive of its own.
        QStringList withCd = describe(Drives::tableFrom(kRootLine + cd + stick1, QString()));
        // Whether the CD or the stick comes first depends on how the user's name sorts against
        // "cdrom". Cutting two characters turns "d 5 /media/cdrom" into "5 /media/cdrom", and the
        // sort then gives an order that is the same for every user.
        for (QString& entry : withCd)
            entry.remove(0, 2); // the letters follow the user's name
        withCd.sort();
        QCOMPARE(withCd, (QStringList{"2 " + user + "/STICK1", "3 /", "5 /media/cdrom"}));
        // A map line for the folder wins.
        QCOMPARE(describe(Drives::tableFrom(kRootLine + stick1, "b: removable " + user + "/*")),
                 (QStringList{"b 2 " + user + "/STICK1", "c 3 /"}));
    }

    void fileSizeLimits_data()
    {
        QTest::addColumn<QString>("fsType");
        QTest::addColumn<qint64>("limit");
        // 4294967295 bytes, one less than 4 GiB, since FAT keeps the size of a file in 32 bits.
        // The shift is done on a qint64 because it would overflow an int.
        const qint64 fat = (qint64(1) << 32) - 1;
        QTest::newRow("vfat") << "vfat" << fat;
        QTest::newRow("msdos") << "msdos" << fat;
        QTest::newRow("FAT through FUSE") << "fuse.fusefat" << fat;
        // exFAT has fat in its name but not this limit, so a search for "fat" in the type would be
        // wrong.
        QTest::newRow("exfat") << "exfat" << qint64(-1);
        QTest::newRow("exFAT through FUSE") << "fuse.exfat" << qint64(-1);
        QTest::newRow("ext4") << "ext4" << qint64(-1);
        QTest::newRow("ntfs3") << "ntfs3" << qint64(-1);
    }
    void fileSizeLimits()
    {
        QFETCH(QString, fsType);
        QFETCH(qint64, limit);
        QCOMPARE(Drives::fileSizeLimitOf(fsType), limit);
    }

    // --- An injected table ----------------------------------------------------

    void injectedTable()
    {
        QTemporaryDir tmp;
        const QString base = tmp.path();
        // The list is out of order and has one upper-case letter. all() has to return it sorted
        // and with the letter lowered.
        Drives::inject(QList<Drive>{
            makeDrive('E', DriveRemote, base + "/e", "//host/share"),
            makeDrive('a', DriveRemovable, base + "/a", "floppy"),
            makeDrive('c', DriveFixed, base + "/c", "System"),
        });
        QCOMPARE(describe(Drives::all()),
                 (QStringList{"a 2 " + base + "/a", "c 3 " + base + "/c", "e 4 " + base + "/e"}));
        QStringList entries;
        for (const Drive& d : Drives::all())
            entries << d.entryText();
        QCOMPARE(entries, (QStringList{"a:", "c: [system]", "e: //host/share"}));

        QCOMPARE(Drives::byLetter('e')->root, base + "/e");
        QCOMPARE(Drives::byLetter('E')->root, base + "/e");
        QVERIFY(!Drives::byLetter('d'));
        QCOMPARE(Drives::typeOf('A'), int(DriveRemovable));
        QCOMPARE(Drives::typeOf('c'), int(DriveFixed));
        // A letter without a drive has a type of its own, so typeOf can be asked about any letter
        // without a look first.
        QCOMPARE(Drives::typeOf('d'), int(DriveNoRoot));
        QCOMPARE(Drives::typeOf('z'), int(DriveNoRoot));

        // Taking the injected list away has to bring the real table back at once.
        Drives::inject(std::nullopt);
        QCOMPARE(Drives::byLetter('c')->root, QStringLiteral("/"));
    }

    void ofPath_data()
    {
        QTest::addColumn<QString>("path"); // below the temporary folder
        QTest::addColumn<QChar>("letter"); // '-': none
        QTest::newRow("root of d") << "/d" << QChar('d');
        QTest::newRow("root of d, trailing slash") << "/d/" << QChar('d');
        QTest::newRow("file in d") << "/d/file.txt" << QChar('d');
        QTest::newRow("nested root") << "/d/nested" << QChar('n');
        QTest::newRow("deep in nested root") << "/d/nested/x/y.bin" << QChar('n');
        // A plain compare of beginnings would put /dx below /d. The root has to end where a part
        // of the path ends, so this goes to c:.
        QTest::newRow("component boundary") << "/dx/file" << QChar('c');
        QTest::newRow("nested boundary") << "/d/nestedx" << QChar('d');
        // The dots have to be worked out before the match: the path comes to /d/other, which lies
        // outside the nested root.
        QTest::newRow("dot-dot leaves nested") << "/d/nested/../other" << QChar('d');
        QTest::newRow("elsewhere") << "/else" << QChar('c');
    }
    void ofPath()
    {
        QFETCH(QString, path);
        QFETCH(QChar, letter);
        QTemporaryDir tmp;
        // One root lies inside another and / holds them both, so the longest root that fits must
        // win. The list is not in that order, and the folders are not created: the match cannot
        // depend on their being there.
        Drives::inject(QList<Drive>{
            makeDrive('c', DriveFixed, "/"),
            makeDrive('n', DriveFixed, tmp.path() + "/d/nested"),
            makeDrive('d', DriveRemote, tmp.path() + "/d"),
        });
        const std::optional<Drive> drive = Drives::ofPath(tmp.path() + path);
        QVERIFY(drive);
        QCOMPARE(drive->letter, letter);
    }

    void ofPathWithoutMatch()
    {
        QTemporaryDir tmp;
        Drives::inject(QList<Drive>{makeDrive('d', DriveFixed, tmp.path() + "/d")});
        QVERIFY(!Drives::ofPath(tmp.path() + "/e/file"));
        // An empty path belongs to no drive and must not be taken for the current folder.
        QVERIFY(!Drives::ofPath(QString()));
        // An empty list is a table without drives, unlike std::nullopt, which returns to the real
        // one. Even / then has no drive.
        Drives::inject(QList<Drive>{});
        QVERIFY(Drives::all().isEmpty());
        QVERIFY(!Drives::ofPath(QStringLiteral("/")));
    }

    void freeBytesOfMissingOrFileRoot()
    {
        QTemporaryDir tmp;
        writeFile(tmp.path() + "/plain", "x");
        // Three roots that cannot be measured, a missing folder, a file and an empty path, beside
        // one that can. An unknown figure is -1, so it cannot be mistaken for a full disk, which
        // gives 0.
        Drives::inject(QList<Drive>{
            makeDrive('d', DriveFixed, tmp.path() + "/missing"),
            makeDrive('e', DriveFixed, tmp.path() + "/plain"),
            makeDrive('f', DriveFixed, tmp.path()),
            makeDrive('g', DriveFixed, QString()),
        });
        QCOMPARE(Drives::freeBytes('d'), qint64(-1));
        QCOMPARE(Drives::freeBytes('e'), qint64(-1));
        QCOMPARE(Drives::freeBytes('g'), qint64(-1));
        QCOMPARE(Drives::freeBytes('z'), qint64(-1));
        QVERIFY(Drives::freeBytes('f') >= 0);
        // The letter in upper case is the same drive. (Two readings of the
        // free space may differ: other tests write to the same disk.)
        QVERIFY(Drives::freeBytes('F') >= 0);
        QVERIFY(Drives::byLetter('F'));
        QCOMPARE(Drives::byLetter('F')->root, tmp.path());
    }

    void capacityLimitedDrive_data()
    {
        QTest::addColumn<qint64>("capacity");
        QTest::addColumn<QList<int>>("fileSizes");
        QTest::addColumn<qint64>("free");
        QTest::newRow("empty") << qint64(1457664) << QList<int>{} << qint64(1457664);
        // The files are taken off the capacity: 10000 - 3000 - 2500 = 4500. With a capacity of
        // 5000 the sum would be -500, and the answer is held at 0 because negative figures stand
        // for unknown.
        QTest::newRow("two files") << qint64(10000) << QList<int>{3000, 2500} << qint64(4500);
        QTest::newRow("exactly full") << qint64(5500) << QList<int>{3000, 2500} << qint64(0);
        QTest::newRow("over full reads 0") << qint64(5000) << QList<int>{3000, 2500} << qint64(0);
        QTest::newRow("zero capacity") << qint64(0) << QList<int>{} << qint64(0);
    }
    void capacityLimitedDrive()
    {
        QFETCH(qint64, capacity);
        QFETCH(QList<int>, fileSizes);
        QFETCH(qint64, free);
        QTemporaryDir tmp;
        // Files at the root and below a subfolder both count.
        for (int i = 0; i < fileSizes.size(); ++i) {
            // Even numbers go to the root and odd ones to sub, so the second file of 2500 bytes
            // counts only if subfolders are searched.
            const QString name = i % 2 ? QStringLiteral("/sub/f%1") : QStringLiteral("/f%1");
            writeFile(tmp.path() + name.arg(i), QByteArray(fileSizes.at(i), 'x'));
        }
        const Drive drive = makeDrive('a', DriveRemovable, tmp.path(), QString(), capacity);
        Drives::inject(QList<Drive>{drive});
        QCOMPARE(Drives::freeBytes(drive), free);
        QCOMPARE(Drives::freeBytes('a'), free);
    }

    void capacityNeverAboveRealFreeSpace()
    {
        QTemporaryDir tmp;
        Drive unlimited = makeDrive('d', DriveFixed, tmp.path());
        // Measured on the same folder before a limit is set, as the yardstick for the compares
        // below.
        const qint64 real = Drives::freeBytes(unlimited);
        QVERIFY(real >= 0);
        Drive huge = unlimited;
        // With the largest value there is, the drive's own limit can have no effect, so the figure
        // has to come from the disk. The smaller of the two has to be returned.
        huge.capacity = std::numeric_limits<qint64>::max();
        QVERIFY(Drives::freeBytes(huge) <= real + 1024 * 1024); // others may write meanwhile
        QVERIFY(Drives::freeBytes(huge) < huge.capacity);
        huge.root = tmp.path() + "/missing";
        // The capacity must not stand in for a folder that cannot be measured: the answer is
        // unknown, not a huge figure.
        QCOMPARE(Drives::freeBytes(huge), qint64(-1));
    }

    void injectedFreeBytes()
    {
        QTemporaryDir tmp;
        Drives::inject(QList<Drive>{
            makeDrive('d', DriveFixed, tmp.path() + "/missing"),
            makeDrive('e', DriveFixed, tmp.path(), QString(), 100),
        });
        // The function takes the place of the whole calculation. d: has a figure though its folder
        // is missing, and e: gets 1234 though its capacity is 100. The first factor is a qint64
        // because 3 GiB does not fit an int.
        Drives::injectFreeBytes([](const Drive& d) {
            return d.letter == QLatin1Char('d') ? qint64(3) * 1024 * 1024 * 1024 : qint64(1234);
        });
        QCOMPARE(Drives::freeBytes('d'), qint64(3) * 1024 * 1024 * 1024);
        QCOMPARE(Drives::freeBytes('e'), qint64(1234));
        // The injected function would give 1234 for this letter, so -1 shows that it is asked
        // about existing drives alone.
        QCOMPARE(Drives::freeBytes('x'), qint64(-1)); // no drive, no figure
        Drives::injectFreeBytes({});
        // An empty function brings the calculation back: d: is unknown again, and e: gives its
        // capacity of 100, as its folder is empty.
        QCOMPARE(Drives::freeBytes('d'), qint64(-1));
        QCOMPARE(Drives::freeBytes('e'), qint64(100));
    }

    // --- The table of this machine --------------------------------------------

    void realTable()
    {
        // Keeps a map file of the user out of the test. What remains depends on the machine, so
        // the loop below checks rules and not a fixed table.
        IsolatedSettings settings; // no drive map
        const QList<Drive> drives = Drives::all();
        const std::optional<Drive> c = Drives::byLetter('c');
        QVERIFY(c);
        QCOMPARE(c->root, QStringLiteral("/"));
        QCOMPARE(Drives::ofPath(QStringLiteral("/"))->letter, QChar('c'));
        QVERIFY(Drives::freeBytes('c') >= 0);

        QChar previous;
        for (const Drive& d : drives) {
            QVERIFY2(d.letter >= QLatin1Char('a') && d.letter <= QLatin1Char('z'),
                     qPrintable(d.entryText()));
            // Letters must rise strictly, which covers both the order and that no letter is given
            // twice. A null character stands for the start.
            QVERIFY2(previous.isNull() || previous < d.letter, qPrintable(d.entryText()));
            previous = d.letter;
            QVERIFY(d.type >= DriveRemovable && d.type <= DriveRamDisk);
            // Without a map there is no drive with an empty root; that form belongs to a mapped
            // slot waiting for a medium.
            QVERIFY(!d.root.isEmpty());
            QVERIFY(d.entryText().startsWith(d.letterText()));
            QCOMPARE(d.entryText(), d.entryText().toLower());
            for (const char* system : {"/proc", "/sys", "/dev"}) {
                const QString folder = QLatin1String(system);
                // The slash is added before the compare, so a folder whose name merely begins with
                // /dev is not refused.
                QVERIFY2(d.root != folder && !d.root.startsWith(folder + '/'), qPrintable(d.root));
            }
            QVERIFY2(d.root == QLatin1String("/") || QFileInfo(d.root).isDir(), qPrintable(d.root));
        }
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDrives)
#include "test_drives.moc"
