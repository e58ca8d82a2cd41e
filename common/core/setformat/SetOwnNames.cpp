/*
 * Classifies names by string and pattern tests, without looking at the disk. isSetLeftoverName()
 * splits a candidate at its marker and asks isSetFileName() and isSetSideName() about the stem
 * before it. A stem neither of them knows may still be a shortened name, which
 * isStartOfSetSuffix() helps to judge.
 */
#include "setformat/SetOwnNames.h"

#include "fileio/OutputFile.h"
#include "setformat/SetLock.h"
#include "setformat/SetPlacement.h"
#include "setformat/SplitSetNames.h"

#include <QFile>
#include <QRegularExpression>

namespace pellam {

namespace {

// Whether `rest` begins a segment's or a recovery file's ending: ".00",
// ".vol1+", ".pa".
bool isStartOfSetSuffix(const QString& rest)
{
    // The test runs backwards: rest is the possible prefix, so ".p" and ".vo" pass, and so does a
    // name cut right after the base.
    if (rest.isEmpty() || QStringLiteral(".par2").startsWith(rest) ||
        QStringLiteral(".vol").startsWith(rest))
        return true;
    static const QRegularExpression digits(QStringLiteral("^\\.[0-9]+$"));
    if (digits.match(rest).hasMatch())
        return true;
    static const QRegularExpression volume(QStringLiteral("^\\.vol[0-9]+(\\+[0-9]*)?"));
    const QRegularExpressionMatch m = volume.match(rest);
    if (!m.hasMatch())
        return false;
    const QString tail = rest.mid(m.capturedLength());
    // After ".vol12+34.pa" the group holds "+34" and the tail is ".pa", which passes; ".vol12.pa"
    // has no count after a plus and fails.
    return tail.isEmpty() || (m.captured(1).size() > 1 && QStringLiteral(".par2").startsWith(tail));
}

} // namespace

QString asideMarker()
{
    return QStringLiteral(".old-");
}

bool isSetFileName(const QString& infoName, const QString& name)
{
    if (infoName.isEmpty() || name.isEmpty())
        return false;
    if (name == infoName)
        return true;
    const QString base = withoutExtension(infoName);
    // The dot keeps "report2.000" out of the set "report".
    if (!name.startsWith(base + QLatin1Char('.')))
        return false;
    const QString rest = name.mid(base.size());
    if (rest == QLatin1String(".par2"))
        return true;
    static const QRegularExpression volume(QStringLiteral("^\\.vol[0-9]+\\+[0-9]+\\.par2$"));
    if (volume.match(rest).hasMatch())
        return true;
    // A segment suffix exactly as the splitter forms it: ".007", ".1000".
    static const QRegularExpression segment(QStringLiteral("^\\.[0-9]{3,9}$"));
    // Nine digits at most fit toLongLong(). Forming the suffix again refuses extra zeros: ".0007"
    // gives 7, which comes back as ".007".
    return segment.match(rest).hasMatch() && SegmentSuffix(rest.mid(1).toLongLong()) == rest;
}

bool isSetSideName(const QString& infoName, const QString& name)
{
    // Without the empty check, a file named just ".lock" would pass.
    return !infoName.isEmpty() &&
           (name == setLockPath(infoName) || name == placementJournalPath(infoName));
}

bool isMarkedFormOf(const QString& name, const QString& candidate, const QString& marker)
{
    return isSiblingNameOf(name, candidate, marker);
}

bool isSetLeftoverName(const QString& infoName, const QString& candidate)
{
    const QString base = withoutExtension(infoName);
    for (const QString& marker : {temporaryMarker(), asideMarker()}) {
        const qsizetype at = candidate.lastIndexOf(marker);
        // The marker must stand exactly its own length plus the letters from the end: in
        // "report.003.tmp-Ab12Cd" it is at 10 of 21, leaving 5 + 6.
        if (at <= 0 || candidate.size() - at != marker.size() + kSiblingLetters)
            continue;
        const QString stem = candidate.left(at);
        if (isSetFileName(infoName, stem) || isSetSideName(infoName, stem))
            return isMarkedFormOf(stem, candidate, marker);
        // A name cut to fit (siblingName() cuts only a name that would pass
        // the longest a folder takes): the stem is the start of a set's name.
        if (QFile::encodeName(candidate).size() <= kLongestName - 4 ||
            !isMarkedFormOf(stem, candidate, marker))
            continue;
        // The cut fell inside the info, lock or journal name, as in "report.kdl.lo".
        for (const QString& side :
             {infoName, setLockPath(infoName), placementJournalPath(infoName)})
            if (side.startsWith(stem) && side != stem)
                return true;
        if (!base.isEmpty() && base.startsWith(stem) && base != stem)
            return true;
        // The cut fell at the end of the base or within a segment's or recovery file's suffix.
        if (!base.isEmpty() && stem.startsWith(base) && isStartOfSetSuffix(stem.mid(base.size())))
            return true;
    }
    return false;
}

} // namespace pellam
