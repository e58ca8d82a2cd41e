#include "JoinerSettings.h"

#include "Registry.h"

using namespace pellam;

namespace tovrin {

bool isFirstRun()
{
    return !RegKeyExists(keys::Program, false);
}

void WriteDefaultSettings(const WindowPlacement& p)
{
    RegKeyExists(keys::Program, true);
    RegWriteString(keys::ProgramInfo, QStringLiteral("Version"), QStringLiteral("2.00"));

    writeFirstRunPlacement(keys::WindowSettings, p);

    RegWriteInteger(keys::GeneralOptions, QStringLiteral("Source Media"), 0);
    RegWriteString(keys::GeneralOptions, QStringLiteral("Source Floppy"), QString());
    RegWriteString(keys::GeneralOptions, QStringLiteral("Source Folder"), QString());
    RegWriteString(keys::GeneralOptions, QStringLiteral("Destination Folder"), QString());
    RegWriteInteger(keys::GeneralOptions, QStringLiteral("Minimize While Joining"), 0);

    RegWriteInteger(keys::NotificationOptions, QStringLiteral("Next Diskette Notify By"), 0);
    RegWriteInteger(keys::NotificationOptions, QStringLiteral("Next Diskette Play Sound"), 0);
    RegWriteString(keys::NotificationOptions, QStringLiteral("Next Diskette Sound"), QString());
    RegWriteInteger(keys::NotificationOptions, QStringLiteral("Join Finished Notify By"), 0);
    RegWriteInteger(keys::NotificationOptions, QStringLiteral("Join Finished Play Sound"), 0);
    RegWriteString(keys::NotificationOptions, QStringLiteral("Join Finished Sound"), QString());
}

pellam::FlushPolicy windowFlushPolicy()
{
    return pellam::RegReadInteger(keys::GeneralOptions, FlushEachSegment, 0) == 1
               ? pellam::FlushPolicy::Segment
               : pellam::FlushPolicy::Block;
}

} // namespace tovrin
