/*
 * Wraps a kernel software timer that, on each expiry, posts a TimerEvent with the timer's id to
 * its notifier through the application queue. A periodic timer then retriggers itself unless it
 * has been stopped. Ids come from a process-wide set under a mutex: each timer takes the smallest
 * free one and gives it back on destruction. restartLock orders stopTimer against an expiry's
 * restart decision.
 */
#include "APP_ApplicationTimer.h"

#include "APP_Application.h"

#include <cassert>

namespace Hmi {
namespace Core {
namespace Application {

std::mutex ApplicationTimer::timerIdLock;
std::set<uint16_t> ApplicationTimer::timerIdList;

ApplicationTimer::ApplicationTimer() : ApplicationTimer(nullptr) {}

ApplicationTimer::ApplicationTimer(ApplicationNotifier* notifier)
    : singleShotActive(false), id(0), callbackNotifier(notifier), stopped(true)
{
    // Created with this object as user data; it does not run until startTimer.
    OS_CreateTimerEx(&timer, timerCallback, defaultTimeoutTimeMS, this);
    id = takeId();
}

ApplicationTimer::ApplicationTimer(ApplicationNotifier* notifier, unsigned int intervalMs) : ApplicationTimer(notifier)
{
    setTimerInterval(intervalMs);
}

ApplicationTimer::~ApplicationTimer()
{
    OS_DeleteTimer(&timer.Timer);
    releaseId(id);
}

// The smallest id of at least 1 that no living timer holds.
uint16_t ApplicationTimer::takeId()
{
    std::lock_guard<std::mutex> lock(timerIdLock);
    // The set is sorted, so the first gap wins. With ids {1,2,4} the walk passes 1 and 2, stops at
    // 4 > 3, and returns 3. With an empty set it returns 1.
    unsigned int previous = 0;
    for (const uint16_t used : timerIdList) {
        if (used > previous + 1) {
            break;
        }
        previous = used;
    }
    const unsigned int next = previous + 1;
    assert(next <= UINT16_MAX && "every timer id is in use");
    timerIdList.insert(static_cast<uint16_t>(next));
    return static_cast<uint16_t>(next);
}

void ApplicationTimer::releaseId(uint16_t released)
{
    std::lock_guard<std::mutex> lock(timerIdLock);
    const size_t erased = timerIdList.erase(released);
    assert(erased == 1 && "timer id not in use");
    (void)erased;
}

void ApplicationTimer::setTimerInterval(unsigned int ms)
{
    // A zero interval is raised to 1 ms.
    OS_SetTimerPeriod(&timer.Timer, ms == 0 ? 1 : static_cast<int>(ms));
}

unsigned int ApplicationTimer::getTimerInterval()
{
    return static_cast<unsigned int>(OS_GetTimerPeriod(&timer.Timer));
}

void ApplicationTimer::setCallbackInterface(ApplicationNotifier* notifier)
{
    callbackNotifier = notifier;
}

void ApplicationTimer::setSingleShot(const bool& singleShot)
{
    singleShotActive = singleShot;
}

void ApplicationTimer::startTimer()
{
    std::lock_guard<std::mutex> lock(restartLock);
    // Marked running before the retrigger, so an expiry that follows sees it as running.
    stopped = false;
    OS_RetriggerTimer(&timer.Timer);
}

void ApplicationTimer::stopTimer()
{
    {
        std::lock_guard<std::mutex> lock(restartLock);
        stopped = true;
    }
    // Outside the lock: the kernel's stop waits for an expiry under way, and that
    // expiry takes the lock to decide on its restart.
    OS_StopTimer(&timer.Timer);
}

void ApplicationTimer::timerCallback(void* data)
{
    static_cast<ApplicationTimer*>(data)->expired();
}

void ApplicationTimer::expired()
{
    ApplicationNotifier* receiver = callbackNotifier;
    // Without a notifier nothing is posted and there is no retrigger, so a periodic timer stays
    // stopped.
    if (receiver == nullptr) {
        return;
    }
    Event event(Event::TimerEvent);
    // The event carries only the id, so a notifier serving several timers tells them apart by it.
    event.timerEventData.timerId = id;
    Application::getInstance().postEvent(receiver, event);
    if (singleShotActive) {
        // A single-shot timer is not retriggered and stays expired until startTimer.
        return;
    }
    std::lock_guard<std::mutex> lock(restartLock);
    if (!stopped) {
        OS_RetriggerTimer(&timer.Timer);
    }
}

} // namespace Application
} // namespace Core
} // namespace Hmi
