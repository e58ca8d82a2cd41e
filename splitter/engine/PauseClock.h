#pragma once

#include <QtGlobal>

#include <functional>

namespace kardel {

// The clock of the pause that follows each block of a diskette split on the
// "95" platform: milliseconds on a monotonic clock, so that a change of the
// time of day (midnight, a clock set back) cannot lengthen or end the pause,
// and a short nap between rounds of event processing, so that waiting does
// not spin the processor. Tests put a scripted clock in its place and prove
// the pause without waiting for it.
struct PauseClock
{
    std::function<qint64()> elapsedMs;
    std::function<void()> nap;

    // The system's monotonic clock.
    static PauseClock monotonic();
};

} // namespace kardel
