#include "joiner/engine/SetPieces.h"

#include "fileio/BlockHasher.h"
#include "fileio/Copier.h"
#include "fileio/FileIo.h"
#include "fileio/OutputFile.h"
#include "host/ProgressMeter.h"
#include "recovery/InputCheck.h"
#include "recovery/Md5.h"
#include "recovery/Par2Format.h"
#include "recovery/RecoveryFiles.h"
#include "setformat/SplitSetNames.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>
#include <optional>

using namespace pellam;

namespace tovrin {

namespace {

// A check reads the segments 256 KiB at a time.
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

// Reads the next `size` bytes of `file` through `copier`, whose consumers
// judge them; nothing is written. Interrupted when a stop was asked for.
Error readThrough(Copier& copier, QFile& file, qint64 size)
{
    const CopyOutcome read = copier.copy(CopySource::stream(file, size), CopySink::consumersOnly());
    if (read.kind == CopyOutcome::Kind::SourceShort)
        return Error::of(Error::Kind::Io, QStringLiteral("shorter than its size"));
    return read.error;
}

Error readThrough(Copier& copier, const QString& path, qint64 size)
{
    QFile file;
    Error error;
    if (!openForReading(file, path, &error))
        return error;
    return readThrough(copier, file, size);
}

// Judges the segments of one check one after another, reading each through
// one copier into the digests (with digests) or an MD5 (without, against
// the recovery data's).
class SegmentJudge
{
public:
    SegmentJudge(EngineHost& host, qint64 totalSize, const SetCheck& check,
                 const RecoveryData* recovery, bool hashWhole, ProgressMeter* progress)
        : m_totalSize(totalSize), m_check(check), m_recovery(recovery)
    {
        if (check.hasDigests())
            m_hasher = std::make_unique<BlockHasher>(hashWhole ? BlockHasher::Whole::Hash
                                                               : BlockHasher::Whole::Skip);
        CopyHooks hooks;
        hooks.stopRequested = [&host] { return host.stopRequested(); };
        if (progress)
            hooks.progress = [progress](qint64 copied) { progress->update(copied); };
        m_copier = std::make_unique<Copier>(kBlockSize, std::move(hooks));
        if (m_hasher)
            m_copier->addConsumer(m_hasher.get());
        else
            m_copier->addConsumer(&m_md5);
    }

    // Judges `found`, of `size` bytes, following the segments of `pieces`.
    // False when a stop was asked for.
    bool judge(SegmentFound& found, qint64 size, SetPieces& pieces);
    QByteArray wholeHex() const { return m_hasher ? m_hasher->wholeHex() : QByteArray(); }

private:
    bool fits(const SegmentFound& found, qint64 size, qint64 before,
              const RecoveryInput* input) const;

    qint64 m_totalSize;
    const SetCheck& m_check;
    const RecoveryData* m_recovery;
    std::unique_ptr<BlockHasher> m_hasher;
    Md5Consumer m_md5;
    std::unique_ptr<Copier> m_copier;
    // No segment missing (or, with recovery data, of a wrong size) before:
    // the bytes before this one are the set's, and the info file's size
    // rule holds.
    bool m_sizesKnown = true;
};

// With digests the info file says what fits, and the digest whether the
// segment is good; without them the recovery data's length, or without
// recovery data the set's size.
bool SegmentJudge::fits(const SegmentFound& found, qint64 size, qint64 before,
                        const RecoveryInput* input) const
{
    if (!m_check.hasDigests() && m_recovery)
        return !input || size == input->file.length;
    return !m_sizesKnown || m_check.sizeFits(found.segment, size, before, m_totalSize);
}

bool SegmentJudge::judge(SegmentFound& found, qint64 size, SetPieces& pieces)
{
    if (found.state == SegmentFound::State::Missing) {
        pieces.wholeKnown = m_sizesKnown = false;
        return true;
    }
    const RecoveryInput* input =
        m_recovery && found.input >= 0 ? &m_recovery->inputs()[found.input] : nullptr;
    // With digests a length other than the recovery data's only names what
    // is wrong with a segment that does not match its digest.
    const bool otherSize = m_hasher && input && size != input->file.length;
    const bool sizeFits = fits(found, size, pieces.bytes, input);
    pieces.bytes += size;
    if (!sizeFits) {
        found.state = SegmentFound::State::WrongSize;
        pieces.wholeKnown = false;
        m_sizesKnown = m_sizesKnown && !m_recovery;
        return true;
    }
    if (!m_hasher && !input) {
        found.state = SegmentFound::State::Unchecked;
        return true;
    }
    const Error read = readThrough(*m_copier, found.path, size);
    if (read.kind == Error::Kind::Interrupted)
        return false;
    if (read.failed()) {
        found.state = SegmentFound::State::Unreadable;
        found.reason = read.text;
        pieces.wholeKnown = false;
        if (m_hasher)
            m_hasher->dropSegment();
        else
            m_md5.take();
        return true;
    }
    const bool intact = m_hasher ? m_check.segmentIntact(found.segment, m_hasher->endSegment())
                                 : m_md5.take() == input->file.md5;
    if (intact && m_hasher && input && (otherSize || headMd5Of(found.path) != input->file.headMd5))
        pieces.recoveryDisagrees = true;
    if (!intact && otherSize) {
        found.state = SegmentFound::State::WrongSize;
        pieces.wholeKnown = m_sizesKnown = false;
    } else if (!intact) {
        found.state = SegmentFound::State::Damaged;
    }
    return true;
}

// What a rebuild works from: each input file of the recovery data, good or
// with the slices of it that are intact. False when a stop was asked for.
bool findInputs(EngineHost& host, const QString& infoPath, const RecoveryData& recovery,
                const QList<qint64>& numbers, SetPieces& pieces)
{
    CopyHooks stop;
    stop.stopRequested = [&host] { return host.stopRequested(); };
    Copier reader(kBlockSize, std::move(stop));
    Md5Consumer whole;
    reader.addConsumer(&whole);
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
                if (file.size() == input.file.length) {
                    const Error read = readThrough(reader, file, input.file.length);
                    if (read.kind == Error::Kind::Interrupted)
                        return false;
                    const QByteArray md5 = whole.take();
                    onDisk.good = !read.failed() && md5 == input.file.md5;
                }
            }
        }
        if (!onDisk.good && !onDisk.path.isEmpty()) {
            Error error;
            onDisk.intactSlices = intactSlices(
                onDisk.path, input, recovery.sliceSize(), [&host] { return host.stopRequested(); },
                &error);
            if (error.kind == Error::Kind::Interrupted)
                return false;
        }
        pieces.inputs.append(onDisk);
    }
    return true;
}

