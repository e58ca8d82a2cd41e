/*
 * Makes checksums and recovery volumes by reading the finished source again, treating it as pieces
 * laid end to end. checksumsFromSource() goes through it piece by piece; its result belongs in the
 * description before writeVolumesFromSource() is called, since the packets written there carry it.
 * The volumes are built window by window: each window of the recovery slices is summed from the
 * same window of every input slice, hashed and appended, and the packet heads are filled in last.
 */
#include "recovery/RecoveryFromSource.h"

#include "fileio/AlignedBuffer.h"
#include "fileio/BlockSizes.h"
#include "fileio/Copier.h"
#include "fileio/FileIo.h"
#include "fileio/OutputFile.h"
#include "fileio/Stop.h"
#include "recovery/Gf16.h"
#include "recovery/Md5.h"
#include "recovery/RecoveryDescription.h"

#include <QFileDevice>

#include <cstring>
#include <memory>

namespace pellam {

namespace {

// The most of the slices being made held at once.
constexpr qint64 kWindow = qint64(96) << 20;

using Buffer = AlignedBuffer;

// Running out of memory ends the program here, so callers use the buffer without testing it.
Buffer windowBuffer(qint64 bytes)
{
    Buffer buffer = alignedBuffer(bytes);
    if (!buffer)
        qFatal("Out of memory for recovery data");
    return buffer;
}

// All of `size` bytes at `offset`: a source shorter than that has changed.
bool readFully(QFileDevice& source, char* data, qint64 size, qint64 offset, Error* error)
{
    const qint64 got = readAt(source, offset, data, size, error);
    if (got == size)
        return true;
    // A short read gets its own message; for a negative count the error is left to readAt().
    if (got >= 0)
        *error = Error::of(Error::Kind::Io, QStringLiteral("The file is shorter than it was"));
    return false;
}

// factors[v][slice]: each input slice's constant raised to the exponent of
// volume v, slices counted piece by piece in the set's order.
std::vector<std::vector<quint16>> factorsOf(const RecoveryDescription& description,
                                            const QList<int>& exponents)
{
    // Pieces and their slices are walked in the same nesting as in sumWindow(), whose running
    // slice number indexes these rows. The constants themselves follow the order of the file IDs,
    // so a slice's place in a row need not be its number in the recovery set.
    std::vector<std::vector<quint16>> factors(size_t(exponents.size()));
    for (qsizetype k = 0; k < description.pieceCount(); ++k)
        for (qint64 j = 0; j < description.slicesOf(k); ++j)
            for (qsizetype v = 0; v < exponents.size(); ++v)
                factors[size_t(v)].push_back(
                    gf16::power(description.constant(k, j), quint32(exponents[v])));
    return factors;
}

// The window of `size` bytes at `at` of every recovery slice: the same
// window of every input slice of every piece, read into `read`, times its
// factor, summed into `sums`.
bool sumWindow(QFileDevice& source, const RecoveryDescription& description,
               const std::vector<std::vector<quint16>>& factors, qint64 at, qint64 size,
               char* read, const std::vector<Buffer>& sums, Error* error)
{
    const qint64 sliceSize = description.sliceSize();
    for (const Buffer& sum : sums)
        std::memset(sum.get(), 0, size_t(size));
    qint64 start = 0; // of the piece in the source
    size_t slice = 0;
    for (qsizetype k = 0; k < description.pieceCount(); ++k) {
        const qint64 length = description.piece(k).length;
        for (qint64 j = 0; j < description.slicesOf(k); ++j, ++slice) {
            // With slices of 8 and a piece of 10 bytes, the window of 4 at 0 takes 2 bytes from
            // the second slice (from = 8), and the window at 4 takes none (from = 12, n = -2).
            // What is left out is the slice's zero padding, which adds nothing to a sum.
            const qint64 from = j * sliceSize + at;
            const qint64 n = qMin(size, length - from);
            if (n <= 0)
                continue;
            if (!readFully(source, read, n, start + from, error))
                return false;
            for (size_t v = 0; v < sums.size(); ++v)
                gf16::multiplyAdd(read, sums[v].get(), n, factors[v][slice]);
        }
        start += length;
    }
    return true;
}

} // namespace

QList<PieceChecksums> checksumsFromSource(QFileDevice& source, const QList<qint64>& lengths,
                                          qint64 sliceSize, Error* error,
                                          const std::function<bool()>& stop)
{
    CopyHooks hooks;
    hooks.stopRequested = stop;
    Copier copier(kCheckBlock, std::move(hooks));
    PieceSums sums(sliceSize);
    AddTo<PieceSums> addSums(sums);
    copier.addConsumer(&addSums);
    QList<PieceChecksums> checksums;
    qint64 offset = 0;
    for (const qint64 length : lengths) {
        // Reset in place, because the consumer given to the copier was built on this very object.
        sums = PieceSums(sliceSize);
        const CopyOutcome read =
            copier.copy(CopySource::range(source, offset, length), CopySink::consumersOnly());
        // A source that ends early is told apart from the other failures so that it gets the same
        // message as in readFully().
        if (read.kind == CopyOutcome::Kind::SourceShort) {
            *error = Error::of(Error::Kind::Io, QStringLiteral("The file is shorter than it was"));
            return {};
        }
        if (!read.done()) {
            *error = read.error;
            return {};
        }
        checksums.append(sums.end());
        offset += length;
    }
    return checksums;
}

bool writeVolumesFromSource(QFileDevice& source, const RecoveryDescription& description,
                            const QList<int>& exponents, const std::vector<OutputFile*>& volumes,
                            Error* error, const std::function<bool()>& stop,
                            qsizetype* failedVolume)
{
    const auto volumeFailed = [failedVolume](qsizetype v) {
        if (failedVolume)
            *failedVolume = v;
        return false;
    };
    if (failedVolume)
        *failedVolume = -1;
    const qint64 sliceSize = description.sliceSize();
    const qsizetype count = exponents.size();
    // Shares 96 MiB among the volumes, with at least 1 MiB each: 3 volumes get windows of 32 MiB,
    // 200 get 1 MiB. Past 96 volumes the memory therefore grows by 1 MiB for each. The window
    // stays a multiple of 4, as the slice size is, so no 16-bit word is split between two windows.
    const qint64 window =
        qMin(sliceSize, qMax(qint64(1) << 20, kWindow / qMax<qsizetype>(count, 1)) / 4 * 4);
    std::vector<Buffer> sums;
    for (qsizetype v = 0; v < count; ++v)
        sums.push_back(windowBuffer(window));
    Buffer read = windowBuffer(window);
    const std::vector<std::vector<quint16>> factors = factorsOf(description, exponents);

    // The heads' places, filled in once the slices' MD5s are known.
    const QByteArray placeholder(int(RecoveryDescription::kDataOffset), '\0');
    std::vector<Md5> md5s(static_cast<size_t>(count));
    for (qsizetype v = 0; v < count; ++v) {
        // Reserves the 68 bytes of header and exponent, so that the data written next starts at
        // kDataOffset.
        if (!volumes[size_t(v)]->write(placeholder.constData(), placeholder.size(), error))
            return volumeFailed(v);
        md5s[size_t(v)].add(description.recoverySliceStart(exponents[v]));
    }
    // Windows go in ascending order because both the MD5 and write() take the slice's bytes in
    // sequence. A slice of 100 MiB in windows of 32 MiB takes four rounds, the last of 4 MiB.
    for (qint64 at = 0; at < sliceSize; at += window) {
        if (stopAsked(stop, error))
            return false;
        const qint64 size = qMin(window, sliceSize - at);
        if (!sumWindow(source, description, factors, at, size, read.get(), sums, error))
            return false;
        for (qsizetype v = 0; v < count; ++v) {
            md5s[size_t(v)].add(sums[size_t(v)].get(), size);
            if (!volumes[size_t(v)]->write(sums[size_t(v)].get(), size, error))
                return volumeFailed(v);
        }
    }
    const QByteArray packets = description.packets();
    for (qsizetype v = 0; v < count; ++v) {
        OutputFile& volume = *volumes[size_t(v)];
        const QByteArray head = description.sliceHead(exponents[v], md5s[size_t(v)].digest());
        // The packets follow the slice's data; only then does the real head replace the
        // placeholder, as it needs the MD5 of all the data.
        if (!volume.write(packets.constData(), packets.size(), error) ||
            !volume.writeAt(0, head.constData(), head.size(), error))
            return volumeFailed(v);
    }
    return true;
}

} // namespace pellam
