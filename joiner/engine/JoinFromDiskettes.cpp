#include "JoinFromDiskettes.h"

#include "BlockHasher.h"
#include "Copier.h"
#include "DisketteSegments.h"
#include "Drives.h"
#include "FileIo.h"
#include "JoinRules.h"
#include "JoinerSettings.h"
#include "MessageBoxes.h"
#include "NextDiskette.h"
#include "OutputFile.h"
#include "ProgressMeter.h"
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

// The message for a copy of the segment at `segmentPath` that did not end
// well.
QString copyFailed(const CopyOutcome& copied, const QString& segmentPath,
                   const QString& joinedPath)
{
    switch (copied.kind) {
    case CopyOutcome::Kind::Interrupted:
        return joinInterruptedText();
    case CopyOutcome::Kind::SourceShort:
        return readFailed(segmentPath, QStringLiteral("The segment is shorter than it was."));
    case CopyOutcome::Kind::ReadFailed:
        return readFailed(segmentPath, copied.reason);
    case CopyOutcome::Kind::Done:
    case CopyOutcome::Kind::WriteFailed:
    case CopyOutcome::Kind::TooLarge:
        break;
    }
    return joinWriteFailedText(joinedPath, copied.reason);
}

} // namespace

JoinFromDiskettes::JoinFromDiskettes(EngineHost& host, const JoinRequest& request)
    : m_host(host), m_request(request), m_segments(request.infoPath)
{
}

JoinFromDiskettes::~JoinFromDiskettes() = default;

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
    if (!checkSetDigests(m_host, m_request))
        return Outcome::Refused;
    if (!checkJoinSpace(m_host, m_request.destFolder, m_request.totalSize))
        return Outcome::Refused;

    m_host.enterBusy();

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
    QString failure;
    for (qint64 k = 0;; ++k) {
        const Step step = joinSegment(k, joined, &failure);
        cancelled = step == Step::Cancelled;
        if (step != Step::Joined)
            break;
        failure = checkReached(k);
        if (!failure.isEmpty() || m_copier->copied() == m_request.totalSize)
            break;
    }
    if (!cancelled && failure.isEmpty() && !joined.commit(&error))
        failure = commitFailedText(joined, error.text);
    return endJoin(m_host, joined, failure, cancelled);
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
QString JoinFromDiskettes::checkReached(qint64 k)
{
    const qint64 total = m_request.totalSize;
    if (m_copier->copied() == total) {
        m_joined = k + 1;
        return QString();
    }
    if (m_copier->copied() > total)
        return QStringLiteral("The segments hold more bytes than the split set's size of ") +
               QString::number(total) +
               QStringLiteral(" bytes.\n\nThe diskettes do not belong to this info file."
                              "\n\nJoin aborted.");
    return QString();
}

// The next piece already on the medium in the drive is taken as it is;
// otherwise the next disk is asked for. A segment read again is looked for
// on the disk the user has put in.
bool JoinFromDiskettes::locateSegment(qint64 k, bool again, QString* path)
{
    *path = !again && k > 0 ? m_segments.find(k, true) : QString();
    if (path->isEmpty() && !again) {
        if (!askForNextDiskette(m_host, keys::NotificationOptions, m_request.disketteDrive,
                                m_disk + 1))
            return false;
        ++m_disk;
    }
    return !path->isEmpty() || findSegment(k, path);
}

// Appends segment k to the joined file. A segment found damaged, or of a
// size that does not fit, is read again from the diskette then in the drive,
// from where it started.
JoinFromDiskettes::Step JoinFromDiskettes::joinSegment(qint64 k, OutputFile& joined,
                                                       QString* failure)
{
    const SetCheck& check = m_request.check;
    const qint64 segmentStart = m_copier->copied();
    for (bool again = false;; again = true) {
        QString segmentPath;
        if (!locateSegment(k, again, &segmentPath))
            return Step::Cancelled;
        QFile segment;
        Error error;
        if (!openForReading(segment, segmentPath, &error)) {
            *failure = readFailed(segmentPath, error.text);
            return Step::Failed;
        }
        if (minimizeWhileJoining())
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
            *failure = joinWriteFailedText(joined.path(), writeError.text);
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
bool JoinFromDiskettes::takeBack(qint64 segmentStart, OutputFile& joined, QString* failure)
{
    m_hasher->dropSegment();
    m_copier->setCopied(segmentStart);
    m_progress->update(segmentStart);
    Error error;
    if (joined.truncate(segmentStart, &error))
        return true;
    *failure = joinWriteFailedText(joined.path(), error.text);
    return false;
}

Outcome joinFromDiskettes(EngineHost& host, const JoinRequest& request, qint64* segments)
{
    host.setStatusText(QStringLiteral("Joining file from floppy diskette..."));
    Outcome outcome = Outcome::Refused;
    if (joinedFileIsPartOfSet(request)) {
        host.showError(partOfSetMessage(joinedFilePath(request)));
    } else {
        JoinFromDiskettes engine(host, request);
        outcome = engine.run();
        if (segments)
            *segments = engine.segmentsJoined();
    }
    host.setStatusText(QStringLiteral("Ready"));
    return outcome;
}

} // namespace tovrin
