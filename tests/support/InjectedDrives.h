#pragma once

#include "drives/Drives.h"

#include <QByteArray>
#include <QList>

// A drive table injected for as long as it lives; on leaving it gives the
// system's own table and free-space figures back.
class InjectedDrives
{
public:
    explicit InjectedDrives(const QList<pellam::Drive>& table);
    ~InjectedDrives();
    InjectedDrives(const InjectedDrives&) = delete;
    InjectedDrives& operator=(const InjectedDrives&) = delete;

    // Drive c:, a fixed disk whose root is `root`.
    static pellam::Drive fixedC(const QString& root);
};

// A mount table (in the format of /proc/self/mountinfo) injected for as long
// as it lives, in place of the machine's, whose mounts come and go with
// whatever else runs on it; the drive map file is still read at every call.
class InjectedMountTable
{
public:
    explicit InjectedMountTable(const QByteArray& mountInfo = rootOnly());
    ~InjectedMountTable();
    InjectedMountTable(const InjectedMountTable&) = delete;
    InjectedMountTable& operator=(const InjectedMountTable&) = delete;

    // One volume, mounted at "/".
    static QByteArray rootOnly();
};
