#include "splitter/engine/SplitToDiskettes.h"

#include "drives/Drives.h"
#include "fileio/BlockHasher.h"
#include "fileio/Copier.h"
#include "fileio/FileIdentity.h"
#include "fileio/FileIo.h"
#include "fileio/OutputFile.h"
#include "host/MessageBoxes.h"
#include "host/NextDiskette.h"
#include "host/ProgressMeter.h"
#include "setformat/InfoFile.h"
#include "setformat/SplitSetNames.h"
#include "splitter/engine/EraseDiskette.h"
#include "splitter/engine/SegmentEnd.h"
#include "splitter/engine/SourceName.h"
#include "splitter/engine/SplitRules.h"
#include "splitter/engine/SplitterSettings.h"
#include "splitter/engine/recovery/DisketteRecoveryWriter.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <sys/stat.h>

#include <memory>

using namespace pellam;

namespace kardel {

namespace {

QString noDisketteMessage(const QString& driveText)
{
    return QStringLiteral("Either there is no diskette in drive ") + driveText.toUpper() +
           QStringLiteral(", or there\nis a problem with the diskette.  If there is a\ndiskette "
                          "in the drive, ensure that it isn't\nwrite protected.\n\nDo you wish "
                          "to continue?");
}

const QString kNoSpace = QStringLiteral(
    "There is no space available on this diskette.\nPlease insert a different diskette.");

const QString kNoRecoverySpace =
    QStringLiteral("There is not enough space on this diskette for the recovery data.\nPlease "
                   "insert a different diskette.");

} // namespace

SplitToDiskettes::SplitToDiskettes(EngineHost& host, const SplitRequest& request, PauseClock clock)
    : m_host(host), m_request(request), m_clock(std::move(clock))
{
}

// The drive is the one whose letter the drive text begins with, resolved
// afresh at every use: the medium in it changes between prompts.
QChar SplitToDiskettes::driveLetter() const
{
    return m_request.disketteDrive.isEmpty() ? QChar() : m_request.disketteDrive.at(0);
}

// The media in the drive now (none while it holds no medium: nothing is
// ever written to the folder a medium would be mounted on). A slot is
// followed by its folder, whatever letter the drive table gives it meanwhile.
QList<Drive> SplitToDiskettes::media() const
{
    if (m_drive && !m_drive->slot.isEmpty())
        return Drives::mediaIn(*m_drive);
    const std::optional<Drive> drive = Drives::byLetter(driveLetter());
    return drive ? Drives::mediaIn(*drive) : QList<Drive>();
}

// The root of the medium taken for the disk in hand, while it is still in
// the drive; empty otherwise.
QString SplitToDiskettes::driveRoot() const
{
    for (const Drive& medium : media()) {
        if (medium.root == m_medium.root)
            return medium.root;
    }
    return QString();
}

qint64 SplitToDiskettes::freeBytes() const
{
    for (const Drive& medium : media()) {
        if (medium.root == m_medium.root)
            return Drives::freeBytes(medium);
    }
    return -1;
}

// Whether `path` is the very file being read, whatever name it goes by.
bool SplitToDiskettes::isSource(const QString& path) const
{
    struct stat open;
    struct stat other;
    return m_source.handle() >= 0 && ::fstat(m_source.handle(), &open) == 0 &&
           ::stat(QFile::encodeName(path).constData(), &other) == 0 &&
           open.st_dev == other.st_dev && open.st_ino == other.st_ino;
}

bool SplitToDiskettes::askForDiskette(qint64 number)
{
    // The diskette in the drive is about to be taken out: what this run wrote
    // on it stays there.
    m_segment.reset();
    m_finished.clear();
    return askForNextDiskette(m_host, keys::FloppyOptions, m_request.disketteDrive, number);
}

// The medium for diskette `number`: the only one in the drive; of several
// (sticks mounted side by side in a slot), those that hold nothing of this
// run, and of those still more than one, the one the user names.
std::optional<Drive> SplitToDiskettes::chooseMedium(qint64 number)
{
    QList<Drive> candidates = media();
    if (candidates.size() > 1) {
        QList<Drive> unused;
        for (const Drive& medium : std::as_const(candidates)) {
            if (!holdsPiece(medium.root, false))
                unused.append(medium);
        }
        if (!unused.isEmpty())
            candidates = unused;
    }
    if (candidates.size() <= 1)
        return candidates.isEmpty() ? std::nullopt : std::optional<Drive>(candidates.first());
    QString list;
    for (const Drive& medium : std::as_const(candidates))
        list += QStringLiteral("\n    ") + medium.label;
    for (const Drive& medium : std::as_const(candidates)) {
        const QString question = QStringLiteral("Drive %1 holds several disks:%2\n\nWrite "
                                                "diskette #%3 on %4?")
                                     .arg(m_request.disketteDrive.toUpper(), list)
                                     .arg(number)
                                     .arg(medium.label);
        if (m_host.askYesNo(question) == IDYES)
            return medium;
    }
    return std::nullopt;
}

// Whether the medium at `root` holds a piece this run wrote (the very file,
// not one of the same name), or with `lastOnly` the last one: the disk just
// finished, put in again.
bool SplitToDiskettes::holdsPiece(const QString& root, bool lastOnly) const
{
    const qsizetype first = lastOnly ? m_pieces.size() - 1 : 0;
    for (qsizetype i = qMax<qsizetype>(first, 0); i < m_pieces.size(); ++i) {
        const Piece& piece = m_pieces.at(i);
        struct stat st;
        const QByteArray path = QFile::encodeName(root + QLatin1Char('/') + piece.name);
        if (::stat(path.constData(), &st) == 0 && st.st_dev == piece.device &&
            st.st_ino == piece.inode)
            return true;
    }
    return false;
}

void SplitToDiskettes::notePiece(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        m_pieces.append(Piece{st.st_dev, st.st_ino, QFileInfo(path).fileName()});
}

// The disk in hand is complete, each block on the device: the user may take
// it out.
void SplitToDiskettes::mediumComplete(qint64 number)
{
    if (m_medium.root.isEmpty())
        return;
    m_host.mediumComplete(
        m_medium.root,
        QStringLiteral("Diskette #%1 is complete and may be taken out of drive %2.")
            .arg(number)
            .arg(m_request.disketteDrive.toUpper()),
        !m_medium.slot.isEmpty());
}

QString SplitToDiskettes::stillInDriveMessage(qint64 number) const
{
    return QStringLiteral("Diskette #") + QString::number(number) +
           QStringLiteral(" of this set is still in drive ") + m_request.disketteDrive.toUpper() +
           QStringLiteral(".  Please insert a different diskette.");
}

// Room for one more piece beside the one just finished on the same medium:
// the next segment file created empty, and the free bytes then; 0 when the
// medium has no more room (the file is gone again).
qint64 SplitToDiskettes::roomForNextPiece(const QString& path)
{
    if (isSource(path))
        return 0;
    Error error;
    m_segment = std::make_unique<OutputFile>(path, m_request.flush, OutputFile::Replace::AtOnce);
    const qint64 room = m_segment->open(&error) ? freeBytes() : -1;
    if (room > 0)
        return room;
    m_segment->discard();
    m_segment.reset();
    return 0;
}

// The test write: the segment file created empty, replacing whatever stood
// under its name (an older piece, a link, a FIFO) without opening it. An
// older info file of this set's name on the diskette goes before an older
// piece is replaced, so that it never describes a mixture. `created` gets
// how the file's creation ended; the failure, when the set would replace
// the source.
Error SplitToDiskettes::testWrite(const QString& root, const QString& path, Error* created)
{
    const QString info = infoFilePath(root, m_request.baseSourcePath());
    if (isSource(path) || isSource(info))
        return Error::of(Error::Kind::Io, replacesSourceMessage(m_request.sourcePath));
    if (FileIdentity::ofEntry(path).valid)
        removeEntry(info);
    m_segment = std::make_unique<OutputFile>(path, m_request.flush, OutputFile::Replace::AtOnce);
    *created = Error();
    m_segment->open(created);
    return Error();
}

// The diskette for disk `number` once it has room for the file at
// pathOn(its root), which is created empty (m_segment). Failed with the
// failure in `failure`.
SplitToDiskettes::Step
SplitToDiskettes::acceptDiskette(qint64 number,
                                 const std::function<QString(const QString&)>& pathOn,
                                 QString* path, qint64* room, Error* failure)
{
    for (;;) {
        const std::optional<Drive> medium = chooseMedium(number);
        m_medium = medium ? *medium : Drive();
        const QString root = m_medium.root;
        *path = root.isEmpty() ? QString() : pathOn(root);
        // The disk just written, still in the drive: nothing on it is touched.
        if (!root.isEmpty() && holdsPiece(root, true)) {
            if (m_host.askOkCancel(stillInDriveMessage(number - 1)) != IDOK)
                return Step::Cancelled;
            continue;
        }
        // Only a disk of its own is erased: a plain folder stops the split
        // before anything in it is touched.
        if (m_request.eraseDiskettes) {
            const QString refused = EraseMedium(m_host, m_medium, m_request.sourcePath);
            if (!refused.isEmpty()) {
                *failure =
                    Error::of(Error::Kind::Io, refused + QStringLiteral("\n\nSplit aborted."));
                return Step::Failed;
            }
        }
        const qint64 before = freeBytes();

        // No medium in the drive, until the file is created on one.
        Error created = Error::of(Error::Kind::NotFound, QString());
        if (!path->isEmpty())
            *failure = testWrite(root, *path, &created);
        if (failure->failed())
            return Step::Failed;
        // A medium that holds no further file is full. Otherwise a figure
        // that cannot be read once the file exists counts as no diskette.
        qint64 after = -1;
        if (before >= 0 && created.kind == Error::Kind::NoSpace)
            after = 0;
        else if (before >= 0 && !created.failed())
            after = freeBytes();
        if (after < 0) {
            if (m_segment)
                m_segment->discard();
            m_segment.reset();
            if (m_host.askYesNo(noDisketteMessage(m_request.disketteDrive)) != IDYES)
                return Step::Cancelled;
            continue;
        }
        if (after == 0) {
            m_segment->discard();
            m_segment.reset();
            if (m_host.askOkCancel(kNoSpace) != IDOK)
                return Step::Cancelled;
            continue;
        }
        *room = after;
        return Step::Accepted;
    }
}

// The room the info file needs: 512 bytes, or, for a longer one (with digest
// lines), its size in whole blocks of the file system in the drive.
qint64 SplitToDiskettes::infoFileRoom(qint64 infoBytes) const
{
    if (infoBytes <= kInfoFileRoom)
        return kInfoFileRoom;
    const QString root = driveRoot();
    const qint64 block = root.isEmpty() ? 0 : QStorageInfo(root).blockSize();
    return block > 0 ? (infoBytes + block - 1) / block * block : infoBytes;
}

void SplitToDiskettes::pause()
{
    const qint64 start = m_clock.elapsedMs();
    while (m_clock.elapsedMs() - start < kPauseMs) {
        m_host.processEvents();
        m_clock.nap();
    }
}

Outcome SplitToDiskettes::cancel()
{
    if (m_source.isOpen())
        m_source.close();
    m_segment.reset();
    m_host.leaveBusy();
    m_host.setProgress(0);
    return Outcome::Cancelled;
}

Outcome SplitToDiskettes::fail(const Error& failure)
{
    if (m_segment)
        m_segment->discard();
    m_segment.reset();
    for (const std::unique_ptr<OutputFile>& piece : m_finished)
        piece->withdraw();
    m_finished.clear();
    if (m_source.isOpen())
        m_source.close();
    m_host.leaveBusy();
    m_host.showError(failure.text);
    m_host.setProgress(0);
    return Outcome::Failed;
}

Outcome SplitToDiskettes::run()
{
    m_drive = Drives::byLetter(driveLetter());
    m_host.enterBusy();
    Error openError;
    if (!openForReading(m_source, m_request.sourcePath, &openError))
        return fail(splitFailure(QStringLiteral("Error opening source file"), m_request.sourcePath,
                                 openError));

    ProgressMeter progress(m_host, m_request.sourceSize);
    startCopy(progress);
    for (bool done = false; !done;) {
        Error failure;
        const Step step = takeNextDiskette(&failure);
        if (step == Step::Cancelled)
            return cancel();
        if (step == Step::Accepted)
            failure = fillDiskette(&done);
        if (failure.failed())
            return fail(failure);
        if (!done)
            mediumComplete(m_disk);
    }
    if (m_request.sourceSize == 0)
        progress.update(0);
    const Outcome outcome = finishSet();
    if (m_source.isOpen())
        m_source.close();
    return outcome;
}

// One copier for the whole run; on the "95" platform it pauses after each
// block, and the window stays alive between blocks.
void SplitToDiskettes::startCopy(ProgressMeter& progress)
{
    if (m_request.digests)
        m_hasher = std::make_unique<BlockHasher>();
    const bool pauses = m_request.platformTag == QLatin1String("95");
    CopyHooks hooks;
    hooks.stopRequested = [this] { return m_host.stopRequested(); };
    hooks.afterBlock = [this, pauses] {
        if (pauses)
            pause();
        m_host.processEvents();
    };
    hooks.progress = [&progress](qint64 copied) { progress.update(copied); };
    m_copier = std::make_unique<Copier>(kBlockSize, std::move(hooks));
    m_copier->setSizeLimitEndsRange(true);
    m_copier->addConsumer(m_hasher.get());
    if (m_request.recovery > 0) {
        m_pieceDigests = std::make_unique<PieceDigests>();
        m_copier->addConsumer(m_pieceDigests.get());
    }
}

// Asks for the next diskette and takes it once it has room for a piece.
SplitToDiskettes::Step SplitToDiskettes::takeNextDiskette(Error* failure)
{
    if (!askForDiskette(m_disk + 1))
        return Step::Cancelled;
    const auto piecePath = [this](const QString& root) {
        return segmentPath(root, m_request.baseSourcePath(), m_written);
    };
    const Step step = acceptDiskette(m_disk + 1, piecePath, &m_piecePath, &m_room, failure);
    if (step != Step::Accepted)
        return step;
    ++m_disk;
    if (m_request.minimizeWhileWorking)
        m_host.minimize();
    return Step::Accepted;
}

// The pieces of the disk in hand: one as large as its free space, or, where
// the file system holds smaller files than that, as many as fit. `done` once
// the whole source is on disks.
Error SplitToDiskettes::fillDiskette(bool* done)
{
    const qint64 size = m_request.sourceSize;
    for (;;) {
        qint64 segmentSize = qMin(m_room, size - m_copier->copied());
        if (m_medium.fileSizeLimit >= 0)
            segmentSize = qMin(segmentSize, m_medium.fileSizeLimit);
        bool atLimit = m_medium.fileSizeLimit >= 0 && segmentSize == m_medium.fileSizeLimit;
        const CopyOutcome copied = m_copier->copy(m_source, segmentSize, m_segment.get());
        if (copied.kind == CopyOutcome::Kind::TooLarge) {
            // The file system holds no larger file: the piece ends with what
            // is in it, and the rest goes into the next one.
            m_medium.fileSizeLimit = m_segment->size();
            atLimit = true;
        } else if (!copied.done()) {
            return splitCopyFailed(copied, m_request.sourcePath, m_piecePath);
        }
        const Error finished = finishPiece();
        if (finished.failed())
            return finished;
        if (m_copier->copied() >= size) {
            *done = true;
            return Error();
        }
        if (!atLimit)
            return Error(); // the disk is full
        m_piecePath = segmentPath(m_medium.root, m_request.baseSourcePath(), m_written);
        m_room = roomForNextPiece(m_piecePath);
        if (m_room <= 0)
            return Error();
    }
}

// The piece just copied is whole: on the diskette and closed.
Error SplitToDiskettes::finishPiece()
{
    const Error error = endSegment(*m_segment, SegmentClose::Commit, m_hasher.get(), m_digests);
    if (error.failed())
        return error;
    if (m_pieceDigests)
        m_pieceDigests->endPiece();
    m_finished.push_back(std::move(m_segment));
    notePiece(m_piecePath);
    ++m_written;
    return Error();
}

// The info file, on the diskette in the drive or on one more, then the
// signals of a split that ended well.
Outcome SplitToDiskettes::finishSet()
{
    const qint64 size = m_request.sourceSize;
    const QString ext = extensionOf(fileNameOf(m_request.sourcePath));
    const QString infoName = infoFilePath(QStringLiteral("/"), m_request.baseSourcePath());
    completeDigests(m_hasher.get(), m_digests, joinedFileName(infoName, ext));
    const qint64 infoBytes = infoFileText(ext, m_written, size, m_digests).size();
    // With recovery data, its index goes beside the info file, so that a
    // join knows from the start that lost disks can be rebuilt.
    std::unique_ptr<DisketteRecoveryWriter> recovery;
    if (m_request.recovery > 0) {
        recovery = std::make_unique<DisketteRecoveryWriter>(m_host, m_request, m_source);
        const Error described =
            recovery->describe(m_pieceDigests->lengths(), m_pieceDigests->digests());
        if (described.failed())
            return fail(described);
    }
    const QByteArray index = recovery ? recovery->index() : QByteArray();
    const auto roomNeeded = [&] {
        const QString root = driveRoot();
        const qint64 block = root.isEmpty() ? 0 : QStorageInfo(root).blockSize();
        return infoFileRoom(infoBytes) +
               (index.isEmpty() ? 0 : roundedToBlocks(index.size(), block));
    };

    qint64 infoDisk = m_disk;
    if (!takeInfoDisk(roomNeeded, &infoDisk))
        return cancel();
    const QString root = driveRoot();
    const QString info = infoFilePath(root, m_request.baseSourcePath());
    Error error;
    if (root.isEmpty())
        return fail(splitFailure(
            QStringLiteral("Error writing the info file"), info,
            Error::of(Error::Kind::NotFound, QStringLiteral("The drive is no longer there."))));
    if (isSource(info))
        return fail(Error::of(Error::Kind::Io, replacesSourceMessage(m_request.sourcePath)));
    if (!writeInfoFile(info, ext, m_written, size, m_digests, &error, OutputFile::Replace::AtOnce))
        return fail(splitFailure(QStringLiteral("Error writing the info file"), info, error));
    m_segmentCount = m_written;
    notePiece(info);
    // The set is whole: nothing of it goes again, whatever becomes of the
    // recovery data.
    m_finished.clear();
    if (recovery) {
        error = writeIndexBeside(info, *recovery);
        if (error.failed())
            return fail(error);
    }
    mediumComplete(infoDisk);
    if (recovery) {
        const Outcome written = writeRecovery(infoDisk, *recovery);
        if (written != Outcome::Completed)
            return written;
    }

    m_host.leaveBusy();
    if (m_request.finishedMessage)
        m_host.showInfo(QStringLiteral("Split complete!"));
    m_host.setProgress(0);
    return Outcome::Completed;
}

// Room for the info file (`roomNeeded()` bytes on the disk in hand): the
// diskette in the drive, or one more, whose number goes to `infoDisk`. A
// diskette that cannot be read has no room. False when the user cancels.
bool SplitToDiskettes::takeInfoDisk(const std::function<qint64()>& roomNeeded, qint64* infoDisk)
{
    while (freeBytes() < roomNeeded()) {
        if (*infoDisk == m_disk)
            mediumComplete(m_disk);
        if (!askForDiskette(m_disk + 1))
            return false;
        *infoDisk = m_disk + 1;
        const std::optional<Drive> medium = chooseMedium(m_disk + 1);
        m_medium = medium ? *medium : Drive();
    }
    return true;
}

// The recovery index beside the info file `info`, so that a join knows from
// the start that lost disks can be rebuilt.
Error SplitToDiskettes::writeIndexBeside(const QString& info,
                                         const DisketteRecoveryWriter& recovery)
{
    const QString indexPath = recoveryIndexPath(info);
    OutputFile file(indexPath, m_request.flush, OutputFile::Replace::AtOnce);
    if (isSource(indexPath))
        return Error::of(Error::Kind::Io, replacesSourceMessage(m_request.sourcePath));
    Error error;
    if (!file.open(&error))
        return DisketteRecoveryWriter::failed(indexPath, error);
    error = recovery.finishIndex(file);
    if (error.failed())
        return error;
    notePiece(indexPath);
    return Error();
}

// The recovery data on diskettes of its own after the disk `lastDisk`.
Outcome SplitToDiskettes::writeRecovery(qint64 lastDisk, DisketteRecoveryWriter& recovery)
{
    const int total = recovery.volumeCount();
    for (int first = 0; first < total;) {
        const qint64 number = ++lastDisk;
        if (!askForDiskette(number))
            return cancel();
        int fits = 0;
        Error failure;
        const Step step = acceptRecoveryDisk(number, recovery, total - first, &fits, &failure);
        if (step == Step::Cancelled)
            return cancel();
        if (step == Step::Accepted)
            failure = writeRecoveryDisk(recovery, first, fits);
        if (failure.failed())
            return fail(failure);
        mediumComplete(number);
        first += fits;
    }
    return Outcome::Completed;
}

// A diskette with room for the index and at least one of the `left`
// volumes still to write; `fits` is how many it holds. The index is
// created empty on it (m_segment).
SplitToDiskettes::Step SplitToDiskettes::acceptRecoveryDisk(qint64 number,
                                                            const DisketteRecoveryWriter& recovery,
                                                            int left, int* fits, Error* failure)
{
    const QString base = m_request.baseSourcePath();
    const auto indexPath = [&base](const QString& root) {
        return recoveryIndexPath(infoFilePath(root, base));
    };
    for (;;) {
        QString path;
        qint64 room = 0;
        const Step step = acceptDiskette(number, indexPath, &path, &room, failure);
        if (step != Step::Accepted)
            return step;
        const QString root = driveRoot();
        const qint64 block = root.isEmpty() ? 0 : QStorageInfo(root).blockSize();
        *fits = recovery.volumesFitting(room, block, m_medium.fileSizeLimit, left);
        if (*fits > 0)
            return Step::Accepted;
        m_segment->discard();
        m_segment.reset();
        if (m_host.askOkCancel(kNoRecoverySpace) != IDOK)
            return Step::Cancelled;
    }
}

// The index (open in m_segment) and the volumes of the recovery slices
// first ... first + count - 1 on the diskette in the drive.
Error SplitToDiskettes::writeRecoveryDisk(DisketteRecoveryWriter& recovery, int first, int count)
{
    const QString info = infoFilePath(driveRoot(), m_request.baseSourcePath());
    const Error error = recovery.finishIndex(*m_segment);
    if (error.failed())
        return error;
    notePiece(m_segment->path());
    m_segment.reset();
    return recovery.writeVolumes(
        info, first, count, [this](const QString& path) { return isSource(path); },
        [this](const QString& path) { notePiece(path); });
}

QString noDisketteDriveMessage()
{
    return QStringLiteral("Cannot split file to floppy diskette because you\ndon't have any "
                          "floppy drives on this system!\n\nIf you want to split the file to a "
                          "hard drive,\nselect 'Hard Drive' for the destination.");
}

Outcome splitToDiskettes(EngineHost& host, const SplitRequest& request, bool driveListEnabled,
                         qint64* segmentCount)
{
    host.setStatusText(QStringLiteral("Splitting file to floppy diskette..."));
    Outcome outcome = Outcome::Refused;
    const std::optional<Drive> drive = request.disketteDrive.isEmpty()
                                           ? std::nullopt
                                           : Drives::byLetter(request.disketteDrive.at(0));
    // Erasing is for removable disks only: a drive of another type is a
    // plain folder, refused before the first diskette is asked for.
    const QString eraseRefused =
        drive && request.eraseDiskettes ? eraseRefusalForType(*drive) : QString();
    const QString nameRefused = uncarriedNameMessage(request);
    if (!driveListEnabled) {
        host.showError(noDisketteDriveMessage());
    } else if (!nameRefused.isEmpty()) {
        host.showError(nameRefused);
    } else if (!eraseRefused.isEmpty()) {
        host.showError(eraseRefused);
    } else if (drive && setWouldReplaceSource(request, drive->root)) {
        host.showError(replacesSourceMessage(request.sourcePath));
    } else {
        SplitToDiskettes engine(host, request);
        outcome = engine.run();
        if (segmentCount)
            *segmentCount = outcome == Outcome::Completed ? engine.segmentCount() : 0;
    }
    host.setStatusText(QStringLiteral("Ready"));
    return outcome;
}

} // namespace kardel
