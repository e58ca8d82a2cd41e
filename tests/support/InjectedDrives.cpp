#include "InjectedDrives.h"

using namespace pellam;

InjectedDrives::InjectedDrives(const QList<Drive>& table)
{
    Drives::inject(table);
}

InjectedDrives::~InjectedDrives()
{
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
