#include "RebuildPieces.h"

#include "FileIo.h"
#include "Md5.h"
#include "OutputFile.h"
#include "Sha256.h"

#include <QFile>
#include <QHash>

#include <memory>
#include <optional>
#include <vector>

namespace pellam {

namespace {

constexpr qint64 kCopyBlock = 1024 * 1024;

// Writes a rebuilt piece in order and hashes it as it goes.
class PieceWriter
{
public:
    // `at` from 0: written there in `out`, else appended.
    PieceWriter(OutputFile& out, qint64 at, bool sha256) : m_out(out), m_at(at)
    {
        if (sha256)
            m_sha.emplace();
    }

    bool write(const char* data, qint64 size, Error* error)
    {
        if (m_at >= 0 ? !m_out.writeAt(m_at + m_written, data, size, error)
                      : !m_out.write(data, size, error))
            return false;
        m_written += size;
        m_md5.add(data, size);
        if (m_sha)
            m_sha->add(data, size);
        return true;
    }

    // Copies `length` bytes of the file `path` from `offset`.
    bool copy(const QString& path, qint64 offset, qint64 length, const RebuildHooks& hooks,
              Error* error)
    {
        if (length <= 0)
            return true;
        QFile file;
        if (!openForReading(file, path, error)) {
            error->text = path + QStringLiteral(": ") + error->text;
            return false;
        }
        const std::unique_ptr<char[]> buffer(new char[kCopyBlock]);
        for (qint64 done = 0; done < length;) {
            if (hooks.stop && hooks.stop()) {
                *error = Error::of(Error::Kind::Interrupted, QStringLiteral("Stopped"));
                return false;
            }
            const qint64 want = qMin(kCopyBlock, length - done);
            const qint64 got = readAt(file, offset + done, buffer.get(), want, error);
            if (got != want) {
                if (got >= 0)
                    *error = Error::of(Error::Kind::Io, QStringLiteral("shorter than it was"));
                error->text = path + QStringLiteral(": ") + error->text;
                return false;
            }
            if (!write(buffer.get(), got, error))
                return false;
            done += got;
        }
        return true;
    }

