/*
 * Keeps the splitter's options as named values under four settings keys: general, source file,
 * floppy and hard drive. Each getter reads the store when called and nothing is cached here, so a
 * change shows at the next read. A getter and its setter must use the same key and name, which is
 * why the names are constants. The options for large segments, flushing, digests and recovery
 * slices take their names from the header and are written through the opt-in calls instead of the
 * plain ones.
 */
#include "splitter/engine/SplitterOptions.h"

#include "settings/RegFlag.h"
#include "settings/Registry.h"
#include "splitter/engine/SplitRules.h"
#include "splitter/engine/SplitterSettings.h"

using namespace pellam;

namespace kardel {

namespace {

// General Options
const QString kDestinationMedia = QStringLiteral("Destination Media");
// Stored values are found by these exact texts. With a changed spelling, a value that is already
// stored would read as missing and fall back to its default.
const QString kSplitFinishedNotifyBy = QStringLiteral("Split Finished Notify By");
const QString kSplitFinishedPlaySound = QStringLiteral("Split Finished Play Sound");
const QString kSplitFinishedSound = QStringLiteral("Split Finished Sound");
const QString kDosNames = QStringLiteral("Split files in 8.3 format");
// Source File Options
const QString kSourceFolder = QStringLiteral("Source Folder");
const QString kShowFileIcons = QStringLiteral("Show File Icons");
// Decides how many numbered filter entries are read back.
const QString kFilterCount = QStringLiteral("Filter Count");
// Floppy Options
const QString kFloppyDrive = QStringLiteral("Floppy Drive");
const QString kEraseDiskettes = QStringLiteral("Erase Diskettes");
// Floppy Options and Hard Drive Options
const QString kMinimizeWhileSplitting = QStringLiteral("Minimize While Splitting");
// Hard Drive Options
const QString kDestinationFolder = QStringLiteral("Destination Folder");
const QString kDefaultSegmentSize = QStringLiteral("Default Segment Size");
const QString kCustomSegmentSize = QStringLiteral("Custom Segment Size");

// "Filter<n> Type" and "Filter<n> Extension", counting from 1.
QString filterType(int n)
{
    // For n = 2 this gives "Filter2 Type".
    return QStringLiteral("Filter") + QString::number(n) + QStringLiteral(" Type");
}

QString filterExtension(int n)
{
    return QStringLiteral("Filter") + QString::number(n) + QStringLiteral(" Extension");
}

// "Minimize While Splitting" is stored under both keys by the same name; the key chosen here keeps
// the two destinations apart.
const QString& optionsKeyOf(Media media)
{
    return media == Media::Diskettes ? keys::FloppyOptions : keys::HardDriveOptions;
}

} // namespace

Media destinationMedia()
{
    // Compared with 0 instead of cast, so a stored 7 becomes HardDrive and no value outside the
    // enum gets out.
    return RegReadInteger(keys::GeneralOptions, kDestinationMedia, 0) == 0 ? Media::Diskettes
                                                                           : Media::HardDrive;
}

void setDestinationMedia(Media media)
{
    // Stores the enum's own number, so renumbering Media would change the meaning of what is
    // already stored.
    RegWriteInteger(keys::GeneralOptions, kDestinationMedia, qint32(media));
}

bool splitFinishedMessage()
{
    // Read as a plain on/off flag for the message, although the stored name speaks of a way to
    // notify.
    return RegReadFlag(keys::GeneralOptions, kSplitFinishedNotifyBy);
}

void setSplitFinishedMessage(bool on)
{
    RegWriteFlag(keys::GeneralOptions, kSplitFinishedNotifyBy, on);
}

bool splitFinishedPlaySound()
{
    return RegReadFlag(keys::GeneralOptions, kSplitFinishedPlaySound);
}

// The flag and the sound's path are separate values, so turning the sound off keeps the chosen
// file.
void setSplitFinishedPlaySound(bool on)
{
    RegWriteFlag(keys::GeneralOptions, kSplitFinishedPlaySound, on);
}

QString splitFinishedSound()
{
    return RegReadString(keys::GeneralOptions, kSplitFinishedSound, QString());
}

void setSplitFinishedSound(const QString& path)
{
    RegWriteString(keys::GeneralOptions, kSplitFinishedSound, path);
}

bool dosNames()
{
    return RegReadFlag(keys::GeneralOptions, kDosNames);
}

void setDosNames(bool on)
{
    RegWriteFlag(keys::GeneralOptions, kDosNames, on);
}

QString sourceFolder()
{
    return RegReadString(keys::SourceFileOptions, kSourceFolder, QString());
}

void setSourceFolder(const QString& folder)
{
    RegWriteString(keys::SourceFileOptions, kSourceFolder, folder);
}

bool showFileIcons()
{
    return RegReadFlag(keys::SourceFileOptions, kShowFileIcons);
}

void setShowFileIcons(bool on)
{
    RegWriteFlag(keys::SourceFileOptions, kShowFileIcons, on);
}

// A count of 0 or below skips the loop. An entry whose type or extension is missing is still
// added, with an empty text in its place, so the list has as many entries as the count says.
QList<SourceFilter> sourceFilters()
{
    const int count = RegReadInteger(keys::SourceFileOptions, kFilterCount, 0);
    QList<SourceFilter> filters;
    for (int n = 1; n <= count; ++n) {
        SourceFilter filter;
        filter.type = RegReadString(keys::SourceFileOptions, filterType(n), QString());
        filter.extension = RegReadString(keys::SourceFileOptions, filterExtension(n), QString());
        filters.append(filter);
    }
    return filters;
}

// Entries past the new count are not removed. After going from 5 filters to 3, the values of
// Filter4 and Filter5 may still be stored, but sourceFilters() stops at 3.
void setSourceFilters(const QList<SourceFilter>& filters)
{
    RegWriteInteger(keys::SourceFileOptions, kFilterCount, qint32(filters.size()));
    for (int n = 1; n <= filters.size(); ++n) {
        // Stored names count from 1 and the list from 0, hence n - 1.
        RegWriteString(keys::SourceFileOptions, filterType(n), filters.at(n - 1).type);
        RegWriteString(keys::SourceFileOptions, filterExtension(n), filters.at(n - 1).extension);
    }
}

QString floppyDrive()
{
    return RegReadString(keys::FloppyOptions, kFloppyDrive, QString());
}

void setFloppyDrive(const QString& entry)
{
    RegWriteString(keys::FloppyOptions, kFloppyDrive, entry);
}

bool eraseDiskettes()
{
    return RegReadFlag(keys::FloppyOptions, kEraseDiskettes);
}

void setEraseDiskettes(bool on)
{
    RegWriteFlag(keys::FloppyOptions, kEraseDiskettes, on);
}

bool minimizeWhileSplitting(Media media)
{
    return RegReadFlag(optionsKeyOf(media), kMinimizeWhileSplitting);
}

void setMinimizeWhileSplitting(Media media, bool on)
{
    RegWriteFlag(optionsKeyOf(media), kMinimizeWhileSplitting, on);
}

QString destinationFolder()
{
    return RegReadString(keys::HardDriveOptions, kDestinationFolder, QString());
}

void setDestinationFolder(const QString& folder)
{
    RegWriteString(keys::HardDriveOptions, kDestinationFolder, folder);
}

QString defaultSegmentSize()
{
    // The default is a text like the stored value, since the item may also be a word;
    // customSegmentSize() reads a number.
    return RegReadString(keys::HardDriveOptions, kDefaultSegmentSize, QStringLiteral("1440"));
}

void setDefaultSegmentSize(const QString& item)
{
    RegWriteString(keys::HardDriveOptions, kDefaultSegmentSize, item);
}

qint32 customSegmentSize()
{
    // Returned as stored, whatever its range.
    return RegReadInteger(keys::HardDriveOptions, kCustomSegmentSize, 64);
}

void setCustomSegmentSize(qint32 kilobytes)
{
    RegWriteInteger(keys::HardDriveOptions, kCustomSegmentSize, kilobytes);
}

bool largeSegmentsAllowed()
{
    return RegReadFlag(keys::HardDriveOptions, AllowLargeSegments);
}

void setLargeSegmentsAllowed(bool on)
{
    RegWriteOptInFlag(keys::HardDriveOptions, AllowLargeSegments, on);
}

FlushPolicy windowFlushPolicy()
{
    // With the flag off or missing this gives Block, so flushing by segment has to be chosen.
    return RegReadFlag(keys::GeneralOptions, FlushEachSegment) ? FlushPolicy::Segment
                                                               : FlushPolicy::Block;
}

void setWindowFlushPolicy(FlushPolicy policy)
{
    // Only Segment turns the flag on; any other policy is stored as off.
    RegWriteOptInFlag(keys::GeneralOptions, FlushEachSegment, policy == FlushPolicy::Segment);
}

bool recordDigests()
{
    return RegReadFlag(keys::GeneralOptions, RecordDigests);
}

void setRecordDigests(bool on)
{
    RegWriteOptInFlag(keys::GeneralOptions, RecordDigests, on);
}

int recoverySlices()
{
    const qint32 count = RegReadInteger(keys::GeneralOptions, RecoverySlices, 0);
    // A number outside the range turns recovery off and is not moved to the nearest limit: both -3
    // and kMostRecoverySlices + 1 give 0.
    return count >= 1 && count <= kMostRecoverySlices ? int(count) : 0;
}

// The range is applied on reading, so a count outside it comes back from recoverySlices() as 0.
void setRecoverySlices(int count)
{
    RegWriteOptInInteger(keys::GeneralOptions, RecoverySlices, count);
}

} // namespace kardel
