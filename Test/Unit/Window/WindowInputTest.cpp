/*
 * Checks WindowInput's event handling with no window behind it. The fixture passes hooks that read
 * the hand-set clock nowMs and record posted events, drawn picture names, update and show calls
 * and fill events, so each test drives handleEvent through the helpers and then inspects those
 * records. Escape and quit make handleEvent return false, the other events tried here true. The
 * failure-button test works on the FailureHandler singleton and clears what it raises.
 */
#include "SimbraWindowInput.h"

#include "FH_FailureHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Hmi::Core::Application::Event;
using Key = Event::KeyEventData;
using Simbra::WindowInput;

namespace {

// Drives the window's event handler with synthetic events, a hand-moved clock and a
// post function that keeps what it is given.
class WindowInputTest : public ::testing::Test
{
protected:
    // Hooks are taken in the order clock, post, draw, update, show, fill; each lambda captures
    // this and writes into members declared before input, which is built last and destroyed first.
    WindowInputTest()
        : input(WindowInput::Hooks{[this] { return nowMs; }, [this](const Event& e) { posted.push_back(e); },
                                   [this](const Simbra::Image& image) { drawn.emplace_back(image.fileName); },
                                   [this] { ++updates; }, [this] { ++shows; },
                                   [this](const SDL_Event& e) { fills.push_back(e.user); }},
                1.0f)
    {}

    static SDL_Point centreOfButton(size_t index)
    {
        // Button rectangles as x, y, width, height; entries 5 and 6 are the warning and error
        // failure buttons.
        static const SDL_Rect rects[] = {{917, 1202, 71, 62}, {751, 1052, 75, 53}, {1079, 1052, 75, 53},
                                         {887, 1116, 62, 62}, {955, 1116, 62, 62}, {676, 1159, 150, 50},
                                         {676, 1214, 150, 50}};
        // Integer halves: entry 0 gives (917 + 35, 1202 + 31) = (952, 1233), the OK point below,
        // and entry 1 gives BACK_KEY (788, 1078).
        return {rects[index].x + rects[index].w / 2, rects[index].y + rects[index].h / 2};
    }

    bool mouse(Uint32 type, Uint8 button, SDL_Point at)
    {
        SDL_Event e{};
        e.type = type;
        e.button.type = type;
        e.button.button = button;
        e.button.x = at.x;
        e.button.y = at.y;
        return input.handleEvent(e);
    }
    bool key(Uint32 type, SDL_Keycode sym)
    {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.keysym.sym = sym;
        return input.handleEvent(e);
    }
    bool wheel(Sint32 y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        return input.handleEvent(e);
    }
    bool plain(Uint32 type)
    {
        SDL_Event e{};
        e.type = type;
        e.user.type = type;
        // Code 7 lets a test see that the fill hook got the event unchanged.
        e.user.code = 7;
        return input.handleEvent(e);
    }

    // Every posted event must be a key release with fastEvent false; failures land on the calling
    // test.
    std::vector<Key::KeyType_enum> postedKeys() const
    {
        std::vector<Key::KeyType_enum> keys;
        for (const Event& e : posted) {
            EXPECT_EQ(e.getType(), Event::KeyReleaseEvent);
            EXPECT_FALSE(e.keyEventData.fastEvent);
            keys.push_back(e.keyEventData.keyType);
        }
        return keys;
    }

    uint32_t nowMs = 100000;
    std::vector<Event> posted;
    std::vector<std::string> drawn;
    int updates = 0;
    int shows = 0;
    std::vector<SDL_UserEvent> fills;
    WindowInput input;
};

struct Click
{
    const char* label;
    SDL_Point pressAt;
    SDL_Point releaseAt;
    uint32_t pressMs;
    uint32_t releaseMs;
    std::vector<Key::KeyType_enum> keys;
    // Whether "Triggering long key press" must appear on stdout; an empty keys list means nothing
    // is posted.
    bool longLine;
};

class WindowClickTest : public WindowInputTest, public ::testing::WithParamInterface<Click>
{
};

// The long key needs the whole-second clock to advance by three or more.
TEST_P(WindowClickTest, PostsTheKeyOfTheReleasedButton)
{
    const Click& c = GetParam();
    // Output is captured across both events, so the long-press line of either one counts.
    testing::internal::CaptureStdout();
    nowMs = c.pressMs;
    EXPECT_TRUE(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, c.pressAt));
    nowMs = c.releaseMs;
    EXPECT_TRUE(mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, c.releaseAt));
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(postedKeys(), c.keys);
    EXPECT_EQ(out.find("Triggering long key press\n") != std::string::npos, c.longLine) << out;
}

const SDL_Point OK = {952, 1233};
const SDL_Point BACK_KEY = {788, 1078};
const SDL_Point MENU = {1116, 1078};
const SDL_Point LEFT = {918, 1147};
const SDL_Point RIGHT = {986, 1147};
const SDL_Point DISPLAY = {900, 850};

