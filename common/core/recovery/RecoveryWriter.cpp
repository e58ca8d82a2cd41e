/*
 * Builds the recovery files of a set while its bytes are being copied. consume() puts each block
 * in a ring that two threads read independently: one makes the pieces' checksums, the other adds
 * the block into every recovery slice, held in memory or in the volume files themselves. The order
 * is open(), then consume() for the source's bytes in sequence, then finish(), which waits for
 * both threads and writes the volumes and last the index. The ring holds pointers, not copies, so
 * a block must stay unchanged until both lanes have counted it done.
 */
#include "recovery/RecoveryWriter.h"

#include "fileio/Copier.h"
#include "fileio/FileIo.h"
#include "recovery/Gf16.h"
#include "recovery/Md5.h"
#include "fileio/OutputFile.h"
#include "recovery/Par2Format.h"
#include "setformat/SplitSetNames.h"

#include <QFileDevice>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pellam {

namespace {

constexpr qint64 kDataOffset = RecoveryDescription::kDataOffset;
// The part of a sum read, added to and written back at a time when the sums
// are in the files.
constexpr qint64 kChunk = 1 << 20;

} // namespace

QList<QByteArray> pieceHeadDigests(QFileDevice& source, const QList<qint64>& lengths, Error* error)
{
    QList<QByteArray> digests;
    QByteArray head(int(par2::kHeadBytes), '\0');
    qint64 offset = 0;
    for (const qint64 length : lengths) {
        // A piece shorter than the head size is hashed whole, and an empty one gets the MD5 of no
        // bytes.
        const qint64 want = qMin(length, par2::kHeadBytes);
        const qint64 got = readAt(source, offset, head.data(), want, error);
        if (got != want) {
            if (got >= 0)
                *error =
                    Error::of(Error::Kind::Io, QStringLiteral("The file is shorter than it was"));
            return {};
        }
        digests.append(Md5::of(head.left(int(want))));
        offset += length;
    }
    return digests;
}

// The description is made with its default slice size, one slice a piece, which addToSums() relies
// on. m_pieceSums takes its slice size from m_description, so that member has to be declared, and
// thus initialised, first.
RecoveryWriter::RecoveryWriter(const QString& infoPath, const QList<RecoveryPiece>& pieces,
                               int count, qint64 memoryBytes)
    : m_infoPath(infoPath), m_description(pieces), m_count(count), m_memoryBytes(memoryBytes),
      m_pieceSums(m_description.sliceSize())
{
}

RecoveryWriter::~RecoveryWriter()
{
    {
        // The flag is set under the mutex so that a lane about to wait cannot miss the wake-up. A
        // lane still works through the blocks already handed over before it leaves, so their
        // memory must outlive this call.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_handed.notify_all();
    for (std::thread& thread : m_threads)
        if (thread.joinable())
            thread.join();
}

bool RecoveryWriter::open(Error* error)
{
    // The slice size is 0 only when every piece is empty.
    if (sliceSize() <= 0) {
        *error = Error::of(Error::Kind::Io, QStringLiteral("An empty file needs no recovery data"));
        return false;
    }
    m_index = std::make_unique<OutputFile>(recoveryIndexPath(m_infoPath), FlushPolicy::Segment);
    // Set before the attempt, so a failed open already has its path; it also serves when writing
    // the index fails in finish().
    m_failedPath = m_index->path();
    if (!m_index->open(error))
        return false;
    for (int e = 0; e < m_count; ++e) {
        m_volumes.push_back(std::make_unique<OutputFile>(
            recoveryVolumePath(m_infoPath, e, m_count - 1), FlushPolicy::Segment));
        if (!m_volumes.back()->open(error)) {
            m_failedPath = m_volumes.back()->path();
            return false;
        }
    }
    // Either all the sums fit in the memory allowed or none is held: four slices of 100 MiB need
    // 400 MiB. An empty m_sums is what the other methods take as the sign that the sums lie in the
    // volumes.
    if (qint64(m_count) * sliceSize() <= m_memoryBytes) {
        // Zeroed pages from the system (a region this large is mapped
        // afresh) rather than a pass of memset over them; 16-byte aligned,
        // as the copier's blocks are.
        const size_t bytes = size_t((sliceSize() + 63) / 64 * 64);
        // Each buffer is rounded up to 64 bytes, so a slice of 100 takes 128.
        for (int e = 0; e < m_count; ++e) {
            void* sum = std::calloc(1, bytes);
            if (!sum)
                qFatal("Out of memory for recovery data");
            m_sums.emplace_back(static_cast<char*>(sum), &std::free);
        }
    }
    // The spare bytes are for parts starting at an odd offset: a full chunk then touches one byte
    // before and one after, kChunk + 2 in all.
    m_scratch.reset(new char[kChunk + 16]);
    // The lanes start last, since they use the files, sums and scratch buffer without a lock.
    m_threads[Checksums] = std::thread([this] { work(Checksums); });
    m_threads[Sums] = std::thread([this] { work(Sums); });
    return true;
}

// The slower lane decides when a block is finished with. Callers hold m_mutex.
qint64 RecoveryWriter::leastDone() const
{
    return qMin(m_doneCount[Checksums], m_doneCount[Sums]);
}

void RecoveryWriter::consume(const char* data, qint64 size)
{
    if (size <= 0)
        return;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Waits while kRing blocks are outstanding; writing sooner would overwrite a place that
        // the slower lane has yet to read.
        m_done.wait(lock, [this] { return m_handedCount - leastDone() < kRing; });
        m_ring[m_handedCount % kRing] = {data, size};
        ++m_handedCount;
    }
    m_handed.notify_all();
}

