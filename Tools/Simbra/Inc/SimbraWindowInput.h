#ifndef SIMBRA_WINDOW_INPUT_H
#define SIMBRA_WINDOW_INPUT_H

// The pictured front panel's keys and the window's events, turned into the unit's key
// events. Free of the window itself: clock, posting and drawing are hooks, so that
// synthetic events can drive it.

#include "CO_Event.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>

namespace Simbra {

using KeyType = Hmi::Core::Application::Event::KeyEventData::KeyType_enum;

struct Image
{
    const char* fileName; // relative to the program's directory
    SDL_Rect rect;        // in window coordinates
    SDL_Surface* surface; // loaded once by the window, null when the file is missing
};

struct Button
{
    Image imageNormal;
    Image imagePressed;
    KeyType keyType;
    KeyType longKeyType;
    void (*specialEventHandler)();
    bool pressed;
    uint32_t elapsedTimeSincePressed; // whole second at which the press began, 0 for none
};

enum ButtonArrayIndex
{
    ENTER = 0,
    BACK = 1,
    CONTEXT_MENU = 2,
    WHEEL_LEFT = 3,
    WHEEL_RIGHT = 4,
    ERROR_1 = 5
};

constexpr size_t BUTTON_COUNT = 7;

// Window user events pushed by the drawing side.
constexpr uint32_t SUI_USER_EVENT_FILL = 0x8000;
constexpr uint32_t SUI_USER_EVENT_SHOW = 0x8001;

class WindowInput
{
public:
    struct Hooks
    {
        std::function<uint32_t()> ticks; // milliseconds
        std::function<void(const Hmi::Core::Application::Event&)> post;
        std::function<void(const Image&)> drawImage;
        std::function<void()> updateWindow;
        std::function<void()> showDisplay;
        std::function<void(const SDL_Event&)> fillDisplay;
    };

    WindowInput(Hooks hooks, float scaleFactor);

    // False when the event ends the window loop.
    bool handleEvent(const SDL_Event& event);

    void press(int x, int y);
    void release(int x, int y);

    Image& backgroundImage() { return background; }
    Button& button(size_t index) { return buttons[index]; }

private:
    void handleKeyDown(SDL_Keycode key);
    void handleKeyUp(SDL_Keycode key);
    void handleMouseButton(const SDL_MouseButtonEvent& mouse);
    void pressCentreOf(ButtonArrayIndex index);
    void releaseCentreOf(ButtonArrayIndex index);
    KeyType chooseKey(const Button& b) const;
    void postKey(KeyType key);
    uint32_t currentSecond() const;

    Hooks hooks;
    float scaleFactor;
    Image background;
    std::array<Button, BUTTON_COUNT> buttons;
};

} // namespace Simbra

#endif
