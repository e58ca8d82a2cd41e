/*
 * Builds and takes apart the path names of a split set by text alone, except for segmentPathOfSet,
 * which also looks in the folder. The name builders rest on two index helpers that find the last
 * slash and the last dot, so what counts as an extension is decided in one place.
 */
#include "setformat/SplitSetNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace pellam {

namespace {

int lastSlash(const QString& path)
{
    // With no slash this is -1, so callers that add 1 start at index 0 and take the whole text as
    // the name.
    return int(path.lastIndexOf(QLatin1Char('/')));
}

// Index of the last '.' of the last path component, or -1.
int extensionIndex(const QString& path)
{
    const int dot = int(path.lastIndexOf(QLatin1Char('.')));
    // A dot in a folder name doesn't count: in "/a.b/file" the dot is at 2 and the slash at 4,
    // giving -1.
    return dot > lastSlash(path) ? dot : -1;
}

} // namespace

QString SegmentSuffix(qint64 k)
{
    if (k < 1000)
        return QStringLiteral(".%1").arg(k, 3, 10, QLatin1Char('0'));
    return QLatin1Char('.') + QString::number(k);
}

QString fileNameOf(const QString& path)
{
    return path.mid(lastSlash(path) + 1);
}

QString extensionOf(const QString& path)
{
    const int dot = extensionIndex(path);
    return dot < 0 ? QString() : path.mid(dot);
}

QString withoutExtension(const QString& path)
{
    const int dot = extensionIndex(path);
    return dot < 0 ? path : path.left(dot);
}

QString replaceExtension(const QString& path, const QString& newExt)
{
    return withoutExtension(path) + newExt;
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString segmentPath(const QString& destination, const QString& sourceName, qint64 k)
{
    // Only the last extension gives way: "a.tar.gz" with k = 7 becomes "a.tar.007".
    return replaceExtension(joinPath(destination, fileNameOf(sourceName)), SegmentSuffix(k));
}

QString infoFilePath(const QString& destination, const QString& sourceName)
{
    return replaceExtension(joinPath(destination, fileNameOf(sourceName)), QStringLiteral(".kdl"));
}

QString joinedFileName(const QString& infoPath, const QString& ext)
{
    return withoutExtension(fileNameOf(infoPath)) + ext;
}

bool isPlainFileName(const QString& name)
{
    // Longer names than the file systems take (255 bytes) cannot be created.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0))
           && name.toLocal8Bit().size() <= 255;
}

QString segmentPathOfSet(const QString& infoPath, qint64 k)
{
    const QString exact = withoutExtension(infoPath) + SegmentSuffix(k);
    if (QFileInfo::exists(exact))
        return exact;
    const QString wanted = fileNameOf(exact);
    // Keeps the trailing slash, and is empty for a bare name, so the result stays relative as
    // infoPath was.
    const QString folder = infoPath.left(lastSlash(infoPath) + 1);
    // Compare every name rather than using a name filter: a file name may hold
    // characters that a filter would take as wildcards.
    QDirIterator it(folder.isEmpty() ? QStringLiteral(".") : folder,
                    QDir::Files | QDir::Hidden | QDir::System);
    QString found;
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        // Directory order is unspecified, so among several matches the lowest by code unit wins:
        // "REPORT.001" before "Report.001".
        if (name.compare(wanted, Qt::CaseInsensitive) == 0 && (found.isEmpty() || name < found))
            found = name;
    }
    if (!found.isEmpty())
        return folder + found;
    return exact;
}

QString recoveryIndexPath(const QString& infoPath)
{
    return replaceExtension(infoPath, QStringLiteral(".par2"));
}

QString recoveryVolumePath(const QString& infoPath, int exponent, int lastExponent)
{
    // Padding to the highest exponent's width makes names sort in number order: exponent 3 of 12
    // gives ".vol03+1.par2".
    const int width = int(QString::number(lastExponent).size());
    return replaceExtension(infoPath, QStringLiteral(".vol%1+1.par2")
                                          .arg(exponent, width, 10, QLatin1Char('0')));
}

} // namespace pellam
