/*
 * Gathers the rules, message texts and closing steps that both kinds of join share. The check
 * functions judge a request: some show the refusal themselves, while joinedFileIsPartOfSet() only
 * answers and leaves the message to its caller. A failure travels as an Error whose text is
 * already the whole message, so endJoin() can show it unchanged and turn the result into an
 * Outcome. Texts about a joined file that may already have its name ask OutputFile::committed(),
 * so they depend on when they are built.
 */
#include "joiner/engine/JoinRules.h"

#include "drives/Drives.h"
#include "fileio/FileIdentity.h"
#include "fileio/FileIo.h"
#include "fileio/OutputFile.h"
#include "host/StepFailure.h"
#include "joiner/engine/JoinerSettings.h"
#include "joiner/engine/SetCheck.h"
#include "setformat/SplitSetNames.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace pellam;

namespace tovrin {

QString joinReadFailedText()
{
    return QStringLiteral("Error reading from source file(s).\n\nJoin aborted");
}

QString joinInterruptedText()
{
    return QStringLiteral("Join interrupted.\n\nJoin aborted.");
}

QString joinWriteFailedText(const QString& joinedPath, const QString& reason)
{
    return QStringLiteral("Error writing to destination file\n") + joinedPath +
           QStringLiteral("\n\n") + reason + QStringLiteral("\n\nJoin aborted.");
}

Error joinWriteFailed(const QString& joinedPath, const Error& cause)
{
    return stepFailure(cause, joinWriteFailedText(joinedPath, cause.text));
}

Error joinReadFailed()
{
    return Error::of(Error::Kind::Io, joinReadFailedText());
}

Error joinInterrupted()
{
    return Error::of(Error::Kind::Interrupted, joinInterruptedText());
}

Error joinStopped(const QString& text)
{
    return Error::of(Error::Kind::Io, text);
}

// The text follows joined.committed() at the moment of the call, so build this error while
// `joined` still shows how the commit ended.
Error commitFailed(const OutputFile& joined, const Error& cause)
{
    return stepFailure(cause, commitFailedText(joined, cause.text));
}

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
    // Without a valid identity at the joined path there is nothing to compare, and the name rules
    // in joinedFileIsPartOfSet() decide alone.
    if (!target.valid)
        return false;
    // Two identities are compared for each path because a link and the file it leads to can
    // differ; a match on either one counts.
    const auto reaches = [&](const QString& path) {
        return FileIdentity::ofEntry(path) == target || FileIdentity::of(path) == target;
    };
    if (reaches(request.infoPath))
        return true;
    constexpr qint64 kMostSegments = 100000;
    // The walk starts at segment 0 and ends at the first number without an entry, so a set needs
    // no known count here; the cap bounds the lookups.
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

// Identities catch files that exist under whatever name; the name rules after them also catch a
// segment that is not there at the moment. With an info file whose base name is Report,
// "report.007" in the same folder is refused even if segment 7 is missing.
bool joinedFileIsPartOfSet(const JoinRequest& request)
{
    if (replacesAFileOfTheSet(request))
        return true;
    const QFileInfo info(request.infoPath);
    const QFileInfo dest(request.destFolder);
    // Qt gives an empty canonical path for something that does not exist, so without the exists()
    // tests two missing places would compare equal. canonicalPath() is the folder holding the info
    // file, canonicalFilePath() the destination folder itself.
    if (!info.exists() || !dest.exists() || info.canonicalPath() != dest.canonicalFilePath())
        return false;
    const QString name = request.joinedName;
    if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
        return true;
    // Segments are found whatever the case of their names, so compare so.
    if (withoutExtension(name).compare(withoutExtension(info.fileName()), Qt::CaseInsensitive) != 0)
        return false;
    // Three digits or more make a segment suffix: ".000" and ".1000" match, ".01" and ".00a" do
    // not.
    static const QRegularExpression suffix(QStringLiteral("^\\.[0-9]{3,}$"));
    return suffix.match(extensionOf(name)).hasMatch();
}

QString partOfSetMessage(const QString& joinedPath)
{
    return QStringLiteral("The joined file would replace a file of the split set itself:\n") +
           joinedPath + QStringLiteral("\n\nChoose another destination folder.\n\nJoin aborted.");
}

bool checkJoinSpace(EngineHost& host, const QString& destFolder, qint64 totalSize)
{
    const std::optional<Drive> drive = Drives::ofPath(resolvedPath(destFolder));
    const qint64 freeBytes = drive ? Drives::freeBytes(*drive) : -1;
    // An unknown amount is -1, which refuses even an empty file, since -1 >= 0 is false. Exactly
    // enough room passes: 500 free bytes take a file of 500.
    if (freeBytes >= totalSize && freeBytes >= 0)
        return true;
    // With no drive found the letter is left out of the text, and the host receives -1 as the free
    // bytes.
    host.showSpaceError(QStringLiteral("Insufficient space on drive ") +
                            (drive ? QString(drive->letter) : QString()) +
                            QStringLiteral(": to join file.\n\nJoin aborted."),
                        destFolder, totalSize, freeBytes);
    return false;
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
    return joinWriteFailedText(joined.path(), reason);
}

QString rebuiltNotRemovedText(const OutputFile& joined, const QString& path, const QString& reason)
{
    const QString head = QStringLiteral("The temporary file of a rebuilt segment could not be "
                                        "removed:\n") +
                         path + QStringLiteral("\n\n") + reason;
    if (joined.committed())
        return head + QStringLiteral("\n\nThe joined file is complete and has its name:\n") +
               joined.path();
    return head;
}

// Unlike rebuiltNotRemovedText(), this does not ask committed(): it states that the joined file
// has its name, so call it only after a successful commit.
QString leftoverNotRemovedText(const OutputFile& joined, const QString& text)
{
    return text + QStringLiteral("\n\nThe joined file is complete and has its name:\n") +
           joined.path();
}

bool checkSetDigests(EngineHost& host, const JoinRequest& request)
{
    if (!request.check.digestsDamaged())
        return true;
    host.showError(joinAborted(digestsDamagedText(request.infoPath)));
    return false;
}

void signalJoinFinished(EngineHost& host, const JoinRequest& request, const QStringList& notes)
{
    // The busy state ends before the notes and the closing message are shown, whereas a failing
    // endJoin() shows its error first and leaves the busy state afterwards.
    if (request.finishedSound)
        host.playSound(request.finishedSoundFile);
    host.leaveBusy();
    for (const QString& note : notes)
        host.showInfo(note);
    if (request.finishedMessage)
        host.showInfo(QStringLiteral("Join complete!"));
    host.setProgress(0);
}

Outcome endJoin(EngineHost& host, const JoinRequest& request, OutputFile& joined,
                const Error& failure, bool cancelled, const QStringList& notes)
{
    // A cancel outranks a failure: with both set, no error is shown and the outcome is Cancelled.
    // The successful branch does not touch `joined`, so the caller must have committed it before
    // coming here.
    if (!cancelled && !failure.failed()) {
        signalJoinFinished(host, request, notes);
        return Outcome::Completed;
    }
    joined.discard();
    if (!cancelled)
        host.showError(failure.text);
    host.leaveBusy();
    host.setProgress(0);
    return cancelled ? Outcome::Cancelled : Outcome::Failed;
}

} // namespace tovrin
