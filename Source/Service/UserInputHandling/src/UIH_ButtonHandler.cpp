/*
 * Runs a 75 ms loop on its own task. Each cycle updates all three Button objects, checks for a
 * stuck key, and then either handles the back-plus-context chord or turns each key's release or
 * long press into a key event. The Button objects keep per-press state from one cycle to the next,
 * and the clamping flag decides whether the chord is handled at all.
 */
#include "UIH_ButtonHandler.h"

#include "APP_Application.h"
#include "BSP.h"
#include "FH_FailureHandler.h"

namespace Hmi {
namespace Service {
namespace UserInputHandler {

using Core::Application::Application;
using Core::Application::Event;
using FailureHandling::FailureHandler;

namespace {

void postKey(Event::KeyEventData::KeyType_enum key)
{
    Event event(Event::KeyReleaseEvent);
    event.keyEventData = {key, false, 0};
    Application::getInstance().postEvent(event);
}

// Pressed and None post nothing, so a key only produces an event when it is released or once it
// has been held long.
void postAction(const Button& button, Event::KeyEventData::KeyType_enum released,
                Event::KeyEventData::KeyType_enum longPress)
{
    if (button.getButtonAction() == Button::ButtonActionReleased) {
        postKey(released);
    } else if (button.getButtonAction() == Button::ButtonActionLongPress) {
        postKey(longPress);
    }
}

} // namespace

ButtonHandler& ButtonHandler::getInstance()
{
    static ButtonHandler* instance = new ButtonHandler();
    return *instance;
}

ButtonHandler::ButtonHandler()
{
    backButton.init(&bspButtonLeft);
    contextButton.init(&bspButtonRight);
    okButton.init(&bspButtonEncoder);
}

bool ButtonHandler::exec()
{
    // The task's control block and stack are members of this object, so the object must exist for
    // as long as the task runs.
    OS_CreateTask_DP(&buttonTask, "Button Input Handler Task", taskPriority, buttonTaskRoutine, buttonTaskStack,
                     sizeof(buttonTaskStack), taskTimeSlice);
    return true;
}

void ButtonHandler::buttonTaskRoutine()
{
    HAL_SysMon_Register(SYSMON_INPUT_BUTTON, sysMonTimeoutMs);
    // The monitor entry is registered with a 5000 ms timeout and wound up once per 75 ms cycle.
    for (;;) {
        getInstance().sampleButtonCallback();
        OS_Delay(cycleMs);
        HAL_SysMon_WindUp(SYSMON_INPUT_BUTTON);
    }
}

void ButtonHandler::sampleButtonCallback()
{
    backButton.updateState();
    contextButton.updateState();
    okButton.updateState();
    checkClamping();
    // While both chord keys are down, postKeyEvents is skipped for the whole cycle, and that
    // includes the OK key.
    if (handleChord()) {
        return;
    }
    postKeyEvents();
}

// Reported once per episode, withdrawn when no key is stuck any more.
void ButtonHandler::checkClamping()
{
    const bool clamping =
        backButton.isButtonClamping() || okButton.isButtonClamping() || contextButton.isButtonClamping();
    if (clamping && !buttonClampingErrorReported) {
        buttonClampingErrorReported = true;
        FailureHandler::reportFailure(HMI_HARDKEYS_CLAMPING, LevelError);
    } else if (!clamping && buttonClampingErrorReported) {
        buttonClampingErrorReported = false;
        FailureHandler::removeFailure(HMI_HARDKEYS_CLAMPING);
    }
}

// Back and context held together toggle the key lock once per press; neither key
// gives its own event for that press.
bool ButtonHandler::handleChord()
{
    // Once a stuck key has been reported, the chord is turned off, so clamped back or context keys
    // cannot toggle the lock.
    if (buttonClampingErrorReported || !backButton.isButtonPressed() || !contextButton.isButtonPressed()) {
        return false;
    }
    // This runs on every cycle of the hold, which suppresses a long press reached during the wait
    // and the release events that would follow.
    backButton.disableCurrentButtonAction();
    contextButton.disableCurrentButtonAction();
    // Only back's flag is tested because both flags are set together. It clears when back is
    // released, so one hold toggles the lock once and a new press of back arms it again.
    if (!backButton.isEventProcessedUserFlagSet() && backButton.getButtonPressedTicks() > chordTicks &&
        contextButton.getButtonPressedTicks() > chordTicks) {
        backButton.setEventProcessedUserFlag();
        contextButton.setEventProcessedUserFlag();
        postKey(Event::KeyEventData::KeyLock);
    }
    return true;
}

void ButtonHandler::postKeyEvents()
{
    postAction(backButton, Event::KeyEventData::Back, Event::KeyEventData::LongBack);
    postAction(contextButton, Event::KeyEventData::ContextMenu, Event::KeyEventData::LongContextMenu);
    postAction(okButton, Event::KeyEventData::Enter, Event::KeyEventData::LongEnter);
}

} // namespace UserInputHandler
} // namespace Service
} // namespace Hmi
