#include "JoinFromFolder.h"

#include "BlockHasher.h"
#include "Drives.h"
#include "FileIdentity.h"
#include "FileIo.h"
#include "OutputFile.h"
#include "JoinerSettings.h"
#include "ProgressMeter.h"
#include "Registry.h"
#include "SetLock.h"
#include "SetPlacement.h"
#include "SplitSetNames.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

using namespace pellam;

namespace tovrin {

namespace {

const QString kReadFailed = QStringLiteral("Error reading from source file(s).\n\nJoin aborted");
const QString kInterrupted = QStringLiteral("Join interrupted.\n\nJoin aborted.");

} // namespace

QString joinedFilePath(const JoinRequest& request)
{
    return joinPath(request.destFolder, request.joinedName);
}

namespace {

// Whether replacing the entry at the joined file's path would take away the
// info file or a segment of the set, whatever names lead there (a link as
// the info file, a bind mount as the destination, hard links).
bool replacesAFileOfTheSet(const JoinRequest& request)
{
    const FileIdentity target = FileIdentity::ofEntry(joinedFilePath(request));
    if (!target.valid)
        return false;
    const auto reaches = [&](const QString& path) {
        return FileIdentity::ofEntry(path) == target || FileIdentity::of(path) == target;
    };
    if (reaches(request.infoPath))
        return true;
    constexpr qint64 kMostSegments = 100000;
    for (qint64 k = 0; k < kMostSegments; ++k) {
        const QString segment = segmentPathOfSet(request.infoPath, k);
        if (!FileIdentity::ofEntry(segment).valid)
            break;
        if (reaches(segment))
            return true;
    }
    return false;
}

} // namespace

bool joinedFileIsPartOfSet(const JoinRequest& request)
{
    if (replacesAFileOfTheSet(request))
        return true;
    const QFileInfo info(request.infoPath);
    const QFileInfo dest(request.destFolder);
    if (!info.exists() || !dest.exists() || info.canonicalPath() != dest.canonicalFilePath())
        return false;
    const QString name = request.joinedName;
    if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
        return true;
    // Segments are found whatever the case of their names, so compare so.
    if (withoutExtension(name).compare(withoutExtension(info.fileName()), Qt::CaseInsensitive) != 0)
        return false;
    static const QRegularExpression suffix(QStringLiteral("^\\.[0-9]{3,}$"));
    return suffix.match(extensionOf(name)).hasMatch();
}

QString partOfSetMessage(const QString& joinedPath)
{
    return QStringLiteral("The joined file would replace a file of the split set itself:\n")
           + joinedPath + QStringLiteral("\n\nChoose another destination folder.\n\nJoin aborted.");
}

bool checkJoinSpace(EngineHost& host, const QString& destFolder, qint64 totalSize)
{
    const std::optional<Drive> drive = Drives::ofPath(resolvedPath(destFolder));
    const qint64 freeBytes = drive ? Drives::freeBytes(*drive) : -1;
    if (freeBytes >= totalSize && freeBytes >= 0)
        return true;
    host.showSpaceError(QStringLiteral("Insufficient space on drive ")
                            + (drive ? QString(drive->letter) : QString())
                            + QStringLiteral(": to join file.\n\nJoin aborted."),
                        destFolder, totalSize, freeBytes);
    return false;
}

JoinFromFolder::JoinFromFolder(EngineHost& host, const JoinRequest& request)
    : m_host(host), m_request(request)
{
}

Outcome JoinFromFolder::run()
{
    const qint64 total = m_request.totalSize;
    const SetCheck& check = m_request.check;
    if (!checkSetDigests(m_host, m_request))
        return Outcome::Refused;
    if (!checkJoinSpace(m_host, m_request.destFolder, total))
        return Outcome::Refused;
    // No split replaces the set while it is read; what a killed split left
    // of its placement is dealt with first.
    SetLock lock(m_request.infoPath);
    QString claimError;
    if (!claimSet(lock, m_request.infoPath, &claimError)) {
        m_host.showError(joinAborted(claimError));
        return Outcome::Refused;
    }
    const FileIdentity infoId = FileIdentity::of(m_request.infoPath);
    struct ReadSegment
    {
        QString path;
        FileIdentity identity;
        qint64 size;
    };
    QList<ReadSegment> read;

    m_host.enterBusy();
    if (RegReadInteger(keys::GeneralOptions, QStringLiteral("Minimize While Joining"), 0) == 1)
        m_host.minimize();

    // Written under a temporary name and renamed when complete, so that a
    // failed join leaves nothing behind and an older file (or a link) of the
    // same name is replaced only by a whole one, never written through.
    const QString path = joinedFilePath(m_request);
    OutputFile joined(path, m_request.flush);
    QString error;
    if (!joined.open(&error)) {
        m_host.showFileError(QStringLiteral("Error creating destination file.\n\nJoin aborted!"),
                             path, error);
        m_host.leaveBusy();
        return Outcome::Failed;
    }
    const auto writeFailed = [&path](const QString& reason) {
        return QStringLiteral("Error writing to destination file\n") + path
               + QStringLiteral("\n\n") + reason + QStringLiteral("\n\nJoin aborted.");
    };

    ProgressMeter progress(m_host, total);
    const qint64 blockSize = copyBlockSize(m_request.flush, kBlockSize);
    std::unique_ptr<char[]> buffer(new char[blockSize]);
    const std::unique_ptr<BlockHasher> hasher(check.hasDigests() ? new BlockHasher : nullptr);
    QString failure;
    qint64 copied = 0;
    for (qint64 k = 0; failure.isEmpty(); ++k) {
        const QString segmentPath = segmentPathOfSet(m_request.infoPath, k);
        QFile segment;
        if (!openForReading(segment, segmentPath, &error)) {
            failure = kReadFailed;
            break;
        }
        const qint64 size = segment.size();
        read.append({segmentPath, FileIdentity::ofHandle(int(segment.handle())), size});
        if (check.hasDigests() && !check.sizeFits(k, size, copied, total)) {
            failure = joinAborted(segmentSizeText(fileNameOf(segmentPath), 0));
            break;
        }
        qint64 fromSegment = 0;
        while (fromSegment < size) {
            if (m_host.stopRequested()) {
                failure = kInterrupted;
                break;
            }
            const qint64 got =
                readBlock(segment, buffer.get(), qMin(blockSize, size - fromSegment), &error);
            if (got <= 0) {
                failure = kReadFailed;
                break;
            }
            // buffer[0, got) holds the next block of segment k.
            if (!joined.write(buffer.get(), got, &error)) {
                failure = writeFailed(error);
                break;
            }
            if (hasher)
                hasher->add(buffer.get(), got);
            fromSegment += got;
            copied += got;
            progress.update(copied);
        }
        // Segment k is copied.
        if (failure.isEmpty() && !joined.endSegment(&error))
            failure = writeFailed(error);
        if (failure.isEmpty() && hasher && !check.segmentIntact(k, hasher->endSegment()))
            failure = joinAborted(segmentDamagedText(fileNameOf(segmentPath), 0));
        if (failure.isEmpty() && copied == total) {
            failure = checkJoinedFile(m_request, k + 1, hasher.get());
            break;
        }
        // More bytes than the set's size: the segments do not match it.
        if (failure.isEmpty() && copied > total)
            failure = kReadFailed;
    }

    // The set must still be the files that were read: a set replaced while
    // it was joined gives no file.
    if (failure.isEmpty() && FileIdentity::of(m_request.infoPath) != infoId)
        failure = setChangedText(m_request.infoPath);
    for (const ReadSegment& segment : std::as_const(read)) {
        if (failure.isEmpty() && (FileIdentity::of(segment.path) != segment.identity ||
                                  QFileInfo(segment.path).size() != segment.size))
            failure = setChangedText(segment.path);
    }
    if (failure.isEmpty() && !joined.commit(&error))
        failure = commitFailedText(joined, error);
    return endJoin(m_host, joined, failure);
}

QString setChangedText(const QString& path)
{
    return QStringLiteral("The split set changed while it was being joined:\n") + path +
           QStringLiteral("\n\nJoin aborted.");
}

QString commitFailedText(const OutputFile& joined, const QString& reason)
{
    if (joined.committed())
        return QStringLiteral("The joined file is complete and has its name, but the folder "
                              "could not be synced:\n") +
               joined.path() + QStringLiteral("\n\n") + reason;
    return QStringLiteral("Error writing to destination file\n") + joined.path() +
           QStringLiteral("\n\n") + reason + QStringLiteral("\n\nJoin aborted.");
}

bool checkSetDigests(EngineHost& host, const JoinRequest& request)
{
    if (!request.check.digestsDamaged())
        return true;
    host.showError(joinAborted(digestsDamagedText(request.infoPath)));
    return false;
}

QString checkJoinedFile(const JoinRequest& request, qint64 joined, BlockHasher* hasher)
{
    if (!request.check.countAgrees(joined))
        return kReadFailed;
    if (hasher && !request.check.wholeIntact(hasher->wholeHex()))
        return joinAborted(joinedDamagedText(request.joinedName));
    return QString();
}

void signalJoinFinished(EngineHost& host)
{
    if (RegReadInteger(keys::NotificationOptions, QStringLiteral("Join Finished Play Sound"), 0) == 1)
        host.playSound(RegReadString(keys::NotificationOptions,
                                     QStringLiteral("Join Finished Sound"), QString()));
    host.leaveBusy();
    if (RegReadInteger(keys::NotificationOptions, QStringLiteral("Join Finished Notify By"), 0) == 1)
        host.showInfo(QStringLiteral("Join complete!"));
    host.setProgress(0);
}

Outcome endJoin(EngineHost& host, OutputFile& joined, const QString& failure, bool cancelled)
{
    if (!cancelled && failure.isEmpty()) {
        signalJoinFinished(host);
        return Outcome::Completed;
    }
    joined.discard();
    if (!cancelled)
        host.showError(failure);
    host.leaveBusy();
    host.setProgress(0);
    return cancelled ? Outcome::Cancelled : Outcome::Failed;
}

Outcome joinFromHardDrive(EngineHost& host, const JoinRequest& request)
{
    host.setStatusText(QStringLiteral("Joining file from hard drive"));
    Outcome outcome = Outcome::Refused;
    if (joinedFileIsPartOfSet(request))
        host.showError(partOfSetMessage(joinedFilePath(request)));
    else
        outcome = JoinFromFolder(host, request).run();
    host.setStatusText(QStringLiteral("Ready"));
    return outcome;
}

} // namespace tovrin
