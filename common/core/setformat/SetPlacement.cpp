#include "setformat/SetPlacement.h"

#include "fileio/CappedRead.h"
#include "fileio/FileIo.h"
#include "fileio/OutputFile.h"
#include "setformat/SetLock.h"
#include "setformat/SetOwnNames.h"
#include "fileio/SideWarnings.h"
#include "setformat/SplitSetNames.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace pellam {

namespace {

using Entry = SetPlacement::Entry;

const QByteArray kJournalHeader = "pellam set placement 1";
// 999 segments and their older files, three lines each with names of up to
// 255 bytes percent-encoded, and a margin.
constexpr qint64 kMaxJournalBytes = 8 * 1024 * 1024;

// "<name>.old-XXXXXX", free in `folder`.
QString asideName(const QString& folder, const QString& name)
{
    for (;;) {
        const QString aside = fileNameOf(siblingName(joinPath(folder, name), asideMarker()));
        if (!FileIdentity::ofEntry(joinPath(folder, aside)).valid)
            return aside;
    }
}

bool renameEntry(const QString& from, const QString& to, Error* reason)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *reason = Error::fromErrno(errno);
    return false;
}

// Puts a file moved aside back under its name, which must be free: a file
// that stands there now is not one of the record's and stays.
bool renameBack(const QString& from, const QString& to, Error* reason)
{
    struct stat st;
    if (::lstat(QFile::encodeName(to).constData(), &st) == 0) {
        *reason = Error::fromErrno(EEXIST);
        return false;
    }
    return renameEntry(from, to, reason);
}

// Removes the entry at `path` when it is still `identity`; true when it is
// gone (or was never there, or is another file now, which stays).
bool removeIfSame(const QString& path, const FileIdentity& identity, Error* reason)
{
    if (FileIdentity::ofEntry(path) != identity)
        return true;
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return true;
    *reason = Error::fromErrno(errno);
    return false;
}

QByteArray encodeName(const QString& name)
{
    return QFile::encodeName(name).toPercentEncoding();
}

QString decodeName(const QByteArray& text)
{
    return QFile::decodeName(QByteArray::fromPercentEncoding(text));
}

QByteArray journalText(const QList<Entry>& entries)
{
    QByteArray text = kJournalHeader + '\n';
    for (const Entry& e : entries) {
        const char* kind = e.kind == Entry::Segment ? "segment"
                           : e.kind == Entry::Info  ? "info"
                                                    : "aside";
        text += QByteArray(kind) + ' ' + encodeName(e.name) + ' ' + encodeName(e.temporary) + ' ' +
                QByteArray::number(e.identity.device) + ' ' + QByteArray::number(e.identity.inode) +
                '\n';
    }
    return text;
}

bool parseJournal(const QByteArray& text, QList<Entry>* entries)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.first() != kJournalHeader)
        return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        const QList<QByteArray> fields = lines.at(i).split(' ');
        if (fields.size() != 5)
            return false;
        Entry e;
        if (fields.at(0) == "segment")
            e.kind = Entry::Segment;
        else if (fields.at(0) == "info")
            e.kind = Entry::Info;
        else if (fields.at(0) == "aside")
            e.kind = Entry::Aside;
        else
            return false;
        e.name = decodeName(fields.at(1));
        e.temporary = decodeName(fields.at(2));
        bool deviceOk = false;
        bool inodeOk = false;
        e.identity.device = fields.at(3).toULongLong(&deviceOk);
        e.identity.inode = fields.at(4).toULongLong(&inodeOk);
        e.identity.valid = deviceOk && inodeOk;
        if (!e.identity.valid)
            return false;
        entries->append(e);
    }
    return true;
}

