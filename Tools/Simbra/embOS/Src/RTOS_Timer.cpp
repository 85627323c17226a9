// Software timers: one host thread per timer, sleeping on a timed condition wait.
#include "RTOS.h"
#include "RTOS_Internal.h"

#include <cassert>
#include <cstdio>
#include <cstring>

using namespace Simbra::Kernel;

namespace {

// Set on a timer's thread when its own routine deletes the timer: the block may be gone
// when the routine returns, so the thread must not touch it again.
thread_local const OS_TIMER* deletedByOwnRoutine = nullptr;

bool onTimerThread(const OS_TIMER* timer)
{
    return timer->hasThread && pthread_equal(timer->thread, pthread_self());
}

void waitForRunningRoutine(OS_TIMER* timer)
{
    if (onTimerThread(timer)) {
        return;
    }
    while (timer->routineRunning) {
        pthread_cond_wait(&timer->modified, &timer->lock);
    }
}

// Arms the countdown over Time and waits for it or for a change. Afterwards Time holds
// what is left, unless someone set a new countdown meanwhile.
void countDown(OS_TIMER* timer)
{
    const timespec deadline = addMilliseconds(monotonicNow(), timer->Time);
    timer->Time = 0;
    pthread_cond_timedwait(&timer->modified, &timer->lock, &deadline);
    if (timer->Time == 0) {
        const long long left = millisecondsBetween(monotonicNow(), deadline);
        timer->Time = left > 0 ? static_cast<OS_I32>(left) : 0;
    }
}

// Returns false when the routine deleted the timer.
bool expire(OS_TIMER* timer)
{
    timer->Active = EXPIRED;
    timer->routineRunning = 1;
    const OS_I32 period = timer->Period;
    pthread_mutex_unlock(&timer->lock);

    if (period > 10000) {
        std::printf("LONG RUNNING TIMER EXPIRED (%dms) %p\n", static_cast<int>(period), static_cast<void*>(timer));
        std::fflush(stdout);
    }
    if (timer->Hook != nullptr) {
        timer->Hook();
    } else if (timer->pfUser != nullptr) {
        timer->pfUser(timer->pData);
    }
    if (deletedByOwnRoutine == timer) {
        return false;
    }

    pthread_mutex_lock(&timer->lock);
    timer->routineRunning = 0;
    pthread_cond_broadcast(&timer->modified);
    return true;
}

void* timerThread(void* arg)
{
    OS_TIMER* timer = static_cast<OS_TIMER*>(arg);
    pthread_mutex_lock(&timer->lock);
    while (timer->Active != DELETED) {
        if (timer->Active != ACTIVE) {
            pthread_cond_wait(&timer->modified, &timer->lock);
            continue;
        }
        countDown(timer);
        if (timer->Active == ACTIVE && timer->Time == 0 && !expire(timer)) {
            return nullptr;
        }
    }
    pthread_mutex_unlock(&timer->lock);
    return nullptr;
}

void createTimer(OS_TIMER* timer, int Timeout)
{
    assert(Timeout > 0);
    timer->Time = Timeout;
    timer->Period = Timeout;
    timer->Active = INITIAL;

    if (pthread_mutex_init(&timer->lock, nullptr) != 0) {
        reportCreationFailure("lock mutex");
        return;
    }
    if (initMonotonicCondition(&timer->modified) != 0) {
        reportCreationFailure("modified condition");
        pthread_mutex_destroy(&timer->lock);
        return;
    }
    // The mutex and condition stay when only the thread fails: the timer then never
    // expires, but its other operations remain safe to call.
    if (pthread_create(&timer->thread, nullptr, timerThread, timer) != 0) {
        reportCreationFailure("thread");
        return;
    }
    timer->hasThread = 1;
}

void changeState(OS_TIMER* timer, OS_U8 state, bool restartCountdown)
{
    pthread_mutex_lock(&timer->lock);
    if (timer->Active != DELETED) {
        if (restartCountdown) {
            timer->Time = timer->Period;
        }
        timer->Active = state;
        pthread_cond_broadcast(&timer->modified);
    }
    pthread_mutex_unlock(&timer->lock);
}

} // namespace

void OS_CreateTimer(OS_TIMER* pTimer, void (*Hook)(void), int Timeout)
{
    std::memset(static_cast<void*>(pTimer), 0, sizeof(*pTimer));
    pTimer->Hook = Hook;
    createTimer(pTimer, Timeout);
}

void OS_CreateTimerEx(OS_TIMER_EX* pTimer, void (*pfUser)(void*), int Timeout, void* pData)
{
    OS_TIMER* timer = &pTimer->Timer;
    std::memset(static_cast<void*>(timer), 0, sizeof(*timer));
    timer->pfUser = pfUser;
    timer->pData = pData;
    createTimer(timer, Timeout);
}

void OS_StartTimer(OS_TIMER* pTimer)
{
    pthread_mutex_lock(&pTimer->lock);
    assert(pTimer->Active == INITIAL);
    pTimer->Active = ACTIVE;
    pthread_cond_broadcast(&pTimer->modified);
    pthread_mutex_unlock(&pTimer->lock);
}

void OS_RetriggerTimer(OS_TIMER* pTimer)
{
    changeState(pTimer, ACTIVE, true);
}

void OS_StopTimer(OS_TIMER* pTimer)
{
    pthread_mutex_lock(&pTimer->lock);
    if (pTimer->Active != DELETED) {
        pTimer->Active = STOPPED;
        pthread_cond_broadcast(&pTimer->modified);
        // A routine already under way could otherwise fire, or restart the timer, after
        // the stop has returned.
        waitForRunningRoutine(pTimer);
    }
    pthread_mutex_unlock(&pTimer->lock);
}

void OS_DeleteTimer(OS_TIMER* pTimer)
{
    pthread_mutex_lock(&pTimer->lock);
    pTimer->Active = DELETED;
    pthread_cond_broadcast(&pTimer->modified);
    const bool fromOwnRoutine = onTimerThread(pTimer);
    pthread_mutex_unlock(&pTimer->lock);

    if (fromOwnRoutine) {
        deletedByOwnRoutine = pTimer;
        pthread_detach(pTimer->thread);
    } else if (pTimer->hasThread) {
        pthread_join(pTimer->thread, nullptr);
    }
    pTimer->hasThread = 0;
    pthread_cond_destroy(&pTimer->modified);
    pthread_mutex_destroy(&pTimer->lock);
}

void OS_SetTimerPeriod(OS_TIMER* pTimer, int Period)
{
    // Locked although only the owner writes it: the timer's own routine reads it when
    // it retriggers a periodic timer.
    pthread_mutex_lock(&pTimer->lock);
    pTimer->Period = Period;
    pthread_mutex_unlock(&pTimer->lock);
}

int OS_GetTimerPeriod(OS_TIMER* pTimer)
{
    pthread_mutex_lock(&pTimer->lock);
    const int period = pTimer->Period;
    pthread_mutex_unlock(&pTimer->lock);
    return period;
}
