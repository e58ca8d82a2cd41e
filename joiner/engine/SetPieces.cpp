#include "joiner/engine/SetPieces.h"

#include "fileio/BlockHasher.h"
#include "fileio/Copier.h"
#include "fileio/FileIo.h"
#include "recovery/InputCheck.h"
#include "recovery/Md5.h"
#include "fileio/OutputFile.h"
#include "recovery/Par2Format.h"
#include "host/ProgressMeter.h"
#include "recovery/RecoveryFiles.h"
#include "setformat/SplitSetNames.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

using namespace pellam;

namespace tovrin {

namespace {

constexpr qint64 kBlockSize = 256 * 1024;

// Where an input file that is no segment lies: beside the info file, when
// its recorded name stays inside that folder.
QString pathOfOtherInput(const QString& infoPath, const QByteArray& recordedName)
{
    const QString name = QString::fromUtf8(recordedName);
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return QString();
    for (const QString& part : name.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String("..") || part == QLatin1String("."))
            return QString();
    }
    return joinPath(folderOf(infoPath), name);
}

// The MD5 of the first 16 KiB of the file at `path` (of all of it when
// shorter), as a file description records it; empty when it cannot be read.
QByteArray headMd5Of(const QString& path)
{
    QFile file;
    Error error;
    if (!openForReading(file, path, &error))
        return QByteArray();
    QByteArray head(int(par2::kHeadBytes), Qt::Uninitialized);
    const qint64 got = readAt(file, 0, head.data(), head.size(), &error);
    if (got < 0)
        return QByteArray();
    head.truncate(int(got));
    return Md5::of(head);
}

enum class Read { Whole, Unreadable, Stopped };

Read readThrough(Copier& copier, const QString& path, qint64 size, QString* reason)
{
    QFile file;
    Error error;
    if (!openForReading(file, path, &error)) {
        *reason = error.text;
        return Read::Unreadable;
    }
    const CopyOutcome read = copier.copy(file, size, nullptr);
    switch (read.kind) {
    case CopyOutcome::Kind::Done:
        return Read::Whole;
    case CopyOutcome::Kind::Interrupted:
        return Read::Stopped;
    case CopyOutcome::Kind::SourceShort:
        *reason = QStringLiteral("shorter than its size");
        return Read::Unreadable;
    default:
        *reason = read.error.text;
        return Read::Unreadable;
    }
}

} // namespace

QList<qint64> segmentNumbersOf(const RecoveryData& recovery, const QString& infoPath)
{
    const QString base = withoutExtension(fileNameOf(infoPath));
    static const QRegularExpression suffix(QStringLiteral("^\\.([0-9]{3,9})$"));
    QList<qint64> numbers;
    for (const RecoveryInput& input : recovery.inputs()) {
        const QString name = QString::fromUtf8(input.file.name);
        qint64 k = -1;
        if (name.startsWith(base)) {
            const QRegularExpressionMatch match = suffix.match(name.mid(base.size()));
            if (match.hasMatch() && name == base + SegmentSuffix(match.captured(1).toLongLong()))
                k = match.captured(1).toLongLong();
        }
        numbers.append(k);
    }
    return numbers;
}

int SetPieces::badCount() const
{
    int count = 0;
    for (const SegmentFound& segment : segments)
        count += segment.bad() ? 1 : 0;
    return count;
}

SetOutline setOutline(const QString& infoPath, qint64 totalSize, const SetCheck& check)
{
    SetOutline outline;
    outline.name = withoutExtension(fileNameOf(infoPath));
    outline.infoName = fileNameOf(infoPath);
    outline.totalSize = totalSize;
    outline.count = check.count();
    outline.statedCount = check.statedCount();
    return outline;
}

RecoveryData readSetRecovery(EngineHost& host, const QString& infoPath, qint64 totalSize,
                             const SetCheck& check)
{
    return RecoveryData::read(recoveryFilesOfSet(infoPath), setOutline(infoPath, totalSize, check),
                              [&host] { return host.stopRequested(); });
}

QString foreignRecoveryText(const RecoveryData& recovery)
{
    return fileNameOf(recovery.files().value(0)) +
           QStringLiteral(": the recovery files beside the set belong to another set");
}

bool recoveryCoversSet(const RecoveryData& recovery, const QString& infoPath)
{
    if (!recovery.usable())
        return false;
    for (const qint64 k : segmentNumbersOf(recovery, infoPath))
        if (k >= 0)
            return true;
    return false;
}

