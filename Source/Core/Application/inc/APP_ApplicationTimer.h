#ifndef APP_APPLICATION_TIMER_H
#define APP_APPLICATION_TIMER_H

#include "APP_ApplicationNotifier.h"
#include "RTOS.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>

namespace Hmi {
namespace Core {
namespace Application {

// A kernel software timer whose expiries reach the owner as TimerEvents through
// the application loop, so they are handled on the application task.
class ApplicationTimer
{
public:
    ApplicationTimer();
    explicit ApplicationTimer(ApplicationNotifier* notifier);
    ApplicationTimer(ApplicationNotifier* notifier, unsigned int intervalMs);
    ApplicationTimer(const ApplicationTimer&) = delete;
    ApplicationTimer& operator=(const ApplicationTimer&) = delete;
    virtual ~ApplicationTimer();

    void setTimerInterval(unsigned int ms);
    unsigned int getTimerInterval();
    void setCallbackInterface(ApplicationNotifier* notifier);
    void setSingleShot(const bool& singleShot);
    void startTimer();
    void stopTimer();
    uint16_t getTimerId() const { return id; }

private:
    static constexpr unsigned int defaultTimeoutTimeMS = 1;

    static void timerCallback(void* data);
    void expired();
    static uint16_t takeId();
    static void releaseId(uint16_t id);

    OS_TIMER_EX timer;
    std::atomic<bool> singleShotActive;
    uint16_t id;
    std::atomic<ApplicationNotifier*> callbackNotifier;
    // A periodic timer restarts itself after each expiry; a stop that comes while
    // an expiry is under way must win, so the restart happens only while no stop
    // came since the last start.
    std::mutex restartLock;
    bool stopped;

    static std::mutex timerIdLock;
    static std::set<uint16_t> timerIdList;
};

} // namespace Application
} // namespace Core
} // namespace Hmi

#endif