// Only whole seconds count: 100000 to 102999 spans seconds 100 to 102 and gives Enter, while
// 100999 to 103000 spans three and gives LongEnter after 2001 ms. ButtonEdges releases at (987,
// 1263), x + w - 1 and y + h - 1, still inside OK; JustOutsideOk at x = 988 = x + w is outside. A
// press released elsewhere posts nothing, and WheelLeftLong prints the long line yet posts plain
// WheelLeft.
INSTANTIATE_TEST_SUITE_P(
    Buttons, WindowClickTest,
    ::testing::Values(Click{"OkOneSecond", OK, OK, 100000, 101000, {Key::Enter}, false},
                      Click{"OkFourSeconds", OK, OK, 100000, 104000, {Key::LongEnter}, true},
                      Click{"OkTwoSecondsWithinWholeSeconds", OK, OK, 100000, 102999, {Key::Enter}, false},
                      Click{"OkThreeSecondBoundaries", OK, OK, 100999, 103000, {Key::LongEnter}, true},
                      Click{"OkReleasedOverBack", OK, BACK_KEY, 100000, 100500, {}, false},
                      Click{"OkReleasedOffEveryButton", OK, DISPLAY, 100000, 100500, {}, false},
                      Click{"BackShort", BACK_KEY, BACK_KEY, 100000, 100200, {Key::Back}, false},
                      Click{"BackLong", BACK_KEY, BACK_KEY, 100000, 105000, {Key::LongBack}, true},
                      Click{"ContextShort", MENU, MENU, 100000, 100200, {Key::ContextMenu}, false},
                      Click{"ContextLong", MENU, MENU, 100000, 105000, {Key::LongContextMenu}, true},
                      Click{"WheelLeftLong", LEFT, LEFT, 100000, 105000, {Key::WheelLeft}, true},
                      Click{"WheelRightShort", RIGHT, RIGHT, 100000, 100100, {Key::WheelRight}, false},
                      Click{"DisplayArea", DISPLAY, DISPLAY, 100000, 100100, {}, false},
                      Click{"ButtonEdges", {917, 1202}, {987, 1263}, 100000, 100100, {Key::Enter}, false},
                      Click{"JustOutsideOk", {988, 1202}, {988, 1202}, 100000, 100100, {}, false}),
    [](const ::testing::TestParamInfo<Click>& info) { return std::string(info.param.label); });

TEST_F(WindowInputTest, PressShowsThePressedImageAndReleaseTheNormalOne)
{
    mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, OK);
    // Release over another button cancels: the normal picture is drawn again and no key is posted.
    mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, BACK_KEY);
    EXPECT_EQ(drawn,
              (std::vector<std::string>{"images/button_wheel_ok_pressed.bmp", "images/button_wheel_ok_normal.bmp"}));
    // The cancelled press left nothing behind: the next short click is a plain Enter.
    nowMs += 10000;
    mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, OK);
    mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, OK);
    EXPECT_EQ(postedKeys(), std::vector<Key::KeyType_enum>{Key::Enter});
}

struct KeyStroke
{
    SDL_Keycode sym;
    std::vector<Key::KeyType_enum> keys;
};

TEST_F(WindowInputTest, KeyboardStandsInForKeysAndWheel)
{
    // Right arrow also means Enter and left arrow Back; an unmapped key such as a posts nothing.
    const KeyStroke strokes[] = {
        {SDLK_RETURN, {Key::Enter}}, {SDLK_RIGHT, {Key::Enter}},      {SDLK_KP_ENTER, {Key::Enter}},
        {SDLK_LEFT, {Key::Back}},    {SDLK_KP_0, {Key::ContextMenu}}, {SDLK_DOWN, {Key::WheelRight}},
        {SDLK_UP, {Key::WheelLeft}}, {SDLK_l, {Key::KeyLock}},        {SDLK_a, {}},
    };
    for (const KeyStroke& s : strokes) {
        // Cleared for each stroke so each checks only its own posts.
        posted.clear();
        EXPECT_TRUE(key(SDL_KEYDOWN, s.sym));
        EXPECT_TRUE(key(SDL_KEYUP, s.sym));
        EXPECT_EQ(postedKeys(), s.keys) << SDL_GetKeyName(s.sym);
    }
}

TEST_F(WindowInputTest, HeldReturnRepeatsKeepTheFirstPressSecond)
{
    testing::internal::CaptureStdout();
    nowMs = 100000;
    key(SDL_KEYDOWN, SDLK_RETURN);
    // Auto-repeat downs leave the first press time; the release at 104000 is four whole seconds
    // after 100000 and gives one LongEnter.
    for (uint32_t t : {101000u, 102000u, 103000u}) {
        nowMs = t;
        key(SDL_KEYDOWN, SDLK_RETURN);
    }
    nowMs = 104000;
    key(SDL_KEYUP, SDLK_RETURN);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Triggering long key press"), std::string::npos);
    EXPECT_EQ(postedKeys(), std::vector<Key::KeyType_enum>{Key::LongEnter});
}

