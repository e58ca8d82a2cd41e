#include "recovery/RebuildPieces.h"

#include "fileio/BlockSizes.h"
#include "fileio/Copier.h"
#include "fileio/FileIo.h"
#include "fileio/OutputFile.h"
#include "fileio/Sha256.h"
#include "recovery/Md5.h"

#include <QFile>
#include <QHash>

#include <vector>

namespace pellam {

namespace {

// A copy that the rebuild's stop ends.
CopyHooks stopOnly(const RebuildHooks& hooks)
{
    CopyHooks copy;
    copy.stopRequested = hooks.stop;
    return copy;
}

// One output as the rebuild makes it: every slice goes to its own place in
// it, intact ones copied from the file on disk, rebuilt ones as the pass
// makes them; the whole piece is read back and checked at the end.
struct Piece
{
    const PieceOutput* output = nullptr;
    const RecoveryInput* input = nullptr;
    const InputOnDisk* onDisk = nullptr;

    // Where the piece starts in the output.
    qint64 base() const { return output->at >= 0 ? output->at : 0; }

    // Whether a copy into or out of the piece went through: its error, with
    // the path of the file that failed, when not.
    bool succeeded(const CopyOutcome& outcome, const QString& readPath, const QString& shortText,
                   Error* error) const
    {
        switch (outcome.kind) {
        case CopyOutcome::Kind::Done:
            return true;
        case CopyOutcome::Kind::Interrupted:
            *error = outcome.error;
            return false;
        case CopyOutcome::Kind::SourceShort:
            *error = Error::of(Error::Kind::Io, readPath + QStringLiteral(": ") + shortText);
            return false;
        case CopyOutcome::Kind::ReadFailed:
            *error = outcome.error;
            error->text = readPath + QStringLiteral(": ") + error->text;
            return false;
        case CopyOutcome::Kind::WriteFailed:
        case CopyOutcome::Kind::TooLarge:
            break;
        }
        *error = outcome.error;
        error->text = output->out->path() + QStringLiteral(": ") + error->text;
        return false;
    }

    bool put(qint64 offset, const char* data, qint64 size, Error* error) const
    {
        OutputFile& out = *output->out;
        if (out.writeAt(base() + offset, data, size, error))
            return true;
        error->text = out.path() + QStringLiteral(": ") + error->text;
        return false;
    }

    // Copies `length` bytes of the file on disk from `offset` in the piece.
    bool copy(qint64 offset, qint64 length, const RebuildHooks& hooks, Error* error) const
    {
        if (length <= 0)
            return true;
        const QString& path = onDisk->path;
        QFile file;
        if (!openForReading(file, path, error)) {
            error->text = path + QStringLiteral(": ") + error->text;
            return false;
        }
        Copier copier(kCheckBlock, stopOnly(hooks));
        const CopyOutcome copied =
            copier.copy(CopySource::range(file, onDisk->offset + offset, length),
                        CopySink::fileAt(*output->out, base() + offset));
        return succeeded(copied, path, QStringLiteral("shorter than it was"), error);
    }

