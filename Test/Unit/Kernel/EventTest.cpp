/*
 * Tests task events and event objects. Task events are waited on by mask on the shared worker
 * task. Event objects are waited on by plain threads through Background, so each wait is bounded.
 * Each event object is held by a shared_ptr that every waiter's call captures, so a waiter stuck
 * on its detached thread keeps the event alive.
 */
#include "KernelTestTasks.h"
#include "RTOS.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

using namespace KernelTestTasks;
using Clock = std::chrono::steady_clock;

namespace {

// Reads the pending bits under the task's own lock, so the read cannot race with the worker task
// taking bits or a signal setting them.
OS_TASK_EVENT eventsOf(OS_TASK* task)
{
    pthread_mutex_lock(&task->lock);
    const OS_TASK_EVENT events = task->Events;
    pthread_mutex_unlock(&task->lock);
    return events;
}

} // namespace

TEST(TaskEventTest, WaitReturnsTheSignalledBitsOfItsMask)
{
    OS_TASK* task = workerTask();
    std::atomic<OS_TASK_EVENT> result{0};
    std::atomic<Clock::rep> returnedAt{0};
    startOnTask([&] {
        // Mask 3 covers bits 0 and 1; the wait returns only the set bits inside the mask.
        result = OS_WaitEvent(3);
        returnedAt = Clock::now().time_since_epoch().count();
    });

    OS_SignalEvent(4, task); // outside the mask: the task keeps waiting
    OS_Delay(100);
    // A result still at 0 after 100 ms shows the wait did not return for bit 2.
    EXPECT_EQ(result.load(), 0u);

    const Clock::time_point signalled = Clock::now();
    // Value 2 is bit 1, inside mask 3, so this signal ends the wait.
    OS_SignalEvent(2, task);
    ASSERT_TRUE(waitForTask());
    EXPECT_EQ(result.load(), 2u);
    EXPECT_EQ(eventsOf(task), 4u) << "bit 1 taken, bit 0 untouched, bit 2 still pending";
    const Clock::time_point returned{Clock::duration{returnedAt.load()}};
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(returned - signalled).count(), 100);

    // Bits set before the wait are taken at once.
    OS_TASK_EVENT pending = 0;
    // Mask 0xFF covers bit 2, still pending from the first signal (4), so the wait returns 4 at
    // once and takes it, which leaves 0 pending.
    ASSERT_TRUE(runOnTask([&] { pending = OS_WaitEvent(0xFF); }));
    EXPECT_EQ(pending, 4u);
    EXPECT_EQ(eventsOf(task), 0u);
}

TEST(EventObjectTest, SetFromAnotherThreadWakesEveryWaiter)
{
    // Owned by the waiters' calls, so a waiter that never wakes leaves nothing dangling.
    auto event = std::make_shared<OS_EVENT>();
    // Manual reset keeps the event set until OS_EVENT_Reset, so one Set can release all three
    // waiters.
    OS_EVENT_CreateEx(event.get(), OS_EVENT_RESET_MODE_MANUAL);

    std::vector<std::unique_ptr<Background>> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.push_back(std::make_unique<Background>([event] { OS_EVENT_Wait(event.get()); }));
    }
    for (auto& waiter : waiters) {
        // Each waiter gets 30 ms; finishing here would mean its wait passed on an unset event.
        EXPECT_FALSE(waiter->finished(std::chrono::milliseconds(30)));
    }
    // Sets from a thread of its own rather than the test thread.
    Background setter([event] { OS_EVENT_Set(event.get()); });
    ASSERT_TRUE(setter.finished());
    for (auto& waiter : waiters) {
        EXPECT_TRUE(waiter->finished());
    }
}

TEST(EventObjectTest, SetEventPassesEveryWaitUntilReset)
{
    auto event = std::make_shared<OS_EVENT>();
    OS_EVENT_CreateEx(event.get(), OS_EVENT_RESET_MODE_MANUAL);
    // Set before any wait, so both waits below should pass without blocking.
    OS_EVENT_Set(event.get());

    Background twice([event] {
        OS_EVENT_Wait(event.get());
        OS_EVENT_Wait(event.get());
    });
    ASSERT_TRUE(twice.finished());

    OS_EVENT_Reset(event.get());
    Background afterReset([event] { OS_EVENT_Wait(event.get()); });
    // After Reset, a wait blocks again until the next Set.
    EXPECT_FALSE(afterReset.finished(std::chrono::milliseconds(100)));
    OS_EVENT_Set(event.get());
    EXPECT_TRUE(afterReset.finished());
}

TEST(EventObjectTest, TimedWaitEndsOnSetOrAtItsDeadline)
{
    auto event = std::make_shared<OS_EVENT>();
    OS_EVENT_CreateEx(event.get(), OS_EVENT_RESET_MODE_MANUAL);

    // On an unset event, a 20 ms wait runs out and returns 1; a wait ended by Set returns 0.
    EXPECT_EQ(OS_EVENT_WaitTimed(event.get(), 20), 1);

    // The result lives on the heap and is captured by the call, so the detached thread never
    // writes into a finished test's frame.
    auto result = std::make_shared<std::atomic<int>>(-1);
    Background waiter([event, result] { *result = OS_EVENT_WaitTimed(event.get(), 10000); });
    EXPECT_FALSE(waiter.finished(std::chrono::milliseconds(30)));
    OS_EVENT_Set(event.get());
    ASSERT_TRUE(waiter.finished());
    EXPECT_EQ(result->load(), 0);

    // A set event passes at once and stays set.
    EXPECT_EQ(OS_EVENT_WaitTimed(event.get(), 0), 0);
    EXPECT_EQ(OS_EVENT_WaitTimed(event.get(), 0), 0);
}
