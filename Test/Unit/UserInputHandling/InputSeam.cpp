/*
 * Answers the wrapped board calls for the tick and the three key states from globals that tests
 * set by hand, and returns the key releases the application has queued since the previous
 * takeKeyEvents.
 */
#include "InputSeam.h"

#include "BSP.h"

using Hmi::Core::Application::Application;
using Hmi::Core::Application::ApplicationNotifier;
using Hmi::Core::Application::Event;

namespace InputSeam {

uint32_t now = 0;
bool back = false;
bool context = false;
bool wheel = false;

void reset()
{
    now = 0;
    back = context = wheel = false;
    // Draining here drops key events an earlier test left in the queue.
    takeKeyEvents();
}

namespace {

class KeyCollector : public ApplicationNotifier
{
public:
    KeyCollector() { Application::getInstance().registerEventReceiver(this, Event::KeyReleaseEvent); }
    void event(Event& event) override { keys.push_back(event.keyEventData); }
    std::vector<Event::KeyEventData> keys;
};

} // namespace

std::vector<Event::KeyEventData> takeKeyEvents()
{
    // The collector is registered before processEvents runs, so each queued key release reaches
    // it.
    KeyCollector collector;
    Application::getInstance().processEvents();
    return collector.keys;
}

} // namespace InputSeam

extern "C" {

uint32_t __wrap_HAL_GetTick(void)
{
    return InputSeam::now;
}

HAL_DigitalState_enum __wrap_HAL_DebouncePolling_GetState(const HAL_DigitalInput* input)
{
    bool down = false;
    // Inputs other than these three buttons read as off.
    if (input == &bspButtonLeft) {
        down = InputSeam::back;
    } else if (input == &bspButtonRight) {
        down = InputSeam::context;
    } else if (input == &bspButtonEncoder) {
        down = InputSeam::wheel;
    }
    return down ? DIGITAL_STATE_ON : DIGITAL_STATE_OFF;
}
}