TEST_F(WindowInputTest, EveryDownArrowRepeatPostsOneWheelStep)
{
    for (int i = 0; i < 5; ++i) {
        // Each down, repeats included, posts one step and the release posts none, so five downs
        // give five WheelRight.
        key(SDL_KEYDOWN, SDLK_DOWN);
    }
    key(SDL_KEYUP, SDLK_DOWN);
    EXPECT_EQ(postedKeys(), std::vector<Key::KeyType_enum>(5, Key::WheelRight));
}

TEST_F(WindowInputTest, MouseWheelAndOtherButtons)
{
    EXPECT_TRUE(wheel(1));
    // The size of the scroll does not count: +1 posts one WheelLeft, -3 one WheelRight and 0
    // nothing.
    EXPECT_TRUE(wheel(-3));
    EXPECT_TRUE(wheel(0));
    // A middle click, here off every button, posts Enter and a right click, even over OK, posts
    // Back; neither draws a key picture.
    EXPECT_TRUE(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, DISPLAY));
    EXPECT_TRUE(mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, DISPLAY));
    EXPECT_TRUE(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, OK));
    EXPECT_TRUE(mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, OK));
    EXPECT_EQ(postedKeys(), (std::vector<Key::KeyType_enum>{Key::WheelLeft, Key::WheelRight, Key::Enter, Key::Back}));
    EXPECT_TRUE(drawn.empty()) << "middle and right clicks press no pictured key";
}

TEST_F(WindowInputTest, LoopControlAndDisplayEvents)
{
    EXPECT_FALSE(key(SDL_KEYDOWN, SDLK_ESCAPE));
    EXPECT_FALSE(plain(SDL_QUIT));
    // One window, show and fill event give exactly one update call, one show call and one recorded
    // fill, and text input adds to none of them.
    EXPECT_TRUE(plain(SDL_WINDOWEVENT));
    EXPECT_TRUE(plain(Simbra::SUI_USER_EVENT_SHOW));
    EXPECT_TRUE(plain(Simbra::SUI_USER_EVENT_FILL));
    EXPECT_TRUE(plain(SDL_TEXTINPUT));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(shows, 1);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].code, 7);
    EXPECT_TRUE(posted.empty());
}

// The failure buttons toggle their pump failure in the failure handler and post no key.
TEST_F(WindowInputTest, FailureButtonsRaiseAndClearTheirPumpFailures)
{
    using Hmi::Service::FailureHandling::FailureEntry;
    using Hmi::Service::FailureHandling::FailureHandler;
    struct Expected
    {
        size_t button;
        const char* handler;
        FailureEntry::FailureType_enum type;
        uint16_t id;
    };
    FailureHandler& handler = FailureHandler::getInstance();
    const FailureHandler::FailureInfo local = {0, FailureEntry::FailureLocationLocal};
    // Button 5 raises warning 559 and button 6 error 404, both local; each name is what its
    // handler prints.
    for (const Expected& b : {Expected{5, "warningOneHandler", FailureEntry::FailureTypeWarning, 559},
                              Expected{6, "errorOneHandler", FailureEntry::FailureTypeError, 404}}) {
        SCOPED_TRACE(b.handler);
        // Warnings and errors are looked up in separate lists.
        const bool warning = b.type == FailureEntry::FailureTypeWarning;
        FailureHandler::FailureInfo info = local;
        info.userTroubleCode = b.id;
        testing::internal::CaptureStdout();
        mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, centreOfButton(b.button));
        mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, centreOfButton(b.button));
        EXPECT_NE(testing::internal::GetCapturedStdout().find(b.handler), std::string::npos);
        const int index = warning ? handler.getIndexOfWarning(info) : handler.getIndexOfError(info);
        ASSERT_GE(index, 0) << "filed in its list";
        const FailureEntry entry = warning ? handler.getWarningAt(index) : handler.getErrorAt(index);
        EXPECT_EQ(entry.getType(), b.type);
        // The stamp is the fixed 1504861016, not the fixture clock nowMs.
        EXPECT_EQ(entry.getTimestamp(), 1504861016u);

        testing::internal::CaptureStdout();
        mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, centreOfButton(b.button));
        mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, centreOfButton(b.button));
        testing::internal::GetCapturedStdout();
        // Both lists are checked so a cleared entry cannot have moved to the other one.
        EXPECT_EQ(handler.getIndexOfWarning(info), -1) << "the second press clears it";
        EXPECT_EQ(handler.getIndexOfError(info), -1);
    }
    EXPECT_TRUE(posted.empty());
}

} // namespace
