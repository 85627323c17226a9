// The booted program with the program's own screen factory: the column and the sub-menu
// as the user meets them. One boot per test (see BootHarness.h).

#include "BootSteps.h"
#include "OverlayScreen.h"

#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace BootSteps;

bool soon(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        if (BootHarness::waitIdle() && condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Enter on the column's selected entry hands the focus to that entry's sub-menu; Back
// there returns it to the column.
TEST(RealScreenScenario, EnterGivesTheSubMenuTheFocus)
{
    BootHarness::Options options;
    options.package = "minimal";
    options.table = "pump_parameters_still.json";
    ASSERT_TRUE(BootHarness::boot(options));
    ASSERT_TRUE(BootHarness::waitForLine(BOOT_DONE));
    ASSERT_TRUE(BootHarness::waitForLine("-- Create screen with screen/control id:  1/-1"));
    ASSERT_TRUE(BootHarness::waitIdle());
    Shown now = shown();
    EXPECT_EQ(now.screenId, 1u);
    EXPECT_EQ(now.selected, 0u);
    EXPECT_TRUE(now.columnFocused);

    press(Key::WheelRight);
    now = shown();
    EXPECT_EQ(now.screenId, 2u);
    EXPECT_EQ(now.selected, 1u);
    EXPECT_TRUE(now.columnFocused);

    press(Key::Enter);
    now = shown();
    EXPECT_EQ(now.screenId, 2u);
    EXPECT_EQ(now.focus, NavigationService::SCREEN_FOCUS);
    EXPECT_EQ(now.focusId, 2u);
    EXPECT_FALSE(now.columnFocused);
    bool screenHasKitFocus = false;
    ASSERT_TRUE(BootHarness::onAppTask([&screenHasKitFocus] { screenHasKitFocus = WM_GetFocussedWindow() != 0; }));
    EXPECT_TRUE(screenHasKitFocus);

    // The wheel now moves the sub-menu's selection, not the column's.
    const auto before = columns(69, 479);
    press(Key::WheelRight);
    now = shown();
    EXPECT_EQ(now.selected, 1u);
    EXPECT_EQ(now.screenId, 2u);
    // Its repaint may follow the idle loop that took the key.
    EXPECT_TRUE(soon([&before] { return columns(69, 479) != before; })) << "the sub-menu did not move";

    press(Key::Back);
    now = shown();
    EXPECT_EQ(now.screenId, 2u);
    EXPECT_EQ(now.focus, NavigationService::MAIN_MENU_FOCUS);
    EXPECT_TRUE(now.columnFocused);
    press(Key::WheelLeft);
    EXPECT_EQ(shown().screenId, 1u);
}

// The context menu's help entry, the error entry and the key lock lead to the program's
// own help, error and lock screens.
TEST(RealScreenScenario, HelpErrorAndLockScreens)
{
    BootHarness::Options options;
    options.table = "pump_parameters_still.json";
    options.pumpSettings = {"900=true"};
    ASSERT_TRUE(BootHarness::boot(options));
    ASSERT_TRUE(BootHarness::waitForLine(BOOT_DONE));
    ASSERT_TRUE(BootHarness::waitForLine("-- Create screen with screen/control id:  1/-1"));
    ASSERT_TRUE(BootHarness::waitIdle());

    press(Key::Enter);
    press(Key::ContextMenu);
    ASSERT_TRUE(shown().dialogOpen);
    press(Key::Enter);
    Shown now = shown();
    EXPECT_EQ(now.screenId, 90u);
    EXPECT_EQ(now.focus, NavigationService::SCREEN_FOCUS);
    EXPECT_TRUE(Hmi::App::View::Screen::OverlayScreen::hasStoredBackground());
    press(Key::Back);
    now = shown();
    EXPECT_EQ(now.screenId, 1u);
    EXPECT_EQ(now.focus, NavigationService::SCREEN_FOCUS);

    EXPECT_EQ(BootHarness::pumpCommand("fail 404 error").rfind("OK", 0), 0u);
    EXPECT_TRUE(soon([] { return shown().screenId == 40; }));
    EXPECT_EQ(BootHarness::pumpCommand("clear 404").rfind("OK", 0), 0u);
    EXPECT_TRUE(soon([] { return shown().screenId == 1; }));

    press(Key::KeyLock);
    EXPECT_TRUE(soon([] {
        bool locked = false;
        BootHarness::onAppTask([&locked] { locked = NavigationService::getInstance()->isActiveLock(); });
        return locked;
    }));
    press(Key::Enter);
    now = shown();
    EXPECT_EQ(now.screenId, 60u);
    EXPECT_FALSE(now.dialogOpen);
    EXPECT_EQ(BootHarness::countLines("Failure reported"), 0u);
}

} // namespace

int main(int argc, char** argv)
{
    return BootHarness::runAllTests(argc, argv);
}
