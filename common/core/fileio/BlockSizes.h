#pragma once

#include <QtGlobal>

namespace pellam {

// When written data is pushed to the device.
//   Block:   after every block written, so each block is on the device before
//            the next one is read (the programs' default).
//   Segment: once for each segment, started at its end (OutputFile::
//            endSegment() and OutputFile::finish()) and done on a worker
//            thread while the next segment is written; commit() waits for
//            it, so a file gets its name only once it is on the device.
enum class FlushPolicy { Block, Segment };

// The block size of a copy under `policy`: `flushedBlock` when every block is
// flushed (it decides how much reaches the device at a time), else 256 KiB,
// as the flushes no longer follow the blocks (fewer calls, a few per cent
// faster on a disk).
constexpr qint64 copyBlockSize(FlushPolicy policy, qint64 flushedBlock)
{
    return policy == FlushPolicy::Block ? flushedBlock : 256 * 1024;
}

// The block of a pass that only reads and checks (a digest, the slices'
// checksums, a rebuilt piece read back, intact slices copied in place): large
// enough that the calls cost nothing beside the work on the bytes, small
// enough to stay in the cache while several digests read it.
constexpr qint64 kCheckBlock = 1024 * 1024;

} // namespace pellam
