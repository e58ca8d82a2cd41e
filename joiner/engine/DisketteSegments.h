#pragma once

#include "drives/Drives.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tovrin {

// Finds the segments of a set that lies on diskettes on whatever medium is
// in the drive at the moment of asking. The drive is the one that holds the
// info file. On a slot (sticks mounted at folders named after their labels)
// each medium mounted in it is looked at, in the folder where the info file
// lay on its own medium. A drive whose medium is not there holds no segment,
// whatever lies in the folder it would be mounted on.
class DisketteSegments
{
public:
    explicit DisketteSegments(const QString& infoPath);

    // Segment k on the media in the drive now, empty when it is not there.
    // With `limitedOnly`, only on media whose file system holds smaller
    // files than a disk (where one disk takes several pieces): a piece found
    // so is taken without asking for the next disk.
    QString find(qint64 k, bool limitedOnly = false) const;
    // The first of segments k ... last on the media in the drive now, and
    // its path; -1 when none of them is there.
    qint64 findFirst(qint64 k, qint64 last, QString* path) const;
    // The recovery volumes of the set ("<name>.vol*.par2") on the media in
    // the drive now, in name order: the index beside them is left out.
    QStringList recoveryVolumes() const;

private:
    // Where the info file would lie on each medium in the drive now (limited:
    // only on media whose file system holds smaller files than a disk).
    QStringList infoPathsNow(bool limitedOnly) const;

    QString m_infoPath;
    std::optional<pellam::Drive> m_drive; // the drive of the info file
    QString m_infoOnMedium;               // on a slot: the info file's path below its medium
};

// The question when a segment is not on the medium in the drive.
QString missingSegmentQuestion();

} // namespace tovrin
