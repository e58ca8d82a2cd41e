/*
 * Looks up a set's files on whichever media are present at each call. The constructor fixes the
 * drive and, for a slot, the info file's path below its medium. Every search first turns these
 * into the current candidate info paths, then derives segment or recovery file names from them. No
 * results are cached, so a changed disk is noticed on the next call.
 */
#include "joiner/engine/DisketteSegments.h"

#include "fileio/OutputFile.h"
#include "recovery/RecoveryFiles.h"
#include "setformat/SplitSetNames.h"

#include <QFileInfo>

using namespace pellam;

namespace tovrin {

DisketteSegments::DisketteSegments(const QString& infoPath)
    : m_infoPath(infoPath), m_drive(Drives::ofPath(infoPath))
{
    // On a slot the set is followed by its place on the medium, whatever
    // folder the medium is mounted at.
    if (m_drive && !m_drive->slot.isEmpty())
        m_infoOnMedium = QFileInfo(infoPath).absoluteFilePath().mid(m_drive->root.size());
}

QStringList DisketteSegments::infoPathsNow(bool limitedOnly) const
{
    const bool slot = m_drive && !m_drive->slot.isEmpty();
    QList<Drive> media;
    if (slot) {
        media = Drives::mediaIn(*m_drive);
    } else if (m_drive) {
        // Looked up again by letter, since the stored entry dates from construction; a letter no
        // longer in the table gives no paths.
        const std::optional<Drive> drive = Drives::byLetter(m_drive->letter);
        media = drive ? Drives::mediaIn(*drive) : QList<Drive>();
    } else {
        media.append(Drive()); // on no drive of the table: the path as it is
    }
    QStringList paths;
    for (const Drive& medium : std::as_const(media)) {
        if (limitedOnly && medium.fileSizeLimit < 0)
            continue;
        // With root "/m/A" and info file "/m/A/sets/x.kdl", "/sets/x.kdl" was kept, so a medium at
        // "/m/B" gives "/m/B/sets/x.kdl".
        paths.append(slot ? medium.root + m_infoOnMedium : m_infoPath);
    }
    return paths;
}

QString DisketteSegments::find(qint64 k, bool limitedOnly) const
{
    for (const QString& infoPath : infoPathsNow(limitedOnly)) {
        const QString path = segmentPathOfSet(infoPath, k);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

// The media are listed once for the whole search. The segment number is the outer loop, so the
// lowest number wins whatever the medium: with 5 on the first and 4 on the second, a search from 4
// returns 4. `path` is overwritten while probing and cleared on failure.
qint64 DisketteSegments::findFirst(qint64 k, qint64 last, QString* path) const
{
    const QStringList infoPaths = infoPathsNow(false);
    for (qint64 j = k; j <= last; ++j) {
        for (const QString& infoPath : infoPaths) {
            *path = segmentPathOfSet(infoPath, j);
            if (QFileInfo(*path).isFile())
                return j;
        }
    }
    path->clear();
    return -1;
}

QStringList DisketteSegments::recoveryVolumes() const
{
    QStringList volumes;
    for (const QString& infoPath : infoPathsNow(false)) {
        // Compared by file name alone, for each medium's own info path.
        const QString index = fileNameOf(recoveryIndexPath(infoPath));
        for (const QString& path : recoveryFilesOfSet(infoPath)) {
            if (fileNameOf(path) != index)
                volumes.append(path);
        }
    }
    return volumes;
}

QString missingSegmentQuestion()
{
    return QStringLiteral(
        "Could not open source file on diskette.  Either there is\nno diskette in the drive, the "
        "wrong diskette is inserted\nor the source file has been deleted from the diskette.\n\n"
        "Do you want to try again?");
}

} // namespace tovrin
