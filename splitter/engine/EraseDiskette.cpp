#include "splitter/engine/EraseDiskette.h"

#include "drives/Drives.h"

#include <QByteArray>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace pellam;

namespace kardel {

namespace {

// Where a folder lies: its device and, where the kernel tells it, the mount
// it was reached through. A folder bound below the drive's root from
// elsewhere on the same device differs from the root in its mount only.
struct Place
{
    dev_t device = 0;
    quint64 mount = 0;
    bool hasMount = false;
};

bool placeOf(int fd, Place* place)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    place->device = st.st_dev;
#ifdef STATX_MNT_ID
    struct statx sx;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) == 0 &&
        (sx.stx_mask & STATX_MNT_ID) != 0) {
        place->mount = sx.stx_mnt_id;
        place->hasMount = true;
    }
#endif
    return true;
}

bool samePlace(const Place& a, const Place& b)
{
    if (a.device != b.device)
        return false;
    return !(a.hasMount && b.hasMount) || a.mount == b.mount;
}

// Gives the owner full rights on a folder that lacks them, so that its
// entries can be listed and deleted (the counterpart of clearing the
// read-only attribute). `fd` may be opened with O_PATH.
void makeFolderWritable(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || (st.st_mode & S_IRWXU) == S_IRWXU)
        return;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    ::chmod(self.c_str(), (st.st_mode & 07777) | S_IRWXU); // the folder itself, not a link
}

class Eraser
{
public:
    Eraser(const QString& keep, const std::function<void(const QString&)>& removed,
           const std::function<bool()>& stop)
        : m_removed(removed), m_stop(stop)
    {
        struct stat st;
        if (!keep.isEmpty() && ::stat(QFile::encodeName(keep).constData(), &st) == 0) {
            m_keepDevice = st.st_dev;
            m_keepInode = st.st_ino;
            m_hasKeep = true;
        }
    }

    void eraseRoot(const QString& root)
    {
        const QByteArray path = QFile::encodeName(root);
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        if (placeOf(fd, &m_root)) {
            makeFolderWritable(fd);
            eraseFolder(fd, path);
        }
        ::close(fd);
    }

private:
    // The names in a folder other than "." and "..".
    static std::vector<std::string> namesIn(int fd)
    {
        std::vector<std::string> names;
        const int listFd = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (listFd < 0)
            return names;
        DIR* dir = ::fdopendir(listFd);
        if (!dir) {
            ::close(listFd);
            return names;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
        return names;
    }

    // Opens the folder `name` of the folder `parent` for listing: never
    // through a link, and only when it lies on the drive's own file system.
    // -1 otherwise.
    int openFolder(int parent, const char* name) const
    {
        const int pathFd = ::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (pathFd < 0)
            return -1;
        Place place;
        int fd = -1;
        if (placeOf(pathFd, &place) && samePlace(place, m_root)) {
            makeFolderWritable(pathFd);
            fd = ::openat(pathFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        ::close(pathFd);
        return fd;
    }

    bool isKept(const struct stat& st) const
    {
        return m_hasKeep && st.st_dev == m_keepDevice && st.st_ino == m_keepInode;
    }

    // Empties the open folder `fd`: its folders first, each emptied and
    // removed before the files of this folder go, so that the deepest
    // folders are removed first.
    void eraseFolder(int fd, const QByteArray& path)
    {
        const std::vector<std::string> names = namesIn(fd);
        for (const std::string& name : names) {
            if (stopped())
                return;
            struct stat st;
            if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
                continue;
            const int child = openFolder(fd, name.c_str());
            if (child < 0)
                continue; // another file system mounted here, or unreadable
            const QByteArray childPath =
                (path.endsWith('/') ? path : path + '/') + QByteArray(name.c_str());
            eraseFolder(child, childPath);
            ::close(child);
            if (::unlinkat(fd, name.c_str(), AT_REMOVEDIR) == 0 && m_removed)
                m_removed(QFile::decodeName(childPath));
        }
        for (const std::string& name : names) {
            if (stopped())
                return;
            struct stat st;
            if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode) ||
                isKept(st))
                continue;
            ::unlinkat(fd, name.c_str(), 0); // a link goes as a link
        }
    }

    bool stopped() const { return m_stop && m_stop(); }

    const std::function<void(const QString&)>& m_removed;
    const std::function<bool()>& m_stop;
    Place m_root;
    dev_t m_keepDevice = 0;
    ino_t m_keepInode = 0;
    bool m_hasKeep = false;
};

} // namespace

