#pragma once

#include "fileio/Error.h"
#include "recovery/Par2Format.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace pellam::par2 {

// The longest body of a packet other than a recovery slice that is read into
// memory: far more than the main, file description and slice checksum
// packets of any set take (20 bytes a slice). A longer one is skipped.
constexpr qint64 kMaxHeldBody = 16 * 1024 * 1024;

// How far a scan looks for the next packet, past the bytes of the largest
// slice it may meet, before it takes the rest of a file for no packets at all
// (a large file of something else under a volume's name).
constexpr qint64 kScanGap = 16 * 1024 * 1024;

// A packet found whole in a recovery file: its MD5 holds.
struct ScannedPacket
{
    Header header;
    PacketType type = PacketType::Unknown;
    QByteArray body;       // all of it, except for a recovery slice's (never held)
    quint32 exponent = 0;  // a recovery slice's exponent,
    qint64 dataOffset = 0; // where its data starts in the file,
    qint64 dataLength = 0; // and how long it is
};

// Reads the packets of the recovery file at `path` (a regular file only)
// from its start. Each packet whose MD5 holds goes to `found`, in file order;
// a recovery slice's data is hashed as it streams past, never held. Where no
// whole packet starts (damage, a packet cut short, a wrong checksum), the
// next magic is looked for 4 bytes further on, and so on, so that one damaged
// packet costs only itself; where no magic follows within `maxGap` bytes of
// where the search began, the rest of the file is not looked at. Packets of
// an unknown type, and packets too long to hold, are passed over. `stop`,
// asked before each block read, ends the scan as Interrupted. The error's
// kind is None when the file was scanned as far as it holds packets.
Error scanPackets(const QString& path, const std::function<void(const ScannedPacket&)>& found,
                  const std::function<bool()>& stop = {}, qint64 maxGap = kScanGap);

} // namespace pellam::par2
