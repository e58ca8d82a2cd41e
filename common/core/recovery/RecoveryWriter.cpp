#include "RecoveryWriter.h"

#include "Gf16.h"
#include "Md5.h"
#include "OutputFile.h"
#include "Par2Format.h"
#include "SplitSetNames.h"
#include "Version.h"

#include <QFileDevice>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace pellam {

namespace {

// Where a volume's recovery slice data starts: after the packet header and
// the exponent.
constexpr qint64 kDataOffset = par2::kHeaderSize + 4;
// The part of a sum read, added to and written back at a time when the sums
// are in the files.
constexpr qint64 kChunk = 1 << 20;

QByteArray creatorText()
{
    return QByteArrayLiteral("Created by kardel ") + kVersion;
}

} // namespace

QList<QByteArray> pieceHeadDigests(QFileDevice& source, const QList<qint64>& lengths,
                                   Error* error)
{
    QList<QByteArray> digests;
    QByteArray head(int(par2::kHeadBytes), '\0');
    qint64 offset = 0;
    for (const qint64 length : lengths) {
        const qint64 want = qMin(length, par2::kHeadBytes);
        qint64 got = 0;
        while (got < want) {
            const ssize_t n =
                ::pread(int(source.handle()), head.data() + got, size_t(want - got), off_t(offset + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                *error = n < 0 ? Error::fromErrno(errno)
                               : Error::of(Error::Kind::Io,
                                           QStringLiteral("The file is shorter than it was"));
                return {};
            }
            got += n;
        }
        digests.append(Md5::of(head.left(int(want))));
        offset += length;
    }
    return digests;
}

// The running checksums of the piece being read.
struct RecoveryWriter::PieceState
{
    int piece = 0;
    qint64 offset = 0;
    Md5 md5;
    quint32 crc = 0;
    std::unique_ptr<char[]> scratch{new char[kChunk + 16]};
};

RecoveryWriter::RecoveryWriter(const QString& infoPath, const QList<RecoveryPiece>& pieces,
                               int count, qint64 memoryBytes)
    : m_infoPath(infoPath), m_pieces(pieces), m_count(count), m_memoryBytes(memoryBytes),
      m_state(new PieceState)
{
    qint64 largest = 0;
    for (const RecoveryPiece& piece : m_pieces) {
        largest = qMax(largest, piece.length);
        m_ids.append(par2::fileId(piece.headMd5, piece.length, piece.name.toUtf8()));
    }
    m_sliceSize = (largest + 3) / 4 * 4;
    // The input slices are numbered in the order of their files' IDs.
    m_sortedIds = m_ids;
    std::sort(m_sortedIds.begin(), m_sortedIds.end());
    for (const QByteArray& id : m_ids)
        m_constants.append(par2::inputConstant(int(m_sortedIds.indexOf(id))));
    m_setId = Md5::of(par2::mainBody(m_sliceSize, m_sortedIds));
}

RecoveryWriter::~RecoveryWriter()
{
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_handed.notify_all();
        m_thread.join();
    }
}

bool RecoveryWriter::open(Error* error)
{
    if (m_sliceSize <= 0) {
        *error = Error::of(Error::Kind::Io, QStringLiteral("An empty file needs no recovery data"));
        return false;
    }
    m_index = std::make_unique<OutputFile>(recoveryIndexPath(m_infoPath), FlushPolicy::Segment);
    if (!m_index->open(error))
        return false;
    for (int e = 0; e < m_count; ++e) {
        m_volumes.push_back(std::make_unique<OutputFile>(
            recoveryVolumePath(m_infoPath, e, m_count - 1), FlushPolicy::Segment));
        if (!m_volumes.back()->open(error))
            return false;
    }
    if (qint64(m_count) * m_sliceSize <= m_memoryBytes) {
        const size_t bytes = size_t((m_sliceSize + 63) / 64 * 64);
        for (int e = 0; e < m_count; ++e) {
            void* sum = std::aligned_alloc(64, bytes);
            if (!sum)
                qFatal("Out of memory for recovery data");
            std::memset(sum, 0, bytes);
            m_sums.emplace_back(static_cast<char*>(sum), &std::free);
        }
    }
    m_thread = std::thread([this] { work(); });
    return true;
}

void RecoveryWriter::consume(const char* data, qint64 size)
{
    if (size <= 0)
        return;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_handedCount - m_doneCount < kRing; });
        m_ring[m_handedCount % kRing] = {data, size};
        ++m_handedCount;
    }
    m_handed.notify_one();
}

void RecoveryWriter::waitUntilPending(int blocks)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [&] { return m_handedCount - m_doneCount <= blocks; });
}

void RecoveryWriter::work()
{
    bool failed = false;
    for (;;) {
        Block block;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_handed.wait(lock, [this] { return m_stop || m_doneCount < m_handedCount; });
            if (m_doneCount == m_handedCount)
                return;
            block = m_ring[m_doneCount % kRing];
        }
        // After a failure the blocks are only let go: finish() reports it.
        if (!failed)
            failed = !take(block.data, block.size);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_doneCount;
        }
        m_done.notify_all();
    }
}

// Adds bytes of the current piece (or pieces, when a block runs past one)
// to the checksums and the sums.
bool RecoveryWriter::take(const char* data, qint64 size)
{
    PieceState& state = *m_state;
    while (size > 0) {
        while (state.piece < m_pieces.size() && state.offset == m_pieces[state.piece].length)
            endPiece();
        if (state.piece >= m_pieces.size()) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_failure = Error::of(Error::Kind::Io, QStringLiteral("The file is longer than planned"));
            return false;
        }
        const qint64 n = qMin(size, m_pieces[state.piece].length - state.offset);
        state.md5.add(data, n);
        state.crc = par2::crc32(state.crc, data, n);
        if (!addToSums(state.offset, data, n))
            return false;
        state.offset += n;
        data += n;
        size -= n;
    }
    return true;
}

