// The booted program with the test screen factory: one scenario per process (see
// BootHarness.h), each a CTest test of its own.

#include "BootHarness.h"
#include "NavigationService.h"
#include "TestScreenFactory.h"

#include <gtest/gtest.h>

namespace {

using Hmi::App::NavigationService;
using Key = Hmi::Core::Application::Event::KeyEventData;

const char* const BOOT_DONE = "Application initialization complete";

struct Shown
{
    uint32_t screenId = 0;
    uint32_t focusId = 0;
    NavigationService::Focus_enum focus = NavigationService::NO_FOCUS;
};

Shown shown()
{
    Shown now;
    EXPECT_TRUE(BootHarness::onAppTask([&now] {
        NavigationService* navigation = NavigationService::getInstance();
        now.screenId = navigation->getCurrentScreenId();
        now.focusId = navigation->getFocusId();
        now.focus = navigation->getFocus();
    }));
    return now;
}

TEST(BootScenario, FullDemoBootsToHome)
{
    BootHarness::Options options;
    options.pumpSettings = {"900=true"};
    ASSERT_TRUE(BootHarness::boot(options));
    ASSERT_TRUE(BootHarness::waitForLine(BOOT_DONE));
    // The simulation's initial configuration reaches the task after the boot.
    ASSERT_TRUE(BootHarness::waitForLine("-- Create screen with screen/control id:  1/-1"));
    ASSERT_TRUE(BootHarness::waitIdle());
    EXPECT_EQ(shown().screenId, 1u);
    EXPECT_TRUE(BootHarness::screenshot("FullDemoBootsToHome.png"));
}

// A refused home screen is reported once, the loop still falls idle, the column keeps the
// focus and the next entry builds.
TEST(BootScenario, FailedHomeScreenLeavesTheColumnUsable)
{
    TestScreenFactory::failScreen(1, HMI_MODEL_SCN_EDITELEMENT_UNKNOWN_ELEMENT);
    BootHarness::Options options;
    options.package = "minimal";
    ASSERT_TRUE(BootHarness::boot(options));
    ASSERT_TRUE(BootHarness::waitForLine(BOOT_DONE));
    ASSERT_TRUE(BootHarness::waitForLine("-- Create screen with screen/control id:  1/-1"));
    ASSERT_TRUE(BootHarness::waitIdle());
    const size_t creations = BootHarness::countLines("-- Create screen with screen/control id:  1/-1");
    EXPECT_GE(creations, 1u);
    EXPECT_LE(creations, 3u);
    EXPECT_EQ(shown().focus, NavigationService::MAIN_MENU_FOCUS);

    BootHarness::postKey(Key::WheelRight);
    ASSERT_TRUE(BootHarness::waitIdle());
    EXPECT_EQ(shown().screenId, 2u);
    EXPECT_EQ(BootHarness::countLines("-- Create screen with screen/control id:  1/-1"), creations);
    EXPECT_TRUE(BootHarness::screenshot("FailedHomeScreenLeavesTheColumnUsable.png"));
}

} // namespace

int main(int argc, char** argv)
{
    return BootHarness::runAllTests(argc, argv);
}
