#pragma once

#include "fileio/Error.h"
#include "fileio/FileIdentity.h"

#include <QList>
#include <QString>

#include <functional>

namespace pellam {

class OutputFile;
class SetLock;

// Puts a new split set in place in its folder over an older set of the same
// name, so that at every moment, and after a kill at any point, either the
// older set or the new one is there whole.
//
// The new files come complete, under their temporary names. Before the first
// name changes, everything that can be checked is: each file's data on the
// device (background syncs included), no folder under a name the set takes.
// Then a record of what is about to happen ("<info file>.journal") is written
// and synced; the older set's files are moved aside to temporary names (its
// info file first), the new segments take their names, the folder is synced,
// and the new info file takes its name last: from then on the new set is in
// place. Only then are the older files removed, and the record with them.
// A failure before that point moves everything back; a run killed before it
// leaves the record, from which the next run on the set (recoverPlacement())
// restores the older set, or, once the new info file has its name, finishes
// the cleaning up.
class SetPlacement
{
public:
    struct Failure
    {
        QString what;   // "Could not rename", ...
        QString path;   // the file it concerns
        QString reason; // the system's reason
        // A step failed after the new set was in place: it stays.
        bool setInPlace = false;
        // The older set could not be put back yet; its record stays for the
        // next run.
        bool rollbackPending = false;
    };

    SetPlacement(const QString& folder, const QString& infoPath);

    // The new segments in order, then the info file. Each stays owned by the
    // caller; once the set is in place each is marked committed.
    void addSegment(OutputFile& file);
    void setInfoFile(OutputFile& file);
    // A file of the older set beyond the new set's last segment, which goes
    // once the new set is in place.
    void retire(const QString& path);

    // Whether to stop waiting for the files' data to reach the device (the
    // terminal's interrupt): the set is then not put in place.
    void setStopCheck(std::function<bool()> stop) { m_stop = std::move(stop); }

    // Puts the set in place; false with failure() filled.
    bool place();
    const Failure& failure() const { return m_failure; }

    struct Entry
    {
        enum Kind { Segment, Info, Aside };
        Kind kind = Segment;
        QString name;      // the file's name in the folder
        QString temporary; // Segment, Info: where it is written; Aside: where it is moved
        FileIdentity identity;
    };

private:
    bool fail(const QString& what, const QString& path, const QString& reason, bool rollBack);
    // The steps of place(), each false with failure() filled: every file's
    // data on the device; the entries of the journal; the journal written;
    // the older files moved aside and the new ones given their names.
    bool completeFiles(const QList<OutputFile*>& files);
    void planEntries(const QList<OutputFile*>& files);
    bool writeJournal(const QString& journalPath);
    bool renameIntoPlace();

    QString m_folder;
    QString m_infoPath;
    QList<OutputFile*> m_files; // segments, then the info file last
    OutputFile* m_info = nullptr;
    QStringList m_retired;
    QList<Entry> m_entries;
    Failure m_failure;
    std::function<bool()> m_stop;
};

// The record of a placement under way for the set `infoPath`.
QString placementJournalPath(const QString& infoPath);

// Finishes or undoes a placement that a killed run left for the set
// `infoPath`; the caller holds the set's lock. The record is acted on only
// when every name in it is one of the set's own (letter case exact, see
// SetOwnNames.h) and the set's info file, if there is one, is the new or the
// older one that the record names; each file only while it is still the one
// the record names;
// a record that cannot be read, or names anything else, is refused as a
// whole and nothing is touched. True when nothing was left or it has been
// dealt with; false with `error` when it could not be or was refused.
bool recoverPlacement(const QString& infoPath, Error* error);

// What a run on a set does first: takes the set's lock and deals with what a
// killed placement left. Where no lock file can be made (a read-only or
// missing folder) the run goes on without one: nobody puts a set in place
// there, and a split there fails as it tries to write. Where the folder's
// file system keeps no locks, the killed placement is dealt with all the
// same and a warning says that the folder cannot be locked. False with
// `message` when the set is in use or cannot be claimed, its text the whole
// message.
bool claimSet(SetLock& lock, const QString& infoPath, Error* error);

} // namespace pellam
