// Task events and event objects.
#include "RTOS.h"
#include "RTOS_Internal.h"

#include <cassert>
#include <ctime>

using namespace Simbra::Kernel;

// Takes only the requested bits and clears just those, leaving the other pending bits for a later
// wait; for example, with Events 0b0110 and mask 0b0011 it returns 0b0010 and leaves 0b0100.
OS_TASK_EVENT OS_WaitEvent(OS_TASK_EVENT EventMask)
{
    OS_TASK* currentTask = OS_GetTaskID();
    // OS_GetTaskID finds only threads started by OS_CreateTask_DP, so calling this from any other
    // thread hits this assert.
    assert(currentTask != NULL);

    pthread_mutex_lock(&currentTask->lock);
    while ((currentTask->Events & EventMask) == 0) {
        pthread_cond_wait(&currentTask->modified, &currentTask->lock);
    }
    const OS_TASK_EVENT taken = currentTask->Events & EventMask;
    currentTask->Events &= ~taken;
    pthread_mutex_unlock(&currentTask->lock);

    // The pause comes after the lock is released, so a signal that arrives during it stays pending
    // for the next wait.
    OS_Delay(100);
    return taken;
}

void OS_SignalEvent(OS_TASK_EVENT Event, OS_TASK* pTask)
{
    pthread_mutex_lock(&pTask->lock);
    pTask->Events |= Event;
    pthread_cond_broadcast(&pTask->modified);
    pthread_mutex_unlock(&pTask->lock);
}

void OS_EVENT_CreateEx(OS_EVENT* pEvent, OS_EVENT_RESET_MODE Mode)
{
    assert(pEvent);
    pthread_mutex_lock(&taskTableLock);
    pEvent->WaitObj = nullptr;
    pEvent->Signaled = 0;
    pEvent->ResetMode = Mode;
    pEvent->Id = 0;
    const bool lockCreated = pthread_mutex_init(&pEvent->lock, nullptr) == 0;
    if (!lockCreated) {
        reportCreationFailure("lock mutex");
    }
    // Timed waits measure on the monotonic clock, so a change of the wall clock
    // neither shortens nor stretches them.
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    // The condition is only initialised once the lock exists; the assert below fires on either
    // failure, after the table lock is released.
    const bool conditionCreated = lockCreated && pthread_cond_init(&pEvent->modified, &attributes) == 0;
    pthread_condattr_destroy(&attributes);
    if (lockCreated && !conditionCreated) {
        reportCreationFailure("modified condition");
    }
    pthread_mutex_unlock(&taskTableLock);
    assert(lockCreated && conditionCreated);
}

void OS_EVENT_Wait(OS_EVENT* pEvent)
{
    pthread_mutex_lock(&pEvent->lock);
    // Waiting does not clear Signaled, so every waiter passes until OS_EVENT_Reset, whatever
    // ResetMode holds.
    while (!pEvent->Signaled) {
        pthread_cond_wait(&pEvent->modified, &pEvent->lock);
    }
    pthread_mutex_unlock(&pEvent->lock);
}

int OS_EVENT_WaitTimed(OS_EVENT* pEvent, unsigned timeoutMs)
{
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    // Example: 2500 ms adds 2 s and 500,000,000 ns; the carry below keeps tv_nsec under one
    // second.
    deadline.tv_sec += static_cast<time_t>(timeoutMs / 1000u);
    deadline.tv_nsec += static_cast<long>(timeoutMs % 1000u) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    pthread_mutex_lock(&pEvent->lock);
    int result = 0;
    // Stops on a set or on any nonzero result from the wait; the outcome is read from Signaled, so
    // a set that lands at the deadline still counts as success.
    while (!pEvent->Signaled && result == 0) {
        result = pthread_cond_timedwait(&pEvent->modified, &pEvent->lock, &deadline);
    }
    const int timedOut = pEvent->Signaled ? 0 : 1;
    pthread_mutex_unlock(&pEvent->lock);
    return timedOut;
}

void OS_EVENT_Set(OS_EVENT* pEvent)
{
    pthread_mutex_lock(&pEvent->lock);
    pEvent->Signaled = 1;
    pthread_cond_broadcast(&pEvent->modified);
    pthread_mutex_unlock(&pEvent->lock);
}

void OS_EVENT_Reset(OS_EVENT* pEvent)
{
    pthread_mutex_lock(&pEvent->lock);
    pEvent->Signaled = 0;
    // No broadcast is needed, because waiters only wait for the event to become set.
    pthread_mutex_unlock(&pEvent->lock);
}