    qint64 written() const { return m_written; }
    QByteArray md5() const { return m_md5.digest(); }
    QByteArray sha256Hex() const { return m_sha ? m_sha->hex() : QByteArray(); }

private:
    OutputFile& m_out;
    qint64 m_at = -1;
    qint64 m_written = 0;
    Md5 m_md5;
    std::optional<Sha256> m_sha;
};

// One output as the rebuild makes it.
struct Piece
{
    const PieceOutput* output = nullptr;
    const RecoveryInput* input = nullptr;
    const InputOnDisk* onDisk = nullptr;
    QList<int> rebuilt; // its slices that are rebuilt, by place in the file
    std::unique_ptr<PieceWriter> writer;
    // Rebuilt slices after the first: scratch files, by place in the file.
    QHash<int, std::shared_ptr<OutputFile>> scratch;
};

bool sliceIntact(const InputOnDisk& onDisk, int j)
{
    return onDisk.good || (j < onDisk.intactSlices.size() && onDisk.intactSlices[j]);
}

// The bytes of slice j of `input` that lie in the file, from `at` in the
// slice, of a chunk of `size`.
qint64 bytesInFile(const RecoveryInput& input, qint64 sliceSize, int j, qint64 at, qint64 size)
{
    return qBound(qint64(0), input.file.length - (qint64(j) * sliceSize + at), size);
}

Error failed(const QString& text)
{
    return Error::of(Error::Kind::Io, text);
}

} // namespace

QList<int> slicesToRebuild(const RecoveryData& data, const QList<InputOnDisk>& inputs)
{
    QList<int> slices;
    for (int i = 0; i < data.inputs().size() && i < inputs.size(); ++i) {
        const RecoveryInput& input = data.inputs()[i];
        for (int j = 0; j < input.sliceCount; ++j) {
            if (!sliceIntact(inputs[i], j))
                slices.append(input.firstSlice + j);
        }
    }
    return slices;
}

Error rebuildPieces(const RecoveryData& data, const QList<InputOnDisk>& inputs,
                    const QList<PieceOutput>& outputs, const RebuildHooks& hooks)
{
    const qint64 sliceSize = data.sliceSize();
    if (!data.usable() || inputs.size() != data.inputs().size())
        return failed(QStringLiteral("The recovery data cannot be used."));

    SliceRebuildJob job;
    job.sliceSize = sliceSize;
    job.unknown = slicesToRebuild(data, inputs);
    for (int i = 0; i < inputs.size(); ++i) {
        const RecoveryInput& input = data.inputs()[i];
        for (int j = 0; j < input.sliceCount; ++j) {
            if (!sliceIntact(inputs[i], j))
                continue;
            const qint64 start = qint64(j) * sliceSize;
            job.known.append({input.firstSlice + j, inputs[i].path, inputs[i].offset + start,
                              qMin(sliceSize, input.file.length - start)});
        }
    }
    if (data.recoverySlices().size() < job.unknown.size())
        return failed(QStringLiteral("The recovery data holds too few recovery slices."));
    for (const RecoverySliceAt& slice : data.recoverySlices()) {
        if (job.recovery.size() == job.unknown.size())
            break;
        job.recovery.append(slice);
    }

    // Which output and which of its slices each unknown slice is.
    std::vector<Piece> pieces(size_t(outputs.size()));
    QHash<int, std::pair<int, int>> placeOf; // slice index -> (piece, slice in its file)
    for (int p = 0; p < outputs.size(); ++p) {
        Piece& piece = pieces[size_t(p)];
        piece.output = &outputs[p];
        piece.input = &data.inputs()[outputs[p].input];
        piece.onDisk = &inputs[outputs[p].input];
        for (int j = 0; j < piece.input->sliceCount; ++j) {
            if (!sliceIntact(*piece.onDisk, j)) {
                piece.rebuilt.append(j);
                placeOf.insert(piece.input->firstSlice + j, {p, j});
            }
        }
    }

    // Before the pass: each output opened, with its intact part up to its
    // first rebuilt slice.
    Error error;
    for (Piece& piece : pieces) {
        OutputFile& out = *piece.output->out;
        if (piece.output->at < 0 && !out.open(&error))
            return failed(out.path() + QStringLiteral(": ") + error.text);
        piece.writer = std::make_unique<PieceWriter>(out, piece.output->at,
                                                     !piece.output->sha256Hex.isEmpty());
        const qint64 before = piece.rebuilt.isEmpty() ? piece.input->file.length
                                                      : qint64(piece.rebuilt.first()) * sliceSize;
        if (!piece.writer->copy(piece.onDisk->path, piece.onDisk->offset, before, hooks, &error))
            return error;
        for (int r = 1; r < piece.rebuilt.size(); ++r) {
            auto scratch = std::make_shared<OutputFile>(out.path() + QStringLiteral(".slice") +
                                                            QString::number(piece.rebuilt[r]),
                                                        FlushPolicy::Segment);
            if (!scratch->open(&error))
                return failed(scratch->path() + QStringLiteral(": ") + error.text);
            piece.scratch.insert(piece.rebuilt[r], scratch);
        }
    }

    // The pass: the first rebuilt slice of each piece goes into it, the
    // others into their scratch files; slices of no output are let go.
    const SliceSink sink = [&](int u, qint64 at, const char* bytes, qint64 size, Error* e) {
        const auto place = placeOf.constFind(job.unknown[u]);
        if (place == placeOf.constEnd())
            return true;
        Piece& piece = pieces[size_t(place->first)];
        const int j = place->second;
        const qint64 held = bytesInFile(*piece.input, sliceSize, j, at, size);
        if (held == 0)
            return true;
        if (j == piece.rebuilt.first())
            return piece.writer->write(bytes, held, e);
        OutputFile& scratch = *piece.scratch.value(j);
        if (scratch.write(bytes, held, e))
            return true;
        e->text = scratch.path() + QStringLiteral(": ") + e->text;
        return false;
    };
    error = rebuildSlices(job, sink, hooks);
    if (error.failed())
        return error;

    // After it: the rest of each piece in order, then its checks.
    for (Piece& piece : pieces) {
        const RecoveryInput& input = *piece.input;
        const int first = piece.rebuilt.isEmpty() ? input.sliceCount : piece.rebuilt.first();
        for (int j = first + 1; j < input.sliceCount; ++j) {
            const qint64 start = qint64(j) * sliceSize;
            const qint64 length = qMin(sliceSize, input.file.length - start);
            if (!piece.scratch.contains(j)) {
                if (!piece.writer->copy(piece.onDisk->path, piece.onDisk->offset + start, length,
                                        hooks, &error))
                    return error;
                continue;
            }
            OutputFile& scratch = *piece.scratch.value(j);
            if (!scratch.complete(&error))
                return failed(scratch.path() + QStringLiteral(": ") + error.text);
            if (!piece.writer->copy(scratch.writtenPath(), 0, length, hooks, &error))
                return error;
            scratch.discard();
        }
        OutputFile& out = *piece.output->out;
        const QString name = QString::fromUtf8(input.file.name);
        if (piece.writer->written() != input.file.length || piece.writer->md5() != input.file.md5 ||
            (!piece.output->sha256Hex.isEmpty() &&
             piece.writer->sha256Hex() != piece.output->sha256Hex))
            return failed(name + QStringLiteral(" as rebuilt from the recovery data does not match "
                                                "its checksums."));
        if (piece.output->at < 0 && !out.finish(&error))
            return failed(out.path() + QStringLiteral(": ") + error.text);
    }
    return Error();
}

} // namespace pellam
