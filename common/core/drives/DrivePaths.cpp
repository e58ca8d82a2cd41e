/*
 * Compares and splits paths purely as text, without touching the file system, so callers should
 * pass cleaned paths.
 */
#include "drives/DrivePaths.h"

#include <QDir>
#include <QFileInfo>

namespace pellam {

QString cleanRoot(const QString& path)
{
    QString clean = QDir::cleanPath(path);
    if (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    return clean;
}

bool isAtOrUnder(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    if (folder == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // Equality is tested first so that at() stays within the path. The slash check keeps "/media2"
    // from counting as below "/media".
    return path == folder ||
           (path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/'));
}

QString parentOf(const QString& root)
{
    return root == QLatin1String("/") ? QString() : cleanRoot(QFileInfo(root).path());
}

QString lastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace pellam
