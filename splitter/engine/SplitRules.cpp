/*
 * Holds the wording of split failures and the checks that keep a split from overwriting its own
 * source. setWouldReplaceSource first compares the source's identity with the names the set would
 * use, including those of an older set found through its info file and its recovery files, and
 * then compares names alone. olderRecoveryFiles serves that check and can also list the leftovers
 * beside a new set.
 */
#include "splitter/engine/SplitRules.h"

#include "fileio/FileIdentity.h"
#include "fileio/FileIo.h"
#include "setformat/InfoFile.h"
#include "recovery/RecoveryFiles.h"
#include "setformat/SplitSetNames.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace pellam;

namespace kardel {

QString splitAborted(const QString& what, const QString& path, const QString& reason)
{
    return what + QLatin1Char('\n') + path + QStringLiteral("\n\n") + reason +
           QStringLiteral("\n\nSplit aborted.");
}

QString splitInterruptedText()
{
    return QStringLiteral("Split interrupted.\n\nSplit aborted.");
}

QString splitCopyFailedText(const CopyOutcome& outcome, const QString& sourcePath,
                            const QString& segmentPath)
{
    using Kind = CopyOutcome::Kind;
    // Only the reading failures name the source file. The last three kinds leave the switch for
    // the message below it, which names the segment.
    switch (outcome.kind) {
    case Kind::Interrupted:
        return splitInterruptedText();
    case Kind::SourceShort:
        return splitAborted(QStringLiteral("Error reading from source file"), sourcePath,
                            QStringLiteral("The file is shorter than when it was chosen."));
    case Kind::ReadFailed:
        return splitAborted(QStringLiteral("Error reading from source file"), sourcePath,
                            outcome.error.text);
    case Kind::Done:
    case Kind::WriteFailed:
    case Kind::TooLarge:
        break;
    }
    return splitAborted(QStringLiteral("Error writing to segment file"), segmentPath,
                        outcome.error.text);
}

// Any doubt about the older set, such as an unreadable info file, another layout or a count out of
// range, gives 0, so the caller falls back on its own planned count.
qint64 olderSetCount(const QString& infoPath)
{
    if (!isRegularEntry(infoPath))
        return 0;
    InfoLines lines;
    if (!readInfoLines(infoPath, &lines))
        return 0;
    const InfoData data = recogniseInfo(lines);
    if (data.layout != InfoLayout::Current)
        return 0;
    bool ok = false;
    const qint64 count = data.count.trimmed().toLongLong(&ok);
    return ok && count >= 1 && count <= kMostSegments ? count : 0;
}

bool setWouldReplaceSource(const SplitRequest& request, const QString& destination)
{
    const QFileInfo source(request.sourcePath);
    const QFileInfo dest(destination);
    if (!source.exists() || !dest.exists())
        return false;

    // By identity: any name the set would replace or remove.
    const FileIdentity sourceId = FileIdentity::of(request.sourcePath);
    const QString base = request.baseSourcePath();
    const QString info = infoFilePath(destination, base);
    // A planned count of 0 or less still checks the first segment name, and the upper bound keeps
    // the loop below short however large the plan is.
    const qint64 planned = qBound(qint64(1), request.plannedCount, kMostSegments + 1);
    // With 3 segments planned over an older set of 10, ten names are checked.
    const qint64 names = qMax(planned, olderSetCount(info));
    if (entryReaches(info, sourceId))
        return true;
    // A new count of 0 keeps nothing back, so every older recovery file is listed.
    QStringList recoveryNames = olderRecoveryFiles(info, 0);
    if (request.recovery > 0)
        recoveryNames.append(recoveryIndexPath(info));
    // The last argument is the highest volume index: with a recovery of 3, volumes 0 to 2 are
    // asked for, each with 2.
    for (int e = 0; e < request.recovery; ++e)
        recoveryNames.append(recoveryVolumePath(info, e, request.recovery - 1));
    for (const QString& path : recoveryNames)
        if (entryReaches(path, sourceId))
            return true;
    for (qint64 k = 0; k < names; ++k) {
        if (entryReaches(segmentPath(destination, base, k), sourceId))
            return true;
    }

    // By name: a file in the destination named like a piece of this set.
    if (source.canonicalPath() != dest.canonicalFilePath())
        return false;
    // From here the source is known to lie in the destination folder itself, links resolved.
    const QString sourceName = source.fileName();
    if (withoutExtension(sourceName) != withoutExtension(fileNameOf(base)))
        return false;
    const QString ext = extensionOf(sourceName);
    if (ext == QLatin1String(".kdl") || (request.recovery > 0 && ext == QLatin1String(".par2")))
        return true;
    // A segment suffix: a dot and at least three digits.
    static const QRegularExpression suffix(QStringLiteral("^\\.[0-9]{3,}$"));
    if (!suffix.match(ext).hasMatch())
        return false;
    // The number is turned back into a suffix and compared, so digits that SegmentSuffix would not
    // write for it do not count as a piece.
    const qint64 k = ext.mid(1).toLongLong();
    return SegmentSuffix(k) == ext;
}

QStringList olderRecoveryFiles(const QString& infoPath, int newCount)
{
    // Names the new set will use itself and which are therefore not leftovers: for a count of 2,
    // the index and volumes 0 and 1.
    QStringList kept;
    if (newCount > 0)
        kept.append(fileNameOf(recoveryIndexPath(infoPath)));
    for (int e = 0; e < newCount; ++e)
        kept.append(fileNameOf(recoveryVolumePath(infoPath, e, newCount - 1)));
    // Of the files a join would take for the set's, those named as a split
    // names them, letter case and all: a file of another case may be
    // another set's.
    const QString name = fileNameOf(withoutExtension(infoPath));
    static const QRegularExpression volume(QStringLiteral("^\\.vol[0-9]+\\+[0-9]+\\.par2$"));
    QStringList older;
    for (const QString& path : recoveryFilesOfSet(infoPath)) {
        const QString entry = fileNameOf(path);
        // The dot belongs to the test: for a set named "a", the file "ab.par2" is passed over.
        if (!entry.startsWith(name + QLatin1Char('.')) || kept.contains(entry))
            continue;
        const QString rest = entry.mid(name.size());
        if ((rest == QLatin1String(".par2") || volume.match(rest).hasMatch()) &&
            isRegularEntry(path))
            older.append(path);
    }
    return older;
}

QString replacesSourceMessage(const QString& sourcePath)
{
    return QStringLiteral("The split set would replace the file being split:\n") + sourcePath +
           QStringLiteral("\n\nChoose another destination folder.");
}

} // namespace kardel
