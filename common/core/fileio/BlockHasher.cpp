#include "BlockHasher.h"

#include <cstring>

namespace pellam {

BlockHasher::BlockHasher() : m_free(kBuffers), m_worker([this] { work(); }) {}

BlockHasher::~BlockHasher()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

void BlockHasher::add(const char* data, qint64 size)
{
    if (size <= 0)
        return;
    std::vector<char> buffer;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_free.empty(); });
        buffer = std::move(m_free.back());
        m_free.pop_back();
        ++m_taken;
    }
    buffer.assign(data, data + size);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(buffer));
    }
    m_changed.notify_all();
}

void BlockHasher::work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, nothing left
        std::vector<char> block = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        m_segment.add(block.data(), qint64(block.size()));
        m_whole.add(block.data(), qint64(block.size()));
        lock.lock();
        m_free.push_back(std::move(block));
        --m_taken;
        m_changed.notify_all();
    }
}

void BlockHasher::waitUntilIdle(std::unique_lock<std::mutex>& lock)
{
    m_changed.wait(lock, [this] { return m_taken == 0; });
}

QByteArray BlockHasher::segmentHex()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    waitUntilIdle(lock);
    return m_segment.hex();
}

QByteArray BlockHasher::endSegment()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    waitUntilIdle(lock);
    const QByteArray hex = m_segment.hex();
    m_segment.reset();
    m_wholeAtSegmentStart = m_whole;
    return hex;
}

void BlockHasher::dropSegment()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    waitUntilIdle(lock);
    m_segment.reset();
    m_whole = m_wholeAtSegmentStart;
}

QByteArray BlockHasher::wholeHex()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    waitUntilIdle(lock);
    return m_whole.hex();
}

} // namespace pellam
