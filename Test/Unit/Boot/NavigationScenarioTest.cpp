// The navigation service on the booted program with the test screen factory: navigation
// scripts and their transaction lines, the welcome phase, failures from the pump, failed
// screens and refused packages. One boot per test (see BootHarness.h).

#include "BootSteps.h"
#include "CO_DataContainer.h"
#include "OverlayScreen.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "TestScreenFactory.h"
#include "TestScreens.h"
#include "NH_WelcomeHandler.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace BootSteps;
using Hmi::App::View::Screen::OverlayScreen;
using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterFactory;
using Hmi::Service::ParameterService::ParameterService;

// Runs navigation scripts, key presses, pump commands and parameter writes against the booted
// program, then checks the shown screen, the focus, transaction log lines and reference pictures.
// Most tests boot through bootTo, which waits for boot completion, then a named screen-creation or
// failure line, then idle. Screen failures are armed with TestScreenFactory::failScreen before the
// boot. Program state is read in onTask or BootHarness::onAppTask bodies, and changes arriving
// later from the pump are awaited with showsSoon. The scripts test walks a table of Script
// records: it goes home before each one and counts log lines from a mark taken after setup.
BootHarness::Options package(const std::string& name, bool fixture = false)
{
    BootHarness::Options options;
    options.package = name;
    options.fixture = fixture;
    options.table = "pump_parameters_still.json";
    return options;
}

BootHarness::Options fullWithConfiguration()
{
    BootHarness::Options options = package("full");
    // With this setting the full package boots to screen 1. WelcomeUntilTheConfigurationIsDone
    // boots it without the setting and lands on screen 5.
    options.pumpSettings = {"900=true"};
    return options;
}

void bootTo(const BootHarness::Options& options, const std::string& screenLine)
{
    // A failed step returns only from this helper, not from the calling test.
    ASSERT_TRUE(BootHarness::boot(options));
    ASSERT_TRUE(BootHarness::waitForLine(BOOT_DONE));
    ASSERT_TRUE(BootHarness::waitForLine(screenLine));
    ASSERT_TRUE(BootHarness::waitIdle());
}

