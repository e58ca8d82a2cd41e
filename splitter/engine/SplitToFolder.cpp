/*
 * Splits one source file into segment files in a folder, with digests and recovery data when asked
 * for. splitToHardDrive() turns away requests it cannot carry out and hands the rest to run(),
 * which checks the space, claims the set and then copies, finishes the recovery data, prepares the
 * info file and publishes, in that order. The steps hand back an Error, so the first failure skips
 * the later steps and ends in fail(). They share the output files, the hasher and the recovery
 * writer as members: copySegments() fills them in one pass, and publish() hands the finished files
 * to a SetPlacement.
 */
#include "splitter/engine/SplitToFolder.h"

#include "drives/Drives.h"
#include "fileio/BlockHasher.h"
#include "fileio/Copier.h"
#include "fileio/FileIo.h"
#include "host/ProgressMeter.h"
#include "host/StepFailure.h"
#include "setformat/InfoFile.h"
#include "setformat/SetLeftovers.h"
#include "setformat/SetPlacement.h"
#include "setformat/SplitSetNames.h"
#include "splitter/engine/SegmentEnd.h"
#include "splitter/engine/SourceName.h"
#include "splitter/engine/SplitPlan.h"
#include "splitter/engine/SplitterSettings.h"

using namespace pellam;

