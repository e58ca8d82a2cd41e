#include "joiner/engine/InfoFileSelection.h"

#include "setformat/InfoFile.h"
#include "setformat/SplitSetNames.h"
#include "setformat/TextConv.h"

#include <QLocale>

using namespace pellam;

namespace tovrin {

QString notAnInfoFileMessage()
{
    return QStringLiteral("The file you have selected is either not a valid KARDEL\nfile or it is "
                          "corrupted.  Tovrin cannot work with this\nfile.");
}

QString unreadableInfoFileMessage(const QString& infoPath, const QString& reason)
{
    return QStringLiteral("The file you have selected cannot be read:\n") + infoPath
           + QStringLiteral("\n\n") + reason;
}

QString tooLargeInfoFileMessage(const QString& infoPath)
{
    return QStringLiteral("The file you have selected is not a valid KARDEL file:\n") + infoPath
           + QStringLiteral("\n\n") + infoFileTooLargeReason();
}

QString setSizeText(qint64 size)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    double v = double(size) * 0.0009765625;
    const char* unit = " KB";
    if (v > 1024.0) {
        v *= 0.0009765625;
        unit = " MB";
    }
    return locale.toString(v, 'f', 2) + QLatin1String(unit);
}

SetSelection selectInfoFile(EngineHost& host, const QString& infoPath)
{
    host.enterBusy();
    host.setStatusText(QStringLiteral("Scanning file..."));

    // One reading gives the three lines and the digest lines. A file that is
    // there but cannot be read, or is larger than any info file, is told apart
    // from one that is not there or describes no set.
    const InfoFileRead file = readInfoFile(infoPath);
    const Error::Kind kind = file.error.kind;
    const bool unreadable = kind != Error::Kind::None && kind != Error::Kind::NotFound &&
                            kind != Error::Kind::TooLarge;
    const bool tooLarge = kind == Error::Kind::TooLarge;
    const SetDigests& digests = file.digests;
    const InfoData data = recogniseInfo(file.lines);

    SetSelection selection;
    const QString joined = joinedFileName(infoPath, data.ext);
    // The extension value must leave a plain file name: no separator (nor a
    // backslash, which separates folders where info files come from), NUL,
    // "." or "..", so that the joined file stays in the destination folder.
    if (unreadable) {
        host.showError(unreadableInfoFileMessage(infoPath, file.error.text));
    } else if (tooLarge) {
        host.showError(tooLargeInfoFileMessage(infoPath));
    } else if (data.valid() && isPlainFileName(joined)
               && !data.ext.contains(QLatin1Char('\\'))) {
        selection.valid = true;
        selection.infoPath = infoPath;
        selection.joinedName = joined;
        selection.totalSize = TextToInt64(data.size);
        selection.sizeText = setSizeText(selection.totalSize);
        selection.countText = data.count;
        // Only "Total Files" counts the segments; the older layout's disk
        // count is only shown.
        selection.check =
            SetCheck(digests, data.layout == InfoLayout::Current ? data.count : QString());
    } else {
        host.showError(notAnInfoFileMessage());
    }

    host.leaveBusy();
    host.setStatusText(QStringLiteral("Ready"));
    return selection;
}

} // namespace tovrin
