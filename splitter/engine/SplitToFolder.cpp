#include "SplitToFolder.h"

#include "Drives.h"
#include "FileIo.h"
#include "InfoFile.h"
#include "ProgressMeter.h"
#include "Registry.h"
#include "SplitSetNames.h"
#include "SplitterSettings.h"
#include "TextConv.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

using namespace pellam;

namespace kardel {

namespace {

const QString kReady = QStringLiteral("Ready");

QString aborted(const QString& what, const QString& path, const QString& reason)
{
    return what + QLatin1Char('\n') + path + QStringLiteral("\n\n") + reason
           + QStringLiteral("\n\nSplit aborted.");
}

} // namespace

SplitToFolder::SplitToFolder(EngineHost& host, const SplitRequest& request)
    : m_host(host), m_request(request)
{
}

Outcome SplitToFolder::fail(const QString& message)
{
    for (const QString& path : m_written)
        QFile::remove(path);
    QFile::remove(infoFilePath(m_request.destFolder, m_request.baseSourcePath()));
    if (m_busy)
        m_host.leaveBusy();
    m_host.showError(message);
    m_host.setProgress(0);
    return Outcome::Failed;
}

Outcome SplitToFolder::run()
{
    const qint64 size = m_request.sourceSize;
    const qint64 planned = TextToInt(m_request.plannedCountText);

    // Free-space rule: room for the data plus 512 bytes a segment and the
    // info file. A drive that cannot be read skips it.
    const std::optional<Drive> drive = Drives::ofPath(m_request.destFolder);
    const qint64 freeBytes = drive ? Drives::freeBytes(*drive) : -1;
    const qint64 needed = size + 512 * planned + 512;
    if (freeBytes >= 0 && freeBytes < needed) {
        m_host.showSpaceError(QStringLiteral("Insufficient space on drive ")
                                  + (drive ? QString(drive->letter) : QString())
                                  + QStringLiteral(": to perform split."),
                              m_request.destFolder, needed, freeBytes);
        return Outcome::Refused;
    }

    m_host.enterBusy();
    m_busy = true;
    if (RegReadInteger(keys::HardDriveOptions, QStringLiteral("Minimize While Splitting"), 0) == 1)
        m_host.minimize();

    qint64 segmentBytes = qint64(TextToInt(m_request.segmentSizeText)) * 1024;
    if (segmentBytes > size)
        segmentBytes = size;

    QFile source(m_request.sourcePath);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(aborted(QStringLiteral("Error opening source file"), m_request.sourcePath,
                            reasonOf(source)));

    ProgressMeter progress(m_host, size);
    std::unique_ptr<char[]> buffer(new char[kBlockSize]);
    const QString base = m_request.baseSourcePath();
    qint64 copied = 0;
    qint64 k = 0;
    QString lastSegment;
    for (;;) {
        if (size - copied < segmentBytes)
            segmentBytes = size - copied;
        lastSegment = segmentPath(m_request.destFolder, base, k);
        QFile segment(lastSegment);
        if (!segment.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return fail(aborted(QStringLiteral("Error creating segment file"), lastSegment,
                                reasonOf(segment)));
        m_written.append(lastSegment);

        qint64 inSegment = 0;
        while (inSegment < segmentBytes) {
            QString error;
            const qint64 want = qMin(kBlockSize, segmentBytes - inSegment);
            const qint64 got = readBlock(source, buffer.get(), want, &error);
            if (got < 0)
                return fail(aborted(QStringLiteral("Error reading from source file"),
                                    m_request.sourcePath, error));
            if (got == 0)
                return fail(aborted(QStringLiteral("Error reading from source file"),
                                    m_request.sourcePath,
                                    QStringLiteral("The file is shorter than when it was chosen.")));
            if (!writeAndSync(segment, buffer.get(), got, &error))
                return fail(aborted(QStringLiteral("Error writing to segment file"), lastSegment,
                                    error));
            inSegment += got;
            copied += got;
            progress.update(copied);
        }
        segment.close();
        ++k;
        if (copied >= size)
            break;
    }
    source.close();
    if (size == 0)
        progress.update(0);

    const QString info = replaceExtension(lastSegment, QStringLiteral(".kdl"));
    QString error;
    if (!writeInfoFile(info, extensionOf(fileNameOf(m_request.sourcePath)), k, size, &error))
        return fail(aborted(QStringLiteral("Error writing the info file"), info, error));

    if (RegReadInteger(keys::GeneralOptions, QStringLiteral("Split Finished Play Sound"), 0) == 1)
        m_host.playSound(
            RegReadString(keys::GeneralOptions, QStringLiteral("Split Finished Sound"), QString()));
    m_host.leaveBusy();
    m_busy = false;
    if (RegReadInteger(keys::GeneralOptions, QStringLiteral("Split Finished Notify By"), 0) == 1)
        m_host.showInfo(QStringLiteral("Split complete!"));
    m_host.setProgress(0);
    return Outcome::Completed;
}

bool setWouldReplaceSource(const SplitRequest& request, const QString& destination)
{
    const QFileInfo source(request.sourcePath);
    const QFileInfo dest(destination);
    if (!source.exists() || !dest.exists()
        || source.canonicalPath() != dest.canonicalFilePath())
        return false;
    const QString sourceName = source.fileName();
    const QString base = fileNameOf(request.baseSourcePath());
    if (withoutExtension(sourceName) != withoutExtension(base))
        return false;
    const QString ext = extensionOf(sourceName);
    if (ext == QLatin1String(".kdl"))
        return true;
    // A segment suffix: a dot and at least three digits.
    static const QRegularExpression suffix(QStringLiteral("^\\.[0-9]{3,}$"));
    if (!suffix.match(ext).hasMatch())
        return false;
    const qint64 k = ext.mid(1).toLongLong();
    return SegmentSuffix(k) == ext;
}

QString replacesSourceMessage(const QString& sourcePath)
{
    return QStringLiteral("The split set would replace the file being split:\n") + sourcePath
           + QStringLiteral("\n\nChoose another destination folder.");
}

Outcome splitToHardDrive(EngineHost& host, const SplitRequest& request)
{
    host.setStatusText(QStringLiteral("Splitting file to hard drive"));
    Outcome outcome = Outcome::Refused;
    const qint32 kilobytes = TextToInt(request.segmentSizeText);
    const qint32 planned = TextToInt(request.plannedCountText);
    if (kilobytes < 1) {
        host.showError(QStringLiteral("The segment size must be a whole number of kilobytes, "
                                      "from 1 up.\n\nChoose a segment size and try again."));
    } else if (planned > 999) {
        host.showError(
            QStringLiteral("With the segment size you've selected, the destination\nfile would be "
                           "split into ")
            + request.plannedCountText
            + QStringLiteral(" pieces.\n\nTo maintain compatibility between Windows 95\nsystems and "
                             "Windows 3.1 systems, split files\ncannot have more than 999 "
                             "segments."));
    } else if (setWouldReplaceSource(request, request.destFolder)) {
        host.showError(replacesSourceMessage(request.sourcePath));
    } else {
        outcome = SplitToFolder(host, request).run();
    }
    host.setStatusText(kReady);
    return outcome;
}

} // namespace kardel
