#pragma once

#include <QString>
#include <QTemporaryDir>

// A size-limited tmpfs mounted on a temporary folder, so that a full medium
// is real: writes past its size fail. Mounting needs root; where it is not
// allowed, mounted() is false and the test should skip what needs it.
class SmallDisk
{
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    // Unmounts and mounts an empty medium again (a diskette swapped).
    bool remount();
    // Unmounts the medium: the folder is a plain empty folder again.
    void unmount();

private:
    bool mount();

    QTemporaryDir m_dir;
    qint64 m_bytes;
    bool m_mounted = false;
};
