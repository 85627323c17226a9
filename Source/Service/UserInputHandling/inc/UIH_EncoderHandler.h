#ifndef UIH_ENCODER_HANDLER_H
#define UIH_ENCODER_HANDLER_H

#include "CO_StaticOsQueue.h"
#include "RTOS.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace UserInputHandler {

// One wheel step as the encoder driver reports it.
struct EncoderEvent_struct
{
    int8_t dir; // 1: turned right, anything else: left
    uint32_t sysTick;
};
static_assert(sizeof(EncoderEvent_struct) == 8, "a queued step is 8 bytes");

// Takes the steps the encoder driver queues and posts them, merged per cycle, as
// wheel events: one event per run of steps with the same direction and speed.
class EncoderHandler
{
public:
    static constexpr int cycleMs = 75;
    static constexpr uint32_t fastStepTicks = 59;
    static constexpr unsigned eventQueueMemorySize = 2048;
    static constexpr OS_PRIO taskPriority = 200;
    static constexpr unsigned taskTimeSlice = 2;
    static constexpr unsigned sysMonTimeoutMs = 5000;

    // Built on the heap on first use and never destroyed: its task may still run.
    static EncoderHandler& getInstance();

    bool exec();

    // The encoder driver's entry, from its own context: never blocks; a step the
    // queue refuses is dropped.
    static void encoderEventCallback(signed char dir, unsigned int sysTick);

    // One cycle of the task.
    void handleEncoderAction();

    virtual ~EncoderHandler() = default;

private:
    EncoderHandler();
    static void encoderTaskRoutine();

    OS_TASK encoderTask{};
    uint32_t encoderTaskStack[512]{};
    Core::Container::StaticOsQueue<EncoderEvent_struct> eventQueue;
    EncoderEvent_struct lastEvent{1, 0};

    static char eventQueueMemory[eventQueueMemorySize];
};

} // namespace UserInputHandler
} // namespace Service
} // namespace Hmi

#endif
