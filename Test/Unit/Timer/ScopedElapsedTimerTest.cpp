/*
 * Checks ScopedElapsedTimer with real OS_Delay calls: the first getElaspedTime or stopTimer fixes
 * the end of the measurement, and the measured value is not less than the delay.
 */
#include "ScopedElapsedTimer.h"

#include "RTOS.h"

#include <gtest/gtest.h>

using Hmi::Analysis::Timer::ScopedElapsedTimer;

namespace {

// Reading ends the measurement, so a second read sees the same end.
TEST(ScopedElapsedTimerTest, EndsOnce)
{
    ScopedElapsedTimer timer;
    OS_Delay(5);
    const OS_UINT first = timer.getElaspedTime();
    OS_Delay(5);
    EXPECT_EQ(first, timer.getElaspedTime());

    ScopedElapsedTimer stopped;
    OS_Delay(5);
    stopped.stopTimer();
    const OS_UINT atStop = stopped.getElaspedTime();
    OS_Delay(5);
    // A second stopTimer does not move the end either.
    stopped.stopTimer();
    EXPECT_EQ(atStop, stopped.getElaspedTime());
}

TEST(ScopedElapsedTimerTest, MeasuresAtLeastTheDelay)
{
    ScopedElapsedTimer timer;
    OS_Delay(50);
    EXPECT_GE(timer.getElaspedTime(), 50000u);
}

} // namespace
