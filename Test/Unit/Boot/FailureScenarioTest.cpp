// The failure pages of the booted full demo with the program's own screen factory and
// pump failures filed through the simulation's control port, each about 3.5 days before
// the pump's clock. State is read on "AppTask". One boot per test (see BootHarness.h).

#include "BootSteps.h"
#include "FH_FailureHandler.h"
#include "MS_FailureScreenModel.h"
#include "RH_UidlReader.h"
#include "VS_FailureDetailsScreen.h"
#include "VS_FailureScreen.h"

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace BootSteps;
using Hmi::App::View::Screen::FailureDetailsScreen;
using Hmi::App::View::Screen::FailureScreen;
using Hmi::Core::Gui::AbstractWidget;
using Hmi::Service::FailureHandling::FailureEntry;
using Hmi::Service::FailureHandling::FailureHandler;

constexpr uint32_t HOME = 1;
constexpr uint32_t ERRORS = 40;
constexpr uint32_t WARNINGS = 41;
constexpr uint32_t ERROR_DETAILS = 42;
// In seconds of the pump clock: 300000 / 86400 is about 3.47 days, which is why a fresh pump
// failure shows an age starting with "3 d".
constexpr unsigned DAYS_BACK = 300000;

// What the failure page shows, read on "AppTask".
struct Page
{
    bool exists = false;
    // -1 while no failure is shown; maxIndex stays -1 for an empty list, as the no-failure page
    // expects.
    int index = -1;
    int maxIndex = -1;
    // Read from a static of FailureScreen, so it is the code of whichever failure page last set
    // it.
    uint32_t code = 0;
    bool leftEnabled = false;
    bool leftSelected = false;
    bool rightEnabled = false;
    bool rightSelected = false;
    std::string title;
    std::string cause;
    std::string subtitle;
    std::string since;
};

// The screen's widget by its window's user data (the only link back to the widget).
template <typename View> View* findScreen()
{
    // Only the desktop's direct children are searched, and the first window whose user data casts
    // to View wins; user data is copied as a raw pointer-sized value, so non-widget windows are
    // expected to yield null or an unrelated type that dynamic_cast rejects.
    for (WM_HWIN window = WM_GetFirstChild(WM_GetDesktopWindow()); window != 0; window = WM_GetNextSibling(window)) {
        AbstractWidget* widget = nullptr;
        WM_GetUserData(window, &widget, sizeof widget);
        if (View* view = dynamic_cast<View*>(widget)) {
            return view;
        }
    }
    return nullptr;
}

Page page()
{
    Page now;
    EXPECT_TRUE(BootHarness::onAppTask([&now] {
        FailureScreen* screen = findScreen<FailureScreen>();
        // Leaves exists false and every other field at its default when no failure page with a
        // model is up.
        if (screen == nullptr || screen->getScreenModel() == nullptr) {
            return;
        }
        now.exists = true;
        now.index = screen->getCurrentFailureIndex();
        now.maxIndex = screen->getMaxFailureIndex();
        now.code = FailureScreen::currentFailureInfo.userTroubleCode;
        now.leftEnabled = screen->getLeftArrowButton()->isEnabled();
        now.leftSelected = screen->getLeftArrowButton()->isSelected();
        now.rightEnabled = screen->getRightArrowButton()->isEnabled();
        now.rightSelected = screen->getRightArrowButton()->isSelected();
        Hmi::App::Model::Screen::FailureScreenModel* model = screen->getScreenModel();
        const char* title = model->getScreenTitle()->getText();
        // Null texts become empty strings so comparisons never touch a null pointer.
        now.title = title != nullptr ? title : "";
        const char* cause = model->getCauseText()->getText();
        now.cause = cause != nullptr ? cause : "";
        // Arguments 4 and 5 of the dynamic text are the subtitle and the time since.
        now.subtitle = model->getDynamicTextHandler()->getArgumentText(4);
        now.since = model->getDynamicTextHandler()->getArgumentText(5);
    }));
    return now;
}

