/*
 * Supplies the kernel tasks and helpers that the kernel tests share. A gtest global environment
 * runs once before the first test and first uses some kernel objects before OS_InitHW. It then
 * creates a queue and the consumer, producer, worker and early tasks, starts the kernel, and
 * finally creates a late task. Tests read what these tasks recorded through the accessor
 * functions. The worker runs one job at a time, handed over under jobLock; Background runs a call
 * on a detached thread whose done flag is shared state.
 */
#include "KernelTestTasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace KernelTestTasks {
namespace {

using Clock = std::chrono::steady_clock;

OS_Q exchangeQueue;
char exchangeBuffer[64];
OS_TASK producer;
OS_TASK consumer;
std::mutex receivedLock;
std::vector<std::string> received;
std::atomic<bool> consumerIsTask{false};

void producerMain()
{
    // Each message includes its terminating NUL, so "three" is put as 6 bytes.
    for (const char* text : {"one", "two", "three"}) {
        OS_Q_Put(&exchangeQueue, text, static_cast<unsigned>(std::strlen(text) + 1));
    }
}

void consumerMain()
{
    // Records whether OS_GetTaskID reports the consumer's own task object.
    consumerIsTask = OS_GetTaskID() == &consumer;
    for (int i = 0; i < 3; ++i) {
        void* data = nullptr;
        // Blocks until a message is queued and returns its size, e.g. 4 for "one".
        const int size = OS_Q_GetPtr(&exchangeQueue, &data);
        // Drops the counted NUL; a size of 0 or less gives an empty string rather than a negative
        // length.
        std::string text(static_cast<const char*>(data), size > 0 ? size - 1 : 0);
        // The get leaves the message queued, so it is purged only after its text is copied.
        OS_Q_Purge(&exchangeQueue);
        std::lock_guard<std::mutex> guard(receivedLock);
        received.push_back(text);
    }
}

OS_TASK earlyTask;
std::atomic<bool> earlyRan{false};
std::atomic<long long> earlyDelay{0};
Clock::time_point earlyCreated;

void earlyMain()
{
    // Milliseconds from SetUp's timestamp just before creation to the routine's start.
    earlyDelay = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - earlyCreated).count();
    earlyRan = true;
}

OS_TASK lateTask;
std::atomic<bool> lateRan{false};

void lateMain()
{
    lateRan = true;
}

// One worker task runs the jobs the tests hand to it, one at a time.
OS_TASK worker;
std::mutex jobLock;
std::condition_variable jobChanged;
std::function<void()> pendingJob;
// Starts true, so a waitForTask before any job returns at once.
bool jobDone = true;

void workerMain()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> guard(jobLock);
            jobChanged.wait(guard, [] { return static_cast<bool>(pendingJob); });
            // Copied out so the job runs without holding jobLock.
            job = pendingJob;
        }
        job();
        std::lock_guard<std::mutex> guard(jobLock);
        // Clearing pendingJob sends the loop back to waiting; jobDone is set under the lock that
        // waitForTask's predicate reads.
        pendingJob = nullptr;
        jobDone = true;
        jobChanged.notify_all();
    }
}

bool usedBeforeInit = false;

bool useObjectsBeforeInit()
{
    OS_EVENT event;
    OS_EVENT_CreateEx(&event, OS_EVENT_RESET_MODE_MANUAL);
    OS_EVENT_Set(&event);
    // The event is already set in manual reset mode, so this wait returns without any task
    // running.
    OS_EVENT_Wait(&event);

    OS_TIMER timer;
    OS_CreateTimer(
        &timer, [] {}, 50);
    // Deleted before its 50-tick period could fire.
    OS_DeleteTimer(&timer);

    OS_EnterRegion();
    // Inside the region the counter must read 1; after leaving it, the counter must read 0.
    const bool counted = OS_Global.Counters == 1;
    OS_LeaveRegion();
    return counted && OS_Global.Counters == 0;
}

class KernelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Runs before OS_InitHW, while no task exists yet.
        usedBeforeInit = useObjectsBeforeInit();
        OS_InitHW();
        OS_Q_Create(&exchangeQueue, exchangeBuffer, sizeof exchangeBuffer);
        // The consumer first, so that it waits on the empty queue.
        OS_CreateTask_DP(&consumer, "Consumer", 100, consumerMain, nullptr, 1024, 2);
        OS_CreateTask_DP(&producer, "Producer", 100, producerMain, nullptr, 1024, 2);
        OS_CreateTask_DP(&worker, "Worker", 100, workerMain, nullptr, 4, 2);
        earlyCreated = Clock::now();
        OS_CreateTask_DP(&earlyTask, "Early", 100, earlyMain, nullptr, 1024, 2);
        OS_Running = 1;
        OS_StartASM();
        OS_CreateTask_DP(&lateTask, "Late", 100, lateMain, nullptr, 1024, 2);
    }
};

// Registered during static initialisation, so gtest calls SetUp once before the first test; gtest
// owns the environment object.
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new KernelEnvironment);

} // namespace

std::vector<std::string> receivedMessages()
{
    std::lock_guard<std::mutex> guard(receivedLock);
    // Returns a copy taken under the lock, so the caller can read it while the consumer appends.
    return received;
}

bool consumerSawItselfAsTask()
{
    return consumerIsTask;
}

bool earlyTaskRan()
{
    return earlyRan;
}

long long earlyTaskDelayMs()
{
    return earlyDelay;
}

bool lateTaskRan()
{
    return lateRan;
}

bool objectsBeforeInitWorked()
{
    return usedBeforeInit;
}

void startOnTask(const std::function<void()>& job)
{
    std::lock_guard<std::mutex> guard(jobLock);
    pendingJob = job;
    // Cleared before the notify, so waitForTask cannot take the previous job's done flag for this
    // one.
    jobDone = false;
    jobChanged.notify_all();
}

bool waitForTask()
{
    std::unique_lock<std::mutex> guard(jobLock);
    // Gives false when the 10 s deadline passes before the worker sets jobDone.
    return jobChanged.wait_for(guard, deadline, [] { return jobDone; });
}

bool runOnTask(const std::function<void()>& job)
{
    startOnTask(job);
    return waitForTask();
}

OS_TASK* workerTask()
{
    return &worker;
}

bool waitUntil(const std::function<bool()>& condition)
{
    const auto end = Clock::now() + deadline;
    // The condition is checked before each deadline test, at 5 ms intervals.
    while (!condition()) {
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct Background::State
{
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
};

Background::Background(std::function<void()> call) : state(std::make_shared<State>())
{
    // The thread holds its own copy of the state pointer, so the flag outlives the Background
    // object; detaching means a call that never returns blocks nothing.
    std::thread([state = state, call = std::move(call)] {
        call();
        std::lock_guard<std::mutex> guard(state->lock);
        state->done = true;
        state->changed.notify_all();
    }).detach();
}

bool Background::finished(std::chrono::milliseconds wait)
{
    std::unique_lock<std::mutex> guard(state->lock);
    // The predicate form ignores spurious wakeups; once done is set, every later call returns true
    // at once.
    return state->changed.wait_for(guard, wait, [this] { return state->done; });
}

} // namespace KernelTestTasks

// Tasks and timer threads are still blocked when the tests end; like the program, the
// test leaves with _exit instead of running static destructors under them.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // _exit does not flush stdio buffers, so test output is flushed by hand first.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}
