/*
 * Reads the recovery index beside the info file and answers from it which pieces the set has, how
 * long they are and where they can be read. The constructor does all the reading; when it leaves
 * early the object stays unusable with a count of 0. `m_numbers` runs parallel to the index's
 * input files and is what links a file's position to its segment number. piecesWithout() applies
 * that link to other recovery data, so volumes must pass matches() first. The functions at the end
 * word the prompts.
 */
#include "joiner/engine/repair/DisketteRecovery.h"

#include "setformat/SplitSetNames.h"

#include <QFileInfo>

using namespace pellam;

namespace tovrin {

DisketteRecovery::DisketteRecovery(EngineHost& host, const QString& infoPath, qint64 totalSize,
                                   const SetCheck& check)
    : m_infoPath(infoPath)
{
    const QString index = recoveryIndexPath(infoPath);
    // A set without an index is no error: usable() just stays false.
    if (!QFileInfo(index).isFile())
        return;
    // A stop during this read is kept in the error of `m_index`, where interrupted() finds it.
    m_index = RecoveryData::read({index}, setOutline(infoPath, totalSize, check),
                                 [&host] { return host.stopRequested(); });
    if (!recoveryCoversSet(m_index, infoPath))
        return;
    m_numbers = segmentNumbersOf(m_index, infoPath);
    m_count = check.count();
    // Without a count from the check, the highest segment number decides: numbers 2, 0, 1 give a
    // count of 3. If no number is 0 or more, the count does not rise above 0 and the data is not
    // usable.
    if (m_count < 0) {
        for (const qint64 k : std::as_const(m_numbers))
            m_count = qMax(m_count, k + 1);
    }
    m_usable = m_count > 0;
}

qint64 DisketteRecovery::pieceLength(qint64 k) const
{
    // The position in `m_numbers` is the position in the inputs: with numbers 2, 0, 1, piece 0 is
    // input 1.
    const qsizetype i = m_numbers.indexOf(k);
    return i < 0 ? -1 : m_index.inputs()[i].file.length;
}

QString DisketteRecovery::pieceName(qint64 k) const
{
    return fileNameOf(segmentPathOfSet(m_infoPath, k));
}

// Fills two lists in different orders: `segments` by piece number, `inputs` by the order of files
// in `data`. With numbers 2, 0, 1 and piece 1 missing, segments[1] is Missing with input 2,
// inputs[2] is not marked good, and inputs[0] points to the offset of piece 2.
SetPieces DisketteRecovery::piecesWithout(const RecoveryData& data, const QList<qint64>& missing,
                                          const QString& joinedPath,
                                          const QMap<qint64, qint64>& offsets) const
{
    SetPieces pieces;
    for (qint64 k = 0; k < m_count; ++k) {
        SegmentFound found;
        found.segment = k;
        found.name = pieceName(k);
        found.input = int(m_numbers.indexOf(k));
        found.state =
            missing.contains(k) ? SegmentFound::State::Missing : SegmentFound::State::Good;
        if (!missing.contains(k)) {
            found.path = joinedPath;
            // pieceLength() gives -1 for a piece the index does not describe, which must not lower
            // the sum.
            pieces.bytes += qMax<qint64>(0, pieceLength(k));
        }
        pieces.segments.append(found);
    }
    pieces.wholeKnown = missing.isEmpty();
    for (int i = 0; i < data.inputs().size(); ++i) {
        InputOnDisk onDisk;
        // An input past the end of `m_numbers` gets -1 and so counts as missing.
        const qint64 k = i < m_numbers.size() ? m_numbers[i] : -1;
        // Only the set's pieces are at hand: any other file that the
        // recovery data protects is taken as missing.
        if (k >= 0 && k < m_count && !missing.contains(k)) {
            onDisk.good = true;
            onDisk.path = joinedPath;
            onDisk.offset = offsets.value(k);
        }
        pieces.inputs.append(onDisk);
    }
    return pieces;
}

// Compares position by position, so the same files in another order do not match. The slice size
// must agree too, since the need for slices was counted with that of the index.
bool DisketteRecovery::matches(const RecoveryData& data) const
{
    if (!data.usable() || data.sliceSize() != m_index.sliceSize() ||
        data.inputs().size() != m_index.inputs().size())
        return false;
    for (int i = 0; i < data.inputs().size(); ++i) {
        const par2::FileDescription& a = data.inputs()[i].file;
        const par2::FileDescription& b = m_index.inputs()[i].file;
        if (a.id != b.id || a.md5 != b.md5 || a.length != b.length)
            return false;
    }
    return true;
}

QString disketteMissingQuestion(qint64 number)
{
    return QStringLiteral("Diskette #%1 is missing. Rebuild its pieces from the recovery data?")
        .arg(number);
}

QString recoveryDisksWantedText(int missing)
{
    return (missing == 1 ? QStringLiteral("1 segment is missing")
                         : QStringLiteral("%1 segments are missing").arg(missing)) +
           QStringLiteral(": now the recovery disks, which follow the disk of the info file, are "
                          "wanted to rebuild ") +
           (missing == 1 ? QStringLiteral("it.") : QStringLiteral("them."));
}

QString recoveryDisksToCountText(int bad)
{
    return (bad == 1 ? QStringLiteral("1 segment is missing or damaged")
                     : QStringLiteral("%1 segments are missing or damaged").arg(bad)) +
           QStringLiteral(": now the recovery disks, which follow the disk of the info file, are "
                          "wanted to count what their recovery data can rebuild.");
}

QString noRecoveryVolumeQuestion()
{
    return QStringLiteral(
        "Could not find recovery files on diskette.  Either there is\nno diskette in the drive, "
        "the wrong diskette is inserted\nor its recovery files were read before.\n\n"
        "Do you want to try again?");
}

} // namespace tovrin
