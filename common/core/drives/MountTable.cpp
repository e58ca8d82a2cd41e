#include "drives/MountTable.h"

#include "drives/DrivePaths.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace pellam {

namespace {

// What a test put in place of the running system's mount table.
struct MountInjection
{
    QMutex mutex;
    std::optional<QByteArray> mountInfo;
};

MountInjection& mountInjection()
{
    static MountInjection s_injection;
    return s_injection;
}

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

} // namespace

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

QByteArray mountTable()
{
    {
        MountInjection& inj = mountInjection();
        QMutexLocker lock(&inj.mutex);
        if (inj.mountInfo)
            return *inj.mountInfo;
    }
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return QByteArray();
    return mounts.readAll();
}

void injectMountTable(std::optional<QByteArray> mountInfo)
{
    MountInjection& inj = mountInjection();
    QMutexLocker lock(&inj.mutex);
    inj.mountInfo = std::move(mountInfo);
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

QString deviceText(dev_t device)
{
    return QString::number(major(device)) + QLatin1Char(':') + QString::number(minor(device));
}

} // namespace pellam