bool soon(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        // The condition is tried only after the loop is idle; conditions built on page() or
        // shown() then read the state on "AppTask" themselves.
        if (BootHarness::waitIdle() && condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

unsigned pumpClock()
{
    const std::string reply = BootHarness::pumpCommand("get 952");
    unsigned value = 0;
    // The value follows the first space of the reply; without a space find gives npos, npos + 1
    // wraps to 0 and the whole reply is parsed, and an unparsable reply leaves 0.
    std::istringstream(reply.substr(reply.find(' ') + 1)) >> value;
    return value;
}

// Files and clears pump failures through the simulation's control port and waits for the failure
// handler to reflect them; all timestamps are relative to the pump clock read once at
// construction.
class Failures
{
public:
    // The clock must exceed DAYS_BACK so the unsigned timestamp in file() does not wrap.
    Failures() : clock(pumpClock()) { EXPECT_GT(clock, DAYS_BACK); }

    // A pump failure secondsBefore the others' base time; true once it is in the list.
    bool file(unsigned code, const char* kind, unsigned secondsBefore)
    {
        std::ostringstream command;
        // With clock 1000000 and secondsBefore 300 the timestamp is 699700; a larger secondsBefore
        // files an older failure.
        command << "fail " << code << ' ' << kind << " timestamp=" << clock - DAYS_BACK - secondsBefore;
        // rfind at position 0 tests that the reply starts with "OK".
        EXPECT_EQ(BootHarness::pumpCommand(command.str()).rfind("OK", 0), 0u) << command.str();
        return listed(code, true);
    }

    bool clear(unsigned code)
    {
        EXPECT_EQ(BootHarness::pumpCommand("clear " + std::to_string(code)).rfind("OK", 0), 0u);
        return listed(code, false);
    }

private:
    static bool listed(unsigned code, bool present)
    {
        return soon([code, present] {
            const FailureHandler& handler = FailureHandler::getInstance();
            const FailureHandler::FailureInfo info = {code, FailureEntry::FailureLocationLocal};
            // A failure counts as listed whether the handler holds it as an error or as a warning.
            return (handler.getIndexOfError(info) >= 0 || handler.getIndexOfWarning(info) >= 0) == present;
        });
    }

    unsigned clock;
};

void bootFull()
{
    BootHarness::Options options;
    options.pumpSettings = {"900=true"};
    ASSERT_TRUE(BootHarness::boot(options));
    ASSERT_TRUE(BootHarness::waitForLine(BOOT_DONE));
    ASSERT_TRUE(BootHarness::waitForLine("-- Create screen with screen/control id:  1/-1"));
    ASSERT_TRUE(BootHarness::waitIdle());
}

// Rows 1 to 7: the page follows the failure while focused and the first failure while not.
TEST(FailureScenario, PagesFollowTheShownFailureWhileFocused)
{
    bootFull();
    Failures failures;
    // Older failures get larger offsets, so 406 (100 s) is the newest of the three and the list
    // shows it first.
    ASSERT_TRUE(failures.file(404, "error", 300));
    ASSERT_TRUE(failures.file(405, "error", 200));
    ASSERT_TRUE(failures.file(406, "error", 100));
    // maxIndex 2 means three entries; page() is called twice, each a separate read on "AppTask".
    ASSERT_TRUE(soon([] { return page().exists && page().maxIndex == 2; }));
    Shown now = shown();
    EXPECT_EQ(now.screenId, ERRORS);
    EXPECT_TRUE(now.columnFocused);
    Page p = page();
    EXPECT_EQ(p.code, 406u);
    EXPECT_EQ(p.index, 0);
    // No content is known for 406, so the page falls back to the default title and a dash for the
    // cause and logs the miss.
    EXPECT_EQ(p.title, "Unknown Error");
    EXPECT_EQ(p.cause, "-");
    // An unfocused page shows no arrows at all.
    EXPECT_FALSE(p.leftEnabled || p.rightEnabled || p.leftSelected || p.rightSelected);
    EXPECT_GE(BootHarness::countLines("Could not get failure content for failure id 406!"), 1u);

    // 402 at 40 s is now the newest; order is 402, 406, 405, 404.
    ASSERT_TRUE(failures.file(402, "error", 40));
    ASSERT_TRUE(soon([] { return page().maxIndex == 3; }));
    p = page();
    EXPECT_EQ(p.code, 402u) << "an unfocused page shows the first failure";
    EXPECT_EQ(p.index, 0);

    // Enter focuses the page on index 0, where only the right arrow applies and is selected.
    press(Key::Enter);
    now = shown();
    EXPECT_EQ(now.focusId, ERRORS);
    p = page();
    EXPECT_FALSE(p.leftEnabled);
    EXPECT_TRUE(p.rightEnabled && p.rightSelected);

    const struct
    {
        Key::KeyType_enum key;
        int index;
        uint32_t code;
    } steps[] = {
        {Key::WheelRight, 1, 406}, {Key::WheelRight, 2, 405}, {Key::WheelRight, 3, 404},
        {Key::WheelRight, 3, 404}, {Key::WheelLeft, 2, 405},  {Key::WheelLeft, 1, 406},
    };
    // Walks 406, 405, 404 and stays on 404 at the last index, then back; the arrow checks take the
    // last index of 3 as fixed.
    for (const auto& step : steps) {
        press(step.key);
        p = page();
        EXPECT_EQ(p.index, step.index) << "key " << step.key;
        EXPECT_EQ(p.code, step.code) << "key " << step.key;
        EXPECT_EQ(p.leftEnabled, step.index >= 1);
        EXPECT_EQ(p.rightEnabled, step.index < 3);
    }
    EXPECT_EQ(shown().screenId, ERRORS);

    // 403 at 30 s goes in front, moving the focused page's 406 from index 1 to 2.
    ASSERT_TRUE(failures.file(403, "error", 30));
    ASSERT_TRUE(soon([] { return page().maxIndex == 4; }));
    p = page();
    EXPECT_EQ(p.code, 406u) << "a focused page keeps its failure";
    EXPECT_EQ(p.index, 2);

    press(Key::ContextMenu);
    EXPECT_TRUE(shown().dialogOpen);
    // Clearing the shown failure closes the open context menu and sends the page back to the new
    // first failure, 403.
    ASSERT_TRUE(failures.clear(406));
    ASSERT_TRUE(soon([] { return page().maxIndex == 3; }));
    EXPECT_FALSE(shown().dialogOpen);
    p = page();
    EXPECT_EQ(p.code, 403u);
    EXPECT_EQ(p.index, 0);
    // Clears the rest so the handler ends empty.
    for (unsigned code : {402u, 403u, 404u, 405u}) {
        EXPECT_TRUE(failures.clear(code));
    }
}

// Rows 8, 9 and 12: the details of 404 through its context menu; they stay for another
// failure's removal and lead home for their own; the pump clock is read while a failure
// page is shown and not after.
TEST(FailureScenario, DetailsLeaveWhenTheirFailureGoes)
{
    bootFull();
    Failures failures;
    ASSERT_TRUE(failures.file(404, "error", 300));
    ASSERT_TRUE(failures.file(405, "error", 200));
    // List order is 405, 404; Enter focuses and WheelRight moves to 404.
    ASSERT_TRUE(soon([] { return page().maxIndex == 1; }));
    press(Key::Enter);
    press(Key::WheelRight);
    ASSERT_EQ(page().code, 404u);

    // The mark restarts the simulation's request log; any "952" in the reply within the next 3 s
    // is counted, at least twice while the page is shown.
    EXPECT_EQ(BootHarness::pumpCommand("mark"), "OK");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const std::string reads = BootHarness::pumpCommand("requests");
    size_t clockReads = 0;
    for (size_t at = reads.find("952"); at != std::string::npos; at = reads.find("952", at + 1)) {
        ++clockReads;
    }
    EXPECT_GE(clockReads, 2u) << reads;

    // The context menu's entry reached with WheelLeft opens the details of the shown failure, 404.
    press(Key::ContextMenu);
    press(Key::WheelLeft);
    press(Key::Enter);
    ASSERT_TRUE(soon([] { return shown().screenId == ERROR_DETAILS; }));
    bool details = false;
    ASSERT_TRUE(BootHarness::onAppTask([&details] { details = findScreen<FailureDetailsScreen>() != nullptr; }));
    EXPECT_TRUE(details);

    // Removing another failure keeps the details; removing 404 itself must lead home.
    ASSERT_TRUE(failures.clear(405));
    EXPECT_EQ(shown().screenId, ERROR_DETAILS);
    ASSERT_TRUE(failures.clear(404));
    ASSERT_TRUE(soon([] { return shown().screenId == HOME; }));

    EXPECT_EQ(BootHarness::pumpCommand("mark"), "OK");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // After home no request mentioning "952" may arrive within 2 s.
    EXPECT_EQ(BootHarness::pumpCommand("requests").find("952"), std::string::npos);
}

// Rows 10 and 11: the warning page; an own failure of the display takes the unpaired
// subtitle although the pumps are paired.
TEST(FailureScenario, WarningPageAndTheDisplaysOwnFailure)
{
    bootFull();
    Failures failures;
    // A warning at offset 0, the newest possible under the base time.
    ASSERT_TRUE(failures.file(559, "warning", 0));
    request([](NavigationService* navigation) { navigation->navigateToScreen(WARNINGS); });
    ASSERT_TRUE(soon([] { return shown().screenId == WARNINGS; }));
    bool warningStyle = false;
    bool warningItem = false;
    ASSERT_TRUE(BootHarness::onAppTask([&] {
        FailureScreen* screen = findScreen<FailureScreen>();
        warningStyle = screen != nullptr && screen->isWarningPage() &&
            screen->getLeftArrowButton()->getButtonStyle() == Hmi::App::View::Widget::IndicatorButton::WarningStyle;
        warningItem = NavigationService::getInstance()->isWarningMenuItemActive();
    }));
    EXPECT_TRUE(warningStyle);
    EXPECT_TRUE(warningItem);
    EXPECT_EQ(page().code, 559u);
    EXPECT_EQ(page().title, "Trockenlauf");

    // With this pump setting in place the display's own failure must still take the unpaired
    // subtitle.
    EXPECT_EQ(BootHarness::pumpCommand("set 953 1").rfind("OK", 0), 0u);
    ASSERT_TRUE(
        BootHarness::onAppTask([] { FailureHandler::reportFailure(HMI_GEN_MISSING_SCREEN_TITLE, LevelError); }));
    request([](NavigationService* navigation) { navigation->navigateToScreen(ERRORS); });
    ASSERT_TRUE(soon([] { return shown().focusId == ERRORS && page().maxIndex >= 0; }));
    // The display's own failure has no timestamp and is listed after the pump failures, so the
    // wheel runs to the last index.
    while (page().index < page().maxIndex) {
        press(Key::WheelRight);
    }
    std::string unpaired;
    std::string paired;
    ASSERT_TRUE(BootHarness::onAppTask([&] {
        auto& reader = Hmi::Service::ResourceHandling::UidlReader::getInstance();
        reader.getDefaultTranslatedString(UIDL::KeyTDefaultErrorSubtitleDPUnpaired, unpaired);
        reader.getDefaultTranslatedString(UIDL::KeyTDefaultErrorSubtitleDPPaired, paired);
    }));
    ASSERT_TRUE(soon([] { return page().code == HMI_GEN_MISSING_SCREEN_TITLE; }));
    // The two defaults must differ, or matching the unpaired one would prove nothing.
    EXPECT_NE(unpaired, paired);
    EXPECT_EQ(page().subtitle, unpaired);
    EXPECT_TRUE(failures.clear(559));
}

// A page without a time stamp, the display's own failure's or the page without failure,
// shows a dash for the time since; a pump failure its age in days.
TEST(FailureScenario, NoTimeStampShowsNoTimeSince)
{
    bootFull();
    request([](NavigationService* navigation) { navigation->navigateToScreen(ERRORS); });
    ASSERT_TRUE(soon([] { return shown().screenId == ERRORS && page().exists; }));
    // maxIndex -1: the error page is shown with no failure.
    EXPECT_EQ(page().maxIndex, -1);
    EXPECT_EQ(page().since, "-");
    EXPECT_TRUE(BootHarness::screenshot("NoTimeStampShowsNoTimeSince_empty.png"));

    ASSERT_TRUE(
        BootHarness::onAppTask([] { FailureHandler::reportFailure(HMI_GEN_MISSING_SCREEN_TITLE, LevelError); }));
    request([](NavigationService* navigation) { navigation->navigateToScreen(ERRORS); });
    ASSERT_TRUE(soon([] { return page().code == HMI_GEN_MISSING_SCREEN_TITLE; }));
    EXPECT_EQ(page().since, "-");
    EXPECT_TRUE(BootHarness::screenshot("NoTimeStampShowsNoTimeSince_own.png"));

    // Constructed only here, so the base clock is read after the display's own failure is in.
    Failures failures;
    // At offset 0 the failure is DAYS_BACK seconds old, about 3.47 days.
    ASSERT_TRUE(failures.file(404, "error", 0));
    ASSERT_TRUE(soon([] { return page().maxIndex == 1; }));
    // The pump's failure is the newer one, before the display's own.
    while (page().index > 0) {
        press(Key::WheelLeft);
    }
    ASSERT_EQ(page().code, 404u);
    const std::string since = page().since;
    EXPECT_EQ(since.rfind("3 d", 0), 0u) << since;
    EXPECT_TRUE(failures.clear(404));
}

// Every failure page and details page left by Back and by LongBack; run under the address
// sanitizer too, where a widget reaching its model's handler after the model would show.
TEST(FailureScenario, LeavingThePagesIsClean)
{
    bootFull();
    Failures failures;
    ASSERT_TRUE(failures.file(404, "error", 300));
    ASSERT_TRUE(failures.file(559, "warning", 0));
    // Four screens times two keys: eight navigations, each left either to another screen or with
    // the focus dropped to 0.
    for (const uint32_t screen : {ERRORS, WARNINGS, ERROR_DETAILS, 43u}) {
        for (const Key::KeyType_enum key : {Key::Back, Key::LongBack}) {
            SCOPED_TRACE(testing::Message() << "screen " << screen << " key " << key);
            request([screen](NavigationService* navigation) { navigation->navigateToScreen(screen); });
            ASSERT_TRUE(soon([screen] { return shown().screenId == screen; }));
            press(key);
            EXPECT_TRUE(soon([screen] { return shown().screenId != screen || shown().focusId == 0; }));
        }
    }
    EXPECT_TRUE(failures.clear(404));
    EXPECT_TRUE(failures.clear(559));
}

} // namespace

int main(int argc, char** argv)
{
    return BootHarness::runAllTests(argc, argv);
}
