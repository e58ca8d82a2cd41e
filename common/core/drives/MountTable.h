#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace pellam {

// The system's mount table (/proc/self/mountinfo): its lines, which of them
// are volumes worth showing as drives, and whether a folder is a mount point.

// One line of /proc/self/mountinfo, the fields we use.
struct Mount
{
    QString device;     // "major:minor"
    QString fsRoot;     // the folder of its file system mounted there, unescaped: "/" for all of it
    QString mountPoint; // unescaped
    QString fsType;
    QString source; // unescaped: "/dev/sdb1", "server:/export", "//host/share"
};

// The mounts of a text in the format of /proc/self/mountinfo, in its order;
// lines that are not mounts on an absolute folder are skipped.
QList<Mount> parseMountInfo(const QByteArray& text);

// The mount table of the running system, or the one a test put in its place.
QByteArray mountTable();
// Tests: replace the mount table; an empty optional returns to the real one.
void injectMountTable(std::optional<QByteArray> mountInfo);

// Whether the file system type is a network share's.
bool isNetworkFileSystem(const QString& fsType);
// Whether a mount is a volume of the user's rather than the system's own
// trees, a container's layers or a package image.
bool isWorthShowing(const Mount& mount);

// Whether a volume is mounted on `folder`: the mount table names it, or it
// lies on another device than its parent folder.
bool isMountPoint(const QString& folder, const QByteArray& mountInfo);

// "major:minor" of a device number, as the mount table writes it.
QString deviceText(dev_t device);

} // namespace pellam
