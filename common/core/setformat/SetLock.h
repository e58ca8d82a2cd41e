#pragma once

#include "fileio/Error.h"

#include <QString>

namespace pellam {

// One writer per split set: an advisory lock on the set's info-file name,
// held in the lock file "<info file>.lock" beside it for as long as a split,
// join or check of that set runs.
//
// The lock is an flock() on that file, so the kernel lets go of it when its
// holder ends, however it ends: a lock file left by a killed run is simply
// taken over. The file is created afresh or opened only when it is a regular
// file (never through a link, never a FIFO or a device), nothing is read
// from it, and its holder removes it when done. A lock file that this user
// may not write (another user's) is locked through a read-only handle:
// flock() needs none other, so the set stays one run's at a time.
class SetLock
{
public:
    enum class Result {
        Locked,      // this run holds the set
        Busy,        // another run holds it
        Unavailable, // no lock can be had there (a read-only or missing folder)
        NoLocks,     // the folder's file system keeps no locks (flock() answers
                     // ENOLCK, as NFS mounted without locks does)
        Failed,      // something other than a lock file stands under its name
    };

    explicit SetLock(const QString& infoPath);
    ~SetLock();
    SetLock(const SetLock&) = delete;
    SetLock& operator=(const SetLock&) = delete;

    // Takes the lock without waiting. Fills `error` for Busy, Unavailable,
    // NoLocks and Failed.
    Result acquire(Error* error);
    // Removes the lock file and lets go; also done by the destructor.
    void release();

    const QString& lockPath() const { return m_lockPath; }
    bool held() const { return m_fd >= 0; }
    // acquire() found that the folder's file system keeps no locks.
    bool folderKeepsNoLocks() const { return m_noLocks; }

private:
    QString m_lockPath;
    int m_fd = -1;
    bool m_noLocks = false;
};

// The lock file of the set whose info file is `infoPath`.
QString setLockPath(const QString& infoPath);

// The message for a set that another run holds.
QString setInUseMessage(const QString& infoPath);

} // namespace pellam
