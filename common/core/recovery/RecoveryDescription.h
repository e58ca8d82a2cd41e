#pragma once

#include "ByteConsumer.h"
#include "Md5.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace pellam {

// One piece of a set as its recovery data describes it.
struct RecoveryPiece
{
    QString name;       // its file name in the set's folder
    qint64 length = 0;  // bytes
    QByteArray headMd5; // MD5 of its first 16 KiB (of all of it when shorter)
};

// The checksums of a piece that the recovery files record: of the piece,
// and of its slice (the piece padded with zeros to the slice size).
struct PieceChecksums
{
    QByteArray fileMd5;
    QByteArray sliceMd5;
    quint32 sliceCrc = 0;
};

// The running checksums of one piece as its bytes pass.
class PieceSums
{
public:
    void add(const char* data, qint64 size);
    qint64 size() const { return m_size; }
    // The checksums once the piece is whole, for slices of `sliceSize`.
    PieceChecksums end(qint64 sliceSize) const;

private:
    Md5 m_md5;
    quint32 m_crc = 0;
    qint64 m_size = 0;
};

// Checksums piece by piece of a copy whose pieces' lengths are known only
// as it goes (a split across disks): endPiece() closes each.
class PieceChecksummer : public ByteConsumer
{
public:
    void consume(const char* data, qint64 size) override { m_current.add(data, size); }
    void endPiece();
    // Every piece ended so far, for slices of `sliceSize`.
    QList<PieceChecksums> checksums(qint64 sliceSize) const;
    QList<qint64> lengths() const;

private:
    QList<PieceSums> m_ended;
    PieceSums m_current;
};

// What a set's recovery files say of it: the pieces (one slice each, the
// slice size the largest piece rounded up to a multiple of 4), their IDs and
// constants, the recovery set's ID, and the packets that describe it all,
// which the index and every volume carry.
class RecoveryDescription
{
public:
    // Where a volume's recovery slice data starts: after the packet header
    // and the exponent.
    static constexpr qint64 kDataOffset = 64 + 4;

    explicit RecoveryDescription(const QList<RecoveryPiece>& pieces);

    qint64 sliceSize() const { return m_sliceSize; }
    qsizetype pieceCount() const { return m_pieces.size(); }
    const RecoveryPiece& piece(qsizetype k) const { return m_pieces[k]; }
    // The constant that piece k's slice is multiplied by, raised to the
    // recovery slice's exponent.
    quint16 constant(qsizetype k) const { return m_constants[k]; }
    const QByteArray& setId() const { return m_setId; }

    // The checksums of every piece, in the set's order, once read.
    void setChecksums(const QList<PieceChecksums>& checksums) { m_checksums = checksums; }

    // Main, file description, slice checksum and creator packets.
    QByteArray packets() const;
    // The first bytes of the volume holding the recovery slice of
    // `exponent`: the packet header and the exponent. `dataMd5` is the MD5
    // of recoverySliceStart(exponent) followed by the slice's data.
    QByteArray sliceHead(int exponent, const QByteArray& dataMd5) const;
    // What the packet's MD5 covers ahead of the slice's data.
    QByteArray recoverySliceStart(int exponent) const;
    // A volume's size: the slice packet and the describing packets.
    qint64 volumeBytes() const;

private:
    QList<RecoveryPiece> m_pieces;
    qint64 m_sliceSize = 0;
    QList<QByteArray> m_ids;       // per piece, in the set's order
    QList<quint16> m_constants;    // per piece
    QList<QByteArray> m_sortedIds; // the main packet's order
    QByteArray m_setId;
    QList<PieceChecksums> m_checksums;
};

} // namespace pellam
