#ifndef SCOPED_ELAPSED_TIMER_H
#define SCOPED_ELAPSED_TIMER_H

#include "RTOS.h"

namespace Hmi {
namespace Analysis {
namespace Timer {

// Measures the time from its construction to the first stop, a read or its end.
class ScopedElapsedTimer
{
public:
    ScopedElapsedTimer();
    ~ScopedElapsedTimer();
    ScopedElapsedTimer(const ScopedElapsedTimer&) = delete;
    ScopedElapsedTimer& operator=(const ScopedElapsedTimer&) = delete;

    // Ends the measurement; later calls keep the first end.
    void stopTimer();
    // Ends the measurement if it still runs; the elapsed time in microseconds.
    OS_UINT getElaspedTime();

private:
    OS_TIMING pCycle;
    bool destroyed;
};

} // namespace Timer
} // namespace Analysis
} // namespace Hmi

#endif