// Whether a record is one that a placement of the set `infoPath` wrote and
// agrees with the folder as it is: every name the set's own, letter case
// exact, each with the temporary or aside form of its own name, on the
// folder's device; one new info file; and an info file under the set's name
// only when it is that new one or the older one the record moves aside (a
// killed placement leaves no other). Anything else is not this set's record
// and is not acted on at all.
bool recordBelongs(const QList<Entry>& entries, const QString& infoPath, quint64 folderDevice)
{
    const QString infoName = fileNameOf(infoPath);
    const FileIdentity info = FileIdentity::ofEntry(infoPath);
    int newInfoFiles = 0;
    bool infoKnown = !info.valid;
    for (const Entry& e : entries) {
        if (e.kind == Entry::Info)
            ++newInfoFiles;
        if (e.name == infoName && e.kind != Entry::Segment && e.identity == info)
            infoKnown = true;
    }
    if (newInfoFiles != 1 || !infoKnown)
        return false;
    for (const Entry& e : entries) {
        if (e.identity.device != folderDevice || !isSetFileName(infoName, e.name))
            return false;
        switch (e.kind) {
        case Entry::Info:
            if (e.name != infoName || !isMarkedFormOf(e.name, e.temporary, temporaryMarker()))
                return false;
            break;
        case Entry::Segment:
            if (e.name == infoName || !isMarkedFormOf(e.name, e.temporary, temporaryMarker()))
                return false;
            break;
        case Entry::Aside:
            if (!isMarkedFormOf(e.name, e.temporary, asideMarker()))
                return false;
            break;
        }
    }
    return true;
}

QString recordRefused(const QString& journal, const QString& why)
{
    return QStringLiteral("The record ") + journal + QStringLiteral(" of an earlier run ") + why +
           QStringLiteral(". Remove it, or move it away, to go on.");
}

// Puts the older set back: the new files that took names go, the older ones
// take their names again (the info file last, so the older set shows only
// when whole), the new files' temporary copies go. The record stays when a
// step fails, for the next run to try again.
bool rollBack(const QString& folder, const QList<Entry>& entries, const QString& journal,
              const FileIdentity& journalId, Error* reason)
{
    bool good = true;
    for (const Entry& e : entries) {
        if (e.kind != Entry::Aside)
            good = removeIfSame(joinPath(folder, e.name), e.identity, reason) && good;
    }
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const Entry& e = entries.at(i);
        const QString aside = joinPath(folder, e.temporary);
        if (e.kind == Entry::Aside && FileIdentity::ofEntry(aside) == e.identity)
            good = renameBack(aside, joinPath(folder, e.name), reason) && good;
    }
    for (const Entry& e : entries) {
        if (e.kind != Entry::Aside)
            good = removeIfSame(joinPath(folder, e.temporary), e.identity, reason) && good;
    }
    good = good && syncFolder(folder, reason);
    if (good)
        good = removeIfSame(journal, journalId, reason) && syncFolder(folder, reason);
    return good;
}

// The new set is in place: the older files moved aside go, and the record.
bool cleanUp(const QString& folder, const QList<Entry>& entries, const QString& journal,
             const FileIdentity& journalId, Error* reason)
{
    bool good = true;
    for (const Entry& e : entries)
        good = removeIfSame(joinPath(folder, e.temporary), e.identity, reason) && good;
    good = good && syncFolder(folder, reason);
    if (good)
        good = removeIfSame(journal, journalId, reason) && syncFolder(folder, reason);
    return good;
}

} // namespace

QString placementJournalPath(const QString& infoPath)
{
    return infoPath + QStringLiteral(".journal");
}

SetPlacement::SetPlacement(const QString& folder, const QString& infoPath)
    : m_folder(folder), m_infoPath(infoPath)
{
}

void SetPlacement::addSegment(OutputFile& file)
{
    m_files.append(&file);
}

void SetPlacement::setInfoFile(OutputFile& file)
{
    m_info = &file;
}

void SetPlacement::retire(const QString& path)
{
    m_retired.append(path);
}

