/*
 * Checks ApplicationTimer's id allocation, its interval rules and how expiries are delivered.
 * TimerReceiver keeps its own EventLog, keyed by the timer id turned into a pointer, so counts are
 * per timer. Tests wait on that log with a deadline, then pause with OS_Delay and drain AppTask,
 * so that any late expiry has shown up before the count is read.
 */
#include "APP_ApplicationTimer.h"

#include "AppLoopRunner.h"
#include "ApplicationTestSupport.h"
#include "RTOS.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace AppTest;
using Hmi::Core::Application::ApplicationTimer;

// Counts the timer events it gets for one timer id.
class TimerReceiver : public ApplicationNotifier
{
public:
    void event(Event& event) override
    {
        if (event.getType() == Event::TimerEvent) {
            // Uses the timer id as the log key, so several timers sharing one receiver stay apart.
            log.add(event.getType(), reinterpret_cast<const void*>(uintptr_t{event.timerEventData.timerId}));
        }
    }

    size_t countFor(const ApplicationTimer& timer) const
    {
        return log.countFor(reinterpret_cast<const void*>(uintptr_t{timer.getTimerId()}));
    }

    bool waitFor(const ApplicationTimer& timer, size_t count)
    {
        return log.waitForCount(reinterpret_cast<const void*>(uintptr_t{timer.getTimerId()}), count,
                                std::chrono::seconds(10));
    }

    EventLog log;
};

TEST(ApplicationTimer, IdsAreTheSmallestFreeOnes)
{
    // Ids start at 1. Trace: 1, 2 and 3 are taken; freeing 2 and creating a timer gives 2 again;
    // freeing 1 makes 1 the next id, and with 1 to 3 in use the next one is 4.
    auto t1 = std::make_unique<ApplicationTimer>();
    auto t2 = std::make_unique<ApplicationTimer>();
    auto t3 = std::make_unique<ApplicationTimer>();
    EXPECT_EQ(t1->getTimerId(), 1);
    EXPECT_EQ(t2->getTimerId(), 2);
    EXPECT_EQ(t3->getTimerId(), 3);

    t2.reset();
    t2 = std::make_unique<ApplicationTimer>();
    EXPECT_EQ(t2->getTimerId(), 2) << "a released id is taken again";

    t1.reset();
    auto t4 = std::make_unique<ApplicationTimer>();
    EXPECT_EQ(t4->getTimerId(), 1) << "with 2 and 3 in use";
    auto t5 = std::make_unique<ApplicationTimer>();
    EXPECT_EQ(t5->getTimerId(), 4);
}

TEST(ApplicationTimer, Interval)
{
    ApplicationTimer byDefault;
    EXPECT_EQ(byDefault.getTimerInterval(), 1u);
    byDefault.setTimerInterval(250);
    EXPECT_EQ(byDefault.getTimerInterval(), 250u);
    // An interval of 0 is stored as 1, which is also the default.
    byDefault.setTimerInterval(0);
    EXPECT_EQ(byDefault.getTimerInterval(), 1u);
    ApplicationTimer given(nullptr, 1000);
    EXPECT_EQ(given.getTimerInterval(), 1000u);
}

TEST(ApplicationTimer, ExpiriesArriveAsTimerEventsOnAppTask)
{
    TimerReceiver receiver;
    ApplicationTimer timer(&receiver, 2);
    timer.startTimer();
    // Three events from one start show that the timer restarts after each expiry.
    ASSERT_TRUE(receiver.waitFor(timer, 3)) << "a periodic timer keeps expiring";
    timer.stopTimer();
    for (const auto& seen : receiver.log.snapshot()) {
        EXPECT_TRUE(seen.onEventTask);
    }
}

TEST(ApplicationTimer, SingleShotStartedTwiceGivesTwoEvents)
{
    TimerReceiver receiver;
    ApplicationTimer timer(&receiver, 2);
    timer.setSingleShot(true);
    timer.startTimer();
    ASSERT_TRUE(receiver.waitFor(timer, 1));
    // Gives a wrongly restarted single shot time to expire, and its event time to be handled,
    // before counting.
    OS_Delay(30);
    ASSERT_TRUE(AppLoopRunner::drain());
    EXPECT_EQ(receiver.countFor(timer), 1u) << "no restart after a single shot";
    timer.startTimer();
    ASSERT_TRUE(receiver.waitFor(timer, 2));
    OS_Delay(30);
    ASSERT_TRUE(AppLoopRunner::drain());
    EXPECT_EQ(receiver.countFor(timer), 2u);
}

TEST(ApplicationTimer, WithoutReceiverExpiresSilentlyAndStaysExpired)
{
    TimerReceiver receiver;
    ApplicationTimer timer(nullptr, 2);
    timer.startTimer();
    OS_Delay(30);
    // A receiver set after the timer has expired gets nothing, so the timer has not started again.
    timer.setCallbackInterface(&receiver);
    OS_Delay(30);
    ASSERT_TRUE(AppLoopRunner::drain());
    EXPECT_EQ(receiver.countFor(timer), 0u);
}

// A stop that meets the restart of a 1 ms periodic timer must leave it stopped.
TEST(ApplicationTimer, StopDuringAFastPeriodicTimerLeavesItStopped)
{
    TimerReceiver receiver;
    ApplicationTimer timer(&receiver, 1);
    // Each round starts the timer, waits for one expiry, stops it, and then checks that no new
    // event arrives within 5 ms. A hundred rounds give the stop many chances to meet the 1 ms
    // restart.
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        const size_t before = receiver.countFor(timer);
        timer.startTimer();
        ASSERT_TRUE(receiver.waitFor(timer, before + 1));
        timer.stopTimer();
        ASSERT_TRUE(AppLoopRunner::drain());
        const size_t afterStop = receiver.countFor(timer);
        OS_Delay(5);
        ASSERT_TRUE(AppLoopRunner::drain());
        ASSERT_EQ(receiver.countFor(timer), afterStop);
    }
}

} // namespace
