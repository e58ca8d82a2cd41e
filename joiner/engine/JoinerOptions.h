#pragma once

#include "fileio/OutputFile.h"

#include <QString>

namespace tovrin {

// The joiner's stored options, read and written through the settings store.
// Each value's name, key, kind and default is spelled in JoinerOptions.cpp
// only (the opt-in name below is also wanted by whoever checks what is
// stored). Flags are stored as 1 and 0, and only 1 reads as on; a missing
// value reads as the default given here.

// Where a join reads its set from; the numbers are those of the stored
// "Source Media".
enum class Media { Diskettes = 0, HardDrive = 1 };

// ---- General Options

// The source page the window starts on: Diskettes for 0 or a missing value,
// HardDrive for any other number.
Media sourceMedia();
void setSourceMedia(Media media);

// The floppy page's drive entry text ("a:"); empty when missing.
QString sourceFloppy();
void setSourceFloppy(const QString& entry);

// The folders the source and destination lists start in; empty when
// missing.
QString sourceFolder();
void setSourceFolder(const QString& folder);
QString destinationFolder();
void setDestinationFolder(const QString& folder);

// The window is minimized while a join runs.
bool minimizeWhileJoining();
void setMinimizeWhileJoining(bool on);

// Opt-in, stored once used (see RegWriteOptInFlag): the window's joins flush
// each segment instead of each block.
inline const QString FlushEachSegment = QStringLiteral("Flush Each Segment");
pellam::FlushPolicy windowFlushPolicy();
void setWindowFlushPolicy(pellam::FlushPolicy policy);

// ---- Notification Options

// The next-diskette signals are under keys::NotificationOptions, read and
// written by NextDisketteOptions.h.

// "Join complete!" is shown when a join ends; off when missing.
bool joinFinishedMessage();
void setJoinFinishedMessage(bool on);
// A sound is played when a join ends, from the file joinFinishedSound()
// (empty when missing).
bool joinFinishedPlaySound();
void setJoinFinishedPlaySound(bool on);
QString joinFinishedSound();
void setJoinFinishedSound(const QString& path);

} // namespace tovrin
