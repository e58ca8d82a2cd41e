#pragma once

#include "fileio/OutputFile.h"
#include "host/Outcome.h"

#include <QString>

namespace kardel {

// What a split works from, as the main window (or the command line) holds it
// when the Split command is chosen.
struct SplitRequest
{
    QString sourcePath;       // long full path of the chosen file
    QString shortSourcePath;  // its short 8.3 form, used in 8.3 mode
    bool dosNames = false;    // 8.3 mode
    qint64 sourceSize = 0;    // size of the chosen file when it was planned
    // Hard drive: the segment size in bytes. The window's is its size box in
    // kilobytes, 0 or less when the box holds no number from 1 up (which is
    // refused); the command line's may be any number of bytes from 1 up.
    qint64 segmentBytes = 0;
    // Hard drive: the segment count that the window planned and shows, or
    // that the command line planned.
    qint64 plannedCount = 0;
    QString destFolder;    // hard drive: the destination folder
    QString disketteDrive; // diskettes: the drive box text ("a:")
    bool eraseDiskettes = false;
    // Command line only: cut the file into this many pieces of near-equal
    // size instead of segments of one size.
    qint64 pieces = 0;
    // Command line only: a line added below the refusal of more than 999
    // segments, saying what segment size would fit. The window adds none.
    QString mostSegmentsHint;
    QString platformTag = QStringLiteral("NT");
    // When written data is pushed to the device; Block as the programs
    // always did.
    pellam::FlushPolicy flush = pellam::FlushPolicy::Block;
    // Record the SHA-256 of each segment and of the whole file after the
    // info file's three lines.
    bool digests = false;
    // Write PAR 2.0 recovery data beside the set that rebuilds this many
    // missing or damaged pieces; 0 for none.
    int recovery = 0;

    // What the run shows and plays besides its work: the window fills these
    // from its settings, the command line with its own choices.
    // Minimise the window when the copy starts, and across diskettes at each
    // disk taken.
    bool minimizeWhileWorking = false;
    // Show "Split complete!" once the split is done.
    bool finishedMessage = false;
    // Play finishedSoundFile once a split into a folder is done (a split
    // across diskettes plays none).
    bool finishedSound = false;
    QString finishedSoundFile;

    // The file name that the set's names are formed from.
    QString baseSourcePath() const
    {
        return dosNames && !shortSourcePath.isEmpty() ? shortSourcePath : sourcePath;
    }
};

using pellam::Outcome;

} // namespace kardel
