#include "drives/DriveTable.h"

#include "drives/BlockDevices.h"
#include "drives/DriveMap.h"
#include "drives/DrivePaths.h"
#include "drives/MountTable.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace pellam {

namespace {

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

// What the drive map and the slots claimed before the other volumes get
// their letters: the letters taken, the roots that get no letter of their
// own (a mapped folder's, a medium's in a slot) and the slots' folders.
struct Claims
{
    QSet<QChar> taken;
    QSet<QString> mappedRoots;
    QSet<QString> slotFolders;
};

// A slot of the map shows the volume mounted in it; the volumes in a slot,
// and those whose root a mapped folder names, get no letter of their own.
Claims showMappedSlots(QList<Drive>* table, const QList<Volume>& volumes)
{
    Claims claims;
    for (Drive& drive : *table) {
        claims.taken.insert(drive.letter);
        if (drive.slot.isEmpty()) {
            claims.mappedRoots.insert(drive.root);
            continue;
        }
        claims.slotFolders.insert(drive.slot);
        const QList<Volume> media = volumesIn(volumes, drive.slot, false);
        showFirstMedium(&drive, media);
        for (const Volume& medium : media)
            claims.mappedRoots.insert(medium.drive.root);
    }
    return claims;
}

// The desktop's slots that the map does not name: the removable media in
// each are one drive, which follows the medium from folder to folder.
void addDesktopSlots(QList<Volume>* volumes, Claims* claims)
{
    for (const QString& folder : Drives::defaultSlots()) {
        if (claims->slotFolders.contains(folder))
            continue;
        claims->slotFolders.insert(folder);
        QList<Volume> unmapped;
        for (const Volume& volume : std::as_const(*volumes)) {
            if (!claims->mappedRoots.contains(volume.drive.root))
                unmapped.append(volume);
        }
        const QList<Volume> media = volumesIn(unmapped, folder, true);
        if (media.isEmpty())
            continue;
        Volume slot = media.first();
        slot.drive.slot = folder;
        slot.drive.removableMediaOnly = true;
        volumes->erase(std::remove_if(volumes->begin(), volumes->end(),
                                      [&](const Volume& v) {
                                          return parentOf(v.drive.root) == folder &&
                                                 v.drive.type == DriveRemovable;
                                      }),
                       volumes->end());
        volumes->insert(std::lower_bound(volumes->begin() + (volumes->isEmpty() ? 0 : 1),
                                         volumes->end(), slot,
                                         [](const Volume& a, const Volume& b) {
                                             return a.drive.root < b.drive.root;
                                         }),
                        slot);
    }
}

// The volume holding "/" wants c:, the first two floppy-type devices want
// a: and b:. The volumes that stay take the free letters from d: on first,
// in the order of their mount points; the media that come and go (sticks,
// slots, CDs) take theirs after all of them, so that a medium put in or
// taken out never moves the letter of a volume that stays. A wanted letter
// that the map took is taken by another as any volume's. Volumes beyond z:
// cannot be addressed.
void letterVolumes(const QList<Volume>& volumes, Claims* claims, QList<Drive>* table)
{
    QChar nextOther = QLatin1Char('d');
    const auto takeOther = [&]() -> QChar {
        while (nextOther <= QLatin1Char('z') && claims->taken.contains(nextOther))
            nextOther = QChar(nextOther.unicode() + 1);
        return nextOther <= QLatin1Char('z') ? nextOther : QChar();
    };
    QChar nextFloppy = QLatin1Char('a');
    QList<Volume> unlettered;
    for (const Volume& volume : volumes) {
        if (claims->mappedRoots.contains(volume.drive.root))
            continue;
        QChar wanted;
        if (volume.floppy && nextFloppy <= QLatin1Char('b')) {
            wanted = nextFloppy;
            nextFloppy = QChar(nextFloppy.unicode() + 1);
        } else if (volume.drive.root == QLatin1String("/")) {
            wanted = QLatin1Char('c');
        }
        if (wanted.isNull() || claims->taken.contains(wanted)) {
            unlettered.append(volume);
            continue;
        }
        Drive drive = volume.drive;
        drive.letter = wanted;
        claims->taken.insert(wanted);
        table->append(drive);
    }
    std::stable_partition(unlettered.begin(), unlettered.end(),
                          [](const Volume& v) { return !comesAndGoes(v); });
    for (const Volume& volume : std::as_const(unlettered)) {
        Drive drive = volume.drive;
        drive.letter = takeOther();
        if (drive.letter.isNull())
            break;
        claims->taken.insert(drive.letter);
        table->append(drive);
    }
}

} // namespace

QList<Drive> driveTableFrom(const QByteArray& mountInfo, const QString& driveMap)
{
    QList<Drive> table = mappedDrives(driveMap);
    QList<Volume> volumes = systemVolumes(mountInfo);
    Claims claims = showMappedSlots(&table, volumes);
    addDesktopSlots(&volumes, &claims);
    letterVolumes(volumes, &claims, &table);
    return sortedByLetter(table);
}

QList<Drive> mediaInSlot(const Drive& slot, const QByteArray& mountInfo)
{
    QList<Drive> media;
    for (const Volume& volume :
         volumesIn(systemVolumes(mountInfo), cleanRoot(slot.slot), slot.removableMediaOnly)) {
        Drive medium = slot;
        showFirstMedium(&medium, {volume});
        media.append(medium);
    }
    return media;
}

QList<Drive> sortedByLetter(QList<Drive> drives)
{
    for (Drive& drive : drives)
        drive.letter = drive.letter.toLower();
    std::stable_sort(drives.begin(), drives.end(),
                     [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    return drives;
}

} // namespace pellam
