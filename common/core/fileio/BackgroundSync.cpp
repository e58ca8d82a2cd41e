#include "fileio/BackgroundSync.h"

#include "fileio/FileIo.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace pellam {

namespace {
// Requests waiting at most; a caller faster than the device waits for room,
// which bounds the open files and the data not yet on the device.
constexpr size_t kMaxWaiting = 16;
} // namespace

BackgroundSync& BackgroundSync::shared()
{
    static BackgroundSync instance;
    return instance;
}

BackgroundSync::BackgroundSync() : m_worker([this] { run(); }) {}

BackgroundSync::~BackgroundSync()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

quint64 BackgroundSync::push(int fd)
{
    quint64 ticket;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&] { return m_queue.size() < kMaxWaiting; });
        ticket = ++m_issued;
        m_queue.push_back({ticket, fd});
    }
    m_wake.notify_one();
    return ticket;
}

bool BackgroundSync::started(quint64 ticket) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ticket <= m_startedUpTo;
}

bool BackgroundSync::wait(quint64 ticket, Error* error, const std::function<bool()>& stop)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A stop is looked for a few times a second: a slow medium can take
    // minutes to take a large piece.
    while (!m_done.wait_for(lock, std::chrono::milliseconds(100),
                            [&] { return m_doneUpTo >= ticket; })) {
        if (stop && stop()) {
            if (error)
                *error = Error::fromErrno(EINTR);
            return false;
        }
    }
    const auto failure = m_failures.find(ticket);
    if (failure == m_failures.end())
        return true;
    if (error)
        *error = Error::fromErrno(failure->second);
    m_failures.erase(failure);
    return false;
}

void BackgroundSync::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, and nothing is left to do
        // Everything waiting goes out together: the writes of all of them
        // start first, so one commit of the file system's journal can carry
        // the lot and the later syncs find little left to do.
        std::vector<Request> batch(m_queue.begin(), m_queue.end());
        m_queue.clear();
        m_startedUpTo = batch.back().ticket;
        m_done.notify_all();
        lock.unlock();

        if (batch.size() > 1) {
            for (const Request& request : batch)
                ::sync_file_range(request.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        }
        std::vector<std::pair<quint64, int>> failures;
        for (const Request& request : batch) {
            // Syncing is not offered by every file system; that is no failure.
            int failure = 0;
            if (::fsync(request.fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
                failure = errno;
            if (::close(request.fd) != 0 && errno != EINTR && failure == 0)
                failure = errno;
            if (failure != 0)
                failures.emplace_back(request.ticket, failure);
        }

        lock.lock();
        for (const auto& failure : failures)
            m_failures[failure.first] = failure.second;
        m_doneUpTo = batch.back().ticket;
        m_done.notify_all();
    }
}

} // namespace pellam
