/*
 * Plays a slot for numbered sticks without real mounts. A stick is a folder that mount() renames
 * from its shelf into the slot and unmount() renames back; m_in records which are in, and after a
 * change injectMounts() rebuilds the mount table from it. Free space is computed from the files
 * lying on a stick. The destructor takes out all three injections.
 */
#include "support/StickSlot.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>

using namespace pellam;

namespace {

// Adds up file sizes, subfolders included, without rounding to blocks, so a stick's free space is
// exact to the byte.
qint64 bytesBelow(const QString& root)
{
    qint64 total = 0;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

} // namespace

StickSlot::StickSlot(qint64 capacity, const QString& fsType)
    : m_slot(m_dir.filePath(QStringLiteral("media"))), m_fsType(fsType), m_capacity(capacity)
{
    QDir().mkpath(m_slot);
    QDir().mkpath(cRoot());
    Drive a;
    a.letter = QLatin1Char('a');
    a.type = DriveRemovable;
    a.slot = m_slot;
    a.label = QStringLiteral("media");
    Drive c;
    c.letter = QLatin1Char('c');
    c.type = DriveFixed;
    c.root = cRoot();
    c.label = QStringLiteral("disk");
    Drives::inject(QList<Drive>{a, c});
    const QString slot = m_slot;
    // No root gives -1, a root outside the slot 1 TiB, and a stick its capacity less its files: of
    // 1000 with 300 used 700 are left, with 1200 used 0. The slot path is captured by value, so
    // the function does not depend on this object.
    Drives::injectFreeBytes([slot, capacity](const Drive& drive) -> qint64 {
        if (drive.root.isEmpty() || !drive.root.startsWith(slot + QLatin1Char('/')))
            return drive.root.isEmpty() ? -1 : qint64(1) << 40;
        return qMax<qint64>(0, capacity - bytesBelow(drive.root));
    });
    injectMounts();
}

StickSlot::~StickSlot()
{
    Drives::inject(std::nullopt);
    Drives::injectFreeBytes({});
    Drives::injectMountTable(std::nullopt);
}

QString StickSlot::mountPoint(int number) const
{
    return m_slot + QStringLiteral("/STICK") + QString::number(number);
}

QString StickSlot::shelf(int number) const
{
    return m_dir.filePath(QStringLiteral("shelf/") + QString::number(number));
}

void StickSlot::injectMounts()
{
    QByteArray table = "27 1 259:99 / / rw - ext4 /dev/pellam-test-root rw\n";
    for (auto it = m_in.cbegin(); it != m_in.cend(); ++it) {
        // Stick 2 gets mount ID 62 and device 8:62 below the root mount 27, which keeps the sticks
        // distinct.
        const QByteArray id = QByteArray::number(60 + it.key());
        table += id + " 27 8:" + id + " / " + mountPoint(it.key()).toUtf8() + " rw - " +
                 m_fsType.toUtf8() + " /dev/pellam-stick" + id + " rw\n";
    }
    Drives::injectMountTable(table);
}

void StickSlot::mount(int number)
{
    if (isIn(number))
        return;
    // A stick used for the first time has no shelf folder yet.
    QDir().mkpath(shelf(number));
    QDir().rename(shelf(number), mountPoint(number));
    m_in.insert(number, true);
    injectMounts();
}

void StickSlot::unmount(int number)
{
    if (!isIn(number))
        return;
    // Only the parent is made, as the rename needs the shelf's own name to be free.
    QDir().mkpath(QFileInfo(shelf(number)).path());
    QDir().rename(mountPoint(number), shelf(number));
    m_in.remove(number);
    injectMounts();
}

void StickSlot::unmountAll()
{
    // keys() returns a copy, so unmount() can remove entries from m_in during the loop.
    for (int number : m_in.keys())
        unmount(number);
}

QString StickSlot::pathOf(int number, const QString& name) const
{
    return (isIn(number) ? mountPoint(number) : shelf(number)) + QLatin1Char('/') + name;
}

QStringList StickSlot::files(int number) const
{
    return QDir(isIn(number) ? mountPoint(number) : shelf(number))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}

QByteArray StickSlot::read(int number, const QString& name) const
{
    return testfiles::read(pathOf(number, name));
}
