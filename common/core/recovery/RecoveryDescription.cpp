/*
 * Streams a piece's bytes into whole-file and per-slice checksums, and turns the pieces of a set
 * into the PAR2 packets that describe them. RecoveryDescription fixes the slice size, file IDs,
 * slice numbering and set ID at construction, from names, lengths and head MD5s alone. The
 * checksums are handed over later through setChecksums(), which has to happen before packets() can
 * record them.
 */
#include "recovery/RecoveryDescription.h"

#include "recovery/Par2Format.h"
#include "Version.h"

#include <algorithm>

namespace pellam {

namespace {

QByteArray creatorText()
{
    return QByteArrayLiteral("Created by kardel ") + kVersion;
}

} // namespace

// The first slice's MD5 is the file's so far: only from the second slice on
// does a slice have a digest of its own, so a piece of one slice is hashed
// once.
void PieceSums::add(const char* data, qint64 size)
{
    m_size += size;
    while (size > 0) {
        // A full slice is closed only when another byte follows, so a piece ending exactly on a
        // slice boundary still has its last slice open for end() to close. The slice size must be
        // above 0, or n would be 0 and the loop would not advance.
        if (m_inSlice == m_sliceSize)
            endSlice();
        const qint64 n = qMin(size, m_sliceSize - m_inSlice);
        m_file.add(data, n);
        if (!m_slices.isEmpty())
            m_slice.add(data, n);
        m_crc = par2::crc32(m_crc, data, n);
        m_inSlice += n;
        data += n;
        size -= n;
    }
}

void PieceSums::endSlice()
{
    Md5& slice = m_slices.isEmpty() ? m_file : m_slice;
    // The padding goes into a copy: for the first slice `slice` is m_file itself, whose running
    // digest must not take in the zeros.
    Md5 padded = slice;
    padded.addZeros(m_sliceSize - m_inSlice);
    m_slices.append({padded.digest(), par2::crc32Zeros(m_crc, m_sliceSize - m_inSlice)});
    m_slice = Md5();
    m_crc = 0;
    m_inSlice = 0;
}

// Closes the last slice on a copy, so the running state stays as it was and the file MD5 comes
// from the unpadded bytes. An empty piece yields no slice checksums.
PieceChecksums PieceSums::end() const
{
    PieceSums last = *this;
    if (last.m_inSlice > 0)
        last.endSlice();
    return {m_file.digest(), last.m_slices};
}

void PieceDigests::consume(const char* data, qint64 size)
{
    m_current.add(data, size);
    m_size += size;
}

void PieceDigests::endPiece()
{
    m_digests.append(m_current.digest());
    m_lengths.append(m_size);
    m_current = Md5();
    m_size = 0;
}

RecoveryDescription::RecoveryDescription(const QList<RecoveryPiece>& pieces, qint64 sliceSize)
    : m_pieces(pieces), m_sliceSize(sliceSize)
{
    qint64 largest = 0;
    for (const RecoveryPiece& piece : m_pieces) {
        largest = qMax(largest, piece.length);
        m_ids.append(par2::fileId(piece.headMd5, piece.length, piece.name.toUtf8()));
    }
    // A largest piece of 10 bytes gives (10 + 3) / 4 * 4 = 12.
    if (m_sliceSize <= 0)
        m_sliceSize = (largest + 3) / 4 * 4;
    // The slices are numbered file by file in the order of the files' IDs.
    m_sortedIds = m_ids;
    std::sort(m_sortedIds.begin(), m_sortedIds.end());
    // With pieces A (2 slices) and B (3 slices) whose IDs sort as B, A, firstOfSorted is 0, 3 and
    // m_firstSlice, in piece order, is 3, 0.
    QList<qint64> firstOfSorted;
    qint64 next = 0;
    for (const QByteArray& id : std::as_const(m_sortedIds)) {
        firstOfSorted.append(next);
        next += slicesOf(m_ids.indexOf(id));
    }
    for (const QByteArray& id : std::as_const(m_ids))
        m_firstSlice.append(firstOfSorted[m_sortedIds.indexOf(id)]);
    m_setId = Md5::of(par2::mainBody(m_sliceSize, m_sortedIds));
}

// Rounds up: 10 bytes in slices of 4 make 13 / 4 = 3. An empty piece has none.
qint64 RecoveryDescription::slicesOf(qsizetype k) const
{
    return m_sliceSize > 0 ? (m_pieces[k].length + m_sliceSize - 1) / m_sliceSize : 0;
}

qint64 RecoveryDescription::mostSlices() const
{
    qint64 most = 0;
    for (qsizetype k = 0; k < m_pieces.size(); ++k)
        most = qMax(most, slicesOf(k));
    return most;
}

quint16 RecoveryDescription::constant(qsizetype k, qint64 j) const
{
    return par2::inputConstant(int(m_firstSlice[k] + j));
}

QByteArray RecoveryDescription::packets() const
{
    using par2::PacketType;
    QByteArray packets =
        par2::packet(PacketType::Main, m_setId, par2::mainBody(m_sliceSize, m_sortedIds));
    for (qsizetype k = 0; k < m_pieces.size(); ++k) {
        par2::FileDescription file;
        file.id = m_ids[k];
        file.md5 = m_checksums.value(k).fileMd5;
        file.headMd5 = m_pieces[k].headMd5;
        file.length = m_pieces[k].length;
        file.name = m_pieces[k].name.toUtf8();
        packets += par2::packet(PacketType::FileDesc, m_setId, par2::fileDescriptionBody(file));
    }
    for (qsizetype k = 0; k < m_pieces.size(); ++k)
        packets += par2::packet(PacketType::SliceChecksums, m_setId,
                                par2::sliceChecksumsBody(m_ids[k], m_checksums.value(k).slices));
    return packets + par2::packet(PacketType::Creator, m_setId, par2::creatorBody(creatorText()));
}

QByteArray RecoveryDescription::recoverySliceStart(int exponent) const
{
    return m_setId + par2::typeField(par2::PacketType::RecoverySlice) +
           par2::exponentField(quint32(exponent));
}

QByteArray RecoveryDescription::sliceHead(int exponent, const QByteArray& dataMd5) const
{
    // The body length counts the 4 exponent bytes ahead of the data.
    return par2::header(par2::PacketType::RecoverySlice, m_setId, 4 + m_sliceSize, dataMd5) +
           par2::exponentField(quint32(exponent));
}

qint64 RecoveryDescription::volumeBytes() const
{
    return kDataOffset + m_sliceSize + packets().size();
}

} // namespace pellam
