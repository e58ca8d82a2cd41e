/*
 * Recognizes a first start by the absence of the program key and fills the store with the
 * first-run values. Writing them creates that key, so ask isFirstRun() before calling
 * WriteDefaultSettings().
 */
#include "joiner/engine/JoinerSettings.h"

#include "settings/NextDisketteOptions.h"
#include "settings/Registry.h"
#include "settings/SettingsStore.h"

using namespace pellam;

namespace tovrin {

bool isFirstRun()
{
    return !RegKeyExists(keys::Program, false);
}

void WriteDefaultSettings(const WindowPlacement& p)
{
    // Every first-run value in one write of the store.
    SettingsStore::Batch batch;
    RegKeyExists(keys::Program, true);
    RegWriteString(keys::ProgramInfo, QStringLiteral("Version"), QStringLiteral("2.00"));

    writeFirstRunPlacement(keys::WindowSettings, p);

    setSourceMedia(Media::Diskettes);
    setSourceFloppy(QString());
    setSourceFolder(QString());
    setDestinationFolder(QString());
    // The flush option is not among these defaults: it is opt-in, and a missing value already
    // reads as FlushPolicy::Block.
    setMinimizeWhileJoining(false);

    setNextDisketteFlash(keys::NotificationOptions, false);
    setNextDiskettePlaySound(keys::NotificationOptions, false);
    setNextDisketteSound(keys::NotificationOptions, QString());
    setJoinFinishedMessage(false);
    setJoinFinishedPlaySound(false);
    setJoinFinishedSound(QString());
}

} // namespace tovrin
