/*
 * Turns PAR 2.0 packets into bytes and back, and works out the field constants for the inputs. The
 * body builders make bodies that packet() or header() puts a checksummed header before; the body
 * parsers undo this and check sizes before they read. Numbers pass through appendLe() and
 * readLe(), so the layout doesn't depend on the machine's byte order. Apart from the lock-guarded
 * table of constants, no shared data here changes once it is built.
 */
#include "recovery/Par2Format.h"

#include "recovery/Gf16.h"
#include "recovery/Md5.h"

#include <libdeflate.h>

#include <mutex>
#include <vector>

namespace pellam::par2 {

namespace {

// The length is given since the magic holds a zero byte, where a plain string would end.
const QByteArray kMagic("PAR2\0PKT", 8);

struct TypeName
{
    PacketType type;
    QByteArray field;
};

const QList<TypeName>& typeNames()
{
    static const QList<TypeName> names = {
        {PacketType::Main, QByteArray("PAR 2.0\0Main\0\0\0\0", 16)},
        {PacketType::FileDesc, QByteArray("PAR 2.0\0FileDesc", 16)},
        {PacketType::SliceChecksums, QByteArray("PAR 2.0\0IFSC\0\0\0\0", 16)},
        {PacketType::RecoverySlice, QByteArray("PAR 2.0\0RecvSlic", 16)},
        {PacketType::Creator, QByteArray("PAR 2.0\0Creator\0", 16)},
    };
    return names;
}

QByteArray paddedTo4(QByteArray bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.append('\0');
    return bytes;
}

} // namespace

QByteArray typeField(PacketType type)
{
    for (const TypeName& name : typeNames())
        if (name.type == type)
            return name.field;
    return QByteArray(16, '\0');
}

PacketType typeOf(const QByteArray& field)
{
    for (const TypeName& name : typeNames())
        if (name.field == field)
            return name.type;
    return PacketType::Unknown;
}

quint16 inputConstant(int index)
{
    // Worked out once as far as asked for; a set has at most a few thousand
    // files.
    static std::mutex mutex;
    static std::vector<quint16> constants;
    static quint32 exponent = 0;
    // The table and the last exponent tried have to advance together, so one lock covers both.
    std::lock_guard<std::mutex> lock(mutex);
    while (int(constants.size()) <= index) {
        ++exponent;
        // 65535 is 3 x 5 x 17 x 257; an exponent sharing none of these factors gives a power of 2
        // of full order. Exponents 1, 2, 4 and 7 pass first, so index 0 gives 2, index 2 gives 16
        // and index 3 gives 128.
        if (exponent % 3 != 0 && exponent % 5 != 0 && exponent % 17 != 0 && exponent % 257 != 0)
            constants.push_back(gf16::power(2, exponent));
    }
    return constants[size_t(index)];
}

QByteArray fileId(const QByteArray& headMd5, qint64 length, const QByteArray& name)
{
    // The name goes in without padding, unlike in the packet.
    QByteArray bytes = headMd5;
    appendLe(bytes, quint64(length), 8);
    bytes += name;
    return Md5::of(bytes);
}

quint32 crc32(quint32 crc, const char* data, qint64 size)
{
    // libdeflate's CRC-32 uses the processor's carry-less multiply where it
    // has one: several times faster than zlib's.
    return libdeflate_crc32(crc, data, size_t(size));
}

quint32 crc32Zeros(quint32 crc, qint64 count)
{
    static const char zeros[64 * 1024] = {};
    for (; count > 0; count -= qint64(sizeof zeros))
        crc = crc32(crc, zeros, qMin(count, qint64(sizeof zeros)));
    return crc;
}

QByteArray mainBody(qint64 sliceSize, const QList<QByteArray>& sortedIds)
{
    QByteArray body;
    appendLe(body, quint64(sliceSize), 8);
    appendLe(body, quint64(sortedIds.size()), 4);
    for (const QByteArray& id : sortedIds)
        body += id;
    return body;
}

QByteArray fileDescriptionBody(const FileDescription& file)
{
    QByteArray body = file.id + file.md5 + file.headMd5;
    appendLe(body, quint64(file.length), 8);
    return body + paddedTo4(file.name);
}

QByteArray sliceChecksumsBody(const QByteArray& id, const QList<SliceChecksum>& slices)
{
    QByteArray body = id;
    for (const SliceChecksum& slice : slices) {
        body += slice.md5;
        appendLe(body, slice.crc, 4);
    }
    return body;
}

QByteArray creatorBody(const QByteArray& text)
{
    return paddedTo4(text);
}

QByteArray exponentField(quint32 exponent)
{
    QByteArray field;
    appendLe(field, exponent, 4);
    return field;
}

// Takes only the body's length and checksum, so a body too large to hold can be written
// separately.
QByteArray header(PacketType type, const QByteArray& setId, qint64 bodyLength,
                  const QByteArray& md5OfRest)
{
    QByteArray bytes = kMagic;
    appendLe(bytes, quint64(kHeaderSize + bodyLength), 8);
    return bytes + md5OfRest + setId + typeField(type);
}

QByteArray packet(PacketType type, const QByteArray& setId, const QByteArray& body)
{
    const QByteArray rest = setId + typeField(type) + body;
    return header(type, setId, body.size(), Md5::of(rest)) + body;
}

bool parseHeader(const char* data, Header* header)
{
    if (QByteArray::fromRawData(data, 8) != kMagic)
        return false;
    header->length = qint64(readLe(data + 8, 8));
    // A length of 2^63 or more turns negative in the cast and is refused here too.
    if (header->length < kHeaderSize || header->length % 4 != 0)
        return false;
    header->md5 = QByteArray(data + 16, 16);
    header->setId = QByteArray(data + 32, 16);
    header->type = QByteArray(data + 48, 16);
    return true;
}

bool parseMain(const QByteArray& body, qint64* sliceSize, QList<QByteArray>* ids)
{
    if (body.size() < 12)
        return false;
    *sliceSize = qint64(readLe(body.constData(), 8));
    const quint64 count = readLe(body.constData() + 8, 4);
    // The count is checked by division against the ids that fit, so no product can overflow. Ids
    // beyond the count are allowed and left out.
    if (*sliceSize <= 0 || *sliceSize % 4 != 0 || count > quint64(body.size() - 12) / kIdSize)
        return false;
    ids->clear();
    for (quint64 k = 0; k < count; ++k)
        ids->append(body.mid(12 + int(k) * kIdSize, kIdSize));
    return true;
}

bool parseFileDescription(const QByteArray& body, FileDescription* file)
{
    if (body.size() < 56)
        return false;
    file->id = body.left(16);
    file->md5 = body.mid(16, 16);
    file->headMd5 = body.mid(32, 16);
    file->length = qint64(readLe(body.constData() + 48, 8));
    QByteArray name = body.mid(56);
    // The padding is cut at the first zero byte; a name that fills its field has none.
    const int end = name.indexOf('\0');
    if (end >= 0)
        name.truncate(end);
    file->name = name;
    return file->length >= 0;
}

bool parseSliceChecksums(const QByteArray& body, QByteArray* id, QList<SliceChecksum>* slices)
{
    // 16 bytes of id, then 20 for each slice: 56 bytes hold two. An id alone gives an empty list.
    if (body.size() < 16 || (body.size() - 16) % 20 != 0)
        return false;
    *id = body.left(16);
    slices->clear();
    for (int at = 16; at < body.size(); at += 20)
        slices->append({body.mid(at, 16), quint32(readLe(body.constData() + at + 16, 4))});
    return true;
}

void appendLe(QByteArray& out, quint64 value, int bytes)
{
    // 0x1234 in 4 bytes becomes 34 12 00 00; higher bits than fit are dropped.
    for (int k = 0; k < bytes; ++k)
        out.append(char((value >> (8 * k)) & 0xff));
}

quint64 readLe(const char* data, int bytes)
{
    quint64 value = 0;
    // Starts from the last, highest byte; the quint8 cast keeps a byte over 0x7f from spreading
    // its sign bits.
    for (int k = bytes - 1; k >= 0; --k)
        value = (value << 8) | quint8(data[k]);
    return value;
}

} // namespace pellam::par2
