/*
 * Mounts and unmounts a tmpfs by running the system's mount and umount programs, with m_mounted as
 * the record of its state.
 */
#include "support/SmallDisk.h"

#include <QProcess>

#include <unistd.h>

SmallDisk::SmallDisk(qint64 bytes) : m_bytes(bytes)
{
    m_mounted = ::geteuid() == 0 && mount();
}

SmallDisk::~SmallDisk()
{
    // This body runs before m_dir is destroyed, so unmounting comes ahead of the folder's removal.
    unmount();
}

bool SmallDisk::mount()
{
    QProcess p;
    p.start(QStringLiteral("mount"),
            {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
             QStringLiteral("size=%1,mode=0777").arg(m_bytes), QStringLiteral("tmpfs"), m_dir.path()});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void SmallDisk::unmount()
{
    if (!m_mounted)
        return;
    QProcess p;
    p.start(QStringLiteral("umount"), {m_dir.path()});
    p.waitForFinished(10000);
    m_mounted = false;
}

bool SmallDisk::remount()
{
    // A tmpfs loses its files when unmounted, so the new one starts empty.
    unmount();
    m_mounted = mount();
    return m_mounted;
}
