#pragma once

#include "ByteConsumer.h"
#include "Sha256.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace pellam {

// Digests the blocks of a split or join as they pass: the SHA-256 of each
// segment and of the whole file. The copy hands each block over with add(),
// which only copies it into a free buffer of a small bounded queue; a second
// thread does the hashing, so it stays off the copy's path. add() waits only
// when all buffers are taken. The other calls wait until the queue is empty.
class BlockHasher : public ByteConsumer
{
public:
    BlockHasher();
    ~BlockHasher() override;
    BlockHasher(const BlockHasher&) = delete;
    BlockHasher& operator=(const BlockHasher&) = delete;

    // A block of a copy: add().
    void consume(const char* data, qint64 size) override { add(data, size); }

    // Hands over a block of the current segment.
    void add(const char* data, qint64 size);
    // The digest of the current segment so far, as 64 lower-case hex digits.
    QByteArray segmentHex();
    // Ends the current segment and returns its digest. The next block starts
    // the next segment.
    QByteArray endSegment();
    // Forgets the blocks given since the last endSegment(), in the whole
    // file's digest too: for a segment that is read again from another copy.
    void dropSegment();
    // The digest of the whole file so far (the segments ended or open).
    QByteArray wholeHex();

    static constexpr int kBuffers = 8;

private:
    void work();
    void waitUntilIdle(std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<char>> m_queue; // blocks waiting to be hashed
    std::vector<std::vector<char>> m_free; // buffers ready for add()
    int m_taken = 0;                       // buffers filled or being hashed
    bool m_stop = false;

    // Touched by the worker only while m_taken > 0, by the caller only when
    // the worker is idle.
    Sha256 m_segment;
    Sha256 m_whole;
    Sha256 m_wholeAtSegmentStart;

    std::thread m_worker;
};

} // namespace pellam
