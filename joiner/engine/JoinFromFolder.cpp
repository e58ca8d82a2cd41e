#include "joiner/engine/JoinFromFolder.h"

#include "fileio/BlockHasher.h"
#include "fileio/Copier.h"
#include "fileio/FileIdentity.h"
#include "fileio/FileIo.h"
#include "joiner/engine/repair/FolderJoinRebuild.h"
#include "fileio/OutputFile.h"
#include "host/ProgressMeter.h"
#include "host/StepFailure.h"
#include "joiner/engine/JoinBranch.h"
#include "joiner/engine/JoinerSettings.h"
#include "setformat/SetLeftovers.h"
#include "setformat/SetLock.h"
#include "setformat/SetPlacement.h"
#include "setformat/SplitSetNames.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

using namespace pellam;

namespace tovrin {

JoinFromFolder::JoinFromFolder(EngineHost& host, const JoinRequest& request)
    : m_host(host), m_request(request)
{
}

Outcome JoinFromFolder::run()
{
    if (!checkSetDigests(m_host, m_request))
        return Outcome::Refused;
    if (!checkJoinSpace(m_host, m_request.destFolder, m_request.totalSize))
        return Outcome::Refused;
    // No split replaces the set while it is read; what a killed split left
    // of its placement is dealt with first.
    SetLock lock(m_request.infoPath);
    Error claimError;
    const QDateTime claimed = QDateTime::currentDateTimeUtc();
    if (!claimSet(lock, m_request.infoPath, &claimError)) {
        m_host.showError(joinAborted(claimError.text));
        return Outcome::Refused;
    }
    const FileIdentity infoId = FileIdentity::of(m_request.infoPath);

    m_host.enterBusy();
    if (m_request.minimizeWhileWorking)
        m_host.minimize();

    // Removed when the join ends, however it ends.
    std::vector<RebuiltSegment> rebuilt;
    QStringList notes;
    const Outcome repaired = rebuildForFolderJoin(m_host, m_request, &rebuilt, &notes, &m_replaced);
    if (repaired != Outcome::Completed)
        return repaired;

    // Written under a temporary name and renamed when complete, so that a
    // failed join leaves nothing behind and an older file (or a link) of the
    // same name is replaced only by a whole one, never written through.
    const QString path = joinedFilePath(m_request);
    OutputFile joined(path, m_request.flush);
    Error error;
    if (!joined.open(&error)) {
        m_host.showFileError(QStringLiteral("Error creating destination file.\n\nJoin aborted!"),
                             path, error.text);
        m_host.leaveBusy();
        return Outcome::Failed;
    }
    Error failure = copySegments(joined);
    // The set is looked at once more as late as can be: once the file is on
    // the device, just before it takes its name.
    if (!failure.failed() && !joined.complete(&error))
        failure = commitFailed(joined, error);
    if (!failure.failed())
        failure = setChangedSince(infoId);
    if (!failure.failed() && !joined.commit(&error))
        failure = commitFailed(joined, error);
    // The rebuilt segments were read and go now; a removal that fails is
    // told, the joined file staying.
    for (const RebuiltSegment& made : rebuilt) {
        const QString where = made.file->writtenPath();
        if (!made.file->discard(&error) && !failure.failed())
            failure = stepFailure(error, rebuiltNotRemovedText(joined, where, error.text));
    }
    // Once the joined file has its name: what earlier runs of the set left.
    if (!failure.failed() && joined.committed() &&
        !clearLeftoversOfClaimedSet(lock, m_request.infoPath, claimed, &error))
        failure = stepFailure(error, leftoverNotRemovedText(joined, error.text));
    return endJoin(m_host, m_request, joined, failure, false, notes);
}

Error JoinFromFolder::copySegments(OutputFile& joined)
{
    const qint64 total = m_request.totalSize;
    const SetCheck& check = m_request.check;
    ProgressMeter progress(m_host, total);
    const std::unique_ptr<BlockHasher> hasher(
        check.hasDigests() ? new BlockHasher(BlockHasher::Whole::Skip) : nullptr);
    CopyHooks hooks;
    hooks.stopRequested = [this] { return m_host.stopRequested(); };
    hooks.progress = [&progress](qint64 copied) { progress.update(copied); };
    Copier copier(copyBlockSize(m_request.flush, kBlockSize), std::move(hooks));
    copier.addConsumer(hasher.get());
    for (qint64 k = 0;; ++k) {
        const QString segmentPath = m_replaced.value(k, segmentPathOfSet(m_request.infoPath, k));
        QFile segment;
        Error error;
        if (!openForReading(segment, segmentPath, &error))
            return joinReadFailed();
        const qint64 size = segment.size();
        m_read.append({segmentPath, FileIdentity::ofHandle(int(segment.handle())), size});
        if (check.hasDigests() && !check.sizeFits(k, size, copier.copied(), total))
            return joinStopped(joinAborted(
                segmentSizeText(fileNameOf(segmentPathOfSet(m_request.infoPath, k)), 0)));
        const CopyOutcome copied = copier.copy(segment, size, &joined);
        if (copied.kind == CopyOutcome::Kind::Interrupted)
            return joinInterrupted();
        if (copied.kind == CopyOutcome::Kind::SourceShort ||
            copied.kind == CopyOutcome::Kind::ReadFailed)
            return joinReadFailed();
        if (!copied.done())
            return joinWriteFailed(joined.path(), copied.error);
        // Segment k is copied.
        if (!joined.endSegment(&error))
            return joinWriteFailed(joined.path(), error);
        if (hasher && !check.segmentIntact(k, hasher->endSegment()))
            return joinStopped(joinAborted(
                segmentDamagedText(fileNameOf(segmentPathOfSet(m_request.infoPath, k)), 0)));
        // The size ends a join ("Total Files" is only shown). With digests
        // each segment matched its own, in order and of the size it had, so
        // the file is the one that was split: the whole is not hashed again.
        if (copier.copied() == total) {
            m_joined = k + 1;
            return Error();
        }
        // More bytes than the set's size: the segments do not match it.
        if (copier.copied() > total)
            return joinReadFailed();
    }
}

// The set must still be the files that were read: a set replaced while it
// was joined gives no file.
Error JoinFromFolder::setChangedSince(const FileIdentity& infoId) const
{
    if (FileIdentity::of(m_request.infoPath) != infoId)
        return joinStopped(setChangedText(m_request.infoPath));
    for (const ReadSegment& segment : m_read) {
        if (FileIdentity::of(segment.path) != segment.identity ||
            QFileInfo(segment.path).size() != segment.size)
            return joinStopped(setChangedText(segment.path));
    }
    return Error();
}

Outcome joinFromHardDrive(EngineHost& host, const JoinRequest& request, qint64* segments)
{
    return joinBranch<JoinFromFolder>(host, request, QStringLiteral("Joining file from hard drive"),
                                      segments);
}

} // namespace tovrin
