/*
 * Exercises the kernel's one-shot software timers: a timer fires only after OS_StartTimer or
 * OS_RetriggerTimer, fires once and then reports EXPIRED, a retrigger restarts the full period,
 * OS_SetTimerPeriod applies only from the next retrigger, and stop or delete waits for an expiry
 * routine already running. Probe ties one OS_TIMER_EX to counters that its static routine updates
 * through the data pointer, and it can retrigger itself to act as a periodic timer. Fire times are
 * measured against Clock::now() taken just before the call under test.
 */
#include "KernelTestTasks.h"
#include "RTOS.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

using namespace KernelTestTasks;
using Clock = std::chrono::steady_clock;

namespace {

// Counts the expiries of one timer and remembers when the last one happened.
struct Probe
{
    OS_TIMER_EX timer;
    std::atomic<int> fired{0};
    // Kept as a raw tick count because the timer thread stores it while the test thread reads it;
    // msFromTo turns it back into a time_point.
    std::atomic<Clock::rep> lastFire{0};
    std::atomic<bool> retriggerItself{false};

    // Passes this as the routine's data, so the Probe must stay at one address until the
    // destructor deletes the timer.
    explicit Probe(int timeoutMs) { OS_CreateTimerEx(&timer, &Probe::expired, timeoutMs, this); }
    ~Probe() { OS_DeleteTimer(&timer.Timer); }

    static void expired(void* data)
    {
        Probe* probe = static_cast<Probe*>(data);
        probe->lastFire = Clock::now().time_since_epoch().count();
        ++probe->fired;
        // Retriggering from inside the routine restarts the countdown, which turns the one-shot
        // timer into a repeating one.
        if (probe->retriggerItself) {
            OS_RetriggerTimer(&probe->timer.Timer);
        }
    }

    long long msFromTo(Clock::time_point from) const
    {
        const Clock::time_point fire{Clock::duration{lastFire.load()}};
        return std::chrono::duration_cast<std::chrono::milliseconds>(fire - from).count();
    }
    bool waitForFires(int n) const
    {
        return waitUntil([this, n] { return fired.load() >= n; });
    }
};

// At namespace scope so the captureless hook lambdas can count into it without a capture.
std::atomic<int> hookFired{0};

} // namespace

TEST(TimerTest, TimerThatIsNeverStartedNeverFires)
{
    OS_TIMER hookTimer;
    OS_CreateTimer(
        &hookTimer, [] { ++hookFired; }, 20);
    Probe probe(20);
    // 300 ms is fifteen times the 20 ms timeout, ample time for an unstarted timer to fire if it
    // could.
    OS_Delay(300);
    EXPECT_EQ(probe.fired.load(), 0);
    EXPECT_EQ(hookFired.load(), 0);
    OS_DeleteTimer(&hookTimer);
}

TEST(TimerTest, StartedTimerFiresOnceAndStaysExpired)
{
    OS_TIMER hookTimer;
    hookFired = 0;
    OS_CreateTimer(
        &hookTimer, [] { ++hookFired; }, 50);
    OS_StartTimer(&hookTimer);
    ASSERT_TRUE(waitUntil([] { return hookFired.load() == 1; }));
    OS_Delay(250);
    EXPECT_EQ(hookFired.load(), 1);
    EXPECT_EQ(hookTimer.Active, EXPIRED);
    OS_DeleteTimer(&hookTimer);
}

TEST(TimerTest, RetriggerOfARunningTimerCountsTheFullPeriodAgain)
{
    Probe probe(1000);
    OS_StartTimer(&probe.timer.Timer);
    OS_Delay(600);
    const Clock::time_point retriggered = Clock::now();
    OS_RetriggerTimer(&probe.timer.Timer);
    ASSERT_TRUE(probe.waitForFires(1));
    // The timer fires 1000 ms after the retrigger instead of 400 ms after it, the point where the
    // first countdown would have ended; 900 leaves 100 ms of slack.
    EXPECT_GE(probe.msFromTo(retriggered), 900);
    OS_Delay(300);
    // A second firing would mean the first countdown survived the retrigger.
    EXPECT_EQ(probe.fired.load(), 1);
}

TEST(TimerTest, StoppedTimerNeverFiresAndARetriggerCountsTheFullPeriod)
{
    Probe probe(200);
    OS_StartTimer(&probe.timer.Timer);
    OS_Delay(50);
    OS_StopTimer(&probe.timer.Timer);
    OS_Delay(400);
    EXPECT_EQ(probe.fired.load(), 0);

    const Clock::time_point retriggered = Clock::now();
    OS_RetriggerTimer(&probe.timer.Timer);
    ASSERT_TRUE(probe.waitForFires(1));
    // After a stop, the retrigger counts the whole 200 ms again rather than the 150 ms left at the
    // stop; 180 allows 20 ms of slack.
    EXPECT_GE(probe.msFromTo(retriggered), 180);
}

