#pragma once

#include "fileio/Copier.h"
#include "fileio/Error.h"
#include "host/EngineHost.h"
#include "joiner/engine/JoinRequest.h"

#include <QString>
#include <QStringList>

namespace pellam {
class OutputFile;
}

namespace tovrin {

// What both joins hold to, from a folder or from diskettes.

// The path of the joined file, and whether it would be the info file or a
// segment of the set itself (an extension value of ".000", say).
QString joinedFilePath(const JoinRequest& request);
bool joinedFileIsPartOfSet(const JoinRequest& request);
QString partOfSetMessage(const QString& joinedPath);

// The free-space rule of both joins: room for the whole file, or a drive with
// so much room that the count does not matter. A drive that cannot be read
// refuses. Returns false after telling the user.
bool checkJoinSpace(pellam::EngineHost& host, const QString& destFolder, qint64 totalSize);

// Both joins refuse a set whose info file carries damaged digest lines.
// Returns false after telling the user.
bool checkSetDigests(pellam::EngineHost& host, const JoinRequest& request);

// The message for a set whose info file or segment at `path` is no longer the
// file that was read.
QString setChangedText(const QString& path);

// The message for a joined file that could not be given its name, or whose
// name could not be pushed to the device (the file then stays).
QString commitFailedText(const pellam::OutputFile& joined, const QString& reason);

// The message for a rebuilt segment's temporary file at `path` that could
// not be removed once read (saying so when the joined file has its name).
QString rebuiltNotRemovedText(const pellam::OutputFile& joined, const QString& path,
                              const QString& reason);

// The message for a file that an earlier run of the set left and that could
// not be removed (`text`, see clearSetLeftovers()) once the joined file has
// its name.
QString leftoverNotRemovedText(const pellam::OutputFile& joined, const QString& text);

// The signals of a join that ended well, in their order: the finished sound,
// the busy state left, each of `notes` (what the user must hear of, such as a
// segment rebuilt from the recovery data) as an info message, "Join
// complete!", the progress bar back to 0; the sound and the message as the
// request asks.
void signalJoinFinished(pellam::EngineHost& host, const JoinRequest& request,
                        const QStringList& notes = {});

// The end of both joins: with no failure and no cancel, the signals above;
// otherwise the joined file goes, the failure is shown (a cancel shows
// nothing) and the busy state and the progress bar are left.
Outcome endJoin(pellam::EngineHost& host, const JoinRequest& request, pellam::OutputFile& joined,
                const pellam::Error& failure, bool cancelled = false,
                const QStringList& notes = {});

// "Error writing to destination file\n<path>\n\n<reason>\n\nJoin aborted."
QString joinWriteFailedText(const QString& joinedPath, const QString& reason);

// The message of a join whose segments cannot be read or do not match.
QString joinReadFailedText();

// The message of a join stopped on request.
QString joinInterruptedText();

// The failures of both joins as the engines return them: the texts above,
// of the cause's kind where there is one (a full disk stays NoSpace), else
// Io; a stop is Interrupted.
pellam::Error joinWriteFailed(const QString& joinedPath, const pellam::Error& cause);
pellam::Error joinReadFailed();
pellam::Error joinInterrupted();
pellam::Error commitFailed(const pellam::OutputFile& joined, const pellam::Error& cause);
// A join that cannot go on for what it found: `text` is the whole message.
pellam::Error joinStopped(const QString& text);

} // namespace tovrin
