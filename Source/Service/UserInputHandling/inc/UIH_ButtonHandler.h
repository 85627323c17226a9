#ifndef UIH_BUTTON_HANDLER_H
#define UIH_BUTTON_HANDLER_H

#include "UIH_Button.h"
#include "RTOS.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace UserInputHandler {

// Samples the three keys every 75 ms on a task of its own and posts key events to
// the application: clicks, long presses, the back-plus-context chord that toggles
// the key lock, and a key stuck down as a failure.
class ButtonHandler
{
public:
    static constexpr int cycleMs = 75;
    static constexpr uint32_t chordTicks = 5000;
    static constexpr OS_PRIO taskPriority = 200;
    static constexpr unsigned taskTimeSlice = 2;
    static constexpr unsigned sysMonTimeoutMs = 5000;

    // Built on the heap on first use and never destroyed: its task may still run.
    static ButtonHandler& getInstance();

    // Tests build their own; the program uses getInstance().
    ButtonHandler();
    virtual ~ButtonHandler() = default;

    bool exec();

    // One cycle of the task.
    void sampleButtonCallback();

private:
    static void buttonTaskRoutine();
    void checkClamping();
    bool handleChord();
    void postKeyEvents();

    Button backButton;
    Button contextButton;
    Button okButton;
    bool buttonClampingErrorReported = false;
    OS_TASK buttonTask{};
    uint32_t buttonTaskStack[512]{};
};

} // namespace UserInputHandler
} // namespace Service
} // namespace Hmi

#endif
