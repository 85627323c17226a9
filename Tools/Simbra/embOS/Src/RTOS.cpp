// Tasks, start barrier, regions, delays and the kernel heap.
#include "RTOS.h"
#include "RTOS_Internal.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sched.h>

OS_GLOBAL OS_Global;
volatile OS_U8 OS_Running;

namespace Simbra::Kernel {

// Statically initialised: the unit-test mode uses kernel objects before OS_InitHW.
pthread_mutex_t taskTableLock = PTHREAD_MUTEX_INITIALIZER;

namespace {

OS_TASK* tasks[MAX_TASKS];
int taskCount;

pthread_mutex_t regionLock = PTHREAD_MUTEX_INITIALIZER;

pthread_mutex_t startMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t startCondition = PTHREAD_COND_INITIALIZER;
bool started; // guarded by startMutex

// True once the kernel has started: a task created now waits for a release that does
// not come again.
bool decideParked()
{
    pthread_mutex_lock(&startMutex);
    const bool parked = started;
    pthread_mutex_unlock(&startMutex);
    return parked;
}

void waitAtStartBarrier(const OS_TASK* task)
{
    pthread_mutex_lock(&startMutex);
    while (!started || task->parked) {
        pthread_cond_wait(&startCondition, &startMutex);
    }
    pthread_mutex_unlock(&startMutex);
}

void* taskBody(void* arg)
{
    OS_TASK* task = static_cast<OS_TASK*>(arg);
    waitAtStartBarrier(task);
    task->pRoutine();
    // Marked before the thread ends, so that its id, free for reuse once it has ended,
    // is never matched to this task again.
    pthread_mutex_lock(&taskTableLock);
    task->ended = 1;
    pthread_mutex_unlock(&taskTableLock);
    return nullptr;
}

bool createTaskThread(OS_TASK* task)
{
    // The host default stack, not the device's: a task stack of a few bytes or kilobytes
    // is far too small for the host's libraries (the Lua task asks for 4 bytes).
    if (pthread_create(&task->thread, nullptr, taskBody, task) != 0) {
        return false;
    }
    pthread_detach(task->thread);
    return true;
}

} // namespace

void reportCreationFailure(const char* what)
{
    std::fprintf(stderr, "ERROR: creating %s\n", what);
}

int initMonotonicCondition(pthread_cond_t* condition)
{
    pthread_condattr_t attr;
    int rc = pthread_condattr_init(&attr);
    if (rc != 0) {
        return rc;
    }
    rc = pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    if (rc == 0) {
        rc = pthread_cond_init(condition, &attr);
    }
    pthread_condattr_destroy(&attr);
    return rc;
}

timespec monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

timespec addMilliseconds(timespec t, long ms)
{
    if (ms < 0) {
        ms = 0;
    }
    t.tv_sec += ms / 1000;
    t.tv_nsec += (ms % 1000) * 1000000L;
    if (t.tv_nsec >= 1000000000L) {
        t.tv_sec += 1;
        t.tv_nsec -= 1000000000L;
    }
    return t;
}

long long millisecondsBetween(const timespec& from, const timespec& to)
{
    return (static_cast<long long>(to.tv_sec) - from.tv_sec) * 1000 +
        (static_cast<long long>(to.tv_nsec) - from.tv_nsec) / 1000000;
}

} // namespace Simbra::Kernel

using namespace Simbra::Kernel;

void OS_InitHW(void)
{
    // Every lock of the kernel is statically initialised; nothing is left to create.
}

void OS_CreateTask_DP(OS_TASK* pTask, const char* /*Name*/, OS_PRIO /*Priority*/, void (*pRoutine)(void),
                      void* /*pStack*/, unsigned /*StackSize*/, unsigned /*TimeSlice*/)
{
    pthread_mutex_lock(&taskTableLock);
    assert(taskCount < MAX_TASKS);

    pTask->Events = 0;
    if (pthread_mutex_init(&pTask->lock, nullptr) != 0) {
        reportCreationFailure("lock mutex");
        pthread_mutex_unlock(&taskTableLock);
        return;
    }
    if (pthread_cond_init(&pTask->modified, nullptr) != 0) {
        reportCreationFailure("modified condition");
        pthread_mutex_destroy(&pTask->lock);
        pthread_mutex_unlock(&taskTableLock);
        return;
    }
    pTask->pRoutine = pRoutine;
    pTask->parked = decideParked() ? 1 : 0;
    pTask->ended = 0;
    if (!createTaskThread(pTask)) {
        reportCreationFailure("thread");
        pthread_cond_destroy(&pTask->modified);
        pthread_mutex_destroy(&pTask->lock);
        pthread_mutex_unlock(&taskTableLock);
        return;
    }
    tasks[taskCount] = pTask;
    ++taskCount;
    pthread_mutex_unlock(&taskTableLock);
}

void OS_StartASM(void)
{
    // Gives the threads of the tasks created so far time to reach the barrier; the
    // started flag makes a late arrival pass as well.
    OS_Delay(1000);
    pthread_mutex_lock(&startMutex);
    started = true;
    pthread_cond_broadcast(&startCondition);
    pthread_mutex_unlock(&startMutex);
}

void OS_TerminateTask(void) {}

void OS_Delay(int ms)
{
    if (ms <= 0) {
        sched_yield();
        return;
    }
    const timespec deadline = addMilliseconds(monotonicNow(), ms);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

OS_TASK* OS_GetTaskID(void)
{
    const pthread_t self = pthread_self();
    OS_TASK* found = nullptr;
    pthread_mutex_lock(&taskTableLock);
    for (int i = 0; i < taskCount && found == nullptr; ++i) {
        if (!tasks[i]->ended && pthread_equal(tasks[i]->thread, self)) {
            found = tasks[i];
        }
    }
    pthread_mutex_unlock(&taskTableLock);
    return found;
}

void OS_EnterRegion(void)
{
    pthread_mutex_lock(&regionLock);
    ++OS_Global.Counters;
}

void OS_LeaveRegion(void)
{
    --OS_Global.Counters;
    pthread_mutex_unlock(&regionLock);
}

void* OS_malloc(size_t size)
{
    return std::malloc(size);
}

void OS_free(void* pMemory)
{
    std::free(pMemory);
}
