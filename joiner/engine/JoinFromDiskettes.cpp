#include "JoinFromDiskettes.h"

#include "BlockHasher.h"
#include "DisketteSegments.h"
#include "Drives.h"
#include "FileIo.h"
#include "JoinFromFolder.h"
#include "JoinerSettings.h"
#include "MessageBoxes.h"
#include "NextDiskette.h"
#include "OutputFile.h"
#include "ProgressMeter.h"
#include "Registry.h"
#include "SplitSetNames.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

using namespace pellam;

namespace tovrin {

namespace {

const QString kCreateFailed = QStringLiteral(
    "Unable to write to destination folder. The destination folder\nmay be full, or you may not "
    "have permission to write to the\ndrive.\n\nJoin Aborted!");

QString readFailed(const QString& path, const QString& reason)
{
    return QStringLiteral("Error reading from source file on diskette\n") + path +
           QStringLiteral("\n\n") + reason + QStringLiteral("\n\nJoin aborted.");
}

// A segment that is not as it was split: the chance to insert another copy
// of its diskette. False, with the message that stops the join, when the
// user does not take it.
bool tryAnotherCopy(EngineHost& host, const QString& text, QString* failure)
{
    if (host.askYesNo(text + QStringLiteral("\n\nDo you want to try again?")) == IDYES)
        return true;
    *failure = joinAborted(text);
    return false;
}

QString writeFailed(const QString& path, const QString& reason)
{
    return QStringLiteral("Error writing to destination file\n") + path + QStringLiteral("\n\n") +
           reason + QStringLiteral("\n\nJoin aborted.");
}

} // namespace

JoinFromDiskettes::JoinFromDiskettes(EngineHost& host, const JoinRequest& request)
    : m_host(host), m_request(request), m_segments(request.infoPath)
{
}

// Looks for segment k on the diskette in the drive, asking again as long as
// it is not there. Its name is looked up afresh each time, since the
// diskette changes and its letter case may differ. False when the user
// gives up.
bool JoinFromDiskettes::findSegment(qint64 k, QString* path)
{
    for (;;) {
        *path = m_segments.find(k);
        if (!path->isEmpty())
            return true;
        if (m_host.askYesNo(missingSegmentQuestion()) != IDYES)
            return false;
    }
}

Outcome JoinFromDiskettes::run()
{
    const qint64 total = m_request.totalSize;
    const SetCheck& check = m_request.check;
    if (!checkSetDigests(m_host, m_request))
        return Outcome::Refused;
    if (!checkJoinSpace(m_host, m_request.destFolder, total))
        return Outcome::Refused;

    m_host.enterBusy();

    // Written under a temporary name and renamed when complete, so that a
    // cancelled or failed join leaves nothing behind and an older file (or a
    // link) of the same name is replaced only by a whole one, never written
    // through.
    const QString path = joinedFilePath(m_request);
    OutputFile joined(path, m_request.flush);
    QString error;
    if (!joined.open(&error)) {
        m_host.showFileError(kCreateFailed, path, error);
        m_host.leaveBusy();
        return Outcome::Failed;
    }

    ProgressMeter progress(m_host, total);
    std::unique_ptr<char[]> buffer(new char[kBlockSize]);
    const std::unique_ptr<BlockHasher> hasher(check.hasDigests() ? new BlockHasher : nullptr);
    bool cancelled = false;
    QString failure;
    qint64 copied = 0;
    qint64 disk = 0; // the prompts count disks; a disk may hold several pieces
    for (qint64 k = 0;; ++k) {
        // A segment found damaged is read again from the diskette then in
        // the drive, from where it started.
        const qint64 segmentStart = copied;
        bool retry = false;
        for (bool again = true; again && failure.isEmpty(); retry = true) {
            again = false;
            // The next piece already on the medium in the drive is taken as
            // it is; otherwise the next disk is asked for. A segment read
            // again is looked for on the disk the user has put in.
            QString segmentPath = !retry && k > 0 ? m_segments.find(k, true) : QString();
            if (segmentPath.isEmpty() && !retry) {
                if (!askForNextDiskette(m_host, keys::NotificationOptions, m_request.disketteDrive,
                                        disk + 1)) {
                    cancelled = true;
                    break;
                }
                ++disk;
            }
            if (segmentPath.isEmpty() && !findSegment(k, &segmentPath)) {
                cancelled = true;
                break;
            }
            QFile segment;
            if (!openForReading(segment, segmentPath, &error)) {
                failure = readFailed(segmentPath, error);
                break;
            }
            if (RegReadInteger(keys::GeneralOptions, QStringLiteral("Minimize While Joining"), 0) ==
                1)
                m_host.minimize();

            const QString name = fileNameOf(segmentPath);
            const qint64 size = segment.size();
            if (hasher && !check.sizeFits(k, size, copied, total)) {
                // Nothing on the disk stays open while the user is asked to
                // change it: an open file keeps a stick from being unmounted.
                segment.close();
                again = tryAnotherCopy(m_host, segmentSizeText(name, disk), &failure);
                continue;
            }
            qint64 fromSegment = 0;
            while (fromSegment < size) {
                m_host.processEvents();
                if (m_host.stopRequested()) {
                    failure = QStringLiteral("Join interrupted.\n\nJoin aborted.");
                    break;
                }
                const qint64 got =
                    readBlock(segment, buffer.get(), qMin(kBlockSize, size - fromSegment), &error);
                if (got <= 0) {
                    failure = readFailed(
                        segmentPath,
                        got < 0 ? error : QStringLiteral("The segment is shorter than it was."));
                    break;
                }
                // buffer[0, got) holds the next block of segment k.
                if (!joined.write(buffer.get(), got, &error)) {
                    failure = writeFailed(path, error);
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
                failure = writeFailed(path, error);
            if (!failure.isEmpty() || !hasher)
                break;
            if (check.segmentIntact(k, hasher->segmentHex())) {
                hasher->endSegment();
                break;
            }
            // Take the damaged segment back out of the joined file, and let
            // go of it before asking for another copy of its disk.
            segment.close();
            hasher->dropSegment();
            copied = segmentStart;
            progress.update(copied);
            if (!joined.truncate(segmentStart, &error)) {
                failure = writeFailed(path, error);
                break;
            }
            again = tryAnotherCopy(m_host, segmentDamagedText(name, disk), &failure);
        }
        if (cancelled)
            break;
        if (failure.isEmpty() && copied == total) {
            failure = checkJoinedFile(m_request, k + 1, hasher.get());
            break;
        }
        if (!failure.isEmpty())
            break;
        // Past the set's size no later diskette can make the join come out
        // right: the segments do not belong to this info file.
        if (copied > total) {
            failure = QStringLiteral("The segments hold more bytes than the split set's size of ") +
                      QString::number(total) +
                      QStringLiteral(" bytes.\n\nThe diskettes do not belong to this info file."
                                     "\n\nJoin aborted.");
            break;
        }
    }

    if (!cancelled && failure.isEmpty() && !joined.commit(&error))
        failure = commitFailedText(joined, error);
    return endJoin(m_host, joined, failure, cancelled);
}

Outcome joinFromDiskettes(EngineHost& host, const JoinRequest& request)
{
    host.setStatusText(QStringLiteral("Joining file from floppy diskette..."));
    Outcome outcome = Outcome::Refused;
    if (joinedFileIsPartOfSet(request))
        host.showError(partOfSetMessage(joinedFilePath(request)));
    else
        outcome = JoinFromDiskettes(host, request).run();
    host.setStatusText(QStringLiteral("Ready"));
    return outcome;
}

} // namespace tovrin
