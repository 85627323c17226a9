/*
 * Wraps the kernel's cycle timing: the measurement starts on construction and ends once, through
 * the destroyed flag, whether from stopTimer, getElaspedTime or the destructor, so later reads
 * return the same time.
 */
#include "ScopedElapsedTimer.h"

namespace Hmi {
namespace Analysis {
namespace Timer {

ScopedElapsedTimer::ScopedElapsedTimer() : pCycle(), destroyed(false)
{
    OS_Timing_Start(&pCycle);
}

ScopedElapsedTimer::~ScopedElapsedTimer()
{
    stopTimer();
}

void ScopedElapsedTimer::stopTimer()
{
    if (!destroyed) {
        OS_Timing_End(&pCycle);
        destroyed = true;
    }
}

OS_UINT ScopedElapsedTimer::getElaspedTime()
{
    stopTimer();
    return OS_Timing_Getus(&pCycle);
}

} // namespace Timer
} // namespace Analysis
} // namespace Hmi
