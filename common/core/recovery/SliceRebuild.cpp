#include "recovery/SliceRebuild.h"

#include "fileio/AlignedBuffer.h"
#include "fileio/FileIo.h"
#include "fileio/Stop.h"
#include "recovery/Gf16.h"
#include "recovery/Par2Format.h"
#include "recovery/RebuildMatrix.h"

#include <QFile>

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace pellam {

namespace {

constexpr qint64 kChunk = 1024 * 1024;
constexpr qint64 kMinChunk = 64 * 1024;
constexpr qint64 kMostBuffered = 64 * 1024 * 1024;
// Files kept open at a time: all of most sets (up to 999 segments), well
// within the usual limit of 1024 open files.
constexpr int kOpenFiles = 256;

using Buffer = AlignedBuffer;

// The files read, opened once each while few enough are in use at a time.
class OpenFiles
{
public:
    QFile* get(const QString& path, Error* error)
    {
        auto it = m_files.find(path);
        if (it != m_files.end())
            return it->second.get();
        if (m_files.size() >= kOpenFiles)
            m_files.clear();
        auto file = std::make_unique<QFile>();
        if (!openForReading(*file, path, error))
            return nullptr;
        QFile* opened = file.get();
        m_files.emplace(path, std::move(file));
        return opened;
    }

private:
    std::unordered_map<QString, std::unique_ptr<QFile>> m_files;
};

Error readFailed(const QString& path, const QString& reason)
{
    return Error::of(Error::Kind::Io, path + QStringLiteral(": ") + reason);
}

} // namespace

qint64 rebuildChunkSize(qint64 sliceSize, int unknown)
{
    qint64 chunk = kChunk;
    while (chunk > kMinChunk && chunk * (2 * qint64(unknown) + 2) > kMostBuffered)
        chunk /= 2;
    return qMin(chunk, sliceSize);
}

namespace {

// What one pass needs at hand: the inverse of the matrix that maps the
// unknown slices to the recovery slices, the factor of each known slice in
// each recovery slice (c_i^e_j), and the buffers of a chunk.
struct RebuildPass
{
    const SliceRebuildJob& job;
    int k = 0;
    qint64 chunk = 0;
    QList<QList<quint16>> inverse;
    std::vector<quint16> factors;
    std::vector<Buffer> reduced; // each recovery slice less the known slices' part
    Buffer input;
    Buffer output;
    OpenFiles files;

    explicit RebuildPass(const SliceRebuildJob& rebuild) : job(rebuild) {}

    Error prepare()
    {
        k = int(job.unknown.size());
        QList<quint32> exponents;
        for (const RecoverySliceAt& slice : job.recovery)
            exponents.append(slice.exponent);
        QList<quint16> constants;
        for (const int index : job.unknown)
            constants.append(par2::inputConstant(index));
        if (!rebuildMatrix(exponents, constants, &inverse))
            return Error::of(Error::Kind::Io,
                             QStringLiteral("The recovery slices at hand cannot be solved for "
                                            "the missing slices."));
        factors.resize(size_t(job.known.size()) * size_t(k));
        for (int i = 0; i < job.known.size(); ++i) {
            const quint16 constant = par2::inputConstant(job.known[i].index);
            for (int j = 0; j < k; ++j)
                factors[size_t(i) * size_t(k) + size_t(j)] = gf16::power(constant, exponents[j]);
        }
        chunk = rebuildChunkSize(job.sliceSize, k);
        for (int j = 0; j < k; ++j)
            reduced.push_back(alignedBuffer(chunk));
        input = alignedBuffer(chunk);
        output = alignedBuffer(chunk);
        for (const Buffer& buffer : reduced)
            if (!buffer)
                return Error::of(Error::Kind::Io, QStringLiteral("Out of memory."));
        if (!input || !output)
            return Error::of(Error::Kind::Io, QStringLiteral("Out of memory."));
        return Error();
    }

    // The chunk at `at` of each recovery slice, less the known slices' part
    // of it, into `reduced`.
    Error reduce(qint64 at, qint64 size, const RebuildHooks& hooks)
    {
        Error error;
        for (int j = 0; j < k; ++j) {
            const RecoverySliceAt& slice = job.recovery[j];
            QFile* file = files.get(slice.path, &error);
            if (!file)
                return readFailed(slice.path, error.text);
            const qint64 got =
                readAt(*file, slice.offset + at, reduced[size_t(j)].get(), size, &error);
            if (got != size)
                return readFailed(slice.path,
                                  got < 0 ? error.text : QStringLiteral("shorter than it was"));
        }
        for (int i = 0; i < job.known.size(); ++i) {
            // A chunk of a set of many pieces reads many files: asked again
            // before each of them.
            if (stopAsked(hooks.stop))
                return stoppedError();
            const KnownSlice& known = job.known[i];
            const qint64 held = qBound(qint64(0), known.length - at, size);
            if (held == 0)
                continue; // only padding here: zeros add nothing
            QFile* file = files.get(known.path, &error);
            if (!file)
                return readFailed(known.path, error.text);
            const qint64 got = readAt(*file, known.offset + at, input.get(), held, &error);
            if (got != held)
                return readFailed(known.path,
                                  got < 0 ? error.text : QStringLiteral("shorter than it was"));
            for (int j = 0; j < k; ++j)
                gf16::multiplyAdd(input.get(), reduced[size_t(j)].get(), held,
                                  factors[size_t(i) * size_t(k) + size_t(j)]);
        }
        return Error();
    }

    // The chunk at `at` of each unknown slice, from `reduced`, to `sink`.
    Error solve(qint64 at, qint64 size, const SliceSink& sink)
    {
        Error error;
        for (int u = 0; u < k; ++u) {
            std::memset(output.get(), 0, size_t(size));
            for (int j = 0; j < k; ++j)
                gf16::multiplyAdd(reduced[size_t(j)].get(), output.get(), size, inverse[u][j]);
            if (!sink(u, at, output.get(), size, &error))
                return error;
        }
        return Error();
    }
};

} // namespace

Error rebuildSlices(const SliceRebuildJob& job, const SliceSink& sink, const RebuildHooks& hooks)
{
    const int k = int(job.unknown.size());
    if (k == 0)
        return Error();
    if (job.recovery.size() != k || job.sliceSize <= 0 || job.sliceSize % 4 != 0)
        return Error::of(Error::Kind::Io, QStringLiteral("The rebuild is not well formed."));
    RebuildPass pass(job);
    Error error = pass.prepare();
    if (error.failed())
        return error;
    for (qint64 at = 0; at < job.sliceSize; at += pass.chunk) {
        if (stopAsked(hooks.stop))
            return stoppedError();
        const qint64 size = qMin(pass.chunk, job.sliceSize - at);
        error = pass.reduce(at, size, hooks);
        if (!error.failed())
            error = pass.solve(at, size, sink);
        if (error.failed())
            return error;
        if (hooks.progress)
            hooks.progress(at + size, job.sliceSize);
    }
    return Error();
}

} // namespace pellam
