#include "joiner/engine/repair/RepairInPlace.h"

#include "fileio/OutputFile.h"
#include "setformat/SetLock.h"
#include "joiner/engine/SetPieces.h"
#include "setformat/SetPlacement.h"
#include "joiner/engine/repair/RebuildSegments.h"
#include "joiner/engine/repair/RepairNeed.h"
#include "setformat/SplitSetNames.h"

using namespace pellam;

namespace tovrin {

namespace {

QString repairAborted(const QString& text)
{
    return text + QStringLiteral("\n\nRepair aborted.");
}

} // namespace

Outcome repairSetInPlace(EngineHost& host, const SetSelection& set, FlushPolicy flush)
{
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
    const QString interrupted = QStringLiteral("Repair interrupted.\n\nRepair aborted.");
    const RecoveryData recovery = readSetRecovery(host, set.infoPath, set.totalSize, set.check);
    if (recovery.error().kind == Error::Kind::Interrupted) {
        host.showError(interrupted);
        return Outcome::Failed;
    }
    if (!recovery.found()) {
        host.showError(
            repairAborted(QStringLiteral("The set has no recovery files beside its info file (") +
                          fileNameOf(recoveryIndexPath(set.infoPath)) +
                          QStringLiteral(" and its volumes): nothing can be rebuilt.")));
        return Outcome::Refused;
    }
    if (recovery.foreign()) {
        host.showError(repairAborted(foreignRecoveryText(recovery) +
                                     QStringLiteral(": nothing can be rebuilt.")));
        return Outcome::Refused;
    }
    if (!recoveryCoversSet(recovery, set.infoPath)) {
        host.showError(
            repairAborted(QStringLiteral("The recovery files of the set cannot be used: ") +
                          (recovery.usable() ? QStringLiteral("they describe none of its segments")
                                             : recovery.problem()) +
                          QLatin1Char('.')));
        return Outcome::Refused;
    }

    host.enterBusy();
    const auto fail = [&host](const QString& text, Outcome outcome) {
        host.showError(text);
        host.leaveBusy();
        host.setProgress(0);
        return outcome;
    };
    const SetPieces pieces =
        checkSetPieces(host, set.infoPath, set.totalSize, set.check, recovery, false);
    if (pieces.interrupted)
        return fail(interrupted, Outcome::Failed);
    const RepairNeed need = repairNeed(pieces, recovery);
    if (!need.needed()) {
        host.leaveBusy();
        host.setProgress(0);
        host.showInfo(QStringLiteral("The set is whole: every segment is good."));
        return Outcome::Completed;
    }
    if (pieces.recoveryDisagrees)
        return fail(repairAborted(foreignRecoveryText(recovery) +
                                  QStringLiteral(": nothing can be rebuilt.")),
                    Outcome::Refused);
    if (!need.possible())
        return fail(repairAborted(repairNeedText(need)), Outcome::Refused);

    std::vector<RebuiltSegment> rebuilt;
    error =
        rebuildSegments(host, pieces, recovery, set.check, folderOf(set.infoPath), flush, &rebuilt);
    if (error.kind == Error::Kind::Interrupted)
        return fail(interrupted, Outcome::Failed);
    if (error.failed())
        return fail(repairAborted(QStringLiteral("The missing or damaged segments could not be "
                                                 "rebuilt from the recovery data:\n") +
                                  error.text),
                    Outcome::Failed);
    // Every segment rebuilt and checked: only now do they take their names.
    QStringList notes;
    for (RebuiltSegment& made : rebuilt) {
        if (!made.file->commit(&error, OutputFile::FolderSync::Later))
            return fail(repairAborted(QStringLiteral("The rebuilt segment could not be put in "
                                                     "its place:\n") +
                                      made.file->path() + QStringLiteral("\n\n") + error.text),
                        Outcome::Failed);
        notes.append(rebuiltText(made.segment));
    }
    if (!syncFolder(folderOf(set.infoPath), &error))
        return fail(QStringLiteral("The rebuilt segments are in their places, but the folder "
                                   "could not be synced:\n") +
                        folderOf(set.infoPath) + QStringLiteral("\n\n") + error.text,
                    Outcome::Failed);
    host.leaveBusy();
    host.setProgress(0);
    for (const QString& note : notes)
        host.showInfo(note);
    return Outcome::Completed;
}

} // namespace tovrin