// Polls what is shown until `condition` holds; false at the deadline.
bool showsSoon(const std::function<bool(const Shown&)>& condition)
{
    // The condition is checked about every 50 ms for up to 20 s, roughly 400 tries, and only after
    // the program went idle. Callers that need other state ignore the Shown and query that state
    // themselves on the app task.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        if (BootHarness::waitIdle() && condition(shown())) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void goTo(uint32_t screenId)
{
    request([screenId](NavigationService* navigation) { navigation->navigateToScreen(screenId); });
}

void onTask(const std::function<void(NavigationService*)>& body)
{
    ASSERT_TRUE(BootHarness::onAppTask([&body] { body(NavigationService::getInstance()); }));
    ASSERT_TRUE(BootHarness::waitIdle());
}

// One navigation script: setup prepares the state, steps run with their log lines counted, and
// screenId and focus are the values expected afterwards.
struct Script
{
    const char* name;
    std::function<void()> setup; // before the log is looked at
    std::function<void()> steps;
    std::vector<const char*> logged; // each once while the steps run
    bool quiet;                      // no "TH:" line at all
    uint32_t screenId;
    NavigationService::Focus_enum focus;
};

// Lets a script pass a no-argument NavigationService member by pointer, such as
// &NavigationService::navigateBack, and runs it through BootSteps::request.
void call(void (NavigationService::*operation)())
{
    BootSteps::request([operation](NavigationService* navigation) { (navigation->*operation)(); });
}

// Each script starts at home with the column focused.
TEST(NavigationScenario, ScriptsAndTheirTransactionLines)
{
    bootTo(fullWithConfiguration(), "-- Create screen with screen/control id:  1/-1");
    const auto MENU = NavigationService::MAIN_MENU_FOCUS;
    const auto SCREEN = NavigationService::SCREEN_FOCUS;
    const auto none = [] {};
    const auto settings = [] { goTo(2); };
    const std::vector<Script> scripts = {
        {"a notification holds off other requests until it closes",
         settings,
         [] {
             // While notification 21 is shown, the home, back and 11 requests leave it in place,
             // which the check right after confirms. Closing it ends on screen 2.
             goTo(21);
             call(&NavigationService::navigateHome);
             call(&NavigationService::navigateBack);
             goTo(11);
             EXPECT_EQ(shown().screenId, 21u);
             call(&NavigationService::closeNotificationScreen);
         },
         {"TH: Start new transaction (Navigate from non-editor to an editor)",
          "TH: Commit transaction (Navigate from editor to non-editor via OK-trigger)"},
         false,
         2,
         SCREEN},
        {"the screen shown only takes the focus",
         [] { press(Key::WheelRight); },
         [] {
             // Screen 2 is already shown from the wheel step, so going to it builds nothing and
             // only moves the focus, with no transaction line.
             const uint32_t creations = TestScreenFactory::creationCount();
             goTo(2);
             EXPECT_EQ(TestScreenFactory::creationCount(), creations);
         },
         {},
         true,
         2,
         SCREEN},
        {"help replaces help",
         settings,
         [] {
             // Going to 90 and then 91, then Back, ends on screen 2 with no transaction line.
             goTo(90);
             goTo(91);
             call(&NavigationService::navigateBack);
         },
         {},
         true,
         2,
         SCREEN},
        {"leaving help forgets the history",
         settings,
         [] {
             // After 90 and then 10, Back ends at home with the column focused rather than on
             // screen 2.
             goTo(90);
             goTo(10);
             call(&NavigationService::navigateBack);
         },
         {},
         false,
         1,
         MENU},
        {"the column between two screens",
         none,
         [] {
             // Wheel right and then left comes back to home, still in the column, without
             // transaction lines.
             press(Key::WheelRight);
             press(Key::WheelLeft);
         },
         {},
         true,
         1,
         MENU},
        {"Back from an editor to its menu",
         [] {
             goTo(2);
             goTo(11);
         },
         [] { press(Key::Back); },
         {"TH: Cancel transaction (Navigate from editor to non-editor)"},
         false,
         2,
         SCREEN},
        {"editor to editor, then back",
         [] {
             goTo(2);
             goTo(10);
         },
         [] {
             goTo(11);
             call(&NavigationService::navigateBack);
         },
         {"Undefined transaction handling (1,1,0,4)",
          "TH: Reject old and restart new transaction (Navigate back from editor to editor)"},
         false,
         10,
         SCREEN},
        {"Ok from an editor to home",
         [] {
             goTo(2);
             goTo(11);
         },
         [] {
             // With the OK trigger set first, navigateHome is expected to log the commit line, not
             // a cancel.
             onTask([](NavigationService* navigation) {
                 navigation->setNavigationTrigger(NavigationService::NavigationTriggerOk);
             });
             call(&NavigationService::navigateHome);
         },
         {"TH: Commit transaction (Navigate from editor to home screen via OK-trigger)"},
         false,
         1,
         MENU},
        {"Enter on the home tile",
         none,
         [] { press(Key::Enter); },
         {"TH: Start new transaction (Home screen gets focused)"},
         false,
         1,
         SCREEN},
        {"a stored state comes back",
         settings,
         [] {
             // A state stored in screen 2 survives the trip to 3 and back: the newest screen after
             // Back reports 7 again.
             onTask([](NavigationService*) { TestScreens::newestScreen()->setScreenState(7); });
             goTo(3);
             call(&NavigationService::navigateBack);
             uint16_t state = 0;
             onTask([&state](NavigationService*) { state = TestScreens::newestScreen()->getScreenState(); });
             EXPECT_EQ(state, 7u);
         },
         {},
         true,
         2,
         SCREEN},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        // Each script starts from home with the column focused; if that fails, the ASSERT ends the
        // whole test.
        onTask([](NavigationService* navigation) { navigation->navigateHomeAndCancel(false); });
        ASSERT_EQ(shown().focus, MENU);
        script.setup();
        // The mark is taken after setup, so lines logged by setup are not counted.
        const size_t before = mark();
        script.steps();
        const Shown now = shown();
        EXPECT_EQ(now.screenId, script.screenId);
        EXPECT_EQ(now.focus, script.focus);
        for (const char* line : script.logged) {
            EXPECT_EQ(countSince(before, line), 1u) << line;
        }
        if (script.quiet) {
            EXPECT_EQ(countSince(before, "TH:"), 0u);
        }
        // "Undefined" lines are allowed only when the script lists one, and only the
        // editor-to-editor row does.
        const bool undefinedExpected = std::any_of(script.logged.begin(), script.logged.end(), [](const char* line) {
            return std::string(line).find("Undefined") != std::string::npos;
        });
        if (!undefinedExpected) {
            EXPECT_EQ(countSince(before, "Undefined transaction handling"), 0u);
        }
    }
}

// A write held in an editor's transaction is dropped by LongBack: the home screen's new
// transaction starts empty and its commit sends nothing.
TEST(NavigationScenario, LongBackDropsTheHeldWrite)
{
    bootTo(fullWithConfiguration(), "-- Create screen with screen/control id:  1/-1");
    goTo(2);
    goTo(11);
    bool held = false;
    // held confirms that the 7.5 write to parameter 1000 sits in the transaction queue before
    // LongBack.
    onTask([&held](NavigationService*) {
        Parameter write = ParameterFactory::createParameter(1000);
        DataContainer value(DataContainer::Float);
        value.setNativeFloat(7.5f);
        write.setValue(value);
        ParameterService::getInstance().setParameter(write, false);
        held = ParameterService::getInstance().getParameterInTransactionQueue(1000).isValid();
    });
    ASSERT_TRUE(held);
    const size_t before = mark();
    press(Key::LongBack);
    EXPECT_EQ(shown().screenId, 1u);
    EXPECT_EQ(countSince(before, "TH: Cancel and restart transaction (Navigate home and cancel)"), 1u);
    EXPECT_EQ(countSince(before, "Undefined transaction handling"), 0u);
    bool running = false;
    // After LongBack, the queue no longer holds 1000 and a transaction is running. Committing that
    // transaction must not reach the pump, which the missing 7.5 in the pump's answer shows.
    onTask([&held, &running](NavigationService*) {
        held = ParameterService::getInstance().getParameterInTransactionQueue(1000).isValid();
        running = ParameterService::getInstance().isTransactionRunning();
        ParameterService::getInstance().commitTransaction();
    });
    EXPECT_FALSE(held);
    EXPECT_TRUE(running);
    EXPECT_EQ(BootHarness::pumpCommand("get 1000").find("7.5"), std::string::npos);
}

// Without the initial configuration the welcome screen holds the focus and hides the tiles.
TEST(NavigationScenario, WelcomeUntilTheConfigurationIsDone)
{
    bootTo(package("full"), "-- Create screen with screen/control id:  5/-1");
    bool welcome = false;
    onTask([&welcome](NavigationService* navigation) { welcome = navigation->isWelcomeMenuItemActive(); });
    Shown now = shown();
    EXPECT_TRUE(welcome);
    EXPECT_EQ(now.screenId, 5u);
    EXPECT_EQ(now.focus, NavigationService::SCREEN_FOCUS);
    EXPECT_FALSE(now.columnFocused);
    EXPECT_TRUE(BootHarness::matchesReference("boot_welcome_phase.png"));

    // The configuration is marked done from the app task. The program then moves to screen 1 by
    // itself, so the test polls for it.
    onTask([](NavigationService*) {
        Hmi::Service::NotificationHandling::WelcomeHandler::getInstance().setInitialConfigurationDone(true);
    });
    ASSERT_TRUE(showsSoon([](const Shown& s) { return s.screenId == 1; }));
    onTask([&welcome](NavigationService* navigation) { welcome = navigation->isWelcomeMenuItemActive(); });
    now = shown();
    EXPECT_FALSE(welcome);
    EXPECT_EQ(now.focus, NavigationService::MAIN_MENU_FOCUS);
    EXPECT_TRUE(now.columnFocused);
    EXPECT_TRUE(BootHarness::matchesReference("boot_welcome_done.png"));
}

TEST(NavigationScenario, PumpFailureShowsTheErrorEntry)
{
    bootTo(fullWithConfiguration(), "-- Create screen with screen/control id:  1/-1");
    // rfind("OK", 0) == 0 tests that the answer starts with OK, because a search from position 0
    // can only match there: "OK x" gives 0, while "x OK" gives npos.
    EXPECT_EQ(BootHarness::pumpCommand("fail 404 error").rfind("OK", 0), 0u);
    // The error entry appears later, as screen 40.
    ASSERT_TRUE(showsSoon([](const Shown& s) { return s.screenId == 40; }));
    bool active = false;
    bool visible = false;
    onTask([&](NavigationService* navigation) {
        active = navigation->isErrorMenuItemActive();
        visible = navigation->isErrorScreenVisible();
    });
    EXPECT_TRUE(active);
    EXPECT_TRUE(visible);

    // The error tile selected, a warning tile below it, both in their slots' backgrounds.
    EXPECT_EQ(BootHarness::pumpCommand("fail 405 warning").rfind("OK", 0), 0u);
    // Polls the warning entry on the app task. The Shown argument is unused, and a failed task
    // call leaves warning false, so polling continues.
    ASSERT_TRUE(showsSoon([](const Shown&) {
        bool warning = false;
        BootHarness::onAppTask([&warning] { warning = NavigationService::getInstance()->isWarningMenuItemActive(); });
        return warning;
    }));
    EXPECT_EQ(shown().screenId, 40u);
    EXPECT_TRUE(BootHarness::matchesReference("column_error_warning.png"));
    EXPECT_EQ(BootHarness::pumpCommand("clear 405").rfind("OK", 0), 0u);

    // Once the warning and then the error are cleared, home (screen 1) returns and the error entry
    // is inactive.
    EXPECT_EQ(BootHarness::pumpCommand("clear 404").rfind("OK", 0), 0u);
    ASSERT_TRUE(showsSoon([](const Shown& s) { return s.screenId == 1; }));
    onTask([&](NavigationService* navigation) { active = navigation->isErrorMenuItemActive(); });
    EXPECT_FALSE(active);
}

// Right after a failed screen (no view) an overlay stores no background and paints no
// greyed strip.
TEST(NavigationScenario, OverlayAfterAFailedScreen)
{
    // Armed before boot: screen 1 fails to build, which logs the level 2 failure line counted
    // next.
    TestScreenFactory::failScreen(1, HMI_MODEL_SCN_EDITELEMENT_UNKNOWN_ELEMENT);
    bootTo(package("minimal"), "-- Create screen with screen/control id:  1/-1");
    EXPECT_GE(BootHarness::countLines("(2719), level 2"), 1u);
    EXPECT_FALSE(OverlayScreen::hasStoredBackground());
    goTo(10);
    EXPECT_EQ(shown().screenId, 10u);
    EXPECT_FALSE(OverlayScreen::hasStoredBackground());
    // With no stored background the strip must be one flat colour. Every value from index 3 of
    // each row is compared with the matching value among the first three of the first row.
    const auto strip = columns(69, 252);
    bool uniform = true;
    for (const auto& row : strip) {
        for (size_t i = 3; i < row.size(); ++i) {
            uniform = uniform && row[i] == strip[0][i % 3];
        }
    }
    EXPECT_TRUE(uniform) << "the strip left of the overlay holds pixels";
}

// The full demo's failure handler turns a failed home screen into the error entry; a
// failing error screen as well is fatal.
TEST(NavigationScenario, FailedScreensReachTheErrorEntry)
{
    // The boot waits for the failure line instead of a screen line, then for screen 40. The
    // failure must stay at level 2.
    TestScreenFactory::failScreen(1, HMI_MODEL_SCN_EDITELEMENT_UNKNOWN_ELEMENT);
    bootTo(fullWithConfiguration(), "(2719), level 2");
    ASSERT_TRUE(showsSoon([](const Shown& s) { return s.screenId == 40; }));
    EXPECT_EQ(BootHarness::countLines("(2719), level 3"), 0u);
}

TEST(NavigationScenario, FailedErrorScreenIsFatal)
{
    // Both home and the error screen fail. Level 3 is then logged, and the creation of screen 40
    // is still logged.
    TestScreenFactory::failScreen(1, HMI_MODEL_SCN_EDITELEMENT_UNKNOWN_ELEMENT);
    TestScreenFactory::failScreen(40, HMI_MODEL_SCN_EDITELEMENT_UNKNOWN_ELEMENT);
    ASSERT_TRUE(BootHarness::boot(fullWithConfiguration()));
    EXPECT_TRUE(BootHarness::waitForLine("(2719), level 3"));
    EXPECT_TRUE(BootHarness::waitForLine("-- Create screen with screen/control id:  40/-1"));
}

// A main-menu entry whose target has no screen: one warning, the column keeps the focus.
TEST(NavigationScenario, EntryWithoutScreen)
{
    bootTo(package("broken_missing_target", true), "-- Create screen with screen/control id:  1/-1");
    // Entry 1's target, 77, has no screen. Selecting it logs one invalid-navigation line and
    // leaves the focus in the column. The next step, to entry 2, shows screen 2.
    press(Key::WheelRight);
    const Shown now = shown();
    EXPECT_EQ(now.selected, 1u);
    EXPECT_EQ(now.focus, NavigationService::MAIN_MENU_FOCUS);
    EXPECT_TRUE(now.columnFocused);
    EXPECT_EQ(BootHarness::countLines("-- Invalid screen navigation for screen/control id: 77/-1"), 1u);
    press(Key::WheelRight);
    EXPECT_EQ(shown().screenId, 2u);
}

// An invalid main menu: no screen; keys and requests change nothing.
TEST(NavigationScenario, InvalidMainMenuShowsNothing)
{
    // No screen is ever created, so there is no screen line to wait for; the boot waits only for
    // completion and idle.
    ASSERT_TRUE(BootHarness::boot(package("broken_no_target_icon", true)));
    ASSERT_TRUE(BootHarness::waitForLine(BOOT_DONE));
    ASSERT_TRUE(BootHarness::waitIdle());
    EXPECT_EQ(BootHarness::countLines("Main menu not valid: failureId=2707"), 1u);
    const uint32_t creations = TestScreenFactory::creationCount();
    // Every key and request must be ignored: afterwards there is screen 0, no focus, no dialog,
    // and no screen creation from boot to end.
    for (Key::KeyType_enum key : {Key::WheelRight, Key::Enter, Key::ContextMenu, Key::Back, Key::LongBack}) {
        press(key);
    }
    goTo(2);
    request([](NavigationService* navigation) { navigation->navigateHome(); });
    request([](NavigationService* navigation) { navigation->updateScreen(); });
    const Shown now = shown();
    EXPECT_EQ(now.screenId, 0u);
    EXPECT_EQ(now.focus, NavigationService::NO_FOCUS);
    EXPECT_FALSE(now.dialogOpen);
    EXPECT_EQ(TestScreenFactory::creationCount(), creations);
    EXPECT_EQ(creations, 0u);
}

// The key lock: the home tile shows the lock, Enter on it and the context key on a
// screen open the lock screen.
TEST(NavigationScenario, KeyLockLeadsToTheLockScreen)
{
    bootTo(fullWithConfiguration(), "-- Create screen with screen/control id:  1/-1");
    // The lock arrives later and is polled like the warning entry, while the column stays on
    // screen 1 with entry 0 selected.
    press(Key::KeyLock);
    ASSERT_TRUE(showsSoon([](const Shown&) {
        bool locked = false;
        BootHarness::onAppTask([&locked] { locked = NavigationService::getInstance()->isActiveLock(); });
        return locked;
    }));
    Shown now = shown();
    EXPECT_EQ(now.screenId, 1u);
    EXPECT_EQ(now.selected, 0u);
    EXPECT_TRUE(BootHarness::matchesReference("column_locked.png"));

    // Enter on the locked home tile opens screen 60. From screen 2 the context key also leads to
    // 60, with no dialog.
    press(Key::Enter);
    now = shown();
    EXPECT_EQ(now.screenId, 60u);
    EXPECT_EQ(now.focus, NavigationService::SCREEN_FOCUS);

    goTo(2);
    press(Key::ContextMenu);
    now = shown();
    EXPECT_EQ(now.screenId, 60u);
    EXPECT_FALSE(now.dialogOpen);
}

// A running process turns on the status entry: its tile in the process slot's background.
TEST(NavigationScenario, ProcessTurnsOnTheStatusEntry)
{
    bootTo(fullWithConfiguration(), "-- Create screen with screen/control id:  1/-1");
    // Setting pump value 1501 to 1 and back to 0 turns the status entry on and then off. Both
    // changes are polled, and home stays shown throughout.
    EXPECT_EQ(BootHarness::pumpCommand("set 1501 1").rfind("OK", 0), 0u);
    auto statusActive = [] {
        bool active = false;
        BootHarness::onAppTask([&active] { active = NavigationService::getInstance()->isStatusMenuItemActive(); });
        return active;
    };
    ASSERT_TRUE(showsSoon([&statusActive](const Shown&) { return statusActive(); }));
    EXPECT_TRUE(BootHarness::matchesReference("column_status.png"));
    EXPECT_EQ(BootHarness::pumpCommand("set 1501 0").rfind("OK", 0), 0u);
    ASSERT_TRUE(showsSoon([&statusActive](const Shown&) { return !statusActive(); }));
    EXPECT_EQ(shown().screenId, 1u);
}

} // namespace
