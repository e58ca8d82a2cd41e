/*
 * Resolves drive letters, paths and folders to entries of the drive table, and tells what medium a
 * drive holds and how much room it has. The lookups by letter, path and folder start from all(),
 * which builds the table anew unless a test has set one. Slots are then expanded through
 * mediaIn(), which reads the mount table again, so a lookup can see a newer state than the table
 * it began with. The injected table and figure are shared by all threads behind one mutex; the
 * injected mount table is kept apart from them.
 */
#include "drives/Drives.h"

#include "drives/DriveMap.h"
#include "drives/DriveMapFile.h"
#include "drives/DrivePaths.h"
#include "drives/DriveTable.h"
#include "drives/MountTable.h"
#include "fileio/FileIdentity.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStorageInfo>

#include <algorithm>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellam {

namespace {

// What the tests put in place of the running system's drive table and free
// space figures.
struct Injection
{
    // Guards both fields below. Readers copy a value out under the lock and use the copy after
    // releasing it.
    QMutex mutex;
    // Unset means the real table; a set but empty list is a table without drives.
    std::optional<QList<Drive>> table;
    std::function<qint64(const Drive&)> figure;
};

Injection& injection()
{
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static Injection s_injection;
    return s_injection;
}

QString userName()
{
    // The account entry of the effective user wins over USER, which the environment may set to
    // anything.
    if (const passwd* entry = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// Total bytes of the files below a folder, its subfolders included.
qint64 bytesBelow(const QString& root)
{
    qint64 total = 0;
    // Links are left out, so a file outside the folder is not counted through one. Sizes are file
    // lengths, not blocks on disk.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

} // namespace

QString Drive::letterText() const
{
    return QString(letter.toLower()) + QLatin1Char(':');
}

QString Drive::typeWord() const
{
    // A reverse lookup from number to word; a type without a word comes back as an empty string.
    const QString word = driveMapTypeWords().key(type);
    return word.isEmpty() ? QStringLiteral("unknown") : word;
}

QString Drive::entryText() const
{
    switch (type) {
    case DriveFixed:
    case DriveCdRom:
    case DriveRamDisk:
        // The label is lowered along with the letter: 'c' with "System" gives "c: [system]", and
        // an empty label still leaves "c: []".
        return (letterText() + QStringLiteral(" [") + label + QLatin1Char(']')).toLower();
    case DriveRemote:
        return (letterText() + QLatin1Char(' ') + label).toLower();
    default:
        return letterText();
    }
}

QList<Drive> Drives::tableFrom(const QByteArray& mountInfo, const QString& driveMap)
{
    return driveTableFrom(mountInfo, driveMap);
}

QList<Drive> Drives::all()
{
    std::optional<QList<Drive>> injected;
    {
        Injection& inj = injection();
        QMutexLocker lock(&inj.mutex);
        injected = inj.table;
    }
    // An injected list may be in any order; it is sorted here, after the lock is released.
    if (injected)
        return sortedByLetter(*injected);
    const QByteArray mountInfo = mountTable();
    return tableFrom(mountInfo, readDriveMapFile(mapFilePath()));
}

std::optional<Drive> Drives::byLetter(QChar letter)
{
    // Only the wanted letter is lowered, so the letters in the table must already be lower case,
    // injected ones too. With duplicates the first entry wins.
    const QChar wanted = letter.toLower();
    for (const Drive& drive : all()) {
        if (drive.letter == wanted)
            return drive;
    }
    return std::nullopt;
}

// Works on the text of the path: a relative one is completed from the current folder, links are
// not followed, and the file need not exist. For a slot the result is the medium's own entry, not
// the slot's.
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
            // The longest root wins: for "/media/x/a.txt" the root "/media/x" (8 characters) beats
            // "/" (1). Between equal lengths the earlier drive stays.
            const QString root = cleanRoot(place.root);
            if (!place.root.isEmpty() && isAtOrUnder(clean, root) &&
                (!best || root.size() > cleanRoot(best->root).size()))
                best = place;
        }
    }
    return best;
}