// Lets the caller reuse its buffers: after waitUntilPending(1), every block but the latest is done
// with in both lanes.
void RecoveryWriter::waitUntilPending(int blocks)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [&] { return m_handedCount - leastDone() <= blocks; });
}

void RecoveryWriter::work(Lane lane)
{
    bool failed = false;
    // Changed by this lane alone, but under the mutex, as the other threads read it through
    // leastDone().
    qint64& done = m_doneCount[lane];
    for (;;) {
        Block block;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_handed.wait(lock, [&] { return m_stop || done < m_handedCount; });
            // Reached with nothing left to take only when m_stop is set, so a stop never drops a
            // block.
            if (done == m_handedCount)
                return;
            block = m_ring[done % kRing];
        }
        // After a failure the blocks are only let go: finish() reports it.
        if (!failed)
            failed = !take(lane, block.data, block.size);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Counted only after take() is through with the data, because this is what frees the
            // block and its ring place.
            ++done;
        }
        m_done.notify_all();
    }
}

// Adds bytes of the lane's current piece (or pieces, when a block runs past
// one) to its checksums or to the sums.
bool RecoveryWriter::take(Lane lane, const char* data, qint64 size)
{
    // Each lane has its own cursor and moves it without the lock; finish() touches the cursors
    // only once both lanes are idle.
    Cursor& at = m_cursors[lane];
    const qsizetype pieces = m_description.pieceCount();
    while (size > 0) {
        // A piece is closed when the next byte arrives, and empty ones are stepped over on the
        // way. With lengths 5, 0, 3 the sixth byte closes the first two pieces and lands in the
        // third. The last piece is left to finish().
        while (at.piece < pieces && at.offset == m_description.piece(at.piece).length) {
            if (lane == Checksums)
                endPiece();
            ++at.piece;
            at.offset = 0;
        }
        if (at.piece >= pieces) {
            fail(Error::of(Error::Kind::Io, QStringLiteral("The file is longer than planned")),
                 m_index->path());
            return false;
        }
        const qint64 n = qMin(size, m_description.piece(at.piece).length - at.offset);
        if (lane == Checksums)
            m_pieceSums.add(data, n);
        else if (!addToSums(at.piece, at.offset, data, n))
            return false;
        at.offset += n;
        data += n;
        size -= n;
    }
    return true;
}

void RecoveryWriter::fail(const Error& error, const QString& path)
{
    // Both lanes can get here, and the later failure replaces the earlier one.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failure = error;
    m_failedPath = path;
}

// sum_e[offset...] += c^e * data for every exponent e, c being the current
// piece's constant.
bool RecoveryWriter::addToSums(qsizetype piece, qint64 offset, const char* data, qint64 size)
{
    const quint16 constant = m_description.constant(piece);
    // Exponent 0 has the factor 1, and each further volume multiplies by the constant once more:
    // 1, c, c^2. A piece being a single slice, its offset is also the offset in the sum.
    quint16 factor = 1;
    for (int e = 0; e < m_count; ++e, factor = gf16::multiply(factor, constant)) {
        // A part that starts at an odd offset: its first byte is the high
        // byte of the word before.
        const auto addOddFirst = [&](char* word) {
            const quint16 product = gf16::multiply(quint16(quint8(data[0]) << 8), factor);
            word[0] = char(quint8(word[0]) ^ quint8(product & 0xff));
            word[1] = char(quint8(word[1]) ^ quint8(product >> 8));
        };
        const qint64 odd = offset % 2;
        if (!m_sums.empty()) {
            char* sum = m_sums[size_t(e)].get();
            if (odd)
                addOddFirst(sum + offset - 1);
            gf16::multiplyAdd(data + odd, sum + offset + odd, size - odd, factor);
            continue;
        }
        OutputFile& volume = *m_volumes[size_t(e)];
        for (qint64 done = 0; done < size; done += kChunk) {
            // Widens the part to whole 16-bit words: 4 bytes at offset 5 become start 4 and span
            // 6. The slice size is a multiple of 4, so rounding up stays within the slice.
            const qint64 start = offset + done - ((offset + done) % 2);
            const qint64 n = qMin(kChunk, size - done);
            const qint64 span = (offset + done + n - start + 1) / 2 * 2;
            char* buffer = m_scratch.get();
            Error error;
            const qint64 got = volume.readAt(kDataOffset + start, buffer, span, &error);
            if (got < 0) {
                fail(error, volume.path());
                return false;
            }
            // What lies past the volume's present end has not been summed yet and counts as zeros.
            std::memset(buffer + got, 0, size_t(span - got));
            const char* part = data + done;
            qint64 partSize = n;
            if ((offset + done) % 2) {
                addOddFirst(buffer);
                gf16::multiplyAdd(part + 1, buffer + 2, partSize - 1, factor);
            } else {
                gf16::multiplyAdd(part, buffer, partSize, factor);
            }
            if (!volume.writeAt(kDataOffset + start, buffer, span, &error)) {
                fail(error, volume.path());
                return false;
            }
        }
    }
    return true;
}

