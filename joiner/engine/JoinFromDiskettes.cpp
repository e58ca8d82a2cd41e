#include "joiner/engine/JoinFromDiskettes.h"

#include "drives/Drives.h"
#include "fileio/BlockHasher.h"
#include "fileio/Copier.h"
#include "joiner/engine/repair/DisketteGapRebuild.h"
#include "joiner/engine/repair/DisketteRecovery.h"
#include "fileio/FileIo.h"
#include "fileio/OutputFile.h"
#include "host/MessageBoxes.h"
#include "host/NextDiskette.h"
#include "host/ProgressMeter.h"
#include "host/StepFailure.h"
#include "joiner/engine/DisketteSegments.h"
#include "joiner/engine/JoinBranch.h"
#include "joiner/engine/JoinRules.h"
#include "joiner/engine/JoinerSettings.h"
#include "recovery/RebuildPieces.h"
#include "setformat/SplitSetNames.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

using namespace pellam;

namespace tovrin {

namespace {

const QString kCreateFailed = QStringLiteral(
    "Unable to write to destination folder. The destination folder\nmay be full, or you may not "
    "have permission to write to the\ndrive.\n\nJoin Aborted!");

Error readFailed(const QString& path, const Error& reason)
{
    return stepFailure(reason, QStringLiteral("Error reading from source file on diskette\n") +
                                   path + QStringLiteral("\n\n") + reason.text +
                                   QStringLiteral("\n\nJoin aborted."));
}

// A segment that is not as it was split: the chance to insert another copy
// of its diskette. False, with what stops the join, when the user does not
// take it.
bool tryAnotherCopy(EngineHost& host, const QString& text, Error* failure)
{
    if (host.askYesNo(text + QStringLiteral("\n\nDo you want to try again?")) == IDYES)
        return true;
    *failure = joinStopped(joinAborted(text));
    return false;
}

// The failure of a copy of the segment at `segmentPath` that did not end
// well.
Error copyFailed(const CopyOutcome& copied, const QString& segmentPath, const QString& joinedPath)
{
    switch (copied.kind) {
    case CopyOutcome::Kind::Interrupted:
        return joinInterrupted();
    case CopyOutcome::Kind::SourceShort:
        return readFailed(
            segmentPath,
            Error::of(Error::Kind::Io, QStringLiteral("The segment is shorter than it was.")));
    case CopyOutcome::Kind::ReadFailed:
        return readFailed(segmentPath, copied.error);
    case CopyOutcome::Kind::TooLarge:
        return joinWriteFailed(joinedPath, copied.error);
    case CopyOutcome::Kind::Done:
    case CopyOutcome::Kind::WriteFailed:
        break;
    }
    return joinWriteFailed(joinedPath, copied.error);
}

} // namespace

JoinFromDiskettes::JoinFromDiskettes(EngineHost& host, const JoinRequest& request)
    : m_host(host), m_request(request), m_segments(request.infoPath)
{
}

JoinFromDiskettes::~JoinFromDiskettes() = default;

// Looks for segment k on the diskette in the drive, asking again as long as
// it is not there. Its name is looked up afresh each time, since the
// diskette changes and its letter case may differ. After a lost disk any
// later segment will do: the first one there is the first of this disk.
// The segment found, or -1 when the user gives up.
qint64 JoinFromDiskettes::findSegment(qint64 k, QString* path)
{
    const qint64 last = m_skipped > 0 ? m_recovery->pieceCount() - 1 : k;
    for (;;) {
        const qint64 found = m_segments.findFirst(k, last, path);
        if (found >= 0)
            return found;
        if (m_host.askYesNo(missingSegmentQuestion()) != IDYES)
            return -1;
    }
}

Outcome JoinFromDiskettes::run()
{
    if (!checkSetDigests(m_host, m_request))
        return Outcome::Refused;
    if (!checkJoinSpace(m_host, m_request.destFolder, m_request.totalSize))
        return Outcome::Refused;

    m_host.enterBusy();

    // Read while the info file's disk is in the drive.
    m_recovery = std::make_unique<DisketteRecovery>(m_host, m_request.infoPath, m_request.totalSize,
                                                    m_request.check);
    if (m_recovery->interrupted()) {
        m_host.showError(joinInterruptedText());
        m_host.leaveBusy();
        return Outcome::Failed;
    }
    if (!m_recovery->usable())
        m_recovery.reset();

    // Written under a temporary name and renamed when complete, so that a
    // cancelled or failed join leaves nothing behind and an older file (or a
    // link) of the same name is replaced only by a whole one, never written
    // through.
    const QString path = joinedFilePath(m_request);
    OutputFile joined(path, m_request.flush);
    Error error;
    if (!joined.open(&error)) {
        m_host.showFileError(kCreateFailed, path, error.text);
        m_host.leaveBusy();
        return Outcome::Failed;
    }

    ProgressMeter progress(m_host, m_request.totalSize);
    startCopy(progress);
    bool cancelled = false;
    Error failure;
    for (qint64 k = 0;; ++k) {
        const Step step = joinSegment(k, joined, &failure);
        cancelled = step == Step::Cancelled;
        if (step != Step::Joined)
            break;
        failure = checkReached(k);
        if (failure.failed() || m_copier->copied() == m_request.totalSize)
            break;
    }
    QStringList notes;
    if (!cancelled && !failure.failed() && !m_gaps.isEmpty())
        failure = rebuildDisketteGaps(m_host, m_request, *m_recovery, m_segments,
                                      {m_gaps, m_offsets, m_disk}, joined, &notes);
    if (!cancelled && !failure.failed() && !joined.commit(&error))
        failure = commitFailed(joined, error);
    return endJoin(m_host, m_request, joined, failure, cancelled, notes);
}

// One copier for the whole join; the window stays alive between blocks.
void JoinFromDiskettes::startCopy(ProgressMeter& progress)
{
    m_progress = &progress;
    if (m_request.check.hasDigests())
        m_hasher = std::make_unique<BlockHasher>(BlockHasher::Whole::Skip);
    CopyHooks hooks;
    hooks.beforeBlock = [this] { m_host.processEvents(); };
    hooks.stopRequested = [this] { return m_host.stopRequested(); };
    hooks.progress = [&progress](qint64 copied) { progress.update(copied); };
    m_copier = std::make_unique<Copier>(kBlockSize, std::move(hooks));
    m_copier->addConsumer(m_hasher.get());
}

// Once segment k is joined: the set's size reached ends the join (with
// digests every segment matched its own, so the whole is not hashed again);
// past it, no later diskette can make the join come out right, as the
// segments do not belong to this info file.
Error JoinFromDiskettes::checkReached(qint64 k)
{
    const qint64 total = m_request.totalSize;
    if (m_copier->copied() == total) {
        m_joined = k + 1;
        return Error();
    }
    if (m_copier->copied() > total)
        return joinStopped(
            QStringLiteral("The segments hold more bytes than the split set's size of ") +
            QString::number(total) +
            QStringLiteral(" bytes.\n\nThe diskettes do not belong to this info file."
                           "\n\nJoin aborted."));
    return Error();
}

// The next piece already on the medium in the drive is taken as it is;
// otherwise the next disk is asked for. A segment read again is looked for
// on the disk the user has put in. With recovery data a disk that the user
// cannot provide may be left out: its pieces become gaps, and `k` moves on
// to the first piece found after them (or to the last piece, when every
// piece left was on lost disks).
JoinFromDiskettes::Step JoinFromDiskettes::locateSegment(qint64& k, bool again, OutputFile& joined,
                                                         QString* path, Error* failure)
{
    if (again)
        return findSegment(k, path) >= 0 ? Step::Joined : Step::Cancelled;
    *path = k > 0 ? m_segments.find(k, true) : QString();
    if (!path->isEmpty())
        return Step::Joined;
    for (;;) {
        const qint64 number = m_disk + 1;
        if (askForNextDiskette(m_host, keys::NotificationOptions, m_request.disketteDrive,
                               number)) {
            m_disk = number;
            const qint64 found = findSegment(k, path);
            if (found >= 0) {
                if (!leaveGaps(k, found, joined, failure))
                    return Step::Failed;
                k = found;
                m_skipped = 0;
                return Step::Joined;
            }
        }
        if (!m_recovery || m_host.askYesNo(disketteMissingQuestion(number)) != IDYES)
            return Step::Cancelled;
        m_disk = number;
        ++m_skipped;
        // Each disk holds a piece at least: as many disks lost as there are
        // pieces left held them all.
        const qint64 count = m_recovery->pieceCount();
        if (m_skipped >= count - k) {
            if (!leaveGaps(k, count, joined, failure))
                return Step::Failed;
            if (m_copier->copied() != m_request.totalSize) {
                *failure = joinStopped(joinAborted(QStringLiteral(
                    "The pieces that the recovery data describes do not hold the split set's "
                    "size: the missing pieces cannot be rebuilt.")));
                return Step::Failed;
            }
            k = count - 1;
            path->clear();
            return Step::Joined;
        }
    }
}

// Leaves the places of pieces from ... to - 1, which were on lost disks, as
// gaps in the joined file, to be rebuilt once the last disk is read.
bool JoinFromDiskettes::leaveGaps(qint64 from, qint64 to, OutputFile& joined, Error* failure)
{
    for (qint64 j = from; j < to; ++j) {
        const qint64 length = m_recovery->pieceLength(j);
        if (length < 0) {
            *failure = joinStopped(joinAborted(m_recovery->pieceName(j) +
                                               QStringLiteral(" is missing, and the recovery data "
                                                              "does not describe it: it cannot be "
                                                              "rebuilt.")));
            return false;
        }
        m_gaps.append(j);
        m_offsets.insert(j, m_copier->copied());
        m_copier->setCopied(m_copier->copied() + length);
    }
    m_progress->update(m_copier->copied());
    Error error;
    if (joined.truncate(m_copier->copied(), &error))
        return true;
    *failure = joinWriteFailed(joined.path(), error);
    return false;
}

// Appends segment k to the joined file. A segment found damaged, or of a
// size that does not fit, is read again from the diskette then in the drive,
// from where it started.
JoinFromDiskettes::Step JoinFromDiskettes::joinSegment(qint64& k, OutputFile& joined,
                                                       Error* failure)
{
    const SetCheck& check = m_request.check;
    qint64 segmentStart = m_copier->copied();
    for (bool again = false;; again = true) {
        QString segmentPath;
        const Step located = locateSegment(k, again, joined, &segmentPath, failure);
        if (located != Step::Joined || segmentPath.isEmpty())
            return located; // a cancel, a failure, or gaps up to the set's end
        if (!again) {
            segmentStart = m_copier->copied();
            m_offsets.insert(k, segmentStart);
        }
        QFile segment;
        Error error;
        if (!openForReading(segment, segmentPath, &error)) {
            *failure = readFailed(segmentPath, error);
            return Step::Failed;
        }
        if (m_request.minimizeWhileWorking)
            m_host.minimize();

        const QString name = fileNameOf(segmentPath);
        const qint64 size = segment.size();
        if (m_hasher && !check.sizeFits(k, size, m_copier->copied(), m_request.totalSize)) {
            // Nothing on the disk stays open while the user is asked to
            // change it: an open file keeps a stick from being unmounted.
            segment.close();
            if (!tryAnotherCopy(m_host, segmentSizeText(name, m_disk), failure))
                return Step::Failed;
            continue;
        }
        const CopyOutcome copied = m_copier->copy(segment, size, &joined);
        if (!copied.done()) {
            *failure = copyFailed(copied, segmentPath, joined.path());
            return Step::Failed;
        }
        // Segment k is copied.
        Error writeError;
        if (!joined.endSegment(&writeError)) {
            *failure = joinWriteFailed(joined.path(), writeError);
            return Step::Failed;
        }
        if (!m_hasher)
            return Step::Joined;
        if (check.segmentIntact(k, m_hasher->segmentHex())) {
            m_hasher->endSegment();
            return Step::Joined;
        }
        // Let go of the damaged segment before asking for another copy of
        // its disk.
        segment.close();
        if (!takeBack(segmentStart, joined, failure) ||
            !tryAnotherCopy(m_host, segmentDamagedText(name, m_disk), failure))
            return Step::Failed;
    }
}

// Takes the segment that began at `segmentStart` back out of the joined
// file, its digest and the progress.
bool JoinFromDiskettes::takeBack(qint64 segmentStart, OutputFile& joined, Error* failure)
{
    m_hasher->dropSegment();
    m_copier->setCopied(segmentStart);
    m_progress->update(segmentStart);
    Error error;
    if (joined.truncate(segmentStart, &error))
        return true;
    *failure = joinWriteFailed(joined.path(), error);
    return false;
}

Outcome joinFromDiskettes(EngineHost& host, const JoinRequest& request, qint64* segments)
{
    return joinBranch<JoinFromDiskettes>(
        host, request, QStringLiteral("Joining file from floppy diskette..."), segments);
}

} // namespace tovrin
