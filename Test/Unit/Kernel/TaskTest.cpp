/*
 * Checks the kernel's task layer from the test side: message order between two tasks made before
 * the scheduler starts, the pause before such a task runs, that a task created later never runs,
 * what OS_GetTaskID returns on each kind of thread, mutual exclusion by OS_EnterRegion, and
 * OS_Delay's minimum blocking time. Each wait goes through waitUntil, whose false result ends the
 * test through ASSERT_TRUE.
 */
#include "KernelTestTasks.h"
#include "RTOS.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace KernelTestTasks;

TEST(TaskTest, TwoTasksCreatedBeforeTheStartExchangeMessagesInOrder)
{
    ASSERT_TRUE(waitUntil([] { return receivedMessages().size() == 3; }));
    EXPECT_EQ(receivedMessages(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_TRUE(consumerSawItselfAsTask());
}

TEST(TaskTest, TaskCreatedBeforeTheStartRunsAfterTheOneSecondPause)
{
    ASSERT_TRUE(waitUntil(earlyTaskRan));
    EXPECT_GE(earlyTaskDelayMs(), 900);
}

TEST(TaskTest, TaskCreatedAfterTheStartNeverRuns)
{
    // The early task having run shows the scheduler is going, and the extra 300 ms gives the late
    // task time to run if it were ever scheduled.
    ASSERT_TRUE(waitUntil(earlyTaskRan));
    OS_Delay(300);
    EXPECT_FALSE(lateTaskRan());
}

TEST(TaskTest, KernelObjectsWorkBeforeInitHW)
{
    EXPECT_TRUE(objectsBeforeInitWorked());
}

TEST(TaskTest, GetTaskIdIsTheTaskOnATaskAndNullElsewhere)
{
    EXPECT_EQ(OS_GetTaskID(), nullptr) << "main thread";

    // Starts as a non-null task pointer, so a null after the join proves the thread wrote it.
    OS_TASK* onPlainThread = workerTask();
    std::thread([&] { onPlainThread = OS_GetTaskID(); }).join();
    EXPECT_EQ(onPlainThread, nullptr) << "plain thread";

    OS_TASK* onTask = nullptr;
    ASSERT_TRUE(runOnTask([&] { onTask = OS_GetTaskID(); }));
    EXPECT_EQ(onTask, workerTask()) << "task";

    // Static so the captureless lambda can reach it and still convert to the plain function
    // pointer OS_CreateTimer takes; it starts non-null for the same reason as onPlainThread.
    static std::atomic<OS_TASK*> onTimer{workerTask()};
    static std::atomic<bool> timerFired{false};
    OS_TIMER timer;
    OS_CreateTimer(
        &timer,
        [] {
            onTimer = OS_GetTaskID();
            timerFired = true;
        },
        10);
    OS_StartTimer(&timer);
    ASSERT_TRUE(waitUntil([] { return timerFired.load(); }));
    OS_DeleteTimer(&timer);
    EXPECT_EQ(onTimer.load(), nullptr) << "timer thread";
}

TEST(TaskTest, RegionHeldByATaskExcludesAPlainThread)
{
    constexpr int rounds = 200000;
    long counter = 0; // deliberately not atomic: only the region protects it
    std::atomic<bool> nested{false};
    auto work = [&] {
        for (int i = 0; i < rounds; ++i) {
            OS_EnterRegion();
            // Inside the region the nesting count must be exactly 1; any other value means the two
            // loops' regions overlapped or nested.
            if (OS_Global.Counters != 1) {
                nested = true;
            }
            ++counter;
            OS_LeaveRegion();
        }
    };
    startOnTask(work);
    std::thread plain(work);
    plain.join();
    ASSERT_TRUE(waitForTask());
    // Two loops of 200000 give 400000 increments; any update lost to an unprotected overlap leaves
    // fewer.
    EXPECT_EQ(counter, 2L * rounds);
    EXPECT_FALSE(nested);
    EXPECT_EQ(OS_Global.Counters, 0u);
}

TEST(TaskTest, DelayBlocksAtLeastTheGivenTime)
{
    struct Case
    {
        int ms;
        long long atLeastMs;
    };
    // Zero and negative delays only have to return; their floor is 0 ms.
    for (const Case& c : {Case{75, 75}, Case{0, 0}, Case{-5, 0}}) {
        const auto start = std::chrono::steady_clock::now();
        OS_Delay(c.ms);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(took, c.atLeastMs) << "OS_Delay(" << c.ms << ")";
    }
}
