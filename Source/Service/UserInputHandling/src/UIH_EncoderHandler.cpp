/*
 * Separates the encoder driver from the application. The driver's callback only queues timestamped
 * steps into a queue backed by a static buffer. A 75 ms task drains that queue, classifies each
 * step as fast or slow against the step before it, and posts merged wheel events. lastEvent
 * carries the previous step from one cycle to the next, so speed is judged even across a cycle
 * boundary.
 */
#include "UIH_EncoderHandler.h"

#include "APP_Application.h"
#include "HAL.h"

namespace Hmi {
namespace Service {
namespace UserInputHandler {

using Core::Application::Application;
using Core::Application::Event;

char EncoderHandler::eventQueueMemory[EncoderHandler::eventQueueMemorySize];

EncoderHandler& EncoderHandler::getInstance()
{
    static EncoderHandler* instance = new EncoderHandler();
    return *instance;
}

EncoderHandler::EncoderHandler()
{
    eventQueue.init(eventQueueMemory, sizeof(eventQueueMemory));
}

bool EncoderHandler::exec()
{
    OS_CreateTask_DP(&encoderTask, "Encoder Input Handler Task", taskPriority, encoderTaskRoutine, encoderTaskStack,
                     sizeof(encoderTaskStack), taskTimeSlice);
    return true;
}

void EncoderHandler::encoderEventCallback(signed char dir, unsigned int sysTick)
{
    const EncoderEvent_struct step{static_cast<int8_t>(dir), static_cast<uint32_t>(sysTick)};
    (void)getInstance().eventQueue.put(step);
}

void EncoderHandler::encoderTaskRoutine()
{
    HAL_SysMon_Register(SYSMON_INPUT_ENCODER, sysMonTimeoutMs);
    for (;;) {
        getInstance().handleEncoderAction();
        OS_Delay(cycleMs);
        HAL_SysMon_WindUp(SYSMON_INPUT_ENCODER);
    }
}

void EncoderHandler::handleEncoderAction()
{
    // pending is local to the call, so runs are never merged across cycles, and each run seen in a
    // cycle gets at least one event.
    bool pending = false;
    Event pendingEvent(Event::KeyReleaseEvent);
    EncoderEvent_struct step{};
    // For example, with lastEvent a right step at tick 50 and right steps arriving at 100, 130,
    // 160 and 300: the first three are each within 59 ticks of the one before and merge into one
    // fast WheelRight with ticks 3. The step at 300 comes 140 ticks after 160, so a slow
    // WheelRight with ticks 1 follows.
    while (eventQueue.take(step)) {
        // Ticks are unsigned: a step stamped before the last one is never fast.
        const bool sameDirection = (step.dir == 1) == (lastEvent.dir == 1);
        const bool fast =
            sameDirection && step.sysTick >= lastEvent.sysTick && step.sysTick - lastEvent.sysTick <= fastStepTicks;
        lastEvent = step;
        const Event::KeyEventData::KeyType_enum key =
            step.dir == 1 ? Event::KeyEventData::WheelRight : Event::KeyEventData::WheelLeft;
        if (pending && pendingEvent.keyEventData.keyType == key && pendingEvent.keyEventData.fastEvent == fast) {
            ++pendingEvent.keyEventData.ticks;
            continue;
        }
        if (pending) {
            Application::getInstance().postEvent(pendingEvent);
        }
        pendingEvent.keyEventData = {key, fast, 1};
        pending = true;
    }
    if (pending) {
        Application::getInstance().postEvent(pendingEvent);
    }
}

} // namespace UserInputHandler
} // namespace Service
} // namespace Hmi
