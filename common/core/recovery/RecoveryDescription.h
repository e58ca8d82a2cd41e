#pragma once

#include "fileio/ByteConsumer.h"
#include "recovery/Md5.h"
#include "recovery/Par2Format.h"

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
// and of each of its slices (the last padded with zeros to the slice size).
struct PieceChecksums
{
    QByteArray fileMd5;
    QList<par2::SliceChecksum> slices;
};

// The running checksums of one piece as its bytes pass, for slices of a
// given size.
class PieceSums
{
public:
    explicit PieceSums(qint64 sliceSize = 0) : m_sliceSize(sliceSize) {}
    void add(const char* data, qint64 size);
    qint64 size() const { return m_size; }
    // The checksums once the piece is whole.
    PieceChecksums end() const;

private:
    void endSlice();

    qint64 m_sliceSize;
    Md5 m_file;
    Md5 m_slice;
    quint32 m_crc = 0;
    qint64 m_inSlice = 0;
    qint64 m_size = 0;
    QList<par2::SliceChecksum> m_slices;
};

// The MD5 of each piece of a copy whose pieces' lengths are known only as
// it goes (a split across disks), endPiece() closing each: to tell that
// the source read again later is what went into the pieces.
class PieceDigests : public ByteConsumer
{
public:
    void consume(const char* data, qint64 size) override;
    void endPiece();
    const QList<QByteArray>& digests() const { return m_digests; }
    const QList<qint64>& lengths() const { return m_lengths; }

private:
    Md5 m_current;
    qint64 m_size = 0;
    QList<QByteArray> m_digests;
    QList<qint64> m_lengths;
};

// What a set's recovery files say of it: the pieces, cut into slices (by
// default one slice each, the slice size the largest piece rounded up to a
// multiple of 4), their IDs and constants, the recovery set's ID, and the
// packets that describe it all, which the index and every volume carry.
class RecoveryDescription
{
public:
    // Where a volume's recovery slice data starts: after the packet header
    // and the exponent.
    static constexpr qint64 kDataOffset = 64 + 4;

    // `sliceSize` a multiple of 4, or 0 for one slice a piece.
    explicit RecoveryDescription(const QList<RecoveryPiece>& pieces, qint64 sliceSize = 0);

    qint64 sliceSize() const { return m_sliceSize; }
    qsizetype pieceCount() const { return m_pieces.size(); }
    const RecoveryPiece& piece(qsizetype k) const { return m_pieces[k]; }
    // How many slices piece k has, and the most any piece has: a lost piece
    // takes that many recovery slices to rebuild.
    qint64 slicesOf(qsizetype k) const;
    qint64 mostSlices() const;
    // The constant that slice j of piece k is multiplied by, raised to the
    // recovery slice's exponent.
    quint16 constant(qsizetype k, qint64 j = 0) const;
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
    QList<qint64> m_firstSlice;    // per piece: the index of its first slice
    QList<QByteArray> m_sortedIds; // the main packet's order
    QByteArray m_setId;
    QList<PieceChecksums> m_checksums;
};

} // namespace pellam