    // Whether the piece as written matches its MD5 and, when given, its
    // SHA-256: both must hold.
    bool matches(const RebuildHooks& hooks, Error* error) const
    {
        OutputFile& out = *output->out;
        Md5 md5;
        Sha256 sha;
        AddTo<Md5> addMd5(md5);
        AddTo<Sha256> addSha(sha);
        const bool withSha = !output->sha256Hex.isEmpty();
        Copier copier(kCheckBlock, stopOnly(hooks));
        copier.addConsumer(&addMd5);
        if (withSha)
            copier.addConsumer(&addSha);
        const CopyOutcome read = copier.copy(CopySource::range(out, base(), input->file.length),
                                             CopySink::consumersOnly());
        if (!succeeded(read, out.path(), QStringLiteral("shorter than written"), error))
            return false;
        if (md5.digest() == input->file.md5 && (!withSha || sha.hex() == output->sha256Hex))
            return true;
        *error =
            Error::of(Error::Kind::Io, QString::fromUtf8(input->file.name) +
                                           QStringLiteral(" as rebuilt from the recovery "
                                                          "data does not match its checksums."));
        return false;
    }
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

namespace {

// The pass's job: every intact slice read from its file, the others to be
// made, from as many recovery slices as there are slices to make. An empty
// `recovery` with slices to make: the recovery data holds too few.
SliceRebuildJob rebuildJob(const RecoveryData& data, const QList<InputOnDisk>& inputs)
{
    const qint64 sliceSize = data.sliceSize();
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
        return job;
    for (const RecoverySliceAt& slice : data.recoverySlices()) {
        if (job.recovery.size() == job.unknown.size())
            break;
        job.recovery.append(slice);
    }
    return job;
}

// Before the pass: each output opened, with its intact slices in place.
Error placeIntactSlices(const std::vector<Piece>& pieces, qint64 sliceSize,
                        const RebuildHooks& hooks)
{
    Error error;
    for (const Piece& piece : pieces) {
        OutputFile& out = *piece.output->out;
        if (piece.output->at < 0 && !out.open(&error))
            return failed(out.path() + QStringLiteral(": ") + error.text);
        for (int j = 0; j < piece.input->sliceCount; ++j) {
            const qint64 start = qint64(j) * sliceSize;
            if (sliceIntact(*piece.onDisk, j) &&
                !piece.copy(start, qMin(sliceSize, piece.input->file.length - start), hooks,
                            &error))
                return error;
        }
    }
    return Error();
}

// After it: each piece read back and checked, and finished.
Error checkAndFinish(const std::vector<Piece>& pieces, const RebuildHooks& hooks)
{
    Error error;
    for (const Piece& piece : pieces) {
        if (!piece.matches(hooks, &error))
            return error;
        OutputFile& out = *piece.output->out;
        if (piece.output->at < 0 && !out.finish(&error))
            return failed(out.path() + QStringLiteral(": ") + error.text);
    }
    return Error();
}

} // namespace

Error rebuildPieces(const RecoveryData& data, const QList<InputOnDisk>& inputs,
                    const QList<PieceOutput>& outputs, const RebuildHooks& hooks)
{
    const qint64 sliceSize = data.sliceSize();
    if (!data.usable() || inputs.size() != data.inputs().size())
        return failed(QStringLiteral("The recovery data cannot be used."));
    const SliceRebuildJob job = rebuildJob(data, inputs);
    if (job.recovery.size() < job.unknown.size())
        return failed(QStringLiteral("The recovery data holds too few recovery slices."));

    // Which output and which of its slices each unknown slice is.
    std::vector<Piece> pieces(size_t(outputs.size()));
    QHash<int, std::pair<int, int>> placeOf; // slice index -> (piece, slice in its file)
    for (int p = 0; p < outputs.size(); ++p) {
        Piece& piece = pieces[size_t(p)];
        piece.output = &outputs[p];
        piece.input = &data.inputs()[outputs[p].input];
        piece.onDisk = &inputs[outputs[p].input];
        for (int j = 0; j < piece.input->sliceCount; ++j) {
            if (!sliceIntact(*piece.onDisk, j))
                placeOf.insert(piece.input->firstSlice + j, {p, j});
        }
    }

    Error error = placeIntactSlices(pieces, sliceSize, hooks);
    if (error.failed())
        return error;
    // The pass: each rebuilt slice into its place; slices of no output are
    // let go.
    const SliceSink sink = [&](int u, qint64 at, const char* bytes, qint64 size, Error* e) {
        const auto place = placeOf.constFind(job.unknown[u]);
        if (place == placeOf.constEnd())
            return true;
        const Piece& piece = pieces[size_t(place->first)];
        const int j = place->second;
        const qint64 held = bytesInFile(*piece.input, sliceSize, j, at, size);
        return held == 0 || piece.put(qint64(j) * sliceSize + at, bytes, held, e);
    };
    error = rebuildSlices(job, sink, hooks);
    if (error.failed())
        return error;
    return checkAndFinish(pieces, hooks);
}

} // namespace pellam
