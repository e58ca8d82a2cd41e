/*
 * Repairs a set in its own folder: the bad segments are rebuilt under temporary names and take
 * their places once all of them are done. repairSetInPlace() first refuses what cannot be
 * repaired, then enters the busy state, checks the segments and weighs the damage against the
 * recovery data. rebuildInPlace() does the writing and hands back a message, where an empty text
 * means success. The set is claimed before its recovery data is read, and the lock object lives
 * until the function returns.
 */
#include "joiner/engine/repair/RepairInPlace.h"

#include "fileio/OutputFile.h"
#include "joiner/engine/SetPieces.h"
#include "joiner/engine/repair/RebuildSegments.h"
#include "joiner/engine/repair/RepairNeed.h"
#include "setformat/SetLock.h"
#include "setformat/SetPlacement.h"
#include "setformat/SplitSetNames.h"

using namespace pellam;

namespace tovrin {

namespace {

QString repairAborted(const QString& text)
{
    return text + QStringLiteral("\n\nRepair aborted.");
}

QString repairInterrupted()
{
    return QStringLiteral("Repair interrupted.\n\nRepair aborted.");
}

// Why the recovery files beside the set cannot repair it, or an empty text
// when they can be tried.
QString unusableRecoveryText(const RecoveryData& recovery, const QString& infoPath)
{
    // The order picks the fitting message: no files at all, then files of another set, then files
    // that are of no use for these segments.
    if (!recovery.found())
        return QStringLiteral("The set has no recovery files beside its info file (") +
               fileNameOf(recoveryIndexPath(infoPath)) +
               QStringLiteral(" and its volumes): nothing can be rebuilt.");
    if (recovery.foreign())
        return foreignRecoveryText(recovery) + QStringLiteral(": nothing can be rebuilt.");
    if (!recoveryCoversSet(recovery, infoPath))
        return QStringLiteral("The recovery files of the set cannot be used: ") +
               (recovery.usable() ? QStringLiteral("they describe none of its segments")
                                  : recovery.problem()) +
               QLatin1Char('.');
    return QString();
}

// Rebuilds the bad segments of `pieces` and puts each in its place in the
// set's folder, once all are rebuilt and checked; `notes` gets a line for
// each. The message that stops the repair, or an empty text; what is left
// of `rebuilt` goes once the message is shown.
QString rebuildInPlace(EngineHost& host, const SetSelection& set, const SetPieces& pieces,
                       const RecoveryData& recovery, FlushPolicy flush,
                       std::vector<RebuiltSegment>& rebuilt, QStringList* notes)
{
    // The rebuilt files are written in the set's own folder, where they will stay. A damaged
    // segment keeps its place until its replacement is committed, so a failure here leaves the set
    // as it was.
    Error error =
        rebuildSegments(host, pieces, recovery, set.check, folderOf(set.infoPath), flush, &rebuilt);
    if (error.kind == Error::Kind::Interrupted)
        return repairInterrupted();
    if (error.failed())
        return repairAborted(QStringLiteral("The missing or damaged segments could not be "
                                            "rebuilt from the recovery data:\n") +
                             error.text);
    // Every segment rebuilt and checked: only now do they take their names.
    for (RebuiltSegment& made : rebuilt) {
        // The folder sync is put off and done once for all after the loop. If segments 2, 5 and 7
        // were rebuilt and the commit of 5 fails, 2 is already in its place while 5 and 7 are not.
        if (!made.file->commit(&error, OutputFile::FolderSync::Later))
            return repairAborted(QStringLiteral("The rebuilt segment could not be put in "
                                                "its place:\n") +
                                 made.file->path() + QStringLiteral("\n\n") + error.text);
        notes->append(rebuiltText(made.segment));
    }
    // The text does not say that the repair was aborted, since the segments already have their
    // names; the caller still ends with Failed.
    if (!syncFolder(folderOf(set.infoPath), &error))
        return QStringLiteral("The rebuilt segments are in their places, but the folder "
                              "could not be synced:\n") +
               folderOf(set.infoPath) + QStringLiteral("\n\n") + error.text;
    return QString();
}

} // namespace

Outcome repairSetInPlace(EngineHost& host, const SetSelection& set, FlushPolicy flush)
{
    // Tested before anything else, since the digests are what the segments and the rebuilt files
    // are checked against.
    if (set.check.digestsDamaged()) {
        host.showError(repairAborted(digestsDamagedText(set.infoPath)));
        return Outcome::Refused;
    }
    SetLock lock(set.infoPath);
    Error error;
    if (!claimSet(lock, set.infoPath, &error)) {
        host.showError(repairAborted(error.text));
        return Outcome::Refused;
    }
    const RecoveryData recovery = readSetRecovery(host, set.infoPath, set.totalSize, set.check);
    if (recovery.error().kind == Error::Kind::Interrupted) {
        host.showError(repairInterrupted());
        return Outcome::Failed;
    }
    const QString unusable = unusableRecoveryText(recovery, set.infoPath);
    if (!unusable.isEmpty()) {
        host.showError(repairAborted(unusable));
        return Outcome::Refused;
    }

    // The returns above come before the busy state and so do not leave it; from here on, each
    // return goes through end().
    host.enterBusy();
    // An empty text ends the busy state without a message, as on success.
    const auto end = [&host](const QString& text, Outcome outcome) {
        if (!text.isEmpty())
            host.showError(text);
        host.leaveBusy();
        host.setProgress(0);
        return outcome;
    };
    const SetPieces pieces =
        checkSetPieces(host, set.infoPath, set.totalSize, set.check, recovery, false);
    if (pieces.interrupted)
        return end(repairInterrupted(), Outcome::Failed);
    const RepairNeed need = repairNeed(pieces, recovery);
    // Asked before `recoveryDisagrees`, so a set whose segments are all good is reported as whole
    // even when the recovery data turns out to be another set's.
    if (!need.needed()) {
        // The busy state ends first, so the message is shown when the work is already over.
        end(QString(), Outcome::Completed);
        host.showInfo(QStringLiteral("The set is whole: every segment is good."));
        return Outcome::Completed;
    }
    if (pieces.recoveryDisagrees)
        return end(repairAborted(foreignRecoveryText(recovery) +
                                 QStringLiteral(": nothing can be rebuilt.")),
                   Outcome::Refused);
    // Too much damage is refused here, before any file is created.
    if (!need.possible())
        return end(repairAborted(repairNeedText(need)), Outcome::Refused);
    // Declared outside rebuildInPlace() so that files not committed outlast the call and the
    // message that end() shows.
    std::vector<RebuiltSegment> rebuilt;
    QStringList notes;
    const QString failure = rebuildInPlace(host, set, pieces, recovery, flush, rebuilt, &notes);
    if (!failure.isEmpty())
        return end(failure, Outcome::Failed);
    end(QString(), Outcome::Completed);
    // Shown only on full success: after a failure the notes of segments already committed are
    // dropped and just the failure text appears.
    for (const QString& note : notes)
        host.showInfo(note);
    return Outcome::Completed;
}

} // namespace tovrin
