// The booted program with the test screen factory: one scenario per process (see
// BootHarness.h), each a CTest test of its own.

#include "BootHarness.h"
#include "NavigationService.h"

#include <gtest/gtest.h>

namespace {

using Hmi::App::NavigationService;
using Key = Hmi::Core::Application::Event::KeyEventData;

const char* const BOOT_DONE = "Application initialization complete";

struct Shown
{
    uint32_t screenId = 0;
    uint32_t focusId = 0;
};

Shown shown()
{
    Shown now;
    EXPECT_TRUE(BootHarness::onAppTask([&now] {
        NavigationService* navigation = NavigationService::getInstance();
        now.screenId = navigation->getCurrentScreenId();
        now.focusId = navigation->getFocusId();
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

} // namespace

int main(int argc, char** argv)
{
    return BootHarness::runAllTests(argc, argv);
}
