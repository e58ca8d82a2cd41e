#include "splitter/engine/SourceName.h"

#include "setformat/InfoFile.h"
#include "setformat/SplitSetNames.h"

using namespace pellam;

namespace kardel {

namespace {

// "a backslash (\)", "a carriage return (CR, 0x0D)", "a Ctrl-Z (0x1A)".
QString characterText(QChar c)
{
    if (c == QLatin1Char('\\'))
        return QStringLiteral("a backslash (\\)");
    if (c == QLatin1Char('\r'))
        return QStringLiteral("a carriage return (CR, 0x0D)");
    if (c == QChar(0x1A))
        return QStringLiteral("a Ctrl-Z (0x1A)");
    return QStringLiteral("the character U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
}

} // namespace

QString uncarriedNameMessage(const SplitRequest& request)
{
    const QString ext = extensionOf(fileNameOf(request.sourcePath));
    const QChar inExt = extensionCharNotCarried(ext);
    if (!inExt.isNull())
        return QStringLiteral("Cannot split the file\n") + request.sourcePath +
               QStringLiteral("\n\nIts extension holds ") + characterText(inExt) +
               QStringLiteral(", which the info file cannot record.\n\nRename the file and try "
                              "again.");
    if (!request.digests)
        return QString();
    // The digest lines name the segments and the joined file, formed from the
    // set's base name (the short form in 8.3 mode) and the extension.
    const QChar inName =
        digestNameCharNotCarried(withoutExtension(fileNameOf(request.baseSourcePath())));
    if (!inName.isNull())
        return QStringLiteral("Cannot split the file with digests\n") + request.sourcePath +
               QStringLiteral("\n\nIts name holds ") + characterText(inName) +
               QStringLiteral(", which the digest lines cannot record.\n\nRename the file, or "
                              "split it without digests.");
    return QString();
}

} // namespace kardel