TEST(TimerTest, NewPeriodTakesEffectOnlyAtTheNextRetrigger)
{
    Probe probe(200);
    const Clock::time_point started = Clock::now();
    OS_StartTimer(&probe.timer.Timer);
    OS_SetTimerPeriod(&probe.timer.Timer, 5000);
    ASSERT_TRUE(probe.waitForFires(1));
    // Firing well under 3000 ms, far below 5000, shows the countdown in progress kept the 200 ms
    // it started with.
    EXPECT_LT(probe.msFromTo(started), 3000) << "the running countdown kept its 200 ms";
    EXPECT_EQ(OS_GetTimerPeriod(&probe.timer.Timer), 5000);
}

TEST(TimerTest, PeriodicTimerStaysStoppedOnceStopReturns)
{
    Probe probe(10);
    probe.retriggerItself = true;
    OS_StartTimer(&probe.timer.Timer);
    ASSERT_TRUE(probe.waitForFires(3));
    // Once OS_StopTimer returns, a retrigger from the routine must have no effect, so the count
    // stays frozen from here on.
    OS_StopTimer(&probe.timer.Timer);
    const int afterStop = probe.fired.load();
    OS_Delay(200);
    EXPECT_EQ(probe.fired.load(), afterStop);
    EXPECT_EQ(probe.timer.Timer.Active, STOPPED);
}

// Stop and delete both wait for an expiry routine that is under way.
enum class Ending
{
    Stop,
    Delete
};

class TimerEndingTest : public ::testing::TestWithParam<Ending>
{
};

TEST_P(TimerEndingTest, WaitsForTheRunningRoutine)
{
    struct Slow
    {
        OS_TIMER_EX timer;
        std::atomic<bool> started{false};
        std::atomic<bool> finished{false};
    } slow;
    OS_CreateTimerEx(
        &slow.timer,
        [](void* data) {
            Slow* s = static_cast<Slow*>(data);
            s->started = true;
            OS_Delay(200);
            s->finished = true;
        },
        10, &slow);
    OS_StartTimer(&slow.timer.Timer);
    ASSERT_TRUE(waitUntil([&] { return slow.started.load(); }));

    // Each flag is read right after the call returns, with no wait, so it is true only if the call
    // blocked through the routine's 200 ms delay.
    if (GetParam() == Ending::Stop) {
        OS_StopTimer(&slow.timer.Timer);
        EXPECT_TRUE(slow.finished.load());
        OS_DeleteTimer(&slow.timer.Timer);
    } else {
        OS_DeleteTimer(&slow.timer.Timer);
        EXPECT_TRUE(slow.finished.load());
    }
}

INSTANTIATE_TEST_SUITE_P(StopAndDelete, TimerEndingTest, ::testing::Values(Ending::Stop, Ending::Delete));

TEST(TimerTest, RoutineMayDeleteAndFreeItsOwnTimer)
{
    static std::atomic<bool> returned{false};
    // On the heap because the routine deletes it; the test does not touch timer after
    // OS_StartTimer.
    auto* timer = new OS_TIMER_EX;
    OS_CreateTimerEx(
        timer,
        [](void* data) {
            auto* self = static_cast<OS_TIMER_EX*>(data);
            OS_DeleteTimer(&self->Timer);
            delete self; // the timer's thread must not touch the block afterwards
            returned = true;
        },
        10, timer);
    OS_StartTimer(&timer->Timer);
    EXPECT_TRUE(waitUntil([] { return returned.load(); }));
}

TEST(TimerTest, LongPeriodsAreReportedWhenTheyExpire)
{
    struct Case
    {
        int period;
        bool reported;
    };
    // 10001 is reported and 10000 is not, so only periods strictly above 10000 ms print the line.
    for (const Case& c : {Case{10001, true}, Case{10000, false}}) {
        Probe probe(20); // counts down its creation timeout; only the period is long
        OS_SetTimerPeriod(&probe.timer.Timer, c.period);
        ::testing::internal::CaptureStdout();
        OS_StartTimer(&probe.timer.Timer);
        const bool fired = probe.waitForFires(1);
        // Capture ends only after the first firing, so a report printed at expiry is already in
        // out.
        const std::string out = ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(fired);
        const std::string line = "LONG RUNNING TIMER EXPIRED (" + std::to_string(c.period) + "ms) ";
        EXPECT_EQ(out.find(line) != std::string::npos, c.reported) << out;
    }
}