// Runs on the checksum lane, or in finish() when that lane is idle, so m_checksums needs no lock.
void RecoveryWriter::endPiece()
{
    m_checksums.append(m_pieceSums.end());
    m_pieceSums = PieceSums(sliceSize());
}

bool RecoveryWriter::finish(Error* error)
{
    waitUntilPending(0);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failure.failed()) {
            *error = m_failure;
            return false;
        }
    }
    // Pieces the lanes have not closed yet: the last, and empty ones.
    const qsizetype pieces = m_description.pieceCount();
    for (Cursor& at : m_cursors) {
        while (at.piece < pieces && at.offset == m_description.piece(at.piece).length) {
            // Only the checksum cursor closes pieces; doing it for both would record the remaining
            // ones twice.
            if (&at == &m_cursors[Checksums])
                endPiece();
            ++at.piece;
            at.offset = 0;
        }
    }
    // A cursor stuck before the end means fewer bytes came than the pieces' lengths add up to.
    if (m_cursors[Checksums].piece < pieces || m_cursors[Sums].piece < pieces) {
        *error = Error::of(Error::Kind::Io, QStringLiteral("The file is shorter than planned"));
        return false;
    }
    // The packets take in the checksums, so these have to be set first.
    m_description.setChecksums(m_checksums);
    const QByteArray packets = m_description.packets();
    for (int e = 0; e < m_count; ++e) {
        if (!writeVolume(e, packets, error)) {
            m_failedPath = m_volumes[size_t(e)]->path();
            return false;
        }
    }
    // The index is written only after every volume has been finished.
    return m_index->writeAt(0, packets.constData(), packets.size(), error) &&
           m_index->finish(error);
}

// The MD5 of a recovery slice packet after its header's MD5 field.
QByteArray RecoveryWriter::sliceMd5(int exponent, Error* error)
{
    Md5 md5;
    md5.add(m_description.recoverySliceStart(exponent));
    if (!m_sums.empty()) {
        md5.add(m_sums[size_t(exponent)].get(), sliceSize());
        return md5.digest();
    }
    // The sum as the volume holds it; a part never written reads as zeros.
    OutputFile& volume = *m_volumes[size_t(exponent)];
    Copier copier(kChunk);
    AddTo<Md5> addMd5(md5);
    copier.addConsumer(&addMd5);
    const CopyOutcome read = copier.copy(CopySource::range(volume, kDataOffset, sliceSize()),
                                         CopySink::consumersOnly());
    // A short read is no failure here; the missing tail is hashed as zeros below. On a real
    // failure the empty result is the signal that writeVolume() tests for.
    if (read.kind != CopyOutcome::Kind::Done && read.kind != CopyOutcome::Kind::SourceShort) {
        *error = read.error;
        return {};
    }
    md5.addZeros(sliceSize() - copier.copied());
    return md5.digest();
}

// The head goes in last because it holds the MD5 of the data. Sums kept in the files are already
// in place, so only those in memory are written here.
bool RecoveryWriter::writeVolume(int exponent, const QByteArray& packets, Error* error)
{
    OutputFile& volume = *m_volumes[size_t(exponent)];
    if (!m_sums.empty() &&
        !volume.writeAt(kDataOffset, m_sums[size_t(exponent)].get(), sliceSize(), error))
        return false;
    if (!volume.writeAt(kDataOffset + sliceSize(), packets.constData(), packets.size(), error))
        return false;
    const QByteArray md5 = sliceMd5(exponent, error);
    if (md5.isEmpty())
        return false;
    const QByteArray head = m_description.sliceHead(exponent, md5);
    return volume.writeAt(0, head.constData(), head.size(), error) && volume.finish(error);
}

// The pointers stay owned by the writer. Before or after a failed open() the list has just the
// files created so far.
std::vector<OutputFile*> RecoveryWriter::files() const
{
    std::vector<OutputFile*> files;
    if (m_index)
        files.push_back(m_index.get());
    for (const std::unique_ptr<OutputFile>& volume : m_volumes)
        files.push_back(volume.get());
    return files;
}

// The threads exist only once open() has succeeded; otherwise there is nothing to wait for.
void RecoveryWriter::discard()
{
    // Not while the workers may still be adding to the files.
    if (m_threads[Sums].joinable())
        waitUntilPending(0);
    for (OutputFile* file : files())
        file->discard();
}

} // namespace pellam
