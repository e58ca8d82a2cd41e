#pragma once

#include <QChar>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace pellam {

// Drive types, numbered as the programs have always numbered them.
enum DriveType : int {
    DriveUnknown = 0,
    DriveNoRoot = 1,
    DriveRemovable = 2,
    DriveFixed = 3,
    DriveRemote = 4,
    DriveCdRom = 5,
    DriveRamDisk = 6,
};

// One entry of the drive table: a mounted volume or a folder the user maps to
// a letter in drives.conf beside the settings store.
struct Drive
{
    QChar letter;     // lower case, 'a'..'z'
    int type = DriveUnknown;
    QString root;     // mount point or mapped folder, no trailing '/' except "/"
    QString label;    // volume label, or for a network drive its source
    qint64 capacity = -1; // injected drives only: bytes the drive may hold, -1 = unlimited
    // A removable folder of the drive map: it holds a medium only while a
    // volume of its own is mounted on it, never the disk it lies on.
    bool needsMount = false;
    // A slot: the folder directly below which the drive's medium is mounted,
    // under a name of its own for each medium (a desktop names the mount
    // folder of a stick after its label). The root is then the folder of the
    // medium mounted there when the table was read, empty when none is.
    QString slot;
    // The file system of the medium, where known, and the largest file it
    // can hold in bytes (-1: no limit known).
    QString fsType;
    qint64 fileSizeLimit = -1;
    // A slot of the desktop's own (no drive map line): it takes removable
    // media only, not a CD or a share mounted beside them.
    bool removableMediaOnly = false;

    // "c:" and so on.
    QString letterText() const;
    // The word of the drive map for its type: "removable", "fixed",
    // "network", "cdrom" or "ramdisk"; "unknown" for any other.
    QString typeWord() const;
    // The list entry: "c: [label]" for fixed, CD-ROM and RAM drives, "e: source"
    // for network drives, "a:" for removable ones; all in lower case.
    QString entryText() const;
};

// The drive table. It is resolved afresh at every call, since media come and
// go; tests inject a table of temporary folders instead.
class Drives
{
public:
    // Every drive worth showing, in letter order.
    static QList<Drive> all();
    // The drive of a letter (either case), if any.
    static std::optional<Drive> byLetter(QChar letter);
    // The drive whose root is the longest prefix of `path`.
    static std::optional<Drive> ofPath(const QString& path);
    // The drive whose folder `folder` is, compared by identity (device and
    // inode, so links, bind mounts and ".." lead to the same drive): a
    // drive's root, or for a slot its folder (written with or without the
    // trailing "/*") or the folder of a medium mounted in it now. Nothing
    // when the folder is none of these, or is not there.
    static std::optional<Drive> ofFolder(const QString& folder);
    // The type of the drive of a letter; DriveNoRoot when there is none.
    static int typeOf(QChar letter);
    // Bytes available to the user on the drive, -1 when it cannot be read
    // (its root is missing or not a folder).
    static qint64 freeBytes(const Drive& drive);
    static qint64 freeBytes(QChar letter);
    // Whether a medium is in the drive. A drive whose folder must be a
    // mounted volume of its own has none while that folder lies on the same
    // device as its parent folder (nothing is mounted there).
    static bool hasMedium(const Drive& drive);
    // What a drive's folder is, for what may erase everything below it: only
    // the mount point of a whole file system of its own, a medium, is erased.
    enum class FolderKind {
        Volume,       // a file system of its own is mounted there, the whole of it
        PlainFolder,  // nothing is mounted there, or there is no folder
        BoundFolder,  // only a folder of another file system is bound there
        SystemVolume, // the file system that holds "/"
    };
    static FolderKind folderKindOf(const Drive& drive);
    // The media in a drive right now, each as a drive of its own whose root
    // is the medium's folder: for a slot, every volume mounted directly below
    // its folder (looked up by the folder, whatever letter the slot has now);
    // otherwise the drive itself while it holds a medium.
    static QList<Drive> mediaIn(const Drive& drive);

    // The folders where the desktop mounts removable media, slots of the
    // drive table unless the drive map names them: /media/USER,
    // /run/media/USER and /media.
    static QStringList defaultSlots();
    // The largest file a file system of this type holds, -1 when unlimited:
    // 4 GiB - 1 on FAT (vfat, msdos, and FAT through FUSE).
    static qint64 fileSizeLimitOf(const QString& fsType);

    // Tests: replace the table (an empty optional returns to the real one),
    // and replace the free-space figure of any drive.
    static void inject(std::optional<QList<Drive>> table);
    static void injectFreeBytes(std::function<qint64(const Drive&)> figure);
    // Tests: replace the system's mount table (in the format of
    // /proc/self/mountinfo); an empty optional returns to the real one.
    static void injectMountTable(std::optional<QByteArray> mountInfo);

    // The drive map file (drives.conf beside the settings store).
    static QString mapFilePath();

    // The table that a mount list (in the format of /proc/self/mountinfo) and
    // a drive map text give; all() builds it from the running system. Block
    // devices, labels and mount points are still looked up on this machine.
    static QList<Drive> tableFrom(const QByteArray& mountInfo, const QString& driveMap);
};

} // namespace pellam
