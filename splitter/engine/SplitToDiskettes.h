#pragma once

#include "drives/Drives.h"
#include "fileio/BlockHasher.h"
#include "fileio/Copier.h"
#include "fileio/Error.h"
#include "fileio/OutputFile.h"
#include "host/EngineHost.h"
#include "host/ProgressMeter.h"
#include "recovery/RecoveryDescription.h"
#include "setformat/InfoFile.h"
#include "splitter/engine/PauseClock.h"
#include "splitter/engine/SplitRequest.h"

#include <QFile>
#include <QStringList>

#include <sys/types.h>

#include <optional>

#include <functional>
#include <memory>
#include <vector>

namespace kardel {

class DisketteRecoveryWriter;

// Cuts the source file across a series of diskettes that the user inserts
// one after another in the drive named by the request's drive text: each
// diskette (erased first when asked) takes a segment as large as its free
// space, and the info file goes on the last one when it keeps at least 512
// bytes free, or on one more diskette. Each block is on the diskette before
// the next is read. The user can stop the split at any prompt.
//
// When a write fails (a full or removed medium), the source cannot be read
// or the info file cannot be written, the copy ends and the user is told;
// what this run wrote on the diskette in the drive is removed, so no set is
// ever described by an info file that does not match it. Segments on
// diskettes already taken out stay where they are.
//
// With recovery data asked for, its index goes beside the info file and the
// volumes follow on diskettes of their own: each takes the index and as many
// volumes as it holds (DisketteRecoveryWriter makes them).
class SplitToDiskettes
{
public:
    static constexpr qint64 kBlockSize = 32767;
    // Free bytes the info file needs on a diskette.
    static constexpr qint64 kInfoFileRoom = 512;
    // The pause after each block on the "95" platform, in milliseconds.
    static constexpr qint64 kPauseMs = 432;

    SplitToDiskettes(pellam::EngineHost& host, const SplitRequest& request,
                     PauseClock clock = PauseClock::monotonic());

    Outcome run();
    // The segments of the set once run() completed, 0 before.
    qint64 segmentCount() const { return m_segmentCount; }

private:
    enum class Step { Accepted, Cancelled, Failed };

    Step acceptDiskette(qint64 number, const std::function<QString(const QString&)>& pathOn,
                        QString* path, qint64* room, pellam::Error* failure);
    bool askForDiskette(qint64 number);
    pellam::Error testWrite(const QString& root, const QString& path, pellam::Error* created);
    std::optional<pellam::Drive> chooseMedium(qint64 number);
    QList<pellam::Drive> media() const;
    QChar driveLetter() const;
    QString driveRoot() const;
    qint64 freeBytes() const;
    qint64 infoFileRoom(qint64 infoBytes) const;
    qint64 roomForNextPiece(const QString& path);
    bool isSource(const QString& path) const;
    bool holdsPiece(const QString& root, bool lastOnly) const;
    void notePiece(const QString& path);
    void mediumComplete(qint64 number);
    QString stillInDriveMessage(qint64 number) const;
    void pause();
    void startCopy(pellam::ProgressMeter& progress);
    // Steps that fail return what stopped them (Step::Failed: in `failure`).
    Step takeNextDiskette(pellam::Error* failure);
    pellam::Error fillDiskette(bool* done);
    pellam::Error finishPiece();
    Outcome finishSet();
    bool takeInfoDisk(const std::function<qint64()>& roomNeeded, qint64* infoDisk);
    pellam::Error writeIndexBeside(const QString& info, const DisketteRecoveryWriter& recovery);
    Outcome writeRecovery(qint64 lastDisk, DisketteRecoveryWriter& recovery);
    Step acceptRecoveryDisk(qint64 number, const DisketteRecoveryWriter& recovery, int left,
                            int* fits, pellam::Error* failure);
    pellam::Error writeRecoveryDisk(DisketteRecoveryWriter& recovery, int first, int count);
    Outcome cancel();
    // Removes what this run wrote on the disk in hand and tells the user.
    Outcome fail(const pellam::Error& failure);

    pellam::EngineHost& m_host;
    const SplitRequest& m_request;
    PauseClock m_clock;
    QFile m_source;
    // The segment this run writes or wrote on the diskette in the drive.
    std::unique_ptr<pellam::OutputFile> m_segment;
    qint64 m_segmentCount = 0;
    qint64 m_written = 0;   // pieces written so far
    qint64 m_disk = 0;      // disks accepted; a disk may take several pieces
    QString m_piecePath;    // the piece being written
    qint64 m_room = 0;      // its room on the disk in hand
    std::unique_ptr<pellam::BlockHasher> m_hasher; // with digests only
    std::unique_ptr<pellam::PieceDigests> m_pieceDigests; // with recovery data only
    QList<pellam::DigestLine> m_digests;
    std::unique_ptr<pellam::Copier> m_copier;
    std::optional<pellam::Drive> m_drive; // the drive at the start
    pellam::Drive m_medium;               // the medium taken for the disk in hand
    struct Piece
    {
        dev_t device;
        ino_t inode;
        QString name;
    };
    QList<Piece> m_pieces; // the pieces this run finished, in order
    // The pieces finished on the disk in hand, gone again when the run fails.
    std::vector<std::unique_ptr<pellam::OutputFile>> m_finished;
};

// The message of the diskette branch when the system has no diskette drive.
QString noDisketteDriveMessage();

// The Split command's diskette branch: its status texts, the refusal when
// the drive list is disabled (no diskette drive), when erasing is asked for
// on a drive that is not removable, or when the set would replace the source,
// then the engine. `segmentCount`, when given, receives the number of
// segments of a completed split.
Outcome splitToDiskettes(pellam::EngineHost& host, const SplitRequest& request,
                         bool driveListEnabled, qint64* segmentCount = nullptr);

} // namespace kardel