// Unlike ofPath(), this returns the table's own entry, even when the folder matched is that of a
// medium in a slot.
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
        // The function is copied so that it runs without the lock; the mutex is not recursive, and
        // a figure that called back into Drives would otherwise deadlock.
        Injection& inj = injection();
        QMutexLocker lock(&inj.mutex);
        figure = inj.figure;
    }
    // Comes before the injected figure, so an empty drive reports -1 in tests too. Without it the
    // figure would be that of the disk the empty folder lies on.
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
    // With a capacity of 1000 and 300 bytes in files, 700 remain, or 500 if the real disk has no
    // more; 1200 in files gives 0. The whole tree is walked on every call.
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
    // A drive that needs no mount counts as filled as soon as it has a root, whether or not the
    // folder exists.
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
    // The loop runs to the end on purpose: the last mount on a folder is the visible one, for "/"
    // as well as for the root.
    for (const Mount& mount : parseMountInfo(mountTable())) {
        // A later mount on the same folder covers the earlier one.
        const QString point = cleanRoot(mount.mountPoint);
        if (point == root)
            own = mount;
        else if (point == QLatin1String("/"))
            systemDevice = mount.device;
    }
    struct stat st;
    // Falls back to asking the system when the table has no line for "/", for instance because it
    // could not be read.
    if (systemDevice.isEmpty() && ::stat("/", &st) == 0)
        systemDevice = deviceText(st.st_dev);
    if (own) {
        // Tested before the mounted folder, so a part of the system's file system bound elsewhere
        // is SystemVolume, not BoundFolder.
        if (own->device == systemDevice)
            return FolderKind::SystemVolume;
        return own->fsRoot == QLatin1String("/") ? FolderKind::Volume : FolderKind::BoundFolder;
    }
    // Not in the table: a volume when the folder lies on another device than
    // its parent folder.
    struct stat parent;
    const QByteArray path = QFile::encodeName(root);
    const QByteArray parentPath = QFile::encodeName(QFileInfo(root).path());
    // A missing folder, or one that cannot be examined, ends up as PlainFolder and so never as
    // something that may be erased.
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        ::stat(parentPath.constData(), &parent) != 0 || st.st_dev == parent.st_dev)
        return FolderKind::PlainFolder;
    return deviceText(st.st_dev) == systemDevice ? FolderKind::SystemVolume : FolderKind::Volume;
}

QList<Drive> Drives::mediaIn(const Drive& drive)
{
    if (drive.slot.isEmpty())
        return hasMedium(drive) ? QList<Drive>{drive} : QList<Drive>{};
    // Looks at the mounts of this moment; the root stored in the slot's entry may be out of date.
    return mediaInSlot(drive, mountTable());
}

QStringList Drives::defaultSlots()
{
    QStringList folders;
    const QString user = userName();
    // An empty name would give "/media/" itself, and one with a slash a folder at another depth.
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
    // "exfat" contains "fat" but does not share the limit, so the FUSE test has to rule it out.
    const bool fat = type == QLatin1String("vfat") || type == QLatin1String("msdos") ||
                     type == QLatin1String("fat") || type == QLatin1String("umsdos") ||
                     (type.startsWith(QLatin1String("fuse.")) && type.contains(QLatin1String("fat")) &&
                      !type.contains(QLatin1String("exfat")));
    // FAT keeps a file's size in 32 bits, hence 4294967295. The cast comes before the shift
    // because 1 << 32 does not fit an int.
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
    // An empty function brings back the real figures.
    inj.figure = std::move(figure);
}

void Drives::injectMountTable(std::optional<QByteArray> mountInfo)
{
    // The namespace is spelled out because the plain name would find this member and call itself.
    pellam::injectMountTable(std::move(mountInfo));
}

QString Drives::mapFilePath()
{
    return driveMapFilePath();
}

} // namespace pellam
