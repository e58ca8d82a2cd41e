/*
 * Deletes matching entries from the set's folder and syncs the folder once at the end if any went.
 * isSetLeftoverName() judges the name first, then lstat() settles type and age.
 * clearLeftoversOfClaimedSet() picks the cutoff from what acquire() left in the SetLock, so it
 * belongs between acquire() and release().
 */
#include "setformat/SetLeftovers.h"

#include "fileio/FileIo.h"
#include "fileio/OutputFile.h"
#include "setformat/SetLock.h"
#include "setformat/SetOwnNames.h"
#include "setformat/SplitSetNames.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace pellam {

bool clearSetLeftovers(const QString& infoPath, const QDateTime& before, Error* error)
{
    const QString folder = folderOf(infoPath);
    const QString infoName = fileNameOf(infoPath);
    const qint64 beforeMsecs = before.isValid() ? before.toMSecsSinceEpoch() : 0;
    bool good = true;
    bool removed = false;
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!isSetLeftoverName(infoName, name))
            continue;
        const QString path = joinPath(folder, name);
        const QByteArray encoded = QFile::encodeName(path);
        // QDir::Files also lists links to files; lstat() sees the link itself, so S_ISREG drops
        // it.
        struct stat st;
        if (::lstat(encoded.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Whole milliseconds, to compare with beforeMsecs: 5 s and 999999999 ns give 5999. A file
        // changed in the cutoff's own millisecond stays.
        const qint64 changed = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
        if (before.isValid() && changed >= beforeMsecs)
            continue;
        if (::unlink(encoded.constData()) == 0) {
            removed = true;
            continue;
        }
        const int reason = errno;
        if (reason == ENOENT)
            continue;
        if (good)
            *error = Error::of(Error::fromErrno(reason).kind,
                               QStringLiteral("A file that an earlier run left could not be "
                                              "removed:\n") +
                                   path + QStringLiteral("\n\n") + reasonOfErrno(reason));
        good = false;
    }
    Error reason;
    // The sync runs even after a failed removal, but good is tested last so that the first error
    // is kept.
    if (removed && !syncFolder(folder, &reason) && good) {
        *error = Error::of(reason.kind, QStringLiteral("Could not sync the folder\n") + folder +
                                            QStringLiteral("\n\n") + reason.text);
        good = false;
    }
    return good;
}

bool clearLeftoversOfClaimedSet(const SetLock& lock, const QString& infoPath,
                                const QDateTime& claimed, Error* error)
{
    // An invalid time switches the age test off.
    if (lock.held())
        return clearSetLeftovers(infoPath, QDateTime(), error);
    if (lock.folderKeepsNoLocks())
        return clearSetLeftovers(infoPath, claimed, error);
    return true;
}

} // namespace pellam