// sum_e[offset...] += c^e * data for every exponent e, c being the current
// piece's constant.
bool RecoveryWriter::addToSums(qint64 offset, const char* data, qint64 size)
{
    PieceState& state = *m_state;
    const quint16 constant = m_constants[state.piece];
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
            const qint64 start = offset + done - ((offset + done) % 2);
            const qint64 n = qMin(kChunk, size - done);
            const qint64 span = (offset + done + n - start + 1) / 2 * 2;
            char* buffer = state.scratch.get();
            Error error;
            const qint64 got = volume.readAt(kDataOffset + start, buffer, span, &error);
            if (got < 0) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_failure = error;
                return false;
            }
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
                std::lock_guard<std::mutex> lock(m_mutex);
                m_failure = error;
                return false;
            }
        }
    }
    return true;
}

void RecoveryWriter::endPiece()
{
    PieceState& state = *m_state;
    const qint64 padding = m_sliceSize - state.offset;
    m_fileMd5.append(state.md5.digest());
    state.md5.addZeros(padding);
    m_sliceMd5.append(state.md5.digest());
    m_sliceCrc.append(par2::crc32Zeros(state.crc, padding));
    ++state.piece;
    state.offset = 0;
    state.md5 = Md5();
    state.crc = 0;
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
    PieceState& state = *m_state;
    while (state.piece < m_pieces.size() && state.offset == m_pieces[state.piece].length)
        endPiece();
    if (state.piece < m_pieces.size()) {
        *error = Error::of(Error::Kind::Io, QStringLiteral("The file is shorter than planned"));
        return false;
    }
    for (int e = 0; e < m_count; ++e)
        if (!writeVolume(e, error))
            return false;
    return writeIndex(error);
}

QByteArray RecoveryWriter::describingPackets() const
{
    using par2::PacketType;
    QByteArray packets = par2::packet(PacketType::Main, m_setId, par2::mainBody(m_sliceSize, m_sortedIds));
    for (int k = 0; k < m_pieces.size(); ++k) {
        par2::FileDescription file;
        file.id = m_ids[k];
        file.md5 = m_fileMd5[k];
        file.headMd5 = m_pieces[k].headMd5;
        file.length = m_pieces[k].length;
        file.name = m_pieces[k].name.toUtf8();
        packets += par2::packet(PacketType::FileDesc, m_setId, par2::fileDescriptionBody(file));
    }
    for (int k = 0; k < m_pieces.size(); ++k)
        packets += par2::packet(PacketType::SliceChecksums, m_setId,
                                par2::sliceChecksumsBody(m_ids[k], {{m_sliceMd5[k], m_sliceCrc[k]}}));
    return packets + par2::packet(PacketType::Creator, m_setId, par2::creatorBody(creatorText()));
}

// The MD5 of a recovery slice packet after its header's MD5 field.
QByteArray RecoveryWriter::sliceMd5(int exponent, Error* error)
{
    Md5 md5;
    md5.add(m_setId + par2::typeField(par2::PacketType::RecoverySlice) +
            par2::exponentField(quint32(exponent)));
    if (!m_sums.empty()) {
        md5.add(m_sums[size_t(exponent)].get(), m_sliceSize);
        return md5.digest();
    }
    OutputFile& volume = *m_volumes[size_t(exponent)];
    char* buffer = m_state->scratch.get();
    for (qint64 done = 0; done < m_sliceSize; done += kChunk) {
        const qint64 n = qMin(kChunk, m_sliceSize - done);
        const qint64 got = volume.readAt(kDataOffset + done, buffer, n, error);
        if (got < 0)
            return {};
        std::memset(buffer + got, 0, size_t(n - got));
        md5.add(buffer, n);
    }
    return md5.digest();
}

bool RecoveryWriter::writeVolume(int exponent, Error* error)
{
    OutputFile& volume = *m_volumes[size_t(exponent)];
    const QByteArray packets = describingPackets();
    if (!m_sums.empty() &&
        !volume.writeAt(kDataOffset, m_sums[size_t(exponent)].get(), m_sliceSize, error))
        return false;
    if (!volume.writeAt(kDataOffset + m_sliceSize, packets.constData(), packets.size(), error))
        return false;
    const QByteArray md5 = sliceMd5(exponent, error);
    if (md5.isEmpty())
        return false;
    const QByteArray head =
        par2::header(par2::PacketType::RecoverySlice, m_setId, 4 + m_sliceSize, md5) +
        par2::exponentField(quint32(exponent));
    return volume.writeAt(0, head.constData(), head.size(), error) && volume.finish(error);
}

bool RecoveryWriter::writeIndex(Error* error)
{
    const QByteArray packets = describingPackets();
    return m_index->writeAt(0, packets.constData(), packets.size(), error) && m_index->finish(error);
}

std::vector<OutputFile*> RecoveryWriter::files() const
{
    std::vector<OutputFile*> files;
    if (m_index)
        files.push_back(m_index.get());
    for (const std::unique_ptr<OutputFile>& volume : m_volumes)
        files.push_back(volume.get());
    return files;
}

void RecoveryWriter::discard()
{
    for (OutputFile* file : files())
        file->discard();
}

} // namespace pellam