// The bytes of the segments in the folder (`inFolder`), for the progress of
// a check that reads them.
qint64 bytesInFolder(qint64 count, const std::function<QString(qint64)>& inFolder)
{
    qint64 bytes = 0;
    for (qint64 k = 0; k < count; ++k) {
        const QFileInfo info(inFolder(k));
        bytes += info.isFile() ? info.size() : 0;
    }
    return bytes;
}

// Segment k as found at `path` (empty: not found), before it is judged.
SegmentFound segmentAt(const QString& infoPath, qint64 k, const QString& path,
                       const QList<qint64>& numbers)
{
    SegmentFound found;
    found.segment = k;
    found.path = path;
    found.name =
        path.isEmpty() ? fileNameOf(segmentPathOfSet(infoPath, k)) : QFileInfo(path).fileName();
    found.input = int(numbers.indexOf(k));
    found.state = !path.isEmpty() && QFileInfo(path).isFile() ? SegmentFound::State::Good
                                                              : SegmentFound::State::Missing;
    return found;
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

SetPieces checkPieces(EngineHost& host, const QString& infoPath, qint64 totalSize,
                      const SetCheck& check, const PieceWalk& walk)
{
    SetPieces pieces;
    const RecoveryData* recovery = walk.recovery;
    const QList<qint64> numbers =
        recovery ? segmentNumbersOf(*recovery, infoPath) : QList<qint64>();
    qint64 count = walk.count >= 0 ? walk.count : check.count();
    if (count < 0) {
        for (const qint64 k : numbers)
            count = qMax(count, k + 1);
    }
    // The name in its own letter case only, as the recovery data names it: a
    // file of another case may be another set's, and a rebuilt segment is
    // never written under its name.
    const std::function<QString(qint64)> inFolder = [&infoPath, recovery](qint64 k) {
        return recovery ? withoutExtension(infoPath) + SegmentSuffix(k)
                        : segmentPathOfSet(infoPath, k);
    };
    std::optional<ProgressMeter> progress;
    if (walk.progress)
        progress.emplace(host, bytesInFolder(count, inFolder));
    SegmentJudge judge(host, totalSize, check, recovery, walk.hashWhole,
                       progress ? &*progress : nullptr);
    // Judges segment k found at `path`; false when a stop was asked for.
    const auto judgeNext = [&](qint64 k, const QString& path) {
        pieces.segments.append(segmentAt(infoPath, k, path, numbers));
        SegmentFound& found = pieces.segments.last();
        if (!judge.judge(found, path.isEmpty() ? 0 : QFileInfo(path).size(), pieces))
            return false;
        if (walk.judged)
            walk.judged(found);
        return true;
    };
    for (qint64 k = 0; count < 0 ? (k == 0 || pieces.bytes < totalSize) : k < count; ++k) {
        if (host.stopRequested()) {
            pieces.interrupted = true;
            return pieces;
        }
        const std::optional<SegmentPlace> place =
            walk.locate ? walk.locate(k) : std::make_optional(SegmentPlace{k, inFolder(k)});
        if (!place) {
            pieces.cancelled = true;
            return pieces;
        }
        // Those on lost disks.
        for (; k < place->segment; ++k)
            judgeNext(k, QString());
        if (k == count)
            break;
        if (!judgeNext(k, place->path)) {
            pieces.interrupted = true;
            return pieces;
        }
        // Without a count, the next number cannot be told apart from the end.
        if (pieces.segments.last().state == SegmentFound::State::Missing && count < 0)
            break;
    }
    if (walk.hashWhole && pieces.wholeKnown)
        pieces.wholeHex = judge.wholeHex();
    if (recovery && !findInputs(host, infoPath, *recovery, numbers, pieces))
        pieces.interrupted = true;
    return pieces;
}

SetPieces checkSetPieces(EngineHost& host, const QString& infoPath, qint64 totalSize,
                         const SetCheck& check, const RecoveryData& recovery, bool hashWhole)
{
    PieceWalk walk;
    walk.recovery = &recovery;
    walk.hashWhole = hashWhole;
    walk.progress = true;
    return checkPieces(host, infoPath, totalSize, check, walk);
}

QString segmentStateText(const SegmentFound& segment)
{
    switch (segment.state) {
    case SegmentFound::State::Good:
        return QStringLiteral(": OK");
    case SegmentFound::State::Damaged:
        return QStringLiteral(": damaged");
    case SegmentFound::State::WrongSize:
        return QStringLiteral(": wrong size");
    case SegmentFound::State::Missing:
        return QStringLiteral(": missing");
    case SegmentFound::State::Unreadable:
        return QStringLiteral(": unreadable (") + segment.reason + QLatin1Char(')');
    case SegmentFound::State::Unchecked:
        break;
    }
    return QStringLiteral(": present");
}

} // namespace tovrin
