#pragma once

#include "Drives.h"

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
