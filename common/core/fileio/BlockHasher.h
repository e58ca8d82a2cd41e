#pragma once

#include "fileio/ByteConsumer.h"
#include "fileio/Sha256.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace pellam {

// Digests the blocks of a split, join or check as they pass: the SHA-256 of
// each segment and, unless told not to, of the whole file. Each digest has a
// thread of its own, and both read the blocks where the copy put them, so
// the copy neither waits for the hashing nor copies a byte for it: it hands
// a block over (consume()) and reads the next one into another buffer,
// waiting only when the hashing is a whole ring of buffers behind (see
// ByteConsumer). The calls that give a digest wait until it is complete.
class BlockHasher : public ByteConsumer
{
public:
    enum class Whole {
        Hash, // the whole file's digest too
        Skip, // segments only: a join whose segments each match their digest
              // has the whole file the split had, without hashing it again
    };

    explicit BlockHasher(Whole whole = Whole::Hash);
    ~BlockHasher() override;
    BlockHasher(const BlockHasher&) = delete;
    BlockHasher& operator=(const BlockHasher&) = delete;

    // Hands over a block of the current segment, which stays untouched until
    // waitUntilPending() lets it go.
    void consume(const char* data, qint64 size) override;
    bool readsLater() const override { return true; }
    void waitUntilPending(int blocks) override;

    // Hashes a block of the current segment before it returns.
    void add(const char* data, qint64 size);
    // The digest of the current segment so far, as 64 lower-case hex digits.
    QByteArray segmentHex();
    // Ends the current segment and returns its digest. The next block starts
    // the next segment.
    QByteArray endSegment();
    // Ends the current segment without waiting for its digest, which is kept
    // for endedSegments(): a copy that needs the digests only at its end (a
    // split) never waits for the hashing between segments.
    void markSegmentEnd();
    // The digests of the segments ended by markSegmentEnd() since the last
    // call, in order, once they are complete.
    QList<QByteArray> endedSegments();
    // Forgets the blocks given since the last endSegment(), in the whole
    // file's digest too: for a segment that is read again from another copy.
    void dropSegment();
    // The digest of the whole file so far (the segments ended or open);
    // empty under Whole::Skip.
    QByteArray wholeHex();
    bool hashesWhole() const { return m_hashWhole; }

    // The most blocks handed over and not yet hashed.
    static constexpr int kMostPending = 16;

private:
    struct Block
    {
        const char* data = nullptr;
        qint64 size = 0;
    };
    // One digest and the thread that keeps it.
    struct Lane
    {
        Sha256 sha;
        qint64 done = 0; // blocks hashed
        std::thread thread;
    };

    void work(Lane& lane);
    void closeSegmentsAt(qint64 done);
    qint64 leastDone() const;
    void waitUntilIdle(std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    std::condition_variable m_handed;   // a block handed over, or stopping
    std::condition_variable m_finished; // a lane hashed a block
    std::array<Block, kMostPending> m_ring;
    qint64 m_handedCount = 0; // blocks handed over
    bool m_stop = false;
    bool m_callerWaits = false;
    int m_lanesWaiting = 0;
    // markSegmentEnd(): the blocks handed over when each segment ended, and
    // the digests of those the segment lane has passed.
    std::deque<qint64> m_segmentEnds;
    QList<QByteArray> m_endedSegments;

    Lane m_segment;
    Lane m_whole;
    bool m_hashWhole;
    Sha256 m_wholeAtSegmentStart;
};

} // namespace pellam
