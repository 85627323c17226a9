/*
 * Turns SDL window events into front-panel input for the HMI. handleEvent sorts each event: keys
 * from a fixed table either hold a pictured button down at its centre or post a key at once, the
 * left mouse button presses and releases pictured buttons by position, and the middle button,
 * right button and wheel post keys directly. A press draws the pressed image and stamps the
 * second. A release over the same button posts its short or long key, or calls the button's own
 * handler. All drawing, posting and time go through the Hooks given at construction.
 */
#include "SimbraWindowInput.h"

#include "FH_FailureHandler.h"
#include "Simbra_ui.h"

#include <cstdio>

namespace Simbra {

namespace {

using Hmi::Core::Application::Event;
using Key = Event::KeyEventData;

// Whole seconds; chooseKey compares with '>', so a press must cover three second changes to count
// as long.
constexpr uint32_t LONG_PRESS_SECONDS = 2;

// The keyboard's stand-ins for the front panel: a key either presses a pictured button at
// its centre while it is held, or posts a key event when it goes down.
struct KeyboardKey
{
    // Matched by keyboardKey; the first table entry with this code wins.
    SDL_Keycode key;
    // True: key down presses the button and key up releases it. False: key down posts `posted`,
    // and key up does nothing.
    bool pressesButton;
    // Read only when pressesButton is set.
    ButtonArrayIndex button;
    // Read only when pressesButton is false; button keys post the button's own key type on
    // release.
    KeyType posted;
};

// Right arrow and keypad Enter act like Return. Up and Down post the wheel keys at once, so they
// never become long presses.
const KeyboardKey KEYBOARD[] = {
    {SDLK_RETURN, true, ENTER, Key::Enter},
    {SDLK_RIGHT, true, ENTER, Key::Enter},
    {SDLK_KP_ENTER, true, ENTER, Key::Enter},
    {SDLK_LEFT, true, BACK, Key::Back},
    {SDLK_KP_0, true, CONTEXT_MENU, Key::ContextMenu},
    {SDLK_DOWN, false, ENTER, Key::WheelRight},
    {SDLK_UP, false, ENTER, Key::WheelLeft},
    {SDLK_l, false, ENTER, Key::KeyLock},
};

// Returns a pointer into the static table, or nullptr for an unmapped key, which callers then
// ignore.
const KeyboardKey* keyboardKey(SDL_Keycode key)
{
    for (const KeyboardKey& k : KEYBOARD) {
        if (k.key == key) {
            return &k;
        }
    }
    return nullptr;
}

Button makeButton(const char* normal, const char* pressed, SDL_Rect rect, KeyType key, KeyType longKey,
                  void (*handler)())
{
    // Both images share one rect, the surfaces start null, and the button starts released with no
    // press second.
    return Button{{normal, rect, nullptr}, {pressed, rect, nullptr}, key, longKey, handler, false, 0};
}

bool contains(const SDL_Rect& r, int x, int y)
{
    // Half-open bounds: for {917, 1202, 71, 62}, x 917 to 987 is inside and 988 is not.
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

bool isOn(const Button& b, int x, int y)
{
    return contains(b.imageNormal.rect, x, y) || contains(b.imagePressed.rect, x, y);
}

} // namespace

// The wheel buttons post the same key short and long. The two failure buttons carry a handler, so
// release calls it and never posts their key types.
WindowInput::WindowInput(Hooks hooks, float scaleFactor)
    : hooks(std::move(hooks)),
      scaleFactor(scaleFactor), background{"images/background_large.bmp", {0, 0, 1920, 2018}, nullptr},
      buttons{{
          makeButton("images/button_wheel_ok_normal.bmp", "images/button_wheel_ok_pressed.bmp", {917, 1202, 71, 62},
                     Key::Enter, Key::LongEnter, nullptr),
          makeButton("images/button_back_normal.bmp", "images/button_back_pressed.bmp", {751, 1052, 75, 53}, Key::Back,
                     Key::LongBack, nullptr),
          makeButton("images/button_context_normal.bmp", "images/button_context_pressed.bmp", {1079, 1052, 75, 53},
                     Key::ContextMenu, Key::LongContextMenu, nullptr),
          makeButton("images/button_wheel_left_normal.bmp", "images/button_wheel_left_pressed.bmp", {887, 1116, 62, 62},
                     Key::WheelLeft, Key::WheelLeft, nullptr),
          makeButton("images/button_wheel_right_normal.bmp", "images/button_wheel_right_pressed.bmp",
                     {955, 1116, 62, 62}, Key::WheelRight, Key::WheelRight, nullptr),
          makeButton("images/button_w559_normal.bmp", "images/button_w559_pressed.bmp", {676, 1159, 150, 50},
                     Key::Enter, Key::Enter, warningOneHandler),
          makeButton("images/button_e404_normal.bmp", "images/button_e404_pressed.bmp", {676, 1214, 150, 50},
                     Key::Enter, Key::Enter, errorOneHandler),
      }}
{}

bool WindowInput::handleEvent(const SDL_Event& event)
{
    // Returns false only for SDL_QUIT and Escape. All other events, handled or not, return true.
    switch (event.type) {
    case SDL_QUIT:
        return false;
    case SDL_WINDOWEVENT:
        hooks.updateWindow();
        return true;
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_ESCAPE) {
            return false;
        }
        handleKeyDown(event.key.keysym.sym);
        return true;
    case SDL_KEYUP:
        handleKeyUp(event.key.keysym.sym);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        handleMouseButton(event.button);
        return true;
    case SDL_MOUSEWHEEL:
        // Wheel up posts WheelLeft and wheel down posts WheelRight; a zero y posts nothing.
        if (event.wheel.y > 0) {
            postKey(Key::WheelLeft);
        } else if (event.wheel.y < 0) {
            postKey(Key::WheelRight);
        }
        return true;
    case SUI_USER_EVENT_FILL:
        hooks.fillDisplay(event);
        return true;
    case SUI_USER_EVENT_SHOW:
        hooks.showDisplay();
        return true;
    default:
        return true;
    }
}

void WindowInput::handleKeyDown(SDL_Keycode key)
{
    const KeyboardKey* k = keyboardKey(key);
    if (k == nullptr) {
        return;
    }
    if (k->pressesButton) {
        pressCentreOf(k->button);
    } else {
        postKey(k->posted);
    }
}

// Only button keys act on release, because posting keys already acted on key down.
void WindowInput::handleKeyUp(SDL_Keycode key)
{
    const KeyboardKey* k = keyboardKey(key);
    if (k != nullptr && k->pressesButton) {
        releaseCentreOf(k->button);
    }
}

void WindowInput::handleMouseButton(const SDL_MouseButtonEvent& mouse)
{
    const bool down = mouse.type == SDL_MOUSEBUTTONDOWN;
    switch (mouse.button) {
    case SDL_BUTTON_LEFT: {
        // Scales window pixels back to image coordinates. With a factor of 0.5, a click at (470,
        // 610) becomes (940, 1220), which lies on the wheel OK button.
        const int x = static_cast<int>(static_cast<float>(mouse.x) / scaleFactor);
        const int y = static_cast<int>(static_cast<float>(mouse.y) / scaleFactor);
        down ? press(x, y) : release(x, y);
        break;
    }
    case SDL_BUTTON_MIDDLE:
        // The middle and right buttons post on down only, so they never give a long press.
        if (down) {
            postKey(Key::Enter);
        }
        break;
    case SDL_BUTTON_RIGHT:
        if (down) {
            postKey(Key::Back);
        }
        break;
    default:
        break;
    }
}

void WindowInput::pressCentreOf(ButtonArrayIndex index)
{
    // Uses the normal image's centre, truncated. For {751, 1052, 75, 53} this gives (788, 1078).
    const SDL_Rect& r = buttons[index].imageNormal.rect;
    press(static_cast<int>(r.x + r.w / 2.0), static_cast<int>(r.y + r.h / 2.0));
}

void WindowInput::releaseCentreOf(ButtonArrayIndex index)
{
    const SDL_Rect& r = buttons[index].imageNormal.rect;
    release(static_cast<int>(r.x + r.w / 2.0), static_cast<int>(r.y + r.h / 2.0));
}

void WindowInput::press(int x, int y)
{
    // Every button under the point is pressed, so overlapping buttons would both go down.
    for (Button& b : buttons) {
        if (!isOn(b, x, y)) {
            continue;
        }
        b.pressed = true;
        hooks.drawImage(b.imagePressed);
        // Zero means not stamped yet. Repeated press events while the button is held, such as key
        // repeat, keep the first second.
        if (b.elapsedTimeSincePressed == 0) {
            b.elapsedTimeSincePressed = currentSecond();
        }
    }
}

// Letting go off the button cancels its key.
void WindowInput::release(int x, int y)
{
    // Every pressed button is reset and redrawn, but only those still under the point fire.
    for (Button& b : buttons) {
        if (!b.pressed) {
            continue;
        }
        if (isOn(b, x, y)) {
            const KeyType key = chooseKey(b);
            if (b.specialEventHandler != nullptr) {
                b.specialEventHandler();
            } else {
                postKey(key);
            }
        }
        b.pressed = false;
        b.elapsedTimeSincePressed = 0;
        hooks.drawImage(b.imageNormal);
    }
}

// Counts changes of the whole second, as the unit does: a press shorter than two
// seconds never becomes long, one of three seconds or more always does.
KeyType WindowInput::chooseKey(const Button& b) const
{
    // Pressed at second 10: a release at second 13 gives 3 > 2 and the long key, while a release
    // at second 12 gives the short key.
    if (currentSecond() - b.elapsedTimeSincePressed > LONG_PRESS_SECONDS) {
        std::printf("Triggering long key press\n");
        std::fflush(stdout);
        return b.longKeyType;
    }
    return b.keyType;
}

void WindowInput::postKey(KeyType key)
{
    // Every posted key is a release event with no fast flag and zero ticks.
    Event event(Event::KeyReleaseEvent);
    event.keyEventData.keyType = key;
    event.keyEventData.fastEvent = false;
    event.keyEventData.ticks = 0;
    hooks.post(event);
}

uint32_t WindowInput::currentSecond() const
{
    // Milliseconds truncated to whole seconds, so 12999 gives 12.
    return hooks.ticks() / 1000;
}

} // namespace Simbra

