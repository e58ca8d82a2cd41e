#pragma once

#include "fileio/Error.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace pellam {

// Pushes files to the device on a worker thread, so that copying goes on
// while a finished piece is written out. Each request is a ticket, done in
// the order given; wait() returns once a ticket is done, with its outcome.
class BackgroundSync
{
public:
    // The one worker of the process.
    static BackgroundSync& shared();

    BackgroundSync();
    // Finishes every request still waiting, then stops the worker.
    ~BackgroundSync();
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    // Takes `fd` (the caller no longer uses it): the worker syncs it, then
    // closes it. Returns the request's ticket.
    quint64 push(int fd);
    // True once the worker has begun the ticket: data written after that
    // moment is not covered by it.
    bool started(quint64 ticket) const;
    // Waits until the ticket is done. False, with the reason, when its sync
    // or close failed, or when `stop` says to stop waiting (the sync goes on).
    bool wait(quint64 ticket, Error* error, const std::function<bool()>& stop = {});

private:
    struct Request
    {
        quint64 ticket;
        int fd;
    };

    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Request> m_queue;
    std::map<quint64, int> m_failures; // ticket -> errno
    quint64 m_issued = 0;
    quint64 m_startedUpTo = 0;
    quint64 m_doneUpTo = 0;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace pellam
