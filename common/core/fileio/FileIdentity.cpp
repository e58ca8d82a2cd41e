/*
 * Reads the device and inode behind a path, a directory entry or a descriptor; the three lookups
 * differ only in the stat call they make. An empty path, a negative descriptor or a failed call
 * gives the default identity, which equals nothing.
 */
#include "fileio/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

namespace pellam {

namespace {

FileIdentity fromStat(const struct stat& st)
{
    FileIdentity id;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.valid = true;
    return id;
}

} // namespace

FileIdentity FileIdentity::of(const QString& path)
{
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return fromStat(st);
}

FileIdentity FileIdentity::ofEntry(const QString& path)
{
    struct stat st;
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return fromStat(st);
}

FileIdentity FileIdentity::ofHandle(int fd)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return {};
    return fromStat(st);
}

bool entryReaches(const QString& path, const FileIdentity& file)
{
    // For a link the first look gives the link's own inode, the second its target's.
    return FileIdentity::ofEntry(path) == file || FileIdentity::of(path) == file;
}

} // namespace pellam
