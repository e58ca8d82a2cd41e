/*
 * Computes SHA-256 digests on one or two worker threads that read blocks from a shared ring. The
 * caller stores a block's pointer and size and raises m_handedCount; a lane works from its own
 * done count up to that number, releasing m_mutex while it hashes. The caller touches a lane's sha
 * only under the lock and with that lane caught up, so it never meets the unlocked hashing.
 * m_callerWaits is a single flag, so calls must come from one thread at a time.
 */
#include "fileio/BlockHasher.h"

#include <algorithm>

namespace pellam {

BlockHasher::BlockHasher(Whole whole) : m_hashWhole(whole == Whole::Hash)
{
    // Started in the body, not the initialiser list, so that every member the lanes use is already
    // built.
    m_segment.thread = std::thread([this] { work(m_segment); });
    if (m_hashWhole)
        m_whole.thread = std::thread([this] { work(m_whole); });
}

BlockHasher::~BlockHasher()
{
    {
        // Set under the lock, so that a lane cannot miss it between testing its condition and
        // going to sleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_handed.notify_all();
    m_segment.thread.join();
    if (m_whole.thread.joinable())
        m_whole.thread.join();
}

qint64 BlockHasher::leastDone() const
{
    // Under Whole::Skip m_whole.done stays 0; counting it would block consume() for good at the
    // 17th block.
    return m_hashWhole ? std::min(m_segment.done, m_whole.done) : m_segment.done;
}

void BlockHasher::consume(const char* data, qint64 size)
{
    if (size <= 0)
        return;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_handedCount - leastDone() >= kMostPending) {
            m_callerWaits = true;
            m_finished.wait(lock, [this] { return m_handedCount - leastDone() < kMostPending; });
            m_callerWaits = false;
        }
        // Block 16 reuses slot 0, which is free because the wait above lasts until the slowest
        // lane is past block 0.
        m_ring[size_t(m_handedCount % kMostPending)] = {data, size};
        ++m_handedCount;
        // A lane that is busy takes the block when it is done with the ones
        // before; only an idle lane needs waking.
        if (m_lanesWaiting == 0)
            return;
    }
    m_handed.notify_all();
}

void BlockHasher::waitUntilPending(int blocks)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_handedCount - leastDone() <= blocks)
        return;
    m_callerWaits = true;
    m_finished.wait(lock, [&] { return m_handedCount - leastDone() <= blocks; });
    m_callerWaits = false;
}

void BlockHasher::work(Lane& lane)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (!m_stop && lane.done == m_handedCount) {
            ++m_lanesWaiting;
            m_handed.wait(lock, [&] { return m_stop || lane.done < m_handedCount; });
            --m_lanesWaiting;
        }
        if (lane.done == m_handedCount)
            return; // stopping, nothing left
        // Every block handed over so far is hashed without the lock: the
        // copy does not reuse a buffer until both lanes are past it.
        const qint64 until = m_handedCount;
        while (lane.done < until) {
            const Block block = m_ring[size_t(lane.done % kMostPending)];
            lock.unlock();
            lane.sha.add(block.data, block.size);
            lock.lock();
            // Counted only after the hashing, as this is what frees the caller's buffer and the
            // ring slot.
            ++lane.done;
            if (&lane == &m_segment)
                closeSegmentsAt(lane.done);
            if (m_callerWaits)
                m_finished.notify_all();
        }
    }
}

// Under the lock, with the segment lane at `done` blocks and not hashing:
// the segments that end there are complete.
void BlockHasher::closeSegmentsAt(qint64 done)
{
    // A loop, since marks may share a count: ends at 3 and 3 give the segment's digest, then that
    // of an empty segment.
    while (!m_segmentEnds.empty() && m_segmentEnds.front() == done) {
        m_segmentEnds.pop_front();
        m_endedSegments.append(m_segment.sha.hex());
        m_segment.sha.reset();
    }
}

void BlockHasher::markSegmentEnd()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // If the lane has already hashed all of 3 blocks, the end at 3 must be closed here: the lane's
    // next check comes at 4 and would never match it.
    m_segmentEnds.push_back(m_handedCount);
    // A lane that has hashed everything is waiting, not hashing.
    if (m_segment.done == m_handedCount)
        closeSegmentsAt(m_segment.done);
}

QList<QByteArray> BlockHasher::endedSegments()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    waitUntilIdle(lock);
    QList<QByteArray> ended;
    ended.swap(m_endedSegments);
    return ended;
}

void BlockHasher::waitUntilIdle(std::unique_lock<std::mutex>& lock)
{
    if (leastDone() == m_handedCount)
        return;
    m_callerWaits = true;
    m_finished.wait(lock, [this] { return leastDone() == m_handedCount; });
    m_callerWaits = false;
}

void BlockHasher::add(const char* data, qint64 size)
{
    consume(data, size);
    waitUntilPending(0);
}

QByteArray BlockHasher::segmentHex()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    waitUntilIdle(lock);
    return m_segment.sha.hex();
}

QByteArray BlockHasher::endSegment()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    waitUntilIdle(lock);
    const QByteArray hex = m_segment.sha.hex();
    m_segment.sha.reset();
    // The state dropSegment() goes back to; markSegmentEnd() does not move it.
    if (m_hashWhole)
        m_wholeAtSegmentStart = m_whole.sha;
    return hex;
}

void BlockHasher::dropSegment()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    waitUntilIdle(lock);
    m_segment.sha.reset();
    if (m_hashWhole)
        m_whole.sha = m_wholeAtSegmentStart;
}

QByteArray BlockHasher::wholeHex()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    waitUntilIdle(lock);
    return m_hashWhole ? m_whole.sha.hex() : QByteArray();
}

} // namespace pellam
