#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace pellam::par2 {

// The PAR 2.0 file format: packets and the numbers in them. A packet is a
// 64-byte header (magic, length, MD5 of the rest, recovery set ID, type)
// and a body whose length is a multiple of 4; integers are little-endian.

constexpr qint64 kHeaderSize = 64;
// A file's "first 16 KiB" digest, part of its File ID.
constexpr qint64 kHeadBytes = 16 * 1024;
constexpr int kIdSize = 16;

enum class PacketType { Main, FileDesc, SliceChecksums, RecoverySlice, Creator, Unknown };

// The 16-byte type field of `type`, and back.
QByteArray typeField(PacketType type);
PacketType typeOf(const QByteArray& field);

// The constant of the input slice at `index` (0 for the first) in the order
// of the recovery set: 2 raised to the index-th exponent that is not a
// multiple of 3, 5, 17 or 257.
quint16 inputConstant(int index);

// A file's ID: MD5 of the MD5 of its first 16 KiB, its length and its name.
QByteArray fileId(const QByteArray& headMd5, qint64 length, const QByteArray& name);

// CRC-32 (the zip one) of `size` bytes, following on from `crc` (0 first).
quint32 crc32(quint32 crc, const char* data, qint64 size);
quint32 crc32Zeros(quint32 crc, qint64 count);

struct FileDescription
{
    QByteArray id;      // 16 bytes
    QByteArray md5;     // of the whole file
    QByteArray headMd5; // of its first 16 KiB
    qint64 length = 0;
    QByteArray name; // no folder, no padding
};

struct SliceChecksum
{
    QByteArray md5; // 16 bytes, of the slice padded with zeros
    quint32 crc = 0;
};

// Bodies of the packets.
QByteArray mainBody(qint64 sliceSize, const QList<QByteArray>& sortedIds);
QByteArray fileDescriptionBody(const FileDescription& file);
QByteArray sliceChecksumsBody(const QByteArray& id, const QList<SliceChecksum>& slices);
QByteArray creatorBody(const QByteArray& text);
// The first bytes of a recovery slice packet's body: its exponent.
QByteArray exponentField(quint32 exponent);

// A whole packet of `type` with `body` for the set `setId` (the MD5 of its
// main packet's body).
QByteArray packet(PacketType type, const QByteArray& setId, const QByteArray& body);
// The header of a packet whose body is `bodyLength` long, given the MD5 of
// everything after the header's MD5 field: the set ID, the type field and
// the body, as a recovery slice too large to hold is hashed while written.
QByteArray header(PacketType type, const QByteArray& setId, qint64 bodyLength,
                  const QByteArray& md5OfRest);

struct Header
{
    qint64 length = 0; // of the whole packet
    QByteArray md5;    // of the rest
    QByteArray setId;
    QByteArray type; // the 16-byte field
};
// The header in the 64 bytes at `data`, when they start with the magic and
// give a length that is a multiple of 4 and at least a header's.
bool parseHeader(const char* data, Header* header);

// Bodies read back; false when the body is too short or inconsistent.
bool parseMain(const QByteArray& body, qint64* sliceSize, QList<QByteArray>* ids);
bool parseFileDescription(const QByteArray& body, FileDescription* file);
bool parseSliceChecksums(const QByteArray& body, QByteArray* id, QList<SliceChecksum>* slices);

// Little-endian integers.
void appendLe(QByteArray& out, quint64 value, int bytes);
quint64 readLe(const char* data, int bytes);

} // namespace pellam::par2
