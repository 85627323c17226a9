/*
 * Turns the debounced level of one HAL input, sampled once per call, into edge actions: Pressed
 * when it is first seen down, LongPress at most once while it is held, and Released when it is
 * seen up unless a long press or disableCurrentButtonAction has claimed the press; action holds
 * only the latest call's result.
 */
#include "UIH_Button.h"

#include <cassert>
#include <cstddef>

namespace Hmi {
namespace Service {
namespace UserInputHandler {

void Button::init(const HAL_DigitalInput* button)
{
    halButton = button;
}

void Button::updateState()
{
    assert(halButton != NULL);
    const uint32_t now = HAL_GetTick();
    const bool down = HAL_DebouncePolling_GetState(halButton) == DIGITAL_STATE_ON;
    const bool wasPressed = pressed;
    pressed = down;
    action = ButtonActionNone;

    // For example, if the key went down at tick 1000, the long press is reported on the first
    // sampling where now - 1000 exceeds longPressTicks, and later samplings of the same hold
    // report nothing.
    if (wasPressed && down) {
        // Reported once: a long press consumes the press, no release action follows.
        if (now - pressedTick > longPressTicks) {
            if (!actionAlreadySet) {
                action = ButtonActionLongPress;
            }
            actionAlreadySet = true;
        }
    } else if (!wasPressed && down) {
        pressedTick = now;
        releasedTick = 0;
        action = ButtonActionPressed;
    } else if (wasPressed && !down) {
        if (!actionAlreadySet) {
            action = ButtonActionReleased;
        }
        releasedTick = now;
        actionAlreadySet = false;
        // Clearing these on release lets the next press start afresh.
        eventProcessedUserFlag = false;
    }
}

bool Button::isButtonClamping() const
{
    return pressed && getButtonPressedTicks() > clampingTicks;
}

void Button::disableCurrentButtonAction()
{
    if (pressed) {
        actionAlreadySet = true;
        action = ButtonActionNone;
    }
}

uint32_t Button::getButtonPressedTicks() const
{
    return HAL_GetTick() - pressedTick;
}

} // namespace UserInputHandler
} // namespace Service
} // namespace Hmi
