/*
 * Builds the pause's clock from Qt's elapsed timer.
 */
#include "splitter/engine/PauseClock.h"

#include <QElapsedTimer>
#include <QThread>

#include <memory>

namespace kardel {

PauseClock PauseClock::monotonic()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    PauseClock clock;
    // Captured by value, so copies of the clock share one timer and one start.
    clock.elapsedMs = [timer]() { return timer->elapsed(); };
    clock.nap = []() { QThread::msleep(2); };
    return clock;
}

} // namespace kardel
