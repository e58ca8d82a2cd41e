#pragma once

#include "fileio/BlockSizes.h"
#include "fileio/Error.h"
#include "fileio/FileIdentity.h"

#include <QList>
#include <QString>

#include <functional>

namespace pellam {

// A new file written safely: the one place where the programs create files
// in the user's folders.
//
//  - The file is created afresh (O_EXCL, O_NOFOLLOW), never opened through
//    whatever stands under its name: a symbolic link there is replaced, the
//    link itself and never its target; a FIFO or a device there is never
//    opened.
//  - Replace::WhenComplete (the default): the data goes to a temporary name
//    in the same folder ("<name>.tmp-XXXXXX") and commit() renames it over
//    the final name, so the name shows either the older file or the whole new
//    one. Replace::AtOnce: whatever stands under the name (not a folder) is
//    removed at open() and the file created under its final name; for media
//    without room for two copies.
//  - Every write, sync, close and rename is checked; a failure returns false
//    with an Error: its kind and a readable text.
//  - discard() removes only what this object created, checked by identity,
//    so a run never removes a file it did not write.
//
// Use: open(), write() each block, endSegment() at each segment's end,
// finish() once all is written (the file is closed and its data on the
// device, or under FlushPolicy::Segment on its way there), commit() to give
// it its name once its data is on the device.
class OutputFile
{
public:
    enum class Replace { WhenComplete, AtOnce };
    // Whether commit() pushes the new name to the device itself, or the
    // caller does it once for a whole folder of new names (syncFolder()).
    enum class FolderSync { Now, Later };

    explicit OutputFile(const QString& path, FlushPolicy policy = FlushPolicy::Block,
                        Replace replace = Replace::WhenComplete);
    // Discards the file unless it was committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool open(Error* error);
    // Writes all of `size` bytes; under FlushPolicy::Block they are on the
    // device when it returns. On a failure the error's kind tells why
    // (TooLarge: the file system holds no larger file), and size() counts the
    // bytes of this call that the file took before it.
    bool write(const char* data, qint64 size, Error* error);
    // Writes all of `size` bytes at `offset`, before the end or past it (a
    // gap reads as zeros): for data worked out in place. The flush policy
    // does not apply; finish() puts everything on the device.
    bool writeAt(qint64 offset, const char* data, qint64 size, Error* error);
    // Reads back up to `size` bytes at `offset`: how many there were, or -1
    // with `error`.
    qint64 readAt(qint64 offset, char* data, qint64 size, Error* error);
    // The end of a segment of input: under FlushPolicy::Segment the data
    // written so far starts on its way to the device (see commit()).
    bool endSegment(Error* error);
    // Cuts the file back to its first `size` bytes and goes on writing from
    // there: for a part of the input that is read again.
    bool truncate(qint64 size, Error* error);
    // Closes the file once everything is on the device; under
    // FlushPolicy::Segment the push goes on in the background.
    bool finish(Error* error);
    // Finishes when not yet done and waits until the data is on the device,
    // under the temporary name: every check of the data is done then.
    bool complete(Error* error);
    // What the waits for the device ask between looks: whether to stop
    // waiting (the terminal's interrupt). The file is then not complete.
    void setStopCheck(std::function<bool()> stop) { m_stop = std::move(stop); }
    // Completes the file, then gives it its final name. Once renamed the file
    // is committed and stays, even when the folder sync after the rename
    // fails (false, with `error`, and committed() true).
    bool commit(Error* error, FolderSync folderSync = FolderSync::Now);
    // The caller gave the file its final name (a set put in place as a
    // whole): from now on it is the caller's, and stays.
    void setCommitted() { m_committed = true; }
    // Removes the file this object wrote while it has no final name yet,
    // when that name still holds it. A committed file is never removed.
    // False with `error` (when given) when the removal failed.
    bool discard(Error* error = nullptr);
    // Removes the file this object wrote, committed or not, when its name
    // still holds it: for a piece of a set that did not come about, on a
    // medium that holds no room for temporary names. False with `error`
    // (when given) when the removal failed.
    bool withdraw(Error* error = nullptr);

    const QString& path() const { return m_path; }
    // Where the data lies now: the temporary name until committed.
    const QString& writtenPath() const { return m_committed ? m_path : m_temp; }
    bool committed() const { return m_committed; }
    qint64 size() const { return m_size; }
    const FileIdentity& identity() const { return m_identity; }

private:
    bool sync(Error* error);
    bool closeHandle(Error* error);
    bool awaitBackgroundSync(Error* error);

    QString m_path;
    QString m_temp;
    FlushPolicy m_policy;
    Replace m_replace;
    int m_fd = -1;
    FileIdentity m_identity;
    qint64 m_size = 0;
    bool m_finished = false;
    bool m_committed = false;
    QList<quint64> m_tickets; // background syncs of this file
    std::function<bool()> m_stop;
};

// The folder that `path` lies in.
QString folderOf(const QString& path);

// "<name><marker>XXXXXX" beside `path` (kSiblingLetters random letters and
// digits), the name shortened when it would pass the longest name a folder
// takes (kLongestName bytes).
QString siblingName(const QString& path, const QString& marker);
constexpr int kSiblingLetters = 6;
constexpr int kLongestName = 255;

// Whether the file name `candidate` is one that siblingName() makes of the
// file name `name` with `marker`: the name (cut only where the whole would
// pass kLongestName), the marker, then kSiblingLetters letters or digits.
bool isSiblingNameOf(const QString& name, const QString& candidate, const QString& marker);

// The marker of the temporary name a file is written under until it takes
// its own (".tmp-").
QString temporaryMarker();

// Pushes a folder's entries (new names, renames, removals) to the device.
bool syncFolder(const QString& folder, Error* error);

// Removes the entry `path` when it is not a folder: a file, a link (never
// its target), a FIFO. True when nothing stands under the name afterwards.
bool removeEntry(const QString& path, Error* error = nullptr);

} // namespace pellam