SetPieces checkSetPieces(EngineHost& host, const QString& infoPath, qint64 totalSize,
                         const SetCheck& check, const RecoveryData& recovery, bool hashWhole)
{
    SetPieces pieces;
    const QList<qint64> numbers = segmentNumbersOf(recovery, infoPath);
    qint64 count = check.count();
    if (count < 0) {
        for (const qint64 k : numbers)
            count = qMax(count, k + 1);
    }
    // What each segment is expected to be, and where it is.
    QList<qint64> sizes;
    for (qint64 k = 0; k < count; ++k) {
        SegmentFound found;
        found.segment = k;
        // The name in its own letter case only, as the recovery data names
        // it: a file of another case may be another set's, and a rebuilt
        // segment is never written under its name.
        found.path = withoutExtension(infoPath) + SegmentSuffix(k);
        found.name = fileNameOf(found.path);
        found.input = int(numbers.indexOf(k));
        const QFileInfo info(found.path);
        found.state = info.isFile() ? SegmentFound::State::Good : SegmentFound::State::Missing;
        sizes.append(info.isFile() ? info.size() : 0);
        pieces.segments.append(found);
    }
    qint64 toRead = 0;
    for (const qint64 size : sizes)
        toRead += size;

    const bool digests = check.hasDigests();
    std::unique_ptr<BlockHasher> hasher;
    if (digests)
        hasher.reset(
            new BlockHasher(hashWhole ? BlockHasher::Whole::Hash : BlockHasher::Whole::Skip));
    Md5Consumer md5;
    ProgressMeter progress(host, toRead);
    CopyHooks hooks;
    hooks.stopRequested = [&host] { return host.stopRequested(); };
    hooks.progress = [&progress](qint64 copied) { progress.update(copied); };
    Copier copier(kBlockSize, std::move(hooks));
    if (hasher)
        copier.addConsumer(hasher.get());
    else
        copier.addConsumer(&md5);

    // No segment missing or of a wrong size before: the bytes before this
    // one are the set's, and the info file's size rule holds.
    bool sizesKnown = true;
    for (SegmentFound& found : pieces.segments) {
        const qint64 size = sizes[found.segment];
        const RecoveryInput* input = found.input >= 0 ? &recovery.inputs()[found.input] : nullptr;
        if (found.state == SegmentFound::State::Missing) {
            pieces.wholeKnown = sizesKnown = false;
            continue;
        }
        // With digests the info file says what fits, and the digest whether
        // the segment is good: a length other than the recovery data's only
        // names what is wrong with a segment that does not match its digest.
        bool fits = true;
        bool otherSize = false;
        if (digests) {
            fits = !sizesKnown || check.sizeFits(found.segment, size, pieces.bytes, totalSize);
            otherSize = input && size != input->file.length;
        } else if (input) {
            fits = size == input->file.length;
        }
        pieces.bytes += size;
        if (!fits) {
            found.state = SegmentFound::State::WrongSize;
            pieces.wholeKnown = sizesKnown = false;
            continue;
        }
        if (!digests && !input) {
            found.state = SegmentFound::State::Unchecked;
            continue;
        }
        const Read read = readThrough(copier, found.path, size, &found.reason);
        if (read == Read::Stopped) {
            pieces.interrupted = true;
            return pieces;
        }
        if (read == Read::Unreadable) {
            found.state = SegmentFound::State::Unreadable;
            pieces.wholeKnown = false;
            if (hasher)
                hasher->dropSegment();
            else
                md5.take();
            continue;
        }
        const bool intact = hasher ? check.segmentIntact(found.segment, hasher->endSegment())
                                   : md5.take() == input->file.md5;
        if (intact && hasher && input &&
            (otherSize || headMd5Of(found.path) != input->file.headMd5))
            pieces.recoveryDisagrees = true;
        if (!intact && otherSize) {
            found.state = SegmentFound::State::WrongSize;
            pieces.wholeKnown = sizesKnown = false;
        } else if (!intact) {
            found.state = SegmentFound::State::Damaged;
        }
    }
    if (hasher && hashWhole && pieces.wholeKnown)
        pieces.wholeHex = hasher->wholeHex();

    // What a rebuild works from: each input file of the recovery data, good
    // or with the slices of it that are intact.
    for (int i = 0; i < recovery.inputs().size(); ++i) {
        const RecoveryInput& input = recovery.inputs()[i];
        InputOnDisk onDisk;
        const qint64 k = i < numbers.size() ? numbers[i] : -1;
        if (k >= 0 && k < pieces.segments.size()) {
            const SegmentFound& found = pieces.segments[k];
            if (found.state != SegmentFound::State::Missing)
                onDisk.path = found.path;
            onDisk.good = found.state == SegmentFound::State::Good;
        } else {
            // Another file that the recovery data protects (the info file,
            // say): checked by its MD5.
            const QString path = pathOfOtherInput(infoPath, input.file.name);
            QFile file;
            Error error;
            if (!path.isEmpty() && openForReading(file, path, &error)) {
                onDisk.path = path;
                Md5Consumer whole;
                CopyHooks stop;
                stop.stopRequested = [&host] { return host.stopRequested(); };
                Copier reader(kBlockSize, std::move(stop));
                reader.addConsumer(&whole);
                const CopyOutcome read =
                    file.size() == input.file.length
                        ? reader.copy(file, input.file.length, nullptr)
                        : CopyOutcome{CopyOutcome::Kind::SourceShort, Error(), 0};
                if (read.kind == CopyOutcome::Kind::Interrupted) {
                    pieces.interrupted = true;
                    return pieces;
                }
                onDisk.good = file.size() == input.file.length && read.done() &&
                              whole.take() == input.file.md5;
            }
        }
        if (!onDisk.good && !onDisk.path.isEmpty()) {
            Error error;
            onDisk.intactSlices = intactSlices(
                onDisk.path, input, recovery.sliceSize(), [&host] { return host.stopRequested(); },
                &error);
            if (error.kind == Error::Kind::Interrupted) {
                pieces.interrupted = true;
                return pieces;
            }
        }
        pieces.inputs.append(onDisk);
    }
    return pieces;
}

} // namespace tovrin
