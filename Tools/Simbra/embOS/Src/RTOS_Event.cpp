// Task events and event objects.
#include "RTOS.h"
#include "RTOS_Internal.h"

#include <cassert>

using namespace Simbra::Kernel;

OS_TASK_EVENT OS_WaitEvent(OS_TASK_EVENT EventMask)
{
    OS_TASK* currentTask = OS_GetTaskID();
    assert(currentTask != NULL);

    pthread_mutex_lock(&currentTask->lock);
    while ((currentTask->Events & EventMask) == 0) {
        pthread_cond_wait(&currentTask->modified, &currentTask->lock);
    }
    const OS_TASK_EVENT taken = currentTask->Events & EventMask;
    currentTask->Events &= ~taken;
    pthread_mutex_unlock(&currentTask->lock);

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
    const bool conditionCreated = lockCreated && pthread_cond_init(&pEvent->modified, nullptr) == 0;
    if (lockCreated && !conditionCreated) {
        reportCreationFailure("modified condition");
    }
    pthread_mutex_unlock(&taskTableLock);
    assert(lockCreated && conditionCreated);
}

void OS_EVENT_Wait(OS_EVENT* pEvent)
{
    pthread_mutex_lock(&pEvent->lock);
    while (!pEvent->Signaled) {
        pthread_cond_wait(&pEvent->modified, &pEvent->lock);
    }
    pthread_mutex_unlock(&pEvent->lock);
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
    pthread_mutex_unlock(&pEvent->lock);
}