bool SetPlacement::fail(const QString& what, const QString& path, const QString& reason,
                        bool rollBackNow)
{
    m_failure = Failure{what, path, reason, false, false};
    if (rollBackNow) {
        const QString journal = placementJournalPath(m_infoPath);
        Error ignored;
        if (!rollBack(m_folder, m_entries, journal, FileIdentity::ofEntry(journal), &ignored))
            m_failure.rollbackPending = true;
    }
    return false;
}

bool SetPlacement::completeFiles(const QList<OutputFile*>& files)
{
    for (OutputFile* file : files) {
        Error reason;
        file->setStopCheck(m_stop);
        if (!file->complete(&reason))
            return fail(file == m_info ? QStringLiteral("Error writing the info file")
                                       : QStringLiteral("Error writing to segment file"),
                        file->path(), reason.text, false);
        struct stat st;
        if (::lstat(QFile::encodeName(file->path()).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            return fail(QStringLiteral("Cannot put the new set in place: a folder has the name"),
                        file->path(), reasonOfErrno(EISDIR), false);
    }
    return true;
}

void SetPlacement::planEntries(const QList<OutputFile*>& files)
{
    m_entries.clear();
    const auto moveAside = [this](const QString& path) {
        const FileIdentity older = FileIdentity::ofEntry(path);
        if (older.valid)
            m_entries.append(Entry{Entry::Aside, fileNameOf(path),
                                   asideName(m_folder, fileNameOf(path)), older});
    };
    if (m_info)
        moveAside(m_info->path());
    for (OutputFile* file : std::as_const(m_files))
        moveAside(file->path());
    for (const QString& path : std::as_const(m_retired))
        moveAside(path);
    for (OutputFile* file : files)
        m_entries.append(Entry{file == m_info ? Entry::Info : Entry::Segment,
                               fileNameOf(file->path()), fileNameOf(file->writtenPath()),
                               file->identity()});
}

bool SetPlacement::writeJournal(const QString& journalPath)
{
    OutputFile journal(journalPath);
    const QByteArray text = journalText(m_entries);
    Error reason;
    if (!journal.open(&reason) || !journal.write(text.constData(), text.size(), &reason) ||
        !journal.commit(&reason))
        return fail(QStringLiteral("Cannot write the file"), journalPath, reason.text, false);
    return true;
}

bool SetPlacement::renameIntoPlace()
{
    for (const Entry& e : std::as_const(m_entries)) {
        if (e.kind != Entry::Aside)
            continue;
        Error reason;
        if (!renameEntry(joinPath(m_folder, e.name), joinPath(m_folder, e.temporary), &reason))
            return fail(QStringLiteral("Could not move the older file aside"),
                        joinPath(m_folder, e.name), reason.text, true);
    }
    for (OutputFile* file : std::as_const(m_files)) {
        Error reason;
        if (!renameEntry(file->writtenPath(), file->path(), &reason))
            return fail(QStringLiteral("Could not give the segment file its name"), file->path(),
                        reason.text, true);
    }
    Error reason;
    if (!syncFolder(m_folder, &reason))
        return fail(QStringLiteral("Could not sync the folder"), m_folder, reason.text, true);
    if (m_info && !renameEntry(m_info->writtenPath(), m_info->path(), &reason))
        return fail(QStringLiteral("Could not give the info file its name"), m_info->path(),
                    reason.text, true);
    return true;
}

bool SetPlacement::place()
{
    QList<OutputFile*> files = m_files;
    if (m_info)
        files.append(m_info);

    // Everything that can fail without changing a name comes first: each
    // file's data on the device, and no folder under a name the set takes.
    if (!completeFiles(files))
        return false;

    // What is about to happen, in the order it happens: the older info file
    // moved aside first, then the older files under the new names, then
    // those that go; the new files with the names they take.
    planEntries(files);
    const QString journalPath = placementJournalPath(m_infoPath);
    if (!writeJournal(journalPath) || !renameIntoPlace())
        return false;

    // The new set is in place: nothing of it goes from here on.
    for (OutputFile* file : std::as_const(files))
        file->setCommitted();
    Error reason;
    if (!cleanUp(m_folder, m_entries, journalPath, FileIdentity::ofEntry(journalPath), &reason)) {
        fail(QStringLiteral("The new set is in place, but the older files could not be cleared "
                            "away from the folder"),
             m_folder, reason.text, false);
        m_failure.setInPlace = true;
        return false;
    }
    return true;
}

bool recoverPlacement(const QString& infoPath, Error* error)
{
    const QString journal = placementJournalPath(infoPath);
    const FileIdentity journalId = FileIdentity::ofEntry(journal);
    if (!journalId.valid)
        return true;
    const QString folder = folderOf(infoPath);
    const CappedRead record = readCapped(journal, kMaxJournalBytes);
    QList<Entry> entries;
    if (!record.read()) {
        *error = Error::of(record.error.kind,
                           recordRefused(journal, QStringLiteral("cannot be read (") +
                                                      record.error.text + QLatin1Char(')')));
        return false;
    }
    if (!parseJournal(record.bytes, &entries)) {
        *error = Error::of(Error::Kind::Io,
                           recordRefused(journal, QStringLiteral("cannot be read (it is not "
                                                                 "such a record)")));
        return false;
    }
    const FileIdentity folderId = FileIdentity::of(folder);
    if (!folderId.valid || !recordBelongs(entries, infoPath, folderId.device)) {
        *error = Error::of(Error::Kind::Io,
                           recordRefused(journal, QStringLiteral("does not belong to this set")));
        return false;
    }
    // Once the new info file has its name, the new set is whole.
    bool newSetInPlace = false;
    for (const Entry& e : std::as_const(entries)) {
        if (e.kind == Entry::Info && FileIdentity::ofEntry(joinPath(folder, e.name)) == e.identity)
            newSetInPlace = true;
    }
    Error reason;
    const bool done = newSetInPlace ? cleanUp(folder, entries, journal, journalId, &reason)
                                    : rollBack(folder, entries, journal, journalId, &reason);
    if (!done)
        *error =
            Error::of(reason.kind,
                      QStringLiteral("An unfinished split of this set could not be ") +
                          (newSetInPlace ? QStringLiteral("finished") : QStringLiteral("undone")) +
                          QStringLiteral(":\n") + infoPath + QStringLiteral("\n\n") + reason.text);
    return done;
}

namespace {

// A run may claim its set more than once (a join settles the set, then
// joins it): the user hears of a folder once.
void warnOnceOfUnlockedFolder(const QString& infoPath, const QString& reason)
{
    static QMutex mutex;
    static QSet<QString> told;
    const QString folder = folderOf(infoPath);
    {
        QMutexLocker lock(&mutex);
        if (told.contains(folder))
            return;
        told.insert(folder);
    }
    warnBeside(QStringLiteral("warning: The folder ") + folder +
               QStringLiteral(" cannot be locked (") + reason +
               QStringLiteral("): no other split, join or check of the set may run while this "
                              "one does."));
}

} // namespace

bool claimSet(SetLock& lock, const QString& infoPath, Error* error)
{
    Error reason;
    switch (lock.acquire(&reason)) {
    case SetLock::Result::Locked:
        return recoverPlacement(infoPath, error);
    case SetLock::Result::Busy:
        *error = Error::of(Error::Kind::Io, setInUseMessage(infoPath));
        return false;
    case SetLock::Result::NoLocks:
        // A writable folder whose file system keeps no locks: what a killed
        // run left is dealt with all the same, and the user is told that
        // nothing keeps a second run out.
        warnOnceOfUnlockedFolder(infoPath, reason.text);
        return recoverPlacement(infoPath, error);
    case SetLock::Result::Unavailable:
        return true;
    case SetLock::Result::Failed:
        *error = reason;
        return false;
    }
    return false;
}

} // namespace pellam
