#include "RecoveryDescription.h"

#include "Par2Format.h"
#include "Version.h"

#include <algorithm>

namespace pellam {

namespace {

QByteArray creatorText()
{
    return QByteArrayLiteral("Created by kardel ") + kVersion;
}

} // namespace

void PieceSums::add(const char* data, qint64 size)
{
    m_md5.add(data, size);
    m_crc = par2::crc32(m_crc, data, size);
    m_size += size;
}

PieceChecksums PieceSums::end(qint64 sliceSize) const
{
    PieceChecksums sums;
    sums.fileMd5 = m_md5.digest();
    Md5 slice = m_md5;
    slice.addZeros(sliceSize - m_size);
    sums.sliceMd5 = slice.digest();
    sums.sliceCrc = par2::crc32Zeros(m_crc, sliceSize - m_size);
    return sums;
}

void PieceChecksummer::endPiece()
{
    m_ended.append(m_current);
    m_current = PieceSums();
}

QList<PieceChecksums> PieceChecksummer::checksums(qint64 sliceSize) const
{
    QList<PieceChecksums> all;
    for (const PieceSums& piece : m_ended)
        all.append(piece.end(sliceSize));
    return all;
}

QList<qint64> PieceChecksummer::lengths() const
{
    QList<qint64> lengths;
    for (const PieceSums& piece : m_ended)
        lengths.append(piece.size());
    return lengths;
}

RecoveryDescription::RecoveryDescription(const QList<RecoveryPiece>& pieces) : m_pieces(pieces)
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
    for (qsizetype k = 0; k < m_pieces.size(); ++k) {
        const PieceChecksums sums = m_checksums.value(k);
        packets += par2::packet(PacketType::SliceChecksums, m_setId,
                                par2::sliceChecksumsBody(m_ids[k], {{sums.sliceMd5, sums.sliceCrc}}));
    }
    return packets + par2::packet(PacketType::Creator, m_setId, par2::creatorBody(creatorText()));
}

QByteArray RecoveryDescription::recoverySliceStart(int exponent) const
{
    return m_setId + par2::typeField(par2::PacketType::RecoverySlice) +
           par2::exponentField(quint32(exponent));
}

QByteArray RecoveryDescription::sliceHead(int exponent, const QByteArray& dataMd5) const
{
    return par2::header(par2::PacketType::RecoverySlice, m_setId, 4 + m_sliceSize, dataMd5) +
           par2::exponentField(quint32(exponent));
}

qint64 RecoveryDescription::volumeBytes() const
{
    return kDataOffset + m_sliceSize + packets().size();
}

} // namespace pellam
