/*
 * Puts test data in place of the drive table or the mount table on construction and takes it out
 * again on destruction.
 */
#include "support/InjectedDrives.h"

using namespace pellam;

InjectedDrives::InjectedDrives(const QList<Drive>& table)
{
    Drives::inject(table);
}

InjectedDrives::~InjectedDrives()
{
    // nullopt drops the injected table, the empty function any free-space figures a test injected
    // meanwhile.
    Drives::inject(std::nullopt);
    Drives::injectFreeBytes({});
}

Drive InjectedDrives::fixedC(const QString& root)
{
    Drive c;
    c.letter = QLatin1Char('c');
    c.type = DriveFixed;
    c.root = root;
    return c;
}

InjectedMountTable::InjectedMountTable(const QByteArray& mountInfo)
{
    Drives::injectMountTable(mountInfo);
}

InjectedMountTable::~InjectedMountTable()
{
    Drives::injectMountTable(std::nullopt);
}

QByteArray InjectedMountTable::rootOnly()
{
    return QByteArrayLiteral("27 1 259:99 / / rw,relatime - ext4 /dev/pellam-test-root rw\n");
}
