#include "drives/Drives.h"

#include "drives/DriveMapFile.h"
#include "fileio/FileIdentity.h"
#include "fileio/SideWarnings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace pellam {

namespace {

// What the tests put in place of the running system.
struct Injection
{
    QMutex mutex;
    std::optional<QList<Drive>> table;
    std::function<qint64(const Drive&)> figure;
    std::optional<QByteArray> mountInfo;
};

Injection& injection()
{
    static Injection s_injection;
    return s_injection;
}

// One line of /proc/self/mountinfo, the fields we use.
struct Mount
{
    QString device;     // "major:minor"
    QString fsRoot;     // the folder of its file system mounted there, unescaped: "/" for all of it
    QString mountPoint; // unescaped
    QString fsType;
    QString source; // unescaped: "/dev/sdb1", "server:/export", "//host/share"
};

// The kernel writes blanks, tabs, line breaks and backslashes in mount
// fields as three octal digits after a backslash ("\040").
QString unescapeMountField(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (char d : digits)
                ok = ok && d >= '0' && d <= '7';
            if (ok) {
                out.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return QString::fromUtf8(out);
}

QList<Mount> parseMountInfo(const QByteArray& text)
{
    QList<Mount> mounts;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        // id, parent, major:minor, root, mount point, options, optional
        // fields..., "-", file system type, source, super options.
        const int separator = fields.indexOf(QByteArray("-"), 6);
        if (fields.size() < 7 || separator < 0 || separator + 2 >= fields.size())
            continue;
        Mount mount;
        mount.device = QString::fromLatin1(fields.at(2));
        mount.fsRoot = unescapeMountField(fields.at(3));
        mount.mountPoint = unescapeMountField(fields.at(4));
        mount.fsType = QString::fromUtf8(fields.at(separator + 1));
        mount.source = unescapeMountField(fields.at(separator + 2));
        if (mount.mountPoint.startsWith(QLatin1Char('/')))
            mounts.append(mount);
    }
    return mounts;
}

// A path without a trailing '/' (except the root itself), without "." and "..".
QString cleanRoot(const QString& path)
{
    QString clean = QDir::cleanPath(path);
    if (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    return clean;
}

// Whether `path` is `folder` or lies below it, comparing whole components.
bool isAtOrUnder(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    if (folder == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == folder ||
           (path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/'));
}

bool isPseudoFileSystem(const QString& fsType)
{
    static const QSet<QString> pseudo = {
        QStringLiteral("proc"),        QStringLiteral("sysfs"),
        QStringLiteral("cgroup"),      QStringLiteral("cgroup2"),
        QStringLiteral("devpts"),      QStringLiteral("devtmpfs"),
        QStringLiteral("mqueue"),      QStringLiteral("debugfs"),
        QStringLiteral("tracefs"),     QStringLiteral("securityfs"),
        QStringLiteral("pstore"),      QStringLiteral("bpf"),
        QStringLiteral("configfs"),    QStringLiteral("fusectl"),
        QStringLiteral("hugetlbfs"),   QStringLiteral("autofs"),
        QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"),
        QStringLiteral("rpc_pipefs"),  QStringLiteral("nsfs"),
        QStringLiteral("selinuxfs"),   QStringLiteral("nfsd"),
        QStringLiteral("rootfs"),      QStringLiteral("fuse.gvfsd-fuse"),
        QStringLiteral("fuse.portal"), QStringLiteral("fuse.lxcfs"),
    };
    return pseudo.contains(fsType);
}

bool isNetworkFileSystem(const QString& fsType)
{
    static const QSet<QString> network = {
        QStringLiteral("nfs"),        QStringLiteral("nfs4"),
        QStringLiteral("cifs"),       QStringLiteral("smb3"),
        QStringLiteral("smbfs"),      QStringLiteral("ncpfs"),
        QStringLiteral("afs"),        QStringLiteral("ceph"),
        QStringLiteral("glusterfs"),  QStringLiteral("9p"),
        QStringLiteral("virtiofs"),   QStringLiteral("vboxsf"),
        QStringLiteral("davfs"),      QStringLiteral("fuse.sshfs"),
        QStringLiteral("fuse.davfs"), QStringLiteral("fuse.rclone"),
        QStringLiteral("fuse.s3fs"),  QStringLiteral("fuse.glusterfs"),
    };
    return network.contains(fsType);
}

// Mount points that belong to the system rather than to the user: the kernel's
// own trees, and the run-time folder except where removable media appear.
bool isSystemMountPoint(const QString& mountPoint)
{
    for (const char* folder : {"/proc", "/sys", "/dev"}) {
        if (isAtOrUnder(mountPoint, QLatin1String(folder)))
            return true;
    }
    if (isAtOrUnder(mountPoint, QStringLiteral("/run")))
        return !isAtOrUnder(mountPoint, QStringLiteral("/run/media"));
    return false;
}

bool isWorthShowing(const Mount& mount)
{
    if (mount.mountPoint == QLatin1String("/"))
        return true;
    if (isPseudoFileSystem(mount.fsType) || isSystemMountPoint(mount.mountPoint))
        return false;
    // A layered file system is the root of a container, never a drive of its own.
    if (mount.fsType == QLatin1String("overlay") || mount.fsType == QLatin1String("aufs"))
        return false;
    // Package images of snap.
    if (mount.fsType == QLatin1String("squashfs") &&
        (isAtOrUnder(mount.mountPoint, QStringLiteral("/snap")) ||
         isAtOrUnder(mount.mountPoint, QStringLiteral("/var/lib/snapd"))))
        return false;
    // Single files bound into a container (/etc/hosts and the like). A share
    // that no longer answers could block a look at its mount point, so
    // network mounts are taken as they are.
    if (!isNetworkFileSystem(mount.fsType)) {
        const QFileInfo info(mount.mountPoint);
        if (info.exists() && !info.isDir())
            return false;
    }
    return true;
}

// "sdb1" of "/dev/sdb1"; empty for sources that are not device files.
QString deviceName(const QString& source)
{
    if (!source.startsWith(QLatin1String("/dev/")))
        return {};
    return source.mid(source.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isFloppyDevice(const QString& source)
{
    static const QRegularExpression floppy(QStringLiteral("^fd[0-9]+$"));
    return floppy.match(deviceName(source)).hasMatch();
}

bool isOpticalDevice(const QString& source)
{
    static const QRegularExpression optical(QStringLiteral("^(sr|scd)[0-9]+$"));
    return optical.match(deviceName(source)).hasMatch();
}

bool readsOne(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().trimmed() == "1";
}

// The block device says it holds removable media; a partition asks its disk.
bool isRemovableBlockDevice(const QString& device)
{
    if (device.isEmpty() || device.startsWith(QLatin1String("0:")))
        return false;
    const QString dir = QFileInfo(QStringLiteral("/sys/dev/block/") + device).canonicalFilePath();
    if (dir.isEmpty())
        return false;
    if (QFileInfo::exists(dir + QStringLiteral("/removable")))
        return readsOne(dir + QStringLiteral("/removable"));
    if (QFileInfo::exists(dir + QStringLiteral("/partition")))
        return readsOne(QFileInfo(dir).path() + QStringLiteral("/removable"));
    return false;
}

int volumeType(const Mount& mount)
{
    if (isNetworkFileSystem(mount.fsType))
        return DriveRemote;
    if (mount.fsType == QLatin1String("iso9660") || mount.fsType == QLatin1String("udf") ||
        isOpticalDevice(mount.source))
        return DriveCdRom;
    if (mount.fsType == QLatin1String("tmpfs") || mount.fsType == QLatin1String("ramfs"))
        return DriveRamDisk;
    if (isFloppyDevice(mount.source) || isRemovableBlockDevice(mount.device) ||
        isAtOrUnder(mount.mountPoint, QStringLiteral("/media")) ||
        isAtOrUnder(mount.mountPoint, QStringLiteral("/run/media")))
        return DriveRemovable;
    return DriveFixed;
}

// udev names the links in /dev/disk/by-label with "\x20" for a blank.
QString unescapeLabel(const QString& name)
{
    QByteArray out;
    const QByteArray in = name.toUtf8();
    for (int i = 0; i < in.size(); ++i) {
        if (in.at(i) == '\\' && i + 3 < in.size() && in.at(i + 1) == 'x') {
            bool ok = false;
            const int value = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(in.at(i));
    }
    return QString::fromUtf8(out);
}

// Volume labels by the device file they name.
QHash<QString, QString> volumeLabels()
{
    QHash<QString, QString> labels;
    const QDir byLabel(QStringLiteral("/dev/disk/by-label"));
    for (const QFileInfo& link : byLabel.entryInfoList(QDir::System | QDir::Files)) {
        const QString device = link.canonicalFilePath();
        if (!device.isEmpty())
            labels.insert(device, unescapeLabel(link.fileName()));
    }
    return labels;
}

QString lastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString volumeLabel(const Mount& mount, int type, const QHash<QString, QString>& labels)
{
    if (type == DriveRemote)
        return mount.source;
    if (mount.source.startsWith(QLatin1String("/dev/"))) {
        const QString device = QFileInfo(mount.source).canonicalFilePath();
        const QString label = labels.value(device);
        if (!device.isEmpty() && !label.isEmpty())
            return label;
    }
    const QString name = lastComponent(mount.mountPoint);
    return name.isEmpty() ? mount.fsType : name;
}

// A mounted volume before it gets its letter.
struct Volume
{
    Drive drive;
    bool floppy = false; // wants a: or b:
};

// The volumes of a mount list worth showing, with the volume holding "/"
// first and the others in the order of their mount points.
QList<Volume> systemVolumes(const QByteArray& mountInfo)
{
    // A later mount on the same mount point covers the earlier one.
    QHash<QString, Mount> byMountPoint;
    for (const Mount& mount : parseMountInfo(mountInfo))
        byMountPoint.insert(cleanRoot(mount.mountPoint), mount);

    const QHash<QString, QString> labels = volumeLabels();
    QList<Volume> volumes;
    for (auto it = byMountPoint.cbegin(); it != byMountPoint.cend(); ++it) {
        if (!isWorthShowing(it.value()))
            continue;
        Volume volume;
        volume.drive.type = volumeType(it.value());
        volume.drive.root = it.key();
        volume.drive.label = volumeLabel(it.value(), volume.drive.type, labels);
        volume.drive.fsType = it.value().fsType;
        volume.drive.fileSizeLimit = Drives::fileSizeLimitOf(it.value().fsType);
        volume.floppy = isFloppyDevice(it.value().source);
        volumes.append(volume);
    }
    if (!byMountPoint.contains(QStringLiteral("/"))) {
        // "/" is not a mount point of its own here (a chroot): it is still a drive.
        Volume volume;
        volume.drive.type = DriveFixed;
        volume.drive.root = QStringLiteral("/");
        volume.drive.label = QStringLiteral("root");
        volumes.append(volume);
    }
    std::sort(volumes.begin(), volumes.end(), [](const Volume& a, const Volume& b) {
        const bool aIsRoot = a.drive.root == QLatin1String("/");
        const bool bIsRoot = b.drive.root == QLatin1String("/");
        if (aIsRoot != bIsRoot)
            return aIsRoot;
        return a.drive.root < b.drive.root;
    });
    return volumes;
}

// Whether a volume is a medium that comes and goes: a removable disk, a CD,
// a slot, or whatever the desktop mounts below a media folder.
bool comesAndGoes(const Volume& volume)
{
    const Drive& drive = volume.drive;
    if (drive.root == QLatin1String("/"))
        return false;
    return volume.floppy || !drive.slot.isEmpty() || drive.type == DriveRemovable ||
           drive.type == DriveCdRom || isAtOrUnder(drive.root, QStringLiteral("/media")) ||
           isAtOrUnder(drive.root, QStringLiteral("/run/media"));
}

// The type words of the drive map.
const QHash<QString, int>& typeWords()
{
    static const QHash<QString, int> types = {
        {QStringLiteral("removable"), DriveRemovable}, {QStringLiteral("fixed"), DriveFixed},
        {QStringLiteral("network"), DriveRemote},      {QStringLiteral("cdrom"), DriveCdRom},
        {QStringLiteral("ramdisk"), DriveRamDisk},
    };
    return types;
}

std::optional<int> typeOfWord(const QString& word)
{
    const auto it = typeWords().constFind(word.toLower());
    if (it == typeWords().cend())
        return std::nullopt;
    return it.value();
}

// The folder that holds a mount point.
QString parentOf(const QString& root)
{
    return root == QLatin1String("/") ? QString() : cleanRoot(QFileInfo(root).path());
}

// The volumes mounted directly below a slot's folder, in the order of their
// mount points.
QList<Volume> volumesIn(const QList<Volume>& volumes, const QString& slot, bool removableOnly)
{
    QList<Volume> media;
    for (const Volume& volume : volumes) {
        if (parentOf(volume.drive.root) == slot &&
            (!removableOnly || volume.drive.type == DriveRemovable))
            media.append(volume);
    }
    return media;
}

// A slot's drive shows its first medium, or no root while it is empty.
void showFirstMedium(Drive* slot, const QList<Volume>& media)
{
    if (media.isEmpty()) {
        slot->root.clear();
        return;
    }
    const Drive& medium = media.first().drive;
    slot->root = medium.root;
    slot->label = medium.label;
    slot->fsType = medium.fsType;
    slot->fileSizeLimit = medium.fileSizeLimit;
}

QString userName()
{
    if (const passwd* entry = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// Reports the malformed lines of a drive map when the map changed since the
// last reading, not at every reading of the same map.
void warnAboutMapLines(const QString& mapText, const QStringList& warnings)
{
    static QMutex s_mutex;
    static QString s_lastRead;
    QMutexLocker lock(&s_mutex);
    if (mapText == s_lastRead)
        return;
    s_lastRead = mapText;
    for (const QString& warning : warnings)
        warnBeside(warning);
}

// The drives of a map text, in the order of its lines.
QList<Drive> mappedDrives(const QString& mapText)
{
    static const QRegularExpression line(QStringLiteral("^([A-Za-z]):\\s+(\\S+)\\s+(\\S.*)$"));
    QList<Drive> drives;
    QSet<QChar> letters;
    QStringList warnings;
    const QStringList lines = mapText.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString text = lines.at(i).trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        const auto warn = [&](const char* why) {
            warnings.append(QStringLiteral("drives.conf line %1 skipped (%2): %3")
                                .arg(i + 1)
                                .arg(QLatin1String(why), text));
        };
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch()) {
            warn("expected \"letter: type folder\"");
            continue;
        }
        const std::optional<int> type = typeOfWord(match.captured(2));
        if (!type) {
            warn("type is not removable, fixed, network, cdrom or ramdisk");
            continue;
        }
        QString folder = match.captured(3);
        // "/media/alice/*": whatever volume is mounted directly below.
        const bool slot = folder.endsWith(QLatin1String("/*"));
        if (slot)
            folder.chop(2);
        if (!folder.startsWith(QLatin1Char('/')) && !(slot && folder.isEmpty())) {
            warn("the folder must be an absolute path");
            continue;
        }
        const QChar letter = match.captured(1).at(0).toLower();
        if (letters.contains(letter)) {
            warn("the letter is mapped already");
            continue;
        }
        letters.insert(letter);
        Drive drive;
        drive.letter = letter;
        drive.type = *type;
        drive.root = cleanRoot(slot && folder.isEmpty() ? QStringLiteral("/") : folder);
        drive.needsMount = !slot && *type == DriveRemovable;
        const QString name = lastComponent(drive.root);
        drive.label = (*type == DriveRemote || name.isEmpty()) ? drive.root : name;
        if (slot) {
            drive.slot = drive.root;
            drive.root.clear(); // until the mount table shows what is in it
        }
        drives.append(drive);
    }
    warnAboutMapLines(mapText, warnings);
    return drives;
}

QString configHome()
{
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        return home;
    return QDir::homePath() + QStringLiteral("/.config");
}

QList<Drive> sortedByLetter(QList<Drive> drives)
{
    for (Drive& drive : drives)
        drive.letter = drive.letter.toLower();
    std::stable_sort(drives.begin(), drives.end(),
                     [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    return drives;
}

// Total bytes of the files below a folder, its subfolders included.
qint64 bytesBelow(const QString& root)
{
    qint64 total = 0;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// The mount table of the running system, or the one a test put in its place.
QByteArray mountTable()
{
    {
        Injection& inj = injection();
        QMutexLocker lock(&inj.mutex);
        if (inj.mountInfo)
            return *inj.mountInfo;
    }
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return QByteArray();
    return mounts.readAll();
}

// Whether a volume is mounted on `folder`: the mount table names it, or it
// lies on another device than its parent folder.
bool isMountPoint(const QString& folder, const QByteArray& mountInfo)
{
    const QString clean = cleanRoot(folder);
    if (clean == QLatin1String("/"))
        return true;
    for (const Mount& mount : parseMountInfo(mountInfo)) {
        if (cleanRoot(mount.mountPoint) == clean)
            return true;
    }
    struct stat own;
    struct stat parent;
    const QByteArray path = QFile::encodeName(clean);
    const QByteArray parentPath = QFile::encodeName(QFileInfo(clean).path());
    return ::stat(path.constData(), &own) == 0 && S_ISDIR(own.st_mode) &&
           ::stat(parentPath.constData(), &parent) == 0 && own.st_dev != parent.st_dev;
}

// "major:minor" of a device number, as the mount table writes it.
QString deviceText(dev_t device)
{
    return QString::number(major(device)) + QLatin1Char(':') + QString::number(minor(device));
}

} // namespace

QString Drive::letterText() const
{
    return QString(letter.toLower()) + QLatin1Char(':');
}

QString Drive::typeWord() const
{
    const QString word = typeWords().key(type);
    return word.isEmpty() ? QStringLiteral("unknown") : word;
}

QString Drive::entryText() const
{
    switch (type) {
    case DriveFixed:
    case DriveCdRom:
    case DriveRamDisk:
        return (letterText() + QStringLiteral(" [") + label + QLatin1Char(']')).toLower();
    case DriveRemote:
        return (letterText() + QLatin1Char(' ') + label).toLower();
    default:
        return letterText();
    }
}

QList<Drive> Drives::tableFrom(const QByteArray& mountInfo, const QString& driveMap)
{
    QList<Drive> table = mappedDrives(driveMap);
    QList<Volume> volumes = systemVolumes(mountInfo);

    // A slot of the map shows the volume mounted in it; the volumes in a
    // slot, and those whose root a mapped folder names, get no letter of
    // their own.
    QSet<QChar> taken;
    QSet<QString> mappedRoots;
    QSet<QString> slotFolders;
    for (Drive& drive : table) {
        taken.insert(drive.letter);
        if (drive.slot.isEmpty()) {
            mappedRoots.insert(drive.root);
            continue;
        }
        slotFolders.insert(drive.slot);
        const QList<Volume> media = volumesIn(volumes, drive.slot, false);
        showFirstMedium(&drive, media);
        for (const Volume& medium : media)
            mappedRoots.insert(medium.drive.root);
    }
    // The desktop's slots that the map does not name: the removable media
    // in each are one drive, which follows the medium from folder to folder.
    for (const QString& folder : defaultSlots()) {
        if (slotFolders.contains(folder))
            continue;
        slotFolders.insert(folder);
        QList<Volume> unmapped;
        for (const Volume& volume : std::as_const(volumes)) {
            if (!mappedRoots.contains(volume.drive.root))
                unmapped.append(volume);
        }
        const QList<Volume> media = volumesIn(unmapped, folder, true);
        if (media.isEmpty())
            continue;
        Volume slot = media.first();
        slot.drive.slot = folder;
        slot.drive.removableMediaOnly = true;
        volumes.erase(std::remove_if(volumes.begin(), volumes.end(),
                                     [&](const Volume& v) {
                                         return parentOf(v.drive.root) == folder &&
                                                v.drive.type == DriveRemovable;
                                     }),
                      volumes.end());
        volumes.insert(std::lower_bound(volumes.begin() + (volumes.isEmpty() ? 0 : 1),
                                        volumes.end(), slot,
                                        [](const Volume& a, const Volume& b) {
                                            return a.drive.root < b.drive.root;
                                        }),
                       slot);
    }

    // The volume holding "/" wants c:, the first two floppy-type devices
    // want a: and b:. The volumes that stay take the free letters from d: on
    // first, in the order of their mount points; the media that come and go
    // (sticks, slots, CDs) take theirs after all of them, so that a medium
    // put in or taken out never moves the letter of a volume that stays. A
    // wanted letter that the map took is taken by another as any volume's.
    // Volumes beyond z: cannot be addressed.
    QChar nextOther = QLatin1Char('d');
    const auto takeOther = [&]() -> QChar {
        while (nextOther <= QLatin1Char('z') && taken.contains(nextOther))
            nextOther = QChar(nextOther.unicode() + 1);
        return nextOther <= QLatin1Char('z') ? nextOther : QChar();
    };
    QChar nextFloppy = QLatin1Char('a');
    QList<Volume> unlettered;
    for (const Volume& volume : std::as_const(volumes)) {
        if (mappedRoots.contains(volume.drive.root))
            continue;
        QChar wanted;
        if (volume.floppy && nextFloppy <= QLatin1Char('b')) {
            wanted = nextFloppy;
            nextFloppy = QChar(nextFloppy.unicode() + 1);
        } else if (volume.drive.root == QLatin1String("/")) {
            wanted = QLatin1Char('c');
        }
        if (wanted.isNull() || taken.contains(wanted)) {
            unlettered.append(volume);
            continue;
        }
        Drive drive = volume.drive;
        drive.letter = wanted;
        taken.insert(wanted);
        table.append(drive);
    }
    std::stable_partition(unlettered.begin(), unlettered.end(),
                          [](const Volume& v) { return !comesAndGoes(v); });
    for (const Volume& volume : std::as_const(unlettered)) {
        Drive drive = volume.drive;
        drive.letter = takeOther();
        if (drive.letter.isNull())
            break;
        taken.insert(drive.letter);
        table.append(drive);
    }
    return sortedByLetter(table);
}

QList<Drive> Drives::all()
{
    std::optional<QList<Drive>> injected;
    {
        Injection& inj = injection();
        QMutexLocker lock(&inj.mutex);
        injected = inj.table;
    }
    if (injected)
        return sortedByLetter(*injected);
    const QByteArray mountInfo = mountTable();
    return tableFrom(mountInfo, readDriveMapFile(mapFilePath()));
}

std::optional<Drive> Drives::byLetter(QChar letter)
{
    const QChar wanted = letter.toLower();
    for (const Drive& drive : all()) {
        if (drive.letter == wanted)
            return drive;
    }
    return std::nullopt;
}

std::optional<Drive> Drives::ofPath(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QString clean = cleanRoot(QFileInfo(path).absoluteFilePath());
    std::optional<Drive> best;
    for (const Drive& drive : all()) {
        // A path on any of the media in a slot belongs to the slot's drive.
        const QList<Drive> places = drive.slot.isEmpty() ? QList<Drive>{drive} : mediaIn(drive);
        for (const Drive& place : places) {
            const QString root = cleanRoot(place.root);
            if (!place.root.isEmpty() && isAtOrUnder(clean, root) &&
                (!best || root.size() > cleanRoot(best->root).size()))
                best = place;
        }
    }
    return best;
}

std::optional<Drive> Drives::ofFolder(const QString& folder)
{
    QString path = folder;
    const bool slotWritten = path.endsWith(QLatin1String("/*"));
    if (slotWritten)
        path.chop(1); // "/media/alice/" and "/*" stay folders
    const FileIdentity wanted = FileIdentity::of(path);
    if (!wanted.valid || !QFileInfo(path).isDir())
        return std::nullopt;
    const QList<Drive> table = all();
    // A folder that is a drive's root, or a medium's in a slot, is that drive;
    // only then is a slot's own folder looked at (a map may name one folder
    // both as a drive and as a slot of another letter).
    if (!slotWritten) {
        for (const Drive& drive : table) {
            const QList<Drive> places = drive.slot.isEmpty() ? QList<Drive>{drive} : mediaIn(drive);
            for (const Drive& place : places) {
                if (!place.root.isEmpty() && FileIdentity::of(place.root) == wanted)
                    return drive;
            }
        }
    }
    for (const Drive& drive : table) {
        if (!drive.slot.isEmpty() && FileIdentity::of(drive.slot) == wanted)
            return drive;
    }
    return std::nullopt;
}

int Drives::typeOf(QChar letter)
{
    const std::optional<Drive> drive = byLetter(letter);
    return drive ? drive->type : int(DriveNoRoot);
}

qint64 Drives::freeBytes(const Drive& drive)
{
    std::function<qint64(const Drive&)> figure;
    {
        Injection& inj = injection();
        QMutexLocker lock(&inj.mutex);
        figure = inj.figure;
    }
    if (drive.needsMount && !hasMedium(drive))
        return -1;
    if (figure)
        return figure(drive);
    const QFileInfo root(drive.root);
    if (drive.root.isEmpty() || !root.isDir())
        return -1;
    const QStorageInfo storage(drive.root);
    if (!storage.isValid() || !storage.isReady())
        return -1;
    qint64 free = storage.bytesAvailable();
    if (free < 0)
        return -1;
    if (drive.capacity >= 0)
        free = std::min(free, std::max<qint64>(0, drive.capacity - bytesBelow(drive.root)));
    return free;
}

qint64 Drives::freeBytes(QChar letter)
{
    const std::optional<Drive> drive = byLetter(letter);
    return drive ? freeBytes(*drive) : -1;
}

bool Drives::hasMedium(const Drive& drive)
{
    if (drive.root.isEmpty())
        return false;
    return !drive.needsMount || isMountPoint(drive.root, mountTable());
}

Drives::FolderKind Drives::folderKindOf(const Drive& drive)
{
    if (drive.root.isEmpty())
        return FolderKind::PlainFolder;
    const QString root = cleanRoot(drive.root);
    if (root == QLatin1String("/"))
        return FolderKind::SystemVolume;
    std::optional<Mount> own;
    QString systemDevice;
    for (const Mount& mount : parseMountInfo(mountTable())) {
        // A later mount on the same folder covers the earlier one.
        const QString point = cleanRoot(mount.mountPoint);
        if (point == root)
            own = mount;
        else if (point == QLatin1String("/"))
            systemDevice = mount.device;
    }
    struct stat st;
    if (systemDevice.isEmpty() && ::stat("/", &st) == 0)
        systemDevice = deviceText(st.st_dev);
    if (own) {
        if (own->device == systemDevice)
            return FolderKind::SystemVolume;
        return own->fsRoot == QLatin1String("/") ? FolderKind::Volume : FolderKind::BoundFolder;
    }
    // Not in the table: a volume when the folder lies on another device than
    // its parent folder.
    struct stat parent;
    const QByteArray path = QFile::encodeName(root);
    const QByteArray parentPath = QFile::encodeName(QFileInfo(root).path());
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        ::stat(parentPath.constData(), &parent) != 0 || st.st_dev == parent.st_dev)
        return FolderKind::PlainFolder;
    return deviceText(st.st_dev) == systemDevice ? FolderKind::SystemVolume : FolderKind::Volume;
}

QList<Drive> Drives::mediaIn(const Drive& drive)
{
    if (drive.slot.isEmpty())
        return hasMedium(drive) ? QList<Drive>{drive} : QList<Drive>{};
    QList<Drive> media;
    for (const Volume& volume : volumesIn(systemVolumes(mountTable()), cleanRoot(drive.slot),
                                          drive.removableMediaOnly)) {
        Drive medium = drive;
        showFirstMedium(&medium, {volume});
        media.append(medium);
    }
    return media;
}

QStringList Drives::defaultSlots()
{
    QStringList folders;
    const QString user = userName();
    if (!user.isEmpty() && !user.contains(QLatin1Char('/'))) {
        folders << QStringLiteral("/media/") + user;
        folders << QStringLiteral("/run/media/") + user;
    }
    folders << QStringLiteral("/media");
    return folders;
}

qint64 Drives::fileSizeLimitOf(const QString& fsType)
{
    const QString type = fsType.toLower();
    const bool fat = type == QLatin1String("vfat") || type == QLatin1String("msdos") ||
                     type == QLatin1String("fat") || type == QLatin1String("umsdos") ||
                     (type.startsWith(QLatin1String("fuse.")) && type.contains(QLatin1String("fat")) &&
                      !type.contains(QLatin1String("exfat")));
    return fat ? (qint64(1) << 32) - 1 : -1;
}

void Drives::inject(std::optional<QList<Drive>> table)
{
    Injection& inj = injection();
    QMutexLocker lock(&inj.mutex);
    inj.table = std::move(table);
}

void Drives::injectFreeBytes(std::function<qint64(const Drive&)> figure)
{
    Injection& inj = injection();
    QMutexLocker lock(&inj.mutex);
    inj.figure = std::move(figure);
}

void Drives::injectMountTable(std::optional<QByteArray> mountInfo)
{
    Injection& inj = injection();
    QMutexLocker lock(&inj.mutex);
    inj.mountInfo = std::move(mountInfo);
}

QString Drives::mapFilePath()
{
    return configHome() + QStringLiteral("/Pellam Software/drives.conf");
}

} // namespace pellam
