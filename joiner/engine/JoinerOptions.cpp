/*
 * Maps each joiner option to one named value in the settings store. A getter and its setter share
 * the same key and name constant, and nothing is cached here, so each call goes to the store
 * functions. The name strings are the stored format: after changing one, values saved under the
 * old name are no longer found and the option reads as its default.
 */
#include "joiner/engine/JoinerOptions.h"

#include "joiner/engine/JoinerSettings.h"
#include "settings/RegFlag.h"
#include "settings/Registry.h"

using namespace pellam;

namespace tovrin {

namespace {

// General Options
const QString kSourceMedia = QStringLiteral("Source Media");
const QString kSourceFloppy = QStringLiteral("Source Floppy");
const QString kSourceFolder = QStringLiteral("Source Folder");
const QString kDestinationFolder = QStringLiteral("Destination Folder");
const QString kMinimizeWhileJoining = QStringLiteral("Minimize While Joining");
// Notification Options
const QString kJoinFinishedNotifyBy = QStringLiteral("Join Finished Notify By");
const QString kJoinFinishedPlaySound = QStringLiteral("Join Finished Play Sound");
const QString kJoinFinishedSound = QStringLiteral("Join Finished Sound");

} // namespace

Media sourceMedia()
{
    return RegReadInteger(keys::GeneralOptions, kSourceMedia, 0) != 0 ? Media::HardDrive
                                                                      : Media::Diskettes;
}

void setSourceMedia(Media media)
{
    // Writes the enumerator's number, while sourceMedia() only tests for zero, so Diskettes must
    // keep the value 0 for the pair to agree.
    RegWriteInteger(keys::GeneralOptions, kSourceMedia, qint32(media));
}

QString sourceFloppy()
{
    return RegReadString(keys::GeneralOptions, kSourceFloppy, QString());
}

void setSourceFloppy(const QString& entry)
{
    RegWriteString(keys::GeneralOptions, kSourceFloppy, entry);
}

QString sourceFolder()
{
    return RegReadString(keys::GeneralOptions, kSourceFolder, QString());
}

void setSourceFolder(const QString& folder)
{
    RegWriteString(keys::GeneralOptions, kSourceFolder, folder);
}

QString destinationFolder()
{
    return RegReadString(keys::GeneralOptions, kDestinationFolder, QString());
}

void setDestinationFolder(const QString& folder)
{
    RegWriteString(keys::GeneralOptions, kDestinationFolder, folder);
}

bool minimizeWhileJoining()
{
    return RegReadFlag(keys::GeneralOptions, kMinimizeWhileJoining);
}

void setMinimizeWhileJoining(bool on)
{
    RegWriteFlag(keys::GeneralOptions, kMinimizeWhileJoining, on);
}

FlushPolicy windowFlushPolicy()
{
    // A missing flag reads as off, which gives Block.
    return RegReadFlag(keys::GeneralOptions, FlushEachSegment) ? FlushPolicy::Segment
                                                               : FlushPolicy::Block;
}

void setWindowFlushPolicy(FlushPolicy policy)
{
    // Only Segment counts as on; any other policy is written as off and so reads back as Block.
    RegWriteOptInFlag(keys::GeneralOptions, FlushEachSegment, policy == FlushPolicy::Segment);
}

bool joinFinishedMessage()
{
    // Despite its name, "Join Finished Notify By" holds a plain on/off flag for the message, not a
    // choice between kinds of notification.
    return RegReadFlag(keys::NotificationOptions, kJoinFinishedNotifyBy);
}

void setJoinFinishedMessage(bool on)
{
    RegWriteFlag(keys::NotificationOptions, kJoinFinishedNotifyBy, on);
}

bool joinFinishedPlaySound()
{
    return RegReadFlag(keys::NotificationOptions, kJoinFinishedPlaySound);
}

void setJoinFinishedPlaySound(bool on)
{
    RegWriteFlag(keys::NotificationOptions, kJoinFinishedPlaySound, on);
}

QString joinFinishedSound()
{
    // Stored apart from the play-sound flag, so turning the sound off keeps the chosen file, and
    // the flag can be on while this path is empty.
    return RegReadString(keys::NotificationOptions, kJoinFinishedSound, QString());
}

void setJoinFinishedSound(const QString& path)
{
    RegWriteString(keys::NotificationOptions, kJoinFinishedSound, path);
}

} // namespace tovrin
