#ifndef UIH_BUTTON_H
#define UIH_BUTTON_H

#include "HAL.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace UserInputHandler {

// One hardware key, sampled by the button task: recognises a press, a release and
// a long press from the board's debounced state and the tick.
class Button
{
public:
    enum ButtonAction_enum
    {
        ButtonActionNone = 0,
        ButtonActionPressed = 1,
        ButtonActionReleased = 2,
        ButtonActionLongPress = 3
    };
    using ButtonAction = ButtonAction_enum;

    static constexpr uint32_t longPressTicks = 999;
    static constexpr uint32_t clampingTicks = 9999;

    void init(const HAL_DigitalInput* button);
    void updateState();

    ButtonAction getButtonAction() const { return action; }
    bool isButtonPressed() const { return pressed; }
    bool isButtonClamping() const;
    void disableCurrentButtonAction();
    // Ticks are unsigned 32-bit and wrap: differences stay right across the wrap.
    uint32_t getButtonClickTicks() const { return releasedTick - pressedTick; }
    uint32_t getButtonPressedTicks() const;
    bool isEventProcessedUserFlagSet() const { return eventProcessedUserFlag; }
    void setEventProcessedUserFlag() { eventProcessedUserFlag = true; }

private:
    bool pressed = false;
    bool actionAlreadySet = false;
    bool eventProcessedUserFlag = false;
    uint32_t pressedTick = 0;
    uint32_t releasedTick = 0;
    ButtonAction action = ButtonActionNone;
    const HAL_DigitalInput* halButton = nullptr;
};

} // namespace UserInputHandler
} // namespace Service
} // namespace Hmi

#endif
