/*
 * Checks that OS_Timing_Getus subtracts the two timespecs and rounds the nanosecond difference
 * half up to microseconds, and that a measured 20 ms delay reads at least 20000 us.
 */
#include "RTOS.h"

#include <gtest/gtest.h>

namespace {

struct TimingCase
{
    timespec start;
    timespec end;
    OS_UINT microseconds;
};

class TimingTest : public ::testing::TestWithParam<TimingCase>
{
};

} // namespace

TEST_P(TimingTest, MicrosecondsAreRoundedFromTheNanosecondDifference)
{
    OS_TIMING timing;
    timing.Start = GetParam().start;
    timing.End = GetParam().end;
    EXPECT_EQ(OS_Timing_Getus(&timing), GetParam().microseconds);
}

// 1.999999600 s to 2.000000100 s is 500 ns, giving 1; 499 ns gives 0; 2 s plus 250000 ns gives
// 2000250.
INSTANTIATE_TEST_SUITE_P(Cases, TimingTest,
                         ::testing::Values(TimingCase{{1, 999999600}, {2, 100}, 1}, TimingCase{{0, 0}, {0, 499}, 0},
                                           TimingCase{{0, 0}, {0, 500}, 1}, TimingCase{{5, 0}, {7, 250000}, 2000250},
                                           TimingCase{{3, 0}, {3, 0}, 0}));

TEST(TimingMeasureTest, MeasuresADelay)
{
    OS_TIMING timing;
    OS_Timing_Start(&timing);
    OS_Delay(20);
    OS_Timing_End(&timing);
    EXPECT_GE(OS_Timing_Getus(&timing), 20000u);
}