namespace kardel {

namespace {

const QString kReady = QStringLiteral("Ready");

} // namespace

// The lock is made from the info file's path, so two requests for the same folder and base source
// path meet at the same lock; run() claims it. The request is kept by reference and must outlive
// this object.
SplitToFolder::SplitToFolder(EngineHost& host, const SplitRequest& request)
    : m_host(host), m_request(request),
      m_lock(infoFilePath(request.destFolder, request.baseSourcePath()))
{
}

// Ends a run that stopped after the set was claimed. The recovery writer and the info file may not
// exist yet, depending on the step that failed, hence the null checks.
Outcome SplitToFolder::fail(const Error& failure)
{
    // The list includes the segment that was being written when the copy stopped, because
    // copySegments() appends each one before opening it.
    for (const std::unique_ptr<OutputFile>& segment : m_segments)
        segment->discard();
    m_segments.clear();
    if (m_recovery)
        m_recovery->discard();
    m_recovery.reset();
    if (m_info)
        m_info->discard();
    m_info.reset();
    if (m_source.isOpen())
        m_source.close();
    if (m_busy)
        m_host.leaveBusy();
    m_host.showError(failure.text);
    m_host.setProgress(0);
    return Outcome::Failed;
}

bool SplitToFolder::checkSpace()
{
    // On the volume the destination leads to. A drive that cannot be read
    // skips the rule.
    const qint64 planned = m_request.plannedCount;
    const std::optional<Drive> drive = Drives::ofPath(resolvedPath(m_request.destFolder));
    // -1 stands for a drive that could not be determined; the test below lets it pass like any
    // negative answer.
    const qint64 freeBytes = drive ? Drives::freeBytes(*drive) : -1;
    // For 3,000,000 bytes in 3 segments this is 3,000,000 + 1,536 + 512 = 3,002,048 bytes.
    qint64 needed = m_request.sourceSize + 512 * planned + 512;
    if (m_request.recovery > 0) {
        // Each volume holds a slice as large as the largest segment, and the
        // index and each volume a few packets of about 200 bytes a segment.
        const qint64 largest = planned > 0 ? segmentLengths().value(0) : 0;
        // With 2 volumes, 3 segments and a largest segment of 1,000,000 bytes this adds 2 *
        // 1,004,096 + 3 * 256 * 3 = 2,010,496 bytes. The factor recovery + 1 counts the index
        // along with the volumes.
        needed += m_request.recovery * (largest + 4096) + (m_request.recovery + 1) * 256 * planned;
    }
    if (freeBytes < 0 || freeBytes >= needed)
        return true;
    m_host.showSpaceError(QStringLiteral("Insufficient space on drive ") +
                              (drive ? QString(drive->letter) : QString()) +
                              QStringLiteral(": to perform split."),
                          m_request.destFolder, needed, freeBytes);
    return false;
}

// A piece count above 0 wins over the segment size. The loop ends only if the lengths add up to
// the source size, so one of the two must be positive; splitToHardDrive() refuses a request where
// neither is.
QList<qint64> SplitToFolder::segmentLengths() const
{
    const qint64 size = m_request.sourceSize;
    QList<qint64> lengths;
    qint64 planned = 0;
    for (qint64 k = 0;; ++k) {
        qint64 length = m_request.pieces > 0 ? plan::pieceBytes(size, m_request.pieces, k)
                                             : m_request.segmentBytes;
        // Cuts the last segment to what is left: 100,000 bytes at 40,000 a segment give 40,000,
        // 40,000 and 20,000.
        length = qMin(length, size - planned);
        lengths.append(length);
        planned += length;
        // Tested after the append, so an empty source still gets one segment, of length 0.
        if (planned >= size)
            return lengths;
    }
}

// Runs before the copy, because the recovery writer is built with the name, length and head digest
// of each piece. This reads from the source ahead of copySegments().
Error SplitToFolder::prepareRecovery(const QString& infoPath, const QList<qint64>& lengths)
{
    Error error;
    const QList<QByteArray> heads = pieceHeadDigests(m_source, lengths, &error);
    // There is at least one length, so an empty list can only mean that the digests could not be
    // made.
    if (heads.isEmpty())
        return splitFailure(QStringLiteral("Error reading source file"), m_request.sourcePath,
                            error);
    QList<RecoveryPiece> pieces;
    const QString base = m_request.baseSourcePath();
    // The pieces are listed under their final names, not the temporary ones they are written
    // under.
    for (qsizetype k = 0; k < lengths.size(); ++k)
        pieces.append(
            {fileNameOf(segmentPath(m_request.destFolder, base, k)), lengths[k], heads[k]});
    m_recovery = std::make_unique<RecoveryWriter>(infoPath, pieces, m_request.recovery);
    // On failure the writer stays in m_recovery, so that fail() can discard it.
    if (m_recovery->open(&error))
        return Error();
    return splitFailure(QStringLiteral("Error creating the recovery data"),
                        m_recovery->failedPath(), error);
}

// Up to the claim a problem returns Refused and leaves nothing to undo; from enterBusy() on, each
// failure has to go through fail(), which discards the files and leaves the busy state.
Outcome SplitToFolder::run()
{
    if (!checkSpace())
        return Outcome::Refused;

    // One run at a time on a set; what a killed run left of its placement is
    // dealt with first.
    const QString infoPath = infoFilePath(m_request.destFolder, m_request.baseSourcePath());
    Error claimError;
    // Taken before the claim, so it is never later than the moment the set is held; publish()
    // passes it on when it clears the leftovers.
    m_claimed = QDateTime::currentDateTimeUtc();
    if (!claimSet(m_lock, infoPath, &claimError)) {
        m_host.showError(claimError.text + QStringLiteral("\n\nSplit aborted."));
        return Outcome::Refused;
    }

    m_host.enterBusy();
    m_busy = true;
    if (m_request.minimizeWhileWorking)
        m_host.minimize();

    Error error;
    if (!openForReading(m_source, m_request.sourcePath, &error))
        return fail(
            splitFailure(QStringLiteral("Error opening source file"), m_request.sourcePath, error));
    // Taken while the source is open, since prepareInfoFile() closes it before publish() compares
    // older files with this identity.
    m_sourceId = FileIdentity::ofHandle(int(m_source.handle()));

    // Has to exist before copySegments() registers it with the copier. Without digests the pointer
    // stays null.
    if (m_request.digests)
        m_hasher = std::make_unique<BlockHasher>();
    const QList<qint64> lengths = segmentLengths();
    if (m_request.recovery > 0)
        error = prepareRecovery(infoPath, lengths);
    // The order matters: the recovery data is complete only after the whole copy, the info file
    // needs the segment count and the digests, and publish() needs all the files finished.
    if (!error.failed())
        error = copySegments(lengths);
    if (!error.failed())
        error = finishRecovery();
    if (!error.failed())
        error = prepareInfoFile(infoPath);
    if (!error.failed())
        error = publish(infoPath);
    if (error.failed())
        return fail(error);
    signalFinished();
    return Outcome::Completed;
}

// Called only after publish() succeeded. The busy state ends before the message is shown, and the
// progress goes back to 0 after it.
void SplitToFolder::signalFinished()
{
    if (m_request.finishedSound)
        m_host.playSound(m_request.finishedSoundFile);
    m_host.leaveBusy();
    m_busy = false;
    if (m_request.finishedMessage)
        m_host.showInfo(QStringLiteral("Split complete!"));
    m_host.setProgress(0);
}

// The info file beside the last segment, complete on the device before the
// set is published.
Error SplitToFolder::prepareInfoFile(const QString& infoPath)
{
    m_source.close();
    const QString ext = extensionOf(fileNameOf(m_request.sourcePath));
    completeDigests(m_hasher.get(), m_digests, joinedFileName(infoPath, ext));
    // The count is that of the segments made, which equals the planned lengths here because a copy
    // that stopped early never gets this far.
    const QByteArray text =
        infoFileText(ext, qint64(m_segments.size()), m_request.sourceSize, m_digests);
    // Stored in the member before it is opened, so that fail() can discard a half-written info
    // file.
    m_info = std::make_unique<OutputFile>(infoPath);
    Error error;
    if (m_info->open(&error) && m_info->write(text.constData(), text.size(), &error) &&
        m_info->finish(&error))
        return Error();
    return splitFailure(QStringLiteral("Error writing the info file"), infoPath, error);
}

// One copier serves all the segments, with the hasher and the recovery writer as its consumers, so
// neither needs a read of its own for the copied data.
Error SplitToFolder::copySegments(const QList<qint64>& lengths)
{
    const qint64 size = m_request.sourceSize;
    ProgressMeter progress(m_host, size);
    CopyHooks hooks;
    hooks.stopRequested = [this] { return m_host.stopRequested(); };
    hooks.progress = [&progress](qint64 copied) { progress.update(copied); };
    Copier copier(copyBlockSize(m_request.flush, kBlockSize), std::move(hooks));
    copier.addConsumer(m_hasher.get());
    copier.addConsumer(m_recovery.get());
    const QString base = m_request.baseSourcePath();
    for (qsizetype k = 0; k < lengths.size(); ++k) {
        const qint64 segmentBytes = lengths[k];
        const QString path = segmentPath(m_request.destFolder, base, k);
        // Appended before the open, so that fail() also reaches a segment whose creation or copy
        // fails.
        m_segments.push_back(std::make_unique<OutputFile>(path, m_request.flush));
        OutputFile& segment = *m_segments.back();
        Error error;
        if (!segment.open(&error))
            return splitFailure(QStringLiteral("Error creating segment file"), path, error);
        const CopyOutcome copied = copier.copy(m_source, segmentBytes, &segment);
        if (!copied.done())
            return splitCopyFailed(copied, m_request.sourcePath, path);
        // Segment k is whole and closed: on the device, or on its way there
        // (then publish() waits for it).
        error = endSegment(segment, SegmentClose::Finish, m_hasher.get(), m_digests);
        if (error.failed())
            return error;
    }
    // An empty source has no copied bytes to report, so the meter is updated once by hand.
    if (size == 0)
        progress.update(0);
    return Error();
}

// The recovery files, complete beside the segments (under temporary names).
Error SplitToFolder::finishRecovery()
{
    Error error;
    // No recovery writer means none was asked for, which counts as success.
    if (!m_recovery || m_recovery->finish(&error))
        return Error();
    return splitFailure(QStringLiteral("Error writing the recovery data"), m_recovery->failedPath(),
                        error);
}

Error SplitToFolder::publish(const QString& infoPath)
{
    // The last check for a stop before the placement is set up; from place() on, the stop check
    // given to it takes over.
    if (m_host.stopRequested())
        return splitInterrupted();
    SetPlacement placement(m_request.destFolder, infoPath);
    for (const std::unique_ptr<OutputFile>& segment : m_segments)
        placement.addSegment(*segment);
    if (m_recovery)
        for (OutputFile* file : m_recovery->files())
            placement.addSegment(*file);
    placement.setInfoFile(*m_info);
    placement.setStopCheck([this] { return m_host.stopRequested(); });
    // The older set's pieces past the new set's end are no set's once the
    // new set is in place. Files that no info file counted stay.
    const QString base = m_request.baseSourcePath();
    const qint64 older = olderSetCount(infoPath);
    // With 5 older pieces and 3 new ones, k runs over 3 and 4. When the new set has as many pieces
    // or more, nothing is retired here.
    for (qint64 k = qint64(m_segments.size()); k < older; ++k) {
        const QString path = segmentPath(m_request.destFolder, base, k);
        // The source itself may sit under the name of an older piece; it must not be retired.
        if (isRegularEntry(path) && !entryReaches(path, m_sourceId))
            placement.retire(path);
    }
    // So are the older set's recovery files that this set does not replace:
    // they describe pieces that are no more.
    if (older > 0)
        for (const QString& path : olderRecoveryFiles(infoPath, m_request.recovery))
            if (!entryReaches(path, m_sourceId))
                placement.retire(path);
    // Leftovers are cleared only after the placement worked. If the clearing fails, an error is
    // still returned, with a note that the new set is in place.
    if (placement.place()) {
        Error error;
        if (clearLeftoversOfClaimedSet(m_lock, infoPath, m_claimed, &error))
            return Error();
        return stepFailure(error, error.text +
                                      QStringLiteral("\n\nThe new set is complete and in place."));
    }
    const SetPlacement::Failure& failure = placement.failure();
    // A stop counts as an interruption only while the new set is not in place; after that the
    // placement's own failure is told.
    if (!failure.setInPlace && m_host.stopRequested())
        return splitInterrupted();
    QString reason = failure.reason;
    if (failure.setInPlace)
        reason += QStringLiteral("\n\nThe new set is complete and in place.");
    else if (failure.rollbackPending)
        reason += QStringLiteral("\n\nThe older set could not be put back yet; the next run of "
                                 "kardel or tovrin on this set puts it back.");
    return Error::of(Error::Kind::Io, splitAborted(failure.what, failure.path, reason));
}

// The checks run in order and the first that applies is the one the user sees. The outcome stays
// Refused unless the engine runs.
Outcome splitToHardDrive(EngineHost& host, const SplitRequest& request)
{
    host.setStatusText(QStringLiteral("Splitting file to hard drive"));
    Outcome outcome = Outcome::Refused;
    const QString nameRefused = uncarriedNameMessage(request);
    if (!nameRefused.isEmpty()) {
        host.showError(nameRefused);
    } else if (request.segmentBytes <= 0 && request.pieces <= 0) {
        host.showError(QStringLiteral("The segment size must be a whole number of kilobytes, "
                                      "from 1 up.\n\nChoose a segment size and try again."));
    } else if (request.plannedCount > kMostSegments) {
        QString message =
            QStringLiteral("With the segment size you've selected, the destination\nfile would be "
                           "split into ") +
            QString::number(request.plannedCount) +
            QStringLiteral(" pieces.\n\nTo maintain compatibility between Windows 95\nsystems and "
                           "Windows 3.1 systems, split files\ncannot have more than 999 "
                           "segments.");
        if (!request.mostSegmentsHint.isEmpty())
            message += QStringLiteral("\n\n") + request.mostSegmentsHint;
        host.showError(message);
    } else if (setWouldReplaceSource(request, request.destFolder)) {
        host.showError(replacesSourceMessage(request.sourcePath));
    } else {
        // The temporary object and its members, the lock among them, are gone at the end of this
        // statement, before the status text changes back.
        outcome = SplitToFolder(host, request).run();
    }
    host.setStatusText(kReady);
    return outcome;
}

} // namespace kardel
