#ifndef TEST_SUPPORT_BOOT_HARNESS_H
#define TEST_SUPPORT_BOOT_HARNESS_H

#include "CO_Event.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The whole program booted inside a test process, for end-to-end tests that press keys
// and take screenshots: a copy of a demo or fixture package, the pump simulation on
// ephemeral ports, and the program's own start-up (Simbra::startUp) with
// `-b <copy> --disable_lua --log_level TRACE`, without the window loop. The log goes to
// a LogCapture; it is also written to <test name>.log in the working folder at the end.
//
// One boot per process, so every scenario is its own CTest test (simbra_add_gtest with
// CASES), and the process ends with _exit. Usage:
//
//   int main(int argc, char** argv) { return BootHarness::runAllTests(argc, argv); }
//
//   TEST(Boot, HomeAfterStart)
//   {
//       BootHarness::Options options;              // demo "full", pump_parameters.json
//       options.pumpSettings = {"900=true"};       // pump_sim --set 900=true
//       ASSERT_TRUE(BootHarness::boot(options));
//       ASSERT_TRUE(BootHarness::waitForLine("Application initialization complete"));
//       BootHarness::postKey(Event::KeyEventData::WheelRight);
//       ASSERT_TRUE(BootHarness::waitIdle());
//       uint32_t id = 0;
//       ASSERT_TRUE(BootHarness::onAppTask([&] { id = NavigationService::getInstance()->...; }));
//       EXPECT_TRUE(BootHarness::screenshot("after_wheel.png"));
//   }
//
// Link the test screen factory (LIBS simbra_test_screen_factory) or the real one
// (simbra_screen_factory); call simbra_use_demo on the test. Navigation state belongs to
// "AppTask": read it through onAppTask, never from the test thread.
class BootHarness
{
public:
    struct Options
    {
        // A variant below SIMBRA_DEMO_DIR, or with `fixture` a package below SIMBRA_FIXTURE_DIR.
        std::string package = "full";
        bool fixture = false;
        // The pump simulation's table in the package folder ("pump_parameters_still.json"
        // holds every value still).
        std::string table = "pump_parameters.json";
        // Each "ID=JSON" becomes a `--set` of the simulation.
        std::vector<std::string> pumpSettings;
        // Without it the boot stops where it waits for the pump.
        bool startPump = true;
        // Runs once the HMI started, just before the kernel releases the tasks (tasks
        // created later stay parked), for example SUI_Command_init.
        std::function<void()> beforeTasksStart;
    };

    // Copies the package, starts the simulation and runs the start-up up to the release
    // of the tasks. False when any of it failed or a boot already ran in this process.
    static bool boot(const Options& options);

    static bool waitForLine(const std::string& text, std::chrono::milliseconds deadline = std::chrono::seconds(30));
    // Lines of the captured log containing `text`.
    static size_t countLines(const std::string& text);
    static std::vector<std::string> lines();

    // A released key, posted as the window posts it.
    static void postKey(Hmi::Core::Application::Event::KeyEventData::KeyType_enum key);
    // Waits until the application loop has nothing left to do (a command-processor
    // request, logged at TRACE); false at the deadline.
    static bool waitIdle(std::chrono::milliseconds deadline = std::chrono::seconds(20));
    // Runs the body on "AppTask" and waits for it; false at the deadline.
    static bool onAppTask(std::function<void()> body, std::chrono::milliseconds deadline = std::chrono::seconds(20));

    // The display as a PNG file (taken once the loop is idle); false when none was written.
    static bool screenshot(const std::string& path);
    // One display row as BGR bytes.
    static std::vector<uint8_t> screenRow(unsigned row);
    // Takes the screenshot `name` into the working folder and compares it pixel for pixel
    // with the reviewed picture of that name in Test/System/reference (which
    // SIMBRA_UPDATE_REFERENCE=1 rewrites first); false on a mismatch or a missing picture.
    static bool matchesReference(const std::string& name);

    // One command on the simulation's control connection (`set`, `fail`, `clear`, ...)
    // and its reply line.
    static std::string pumpCommand(const std::string& text);

    // The copy of the package that the program runs on.
    static std::string packageCopy();

    // Runs the tests, writes the log, stops the simulation and leaves with _exit.
    static int runAllTests(int argc, char** argv);
};

#endif