void eraseBelow(const QString& root, const QString& keep,
                const std::function<void(const QString& folder)>& removed,
                const std::function<bool()>& stop)
{
    if (root.isEmpty())
        return;
    Eraser(keep, removed, stop).eraseRoot(root);
}

namespace {

QString typeName(int type)
{
    switch (type) {
    case DriveFixed:
        return QStringLiteral("a fixed drive");
    case DriveRemote:
        return QStringLiteral("a network drive");
    case DriveCdRom:
        return QStringLiteral("a CD-ROM drive");
    case DriveRamDisk:
        return QStringLiteral("a RAM drive");
    default:
        return QStringLiteral("a drive of unknown type");
    }
}

// "Drive R: (/tmp/sets) is not a removable disk: " and the reason.
QString notRemovable(const Drive& drive, const QString& reason)
{
    const QString folder = drive.root.isEmpty() ? drive.slot : drive.root;
    return QStringLiteral("Drive ") + drive.letterText().toUpper() + QStringLiteral(" (") + folder +
           QStringLiteral(") is not a removable disk: ") + reason;
}

QString refusal(const Drive& drive, const QString& reason)
{
    return notRemovable(drive, reason) + QStringLiteral(".\n\nNothing was erased.");
}

} // namespace

QString notRemovableText(const Drive& drive)
{
    if (drive.type == DriveRemovable)
        return QString();
    return notRemovable(drive, QStringLiteral("it is ") + typeName(drive.type));
}

QString eraseRefusalForType(const Drive& drive)
{
    if (drive.type == DriveRemovable)
        return QString();
    return refusal(drive, QStringLiteral("it is ") + typeName(drive.type));
}

QString eraseRefusal(const Drive& medium)
{
    const QString byType = eraseRefusalForType(medium);
    if (!byType.isEmpty())
        return byType;
    switch (Drives::folderKindOf(medium)) {
    case Drives::FolderKind::Volume:
        return QString();
    case Drives::FolderKind::PlainFolder:
        return refusal(medium, QStringLiteral("no disk of its own is mounted on that folder"));
    case Drives::FolderKind::BoundFolder:
        return refusal(medium,
                       QStringLiteral("only a folder of another disk is mounted on that folder"));
    case Drives::FolderKind::SystemVolume:
        return refusal(medium, QStringLiteral("that folder is on the system's own disk"));
    }
    return refusal(medium, QStringLiteral("what is mounted there is unknown"));
}

QString EraseDiskette(EngineHost& host, QChar letter, const QString& keep)
{
    const std::optional<Drive> drive = Drives::byLetter(letter);
    if (!drive || !Drives::hasMedium(*drive))
        return EraseMedium(host, Drive(), keep);
    return EraseMedium(host, *drive, keep);
}

QString EraseMedium(EngineHost& host, const Drive& medium, const QString& keep)
{
    // The medium is looked at right before the erasing: nothing below a
    // folder that is not a disk of its own is ever removed.
    if (!medium.root.isEmpty()) {
        const QString refused = eraseRefusal(medium);
        if (!refused.isEmpty())
            return refused;
    }
    host.setStatusText(QStringLiteral("Erasing target diskette..."));
    eraseBelow(medium.root, keep, {}, [&host] { return host.stopRequested(); });
    host.setStatusText(QStringLiteral("Splitting file to floppy diskettte..."));
    return QString();
}

} // namespace kardel
