#pragma once

#include "fileio/OutputFile.h"

#include <QList>
#include <QString>

namespace kardel {

// The splitter's stored options, read and written through the settings
// store. Each value's name, key, kind and default is spelled in
// SplitterOptions.cpp only (the opt-in names below are also wanted by whoever
// checks what is stored). Flags are stored as 1 and 0, and only 1 reads as
// on; a missing value reads as the default given here.

// The two destinations of a split, each with options of its own; the
// numbers are those of the stored "Destination Media".
enum class Media { Diskettes = 0, HardDrive = 1 };

// ---- General Options

// The destination page the window starts on: Diskettes for 0 or a missing
// value, HardDrive for any other number.
Media destinationMedia();
void setDestinationMedia(Media media);

// "Split complete!" is shown when a split ends; off when missing.
bool splitFinishedMessage();
void setSplitFinishedMessage(bool on);
// A sound is played when a split ends, from the file splitFinishedSound()
// (empty when missing).
bool splitFinishedPlaySound();
void setSplitFinishedPlaySound(bool on);
QString splitFinishedSound();
void setSplitFinishedSound(const QString& path);

// Segments are named after the source's short 8.3 name.
bool dosNames();
void setDosNames(bool on);

// ---- Source File Options

// The folder the source lists start in; empty when missing.
QString sourceFolder();
void setSourceFolder(const QString& folder);

bool showFileIcons();
void setShowFileIcons(bool on);

// One entry of the source file filter: "Zip Files (*.ZIP)" and "ZIP".
struct SourceFilter
{
    QString type;
    QString extension;
};
// The stored filters in their order; none when the stored count is missing
// or not above 0. Written with their count, each with its type first.
QList<SourceFilter> sourceFilters();
void setSourceFilters(const QList<SourceFilter>& filters);

// ---- Floppy Options

// The diskette drive's entry text ("a:"); empty when missing.
QString floppyDrive();
void setFloppyDrive(const QString& entry);

bool eraseDiskettes();
void setEraseDiskettes(bool on);

// The next-diskette signals are under keys::FloppyOptions, read and
// written by NextDisketteOptions.h.

// ---- Floppy Options and Hard Drive Options

// The window is minimized while a split to `media` runs.
bool minimizeWhileSplitting(Media media);
void setMinimizeWhileSplitting(Media media, bool on);

// ---- Hard Drive Options

// The folder the destination list starts in; empty when missing.
QString destinationFolder();
void setDestinationFolder(const QString& folder);

// The segment size the window starts with, stored as the size list's text:
// an item of segmentSizeItems() ("Custom" included); "1440" when missing.
QString defaultSegmentSize();
void setDefaultSegmentSize(const QString& item);

// The custom segment size in kilobytes, stored as a number; 64 when missing.
qint32 customSegmentSize();
void setCustomSegmentSize(qint32 kilobytes);

// ---- Opt-in values, stored once used (see RegWriteOptInFlag)

// Custom segment sizes above 1024 KB, a flag under Hard Drive Options. When
// on, the custom size boxes take up to 7 digits and keep sizes from 1 to
// kLargeCustomSizeKb kilobytes.
inline const QString AllowLargeSegments = QStringLiteral("Allow Large Segments");
bool largeSegmentsAllowed();
void setLargeSegmentsAllowed(bool on);

// The window's splits flush each segment instead of each block, a flag
// under General Options.
inline const QString FlushEachSegment = QStringLiteral("Flush Each Segment");
pellam::FlushPolicy windowFlushPolicy();
void setWindowFlushPolicy(pellam::FlushPolicy policy);

// The window's splits record the SHA-256 digest lines after the info file's
// three lines, a flag under General Options.
inline const QString RecordDigests = QStringLiteral("Record Digests");
bool recordDigests();
void setRecordDigests(bool on);

// The window's splits into a folder write PAR 2.0 recovery data beside the
// set that rebuilds this many lost or damaged pieces, a number under General
// Options; 0 (off) when missing, and for any number outside 1 to
// kMostRecoverySlices.
inline const QString RecoverySlices = QStringLiteral("Recovery Slices");
int recoverySlices();
void setRecoverySlices(int count);

} // namespace kardel
