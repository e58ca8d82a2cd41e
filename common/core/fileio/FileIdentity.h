#pragma once

#include <QString>

namespace pellam {

// Which file a name or an open handle stands for: its device and inode.
// Two names are the same file when their identities are equal, whatever the
// path texts (links, bind mounts, "..", letter case). An identity that could
// not be read is invalid and equals nothing.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    bool valid = false;

    // The file a path leads to, following symbolic links.
    static FileIdentity of(const QString& path);
    // The directory entry itself: a symbolic link is not followed.
    static FileIdentity ofEntry(const QString& path);
    // The file behind an open handle.
    static FileIdentity ofHandle(int fd);

    bool operator==(const FileIdentity& other) const
    {
        return valid && other.valid && device == other.device && inode == other.inode;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// Whether replacing or removing the entry `path` would touch the file
// `file`: the entry is that file, or a link that leads to it.
bool entryReaches(const QString& path, const FileIdentity& file);

} // namespace pellam
