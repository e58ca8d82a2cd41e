#include "ui/SystemInfo.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>

namespace pellam {

namespace {

// The version in a shared library's file name: the dotted numbers after
// ".so." ("libQt6Widgets.so.6.4.2" gives "6.4.2").
QString versionInFileName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("\\.so\\.(\\d+(?:\\.\\d+)*)$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

QString GetFileVersionText(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return QString();
    const QString own = versionInFileName(info.fileName());
    // "libfoo.so.6" usually links to the file that names the full version.
    const QString target = info.isSymLink()
                               ? versionInFileName(QFileInfo(info.canonicalFilePath()).fileName())
                               : QString();
    if (target.count(QLatin1Char('.')) >= own.count(QLatin1Char('.')) && !target.isEmpty())
        return target;
    return own;
}

QString WithOneTrailingSlash(const QString& folder)
{
    QString result = folder;
    while (result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result + QLatin1Char('/');
}

QString GetSystemDir()
{
    return WithOneTrailingSlash(QLibraryInfo::path(QLibraryInfo::LibrariesPath));
}

QString GetWindowsDir()
{
    // The system's data folder: followed by "sounds" it is the sound folder.
    return QStringLiteral("/usr/share/");
}

} // namespace pellam
