// The booted program with the program's own screen factory: the column and the sub-menu
// as the user meets them. One boot per test (see BootHarness.h).

#include "BootSteps.h"

namespace {

using namespace BootSteps;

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
    EXPECT_TRUE(columns(69, 479) != before) << "the sub-menu did not move";

    press(Key::Back);
    now = shown();
    EXPECT_EQ(now.screenId, 2u);
    EXPECT_EQ(now.focus, NavigationService::MAIN_MENU_FOCUS);
    EXPECT_TRUE(now.columnFocused);
    press(Key::WheelLeft);
    EXPECT_EQ(shown().screenId, 1u);
}

} // namespace

int main(int argc, char** argv)
{
    return BootHarness::runAllTests(argc, argv);
}
