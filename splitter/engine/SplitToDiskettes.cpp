#include "SplitToDiskettes.h"

#include "BlockHasher.h"
#include "Drives.h"
#include "EraseDiskette.h"
#include "FileIdentity.h"
#include "FileIo.h"
#include "InfoFile.h"
#include "MessageBoxes.h"
#include "NextDiskette.h"
#include "OutputFile.h"
#include "ProgressMeter.h"
#include "Registry.h"
#include "SplitSetNames.h"
#include "SplitToFolder.h"
#include "SplitterSettings.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <sys/stat.h>

#include <memory>

using namespace pellam;

namespace kardel {

namespace {

QString aborted(const QString& what, const QString& path, const QString& reason)
{
    return what + QLatin1Char('\n') + path + QStringLiteral("\n\n") + reason +
           QStringLiteral("\n\nSplit aborted.");
}

QString noDisketteMessage(const QString& driveText)
{
    return QStringLiteral("Either there is no diskette in drive ") + driveText.toUpper() +
           QStringLiteral(", or there\nis a problem with the diskette.  If there is a\ndiskette "
                          "in the drive, ensure that it isn't\nwrite protected.\n\nDo you wish "
                          "to continue?");
}

const QString kNoSpace = QStringLiteral(
    "There is no space available on this diskette.\nPlease insert a different diskette.");

const QString kInterrupted = QStringLiteral("Split interrupted.\n\nSplit aborted.");

} // namespace

SplitToDiskettes::SplitToDiskettes(EngineHost& host, const SplitRequest& request, PauseClock clock)
    : m_host(host), m_request(request), m_clock(std::move(clock))
{
}

// The drive is the one whose letter the drive text begins with, resolved
// afresh at every use: the medium in it changes between prompts.
QChar SplitToDiskettes::driveLetter() const
{
    return m_request.disketteDrive.isEmpty() ? QChar() : m_request.disketteDrive.at(0);
}

// Empty while the drive holds no medium: nothing is ever written to the
// folder a medium would be mounted on.
QString SplitToDiskettes::driveRoot() const
{
    const std::optional<Drive> drive = Drives::byLetter(driveLetter());
    return drive && Drives::hasMedium(*drive) ? drive->root : QString();
}

qint64 SplitToDiskettes::freeBytes() const
{
    const std::optional<Drive> drive = Drives::byLetter(driveLetter());
    return drive ? Drives::freeBytes(*drive) : -1;
}

// Whether `path` is the very file being read, whatever name it goes by.
bool SplitToDiskettes::isSource(const QString& path) const
{
    struct stat open;
    struct stat other;
    return m_source.handle() >= 0 && ::fstat(m_source.handle(), &open) == 0 &&
           ::stat(QFile::encodeName(path).constData(), &other) == 0 &&
           open.st_dev == other.st_dev && open.st_ino == other.st_ino;
}

bool SplitToDiskettes::askForDiskette(qint64 number)
{
    // The diskette in the drive is about to be taken out: what this run wrote
    // on it stays there.
    m_segment.reset();
    return askForNextDiskette(m_host, keys::FloppyOptions, m_request.disketteDrive, number);
}

SplitToDiskettes::Step SplitToDiskettes::acceptDiskette(qint64 k, QString* path, qint64* room)
{
    for (;;) {
        const QString root = driveRoot();
        *path = root.isEmpty() ? QString() : segmentPath(root, m_request.baseSourcePath(), k);
        if (m_request.eraseDiskettes)
            EraseDiskette(m_host, driveLetter(), m_request.sourcePath);
        const qint64 before = freeBytes();

        // The test write: the segment file created empty, replacing whatever
        // stood under its name (an older piece, a link, a FIFO) without
        // opening it. An older info file of this set's name on the diskette
        // goes before an older piece is replaced, so that it never describes
        // a mixture.
        bool written = false;
        if (!path->isEmpty()) {
            const QString info = infoFilePath(root, m_request.baseSourcePath());
            if (isSource(*path) || isSource(info)) {
                m_failure = replacesSourceMessage(m_request.sourcePath);
                return Step::Failed;
            }
            if (FileIdentity::ofEntry(*path).valid)
                removeEntry(info);
            QString error;
            m_segment = std::make_unique<OutputFile>(*path, m_request.flush,
                                                     OutputFile::Replace::AtOnce);
            written = m_segment->open(&error);
        }
        // A figure that cannot be read once the file exists counts as no diskette.
        const qint64 after = written && before >= 0 ? freeBytes() : -1;
        if (after < 0) {
            if (m_segment)
                m_segment->discard();
            m_segment.reset();
            if (m_host.askYesNo(noDisketteMessage(m_request.disketteDrive)) != IDYES)
                return Step::Cancelled;
            continue;
        }
        if (after == 0) {
            m_segment->discard();
            m_segment.reset();
            if (m_host.askOkCancel(kNoSpace) != IDOK)
                return Step::Cancelled;
            continue;
        }
        *room = after;
        return Step::Accepted;
    }
}

// The room the info file needs: 512 bytes, or, for a longer one (with digest
// lines), its size in whole blocks of the file system in the drive.
qint64 SplitToDiskettes::infoFileRoom(qint64 infoBytes) const
{
    if (infoBytes <= kInfoFileRoom)
        return kInfoFileRoom;
    const QString root = driveRoot();
    const qint64 block = root.isEmpty() ? 0 : QStorageInfo(root).blockSize();
    return block > 0 ? (infoBytes + block - 1) / block * block : infoBytes;
}

void SplitToDiskettes::pause()
{
    const qint64 start = m_clock.elapsedMs();
    while (m_clock.elapsedMs() - start < kPauseMs) {
        m_host.processEvents();
        m_clock.nap();
    }
}

Outcome SplitToDiskettes::cancel()
{
    if (m_source.isOpen())
        m_source.close();
    m_segment.reset();
    m_host.leaveBusy();
    m_host.setProgress(0);
    return Outcome::Cancelled;
}

Outcome SplitToDiskettes::fail(const QString& message)
{
    if (m_segment)
        m_segment->discard();
    m_segment.reset();
    if (m_source.isOpen())
        m_source.close();
    m_host.leaveBusy();
    m_host.showError(message);
    m_host.setProgress(0);
    return Outcome::Failed;
}

Outcome SplitToDiskettes::run()
{
    const qint64 size = m_request.sourceSize;
    m_host.enterBusy();
    QString openError;
    if (!openForReading(m_source, m_request.sourcePath, &openError))
        return fail(aborted(QStringLiteral("Error opening source file"), m_request.sourcePath,
                            openError));

    ProgressMeter progress(m_host, size);
    std::unique_ptr<char[]> buffer(new char[kBlockSize]);
    const std::unique_ptr<BlockHasher> hasher(m_request.digests ? new BlockHasher : nullptr);
    QList<DigestLine> digests;
    const bool pauses = m_request.platformTag == QLatin1String("95");
    qint64 copied = 0;
    qint64 k = 0;
    for (;;) {
        if (!askForDiskette(k + 1))
            return cancel();
        QString path;
        qint64 room = 0;
        const Step step = acceptDiskette(k, &path, &room);
        if (step == Step::Cancelled)
            return cancel();
        if (step == Step::Failed)
            return fail(m_failure);

        if (RegReadInteger(keys::FloppyOptions, QStringLiteral("Minimize While Splitting"), 0) == 1)
            m_host.minimize();

        const qint64 segmentSize = qMin(room, size - copied);
        OutputFile& segment = *m_segment;
        qint64 inSegment = 0;
        while (inSegment < segmentSize) {
            QString error;
            if (m_host.stopRequested())
                return fail(kInterrupted);
            const qint64 want = qMin(kBlockSize, segmentSize - inSegment);
            const qint64 got = readBlock(m_source, buffer.get(), want, &error);
            if (got < 0)
                return fail(aborted(QStringLiteral("Error reading from source file"),
                                    m_request.sourcePath, error));
            if (got == 0)
                return fail(
                    aborted(QStringLiteral("Error reading from source file"), m_request.sourcePath,
                            QStringLiteral("The file is shorter than when it was chosen.")));
            // buffer[0, got) holds the next block of the source.
            if (!segment.write(buffer.get(), got, &error))
                return fail(aborted(QStringLiteral("Error writing to segment file"), path, error));
            if (hasher)
                hasher->add(buffer.get(), got);
            inSegment += got;
            copied += got;
            if (pauses)
                pause();
            m_host.processEvents();
            progress.update(copied);
        }
        // Segment k is whole: on the diskette and closed.
        QString error;
        if (!segment.commit(&error))
            return fail(aborted(QStringLiteral("Error writing to segment file"), path, error));
        if (hasher)
            digests.append({hasher->endSegment(), fileNameOf(path)});
        ++k;
        if (copied >= size)
            break;
    }
    m_source.close();
    if (size == 0)
        progress.update(0);

    const QString ext = extensionOf(fileNameOf(m_request.sourcePath));
    if (hasher) {
        const QString infoName = infoFilePath(QStringLiteral("/"), m_request.baseSourcePath());
        digests.append({hasher->wholeHex(), joinedFileName(infoName, ext)});
    }
    const qint64 infoBytes = infoFileText(ext, k, size, digests).size();

    // Room for the info file: the diskette in the drive, or one more. A
    // diskette that cannot be read has no room.
    while (freeBytes() < infoFileRoom(infoBytes)) {
        if (!askForDiskette(k + 1))
            return cancel();
    }
    const QString root = driveRoot();
    const QString info = infoFilePath(root, m_request.baseSourcePath());
    QString error;
    if (root.isEmpty())
        return fail(aborted(QStringLiteral("Error writing the info file"), info,
                            QStringLiteral("The drive is no longer there.")));
    if (isSource(info))
        return fail(replacesSourceMessage(m_request.sourcePath));
    if (!writeInfoFile(info, ext, k, size, digests, &error, OutputFile::Replace::AtOnce))
        return fail(aborted(QStringLiteral("Error writing the info file"), info, error));

    m_host.leaveBusy();
    if (RegReadInteger(keys::GeneralOptions, QStringLiteral("Split Finished Notify By"), 0) == 1)
        m_host.showInfo(QStringLiteral("Split complete!"));
    m_host.setProgress(0);
    return Outcome::Completed;
}

QString noDisketteDriveMessage()
{
    return QStringLiteral("Cannot split file to floppy diskette because you\ndon't have any "
                          "floppy drives on this system!\n\nIf you want to split the file to a "
                          "hard drive,\nselect 'Hard Drive' for the destination.");
}

Outcome splitToDiskettes(EngineHost& host, const SplitRequest& request, bool driveListEnabled)
{
    host.setStatusText(QStringLiteral("Splitting file to floppy diskette..."));
    Outcome outcome = Outcome::Refused;
    const std::optional<Drive> drive = request.disketteDrive.isEmpty()
                                           ? std::nullopt
                                           : Drives::byLetter(request.disketteDrive.at(0));
    if (!driveListEnabled)
        host.showError(noDisketteDriveMessage());
    else if (drive && setWouldReplaceSource(request, drive->root))
        host.showError(replacesSourceMessage(request.sourcePath));
    else
        outcome = SplitToDiskettes(host, request).run();
    host.setStatusText(QStringLiteral("Ready"));
    return outcome;
}

} // namespace kardel