namespace {

// Toggle state for each failure button; both start inactive.
bool warnOneActive = false;
bool errOneActive = false;

constexpr uint8_t TYPE_WARNING = 0;
constexpr uint8_t TYPE_ERROR = 1;
constexpr uint8_t STATUS_CLEARED = 1;
constexpr uint8_t STATUS_PENDING = 2;
constexpr uint8_t LOCATION_LOCAL = 0;
constexpr uint32_t FAILURE_BUTTON_TIMESTAMP = 1504861016;

// Each failure button raises its pump failure on the first press and clears it on the next.
void toggleFailure(const char* handlerName, uint8_t type, uint16_t failureId, bool& active)
{
    std::printf("%s", handlerName);
    std::fflush(stdout);
    using Hmi::Service::FailureHandling::ExternalFailureInputData;
    using Hmi::Service::FailureHandling::FailureHandler;
    // An inactive button sends pending and an active one sends cleared.
    FailureHandler::scuFailureReport(ExternalFailureInputData(type, failureId, active ? STATUS_CLEARED : STATUS_PENDING,
                                                              LOCATION_LOCAL, FAILURE_BUTTON_TIMESTAMP));
    // The flag flips after every report, whatever the handler did with it.
    active = !active;
}

} // namespace

void warningOneHandler()
{
    toggleFailure("warningOneHandler", TYPE_WARNING, 559, warnOneActive);
}

void errorOneHandler()
{
    toggleFailure("errorOneHandler", TYPE_ERROR, 404, errOneActive);
}
