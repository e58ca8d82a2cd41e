/*
 * Walks a recovery file packet by packet and hands on those whose MD5 matches. run() keeps one
 * offset: a whole packet moves it on by the packet's length, anything else sends it to
 * nextMagic(). packetAt() judges a single offset, holding short bodies of known types in memory
 * and passing the others through hashRange() and the copier. The helpers return false only when
 * the scan must end, with the reason left in m_error; damage is reported through their output
 * arguments instead.
 */
#include "recovery/PacketScan.h"

#include "fileio/Copier.h"
#include "fileio/FileIo.h"
#include "fileio/Stop.h"
#include "recovery/Md5.h"

#include <QFile>

#include <cstring>
#include <memory>

namespace pellam::par2 {

namespace {

constexpr qint64 kStreamBlock = 1024 * 1024;
const char kMagic[8] = {'P', 'A', 'R', '2', '\0', 'P', 'K', 'T'};

CopyHooks stopOnly(const std::function<bool()>& stop)
{
    CopyHooks hooks;
    hooks.stopRequested = stop;
    return hooks;
}

class Scan
{
public:
    Scan(QFile& file, const std::function<bool()>& stop, qint64 maxGap)
        : m_file(file), m_size(file.size()), m_stop(stop), m_maxGap(maxGap),
          m_buffer(new char[kStreamBlock + 8]), m_copier(kStreamBlock, stopOnly(stop))
    {
        m_copier.addConsumer(&m_hashing);
    }

    Error run(const std::function<void(const ScannedPacket&)>& found)
    {
        qint64 at = 0;
        while (at + kHeaderSize <= m_size) {
            if (stopAsked(m_stop))
                return stoppedError();
            ScannedPacket packet;
            bool whole = false;
            if (!packetAt(at, &packet, &whole))
                return m_error;
            if (whole) {
                if (packet.type != PacketType::Unknown)
                    found(packet);
                // Lengths are multiples of 4, as parseHeader() requires, and the search steps by
                // 4, so the offset stays aligned.
                at += packet.header.length;
                continue;
            }
            // The length in a damaged packet may itself be wrong, so it is not used to skip ahead:
            // the search restarts 4 bytes on, inside the packet.
            if (!nextMagic(at + 4, &at))
                return m_error;
            if (at < 0)
                break;
        }
        return Error();
    }

private:
    // Whether a whole packet starts at `at`; false only when the file cannot
    // be read.
    bool packetAt(qint64 at, ScannedPacket* packet, bool* whole)
    {
        char head[kHeaderSize];
        const qint64 got = readAt(m_file, at, head, kHeaderSize, &m_error);
        if (got < 0)
            return false;
        // The length is compared with what is left of the file, not added to the offset, where a
        // huge one would overflow. A packet cut short is no error: `whole` stays false.
        if (got < kHeaderSize || !parseHeader(head, &packet->header) ||
            packet->header.length > m_size - at)
            return true;
        const qint64 bodyLength = packet->header.length - kHeaderSize;
        packet->type = typeOf(packet->header.type);
        Md5 md5;
        // The checksum covers the set id, the type and the body: the 32 bytes before them hold the
        // magic, the length and the checksum itself.
        md5.add(head + 32, kHeaderSize - 32);
        const bool slice = packet->type == PacketType::RecoverySlice;
        if (slice || packet->type == PacketType::Unknown || bodyLength > kMaxHeldBody) {
            // Streamed: a slice's exponent is all that is kept of it.
            char exponent[4] = {};
            // A body under 4 bytes has no room for an exponent and counts as damage; only a read
            // error ends the scan.
            if (slice &&
                (bodyLength < 4 || readAt(m_file, at + kHeaderSize, exponent, 4, &m_error) != 4))
                return !m_error.failed();
            bool complete = false;
            // The exponent is part of the checksum, so the range starts at it again, though it was
            // read above.
            if (!hashRange(at + kHeaderSize, bodyLength, md5, &complete))
                return false;
            if (!complete || md5.digest() != packet->header.md5)
                return true;
            if (slice) {
                packet->exponent = quint32(readLe(exponent, 4));
                packet->dataOffset = at + kHeaderSize + 4;
                packet->dataLength = bodyLength - 4;
            } else if (packet->type != PacketType::Unknown) {
                packet->type = PacketType::Unknown; // too long to hold: passed over
            }
            *whole = true;
            return true;
        }
        packet->body.resize(bodyLength);
        const qint64 read =
            readAt(m_file, at + kHeaderSize, packet->body.data(), bodyLength, &m_error);
        if (read < 0)
            return false;
        md5.add(packet->body);
        *whole = read == bodyLength && md5.digest() == packet->header.md5;
        return true;
    }

    // Adds `length` bytes from `offset` to `md5`; `complete` false when the
    // file ended first. False only when it cannot be read.
    bool hashRange(qint64 offset, qint64 length, Md5& md5, bool* complete)
    {
        // The target is the caller's local digest, so it has to be set before each copy.
        m_hashing.target = &md5;
        const CopyOutcome read =
            m_copier.copy(CopySource::range(m_file, offset, length), CopySink::consumersOnly());
        switch (read.kind) {
        case CopyOutcome::Kind::Done:
            *complete = true;
            return true;
        case CopyOutcome::Kind::SourceShort:
            return true;
        default:
            m_error = read.error;
            return false;
        }
    }

    // The first offset from `from` on, in steps of 4, where the magic
    // stands: `*at` -1 when there is none within the gap. False when the
    // file cannot be read or the scan is stopped.
    bool nextMagic(qint64 from, qint64* at)
    {
        const qint64 end = m_size - from > m_maxGap ? from + m_maxGap : m_size;
        for (qint64 window = from; window + 8 <= end; window += kStreamBlock) {
            if (stopAsked(m_stop, &m_error))
                return false;
            const qint64 got = readAt(m_file, window, m_buffer.get(),
                                      qMin(kStreamBlock + 8, m_size - window), &m_error);
            if (got < 0)
                return false;
            // Each read takes up to 8 bytes beyond the window, so a magic across its edge is seen:
            // one at k = 1048572 ends 4 bytes into the next window. Offset 1048576 is left to that
            // window.
            for (qint64 k = 0; k + 8 <= got && k < kStreamBlock; k += 4) {
                if (std::memcmp(m_buffer.get() + k, kMagic, 8) == 0) {
                    *at = window + k;
                    return true;
                }
            }
        }
        *at = -1;
        return true;
    }

    QFile& m_file;
    qint64 m_size;
    // Held by reference: the function must outlive the scan, as it does in scanPackets().
    const std::function<bool()>& m_stop;
    qint64 m_maxGap;
    std::unique_ptr<char[]> m_buffer;
    // Streamed packets are hashed through the copier, into the digest each
    // is checked by.
    struct HashInto : ByteConsumer
    {
        Md5* target = nullptr;
        void consume(const char* data, qint64 size) override { target->add(data, size); }
    } m_hashing;
    Copier m_copier;
    Error m_error;
};

} // namespace

Error scanPackets(const QString& path, const std::function<void(const ScannedPacket&)>& found,
                  const std::function<bool()>& stop, qint64 maxGap)
{
    QFile file;
    Error error;
    if (!openForReading(file, path, &error))
        return error;
    return Scan(file, stop, maxGap).run(found);
}

} // namespace pellam::par2
