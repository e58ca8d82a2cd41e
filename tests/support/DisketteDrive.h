#pragma once

#include "drives/Drives.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class SmallDisk;

// Drive a: (removable) for tests of the diskette engines, with a stack of
// diskettes beside it. The drive's root is a folder on a size-limited tmpfs
// where one can be mounted (so that a full medium is real), otherwise on a
// plain temporary folder; either way the drive has the given capacity, so
// that free-space figures are exact to the byte.
//
// The test plays the user: insert(n) takes the files of the diskette in the
// drive off to that diskette's shelf and lays diskette n's files on the
// drive; eject() leaves the drive empty (its root is gone, so it cannot be
// read). Diskette 1 is in the drive at the start, empty.
//
// With Root::MountPoint the drive's root is the tmpfs's own mount point, as a
// removable folder of the drive map with a diskette mounted on it: a volume
// of its own, which may be erased. eject() then unmounts it (the drive has no
// diskette) and insert() mounts an empty one and lays the files on it. Where
// no tmpfs can be mounted, the drive never holds a diskette: such a test
// skips unless realMedium().
class DisketteDrive
{
public:
    enum class Root { Folder, MountPoint };

    // `capacity` in bytes; -1 takes the tmpfs's own size (or no limit on a
    // plain folder). `others` are further drives of the table (c: and so on).
    explicit DisketteDrive(qint64 capacity, const QList<pellam::Drive>& others = {},
                           Root root = Root::Folder);
    ~DisketteDrive();

    // Whether the root lies on a real size-limited tmpfs.
    bool realMedium() const;
    QString root() const { return m_root; }
    int inDrive() const { return m_inDrive; }

    void insert(int number);
    void eject();

    // The names on diskette `number` (in the drive or on its shelf), sorted.
    QStringList files(int number) const;
    QString pathOf(int number, const QString& name) const;
    QByteArray read(int number, const QString& name) const;
    bool write(int number, const QString& name, const QByteArray& bytes);

    // The diskette number that a prompt text asks for, -1 for other texts.
    static int askedNumber(const QString& text);

private:
    QString shelf(int number) const;

    std::unique_ptr<SmallDisk> m_disk;
    QTemporaryDir m_folder;
    QTemporaryDir m_shelves;
    QString m_root;
    QString m_away;
    Root m_rootKind = Root::Folder;
    int m_inDrive = 1;
};
