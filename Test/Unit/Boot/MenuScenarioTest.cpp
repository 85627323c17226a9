// The main-menu column, overlays and the context menu on the booted program with the test
// screen factory, one boot per test (see BootHarness.h), against reviewed pictures.

#include "BootSteps.h"
#include "OverlayScreen.h"
#include "TestScreenFactory.h"
#include "TestScreens.h"

#include "GUI_Test.h"

#include <cstdio>
#include <functional>
#include <set>
#include <sstream>

namespace {

using namespace BootSteps;
using Hmi::App::View::Screen::OverlayScreen;

// Drives the booted program with key presses and navigation requests, then checks the main-menu
// column, overlay screens and the context menu against shown(), captured pixel columns and
// reference pictures. Every test boots through bootToHome, which waits for screen 1 to be created
// and the program to go idle, so each one starts at home with the column focused. State inside the
// program is read only in BootHarness::onAppTask bodies, which copy results out through captured
// locals. focusGainedBy wraps one key press in the kit's recording and sorts the windows that
// gained the focus; the last test uses it to show that only the screen, the column and the dialog
// ever take the focus.
BootHarness::Options stillPackage(const std::string& package, bool fixture = false)
{
    BootHarness::Options options;
    options.package = package;
    options.fixture = fixture;
    options.table = "pump_parameters_still.json";
    return options;
}

// Each step must arrive before the next is awaited. Because ASSERT_TRUE only returns from this
// helper, a test goes on after a failed boot, and its own checks then fail.
void bootToHome(const BootHarness::Options& options)
{
    ASSERT_TRUE(BootHarness::boot(options));
    ASSERT_TRUE(BootHarness::waitForLine(BOOT_DONE));
    ASSERT_TRUE(BootHarness::waitForLine("-- Create screen with screen/control id:  1/-1"));
    ASSERT_TRUE(BootHarness::waitIdle());
}

bool screenEnabled()
{
    // The value is read on the app task. It stays false when the task call fails or no screen
    // exists yet. EXPECT_TRUE records a failed call without ending the test.
    bool enabled = false;
    EXPECT_TRUE(BootHarness::onAppTask(
        [&enabled] { enabled = TestScreens::newestScreen() != nullptr && TestScreens::newestScreen()->isEnabled(); }));
    return enabled;
}

bool screenFocused()
{
    // Same pattern as screenEnabled, applied to the kit's focus on the newest screen.
    bool focused = false;
    EXPECT_TRUE(BootHarness::onAppTask(
        [&focused] { focused = TestScreens::newestScreen() != nullptr && TestScreens::newestScreen()->isFocused(); }));
    return focused;
}

TEST(MenuScenario, MinimalBootsToTheColumnBesideHome)
{
    // The minimal package's entry 0 shows screen 1, so the column starts focused with that entry
    // selected.
    bootToHome(stillPackage("minimal"));
    const Shown now = shown();
    EXPECT_EQ(now.screenId, 1u);
    EXPECT_EQ(now.selected, 0u);
    EXPECT_EQ(now.focus, NavigationService::MAIN_MENU_FOCUS);
    EXPECT_TRUE(now.columnFocused);
    EXPECT_TRUE(BootHarness::matchesReference("boot_minimal.png"));
}

TEST(MenuScenario, WheelSelectsAndShowsTheEntry)
{
    bootToHome(stillPackage("minimal"));
    const size_t before = mark();
    // Counting creations shows that a wheel step builds exactly one screen and a step refused at
    // the end builds none.
    const uint32_t creations = TestScreenFactory::creationCount();
    press(Key::WheelRight);
    Shown now = shown();
    EXPECT_EQ(now.selected, 1u);
    EXPECT_EQ(now.screenId, 2u);
    EXPECT_TRUE(now.columnFocused);
    EXPECT_EQ(TestScreenFactory::creationCount(), creations + 1);
    // The last entry: nothing moves, nothing is built.
    press(Key::WheelRight);
    now = shown();
    EXPECT_EQ(now.selected, 1u);
    EXPECT_EQ(now.screenId, 2u);
    EXPECT_EQ(TestScreenFactory::creationCount(), creations + 1);
    press(Key::WheelLeft);
    now = shown();
    EXPECT_EQ(now.selected, 0u);
    EXPECT_EQ(now.screenId, 1u);
    // Moving through the column alone logs no transaction line.
    EXPECT_EQ(countSince(before, "TH:"), 0u);
}

// Seven entries on five tiles: the tiles stay until the selection leaves them; the fifth
// step shows the last page (entries 2-6 counted from 0).
TEST(MenuScenario, WheelPagesSevenEntries)
{
    bootToHome(stillPackage("menu7", true));
    // The screen ids of the seven entries, indexed by the selected entry.
    const uint32_t targets[] = {1, 2, 71, 72, 73, 74, 75};
    struct Step
    {
        Key::KeyType_enum key;
        uint32_t selected;
        uint32_t firstBound;
    };
    // Trace with five tiles: selections 1 to 4 stay on the first page (firstBound 0). Selection 5
    // jumps to the last page, firstBound 7 - 5 = 2. Moving left keeps 2 until selection 1 leaves
    // the top, which pulls firstBound to 1 and then to 0.
    const Step steps[] = {{Key::WheelRight, 1, 0}, {Key::WheelRight, 2, 0}, {Key::WheelRight, 3, 0},
                          {Key::WheelRight, 4, 0}, {Key::WheelRight, 5, 2}, {Key::WheelLeft, 4, 2},
                          {Key::WheelLeft, 3, 2},  {Key::WheelLeft, 2, 2},  {Key::WheelLeft, 1, 1},
                          {Key::WheelLeft, 0, 0}};
    for (const Step& step : steps) {
        press(step.key);
        const Shown now = shown();
        EXPECT_EQ(now.selected, step.selected);
        EXPECT_EQ(now.firstBound, step.firstBound) << "selected " << step.selected;
        EXPECT_EQ(now.screenId, targets[step.selected]);
        // Checked once, at the fifth step (selected 5, last page): the model can scroll up but not
        // down.
        if (&step == &steps[4]) {
            // The start values are the opposite of the expectations, so a failed task call cannot
            // pass the checks.
            bool up = false;
            bool down = true;
            ASSERT_TRUE(BootHarness::onAppTask([&] {
                up = NavigationService::getInstance()->getMainMenuModel()->canScrollUp();
                down = NavigationService::getInstance()->getMainMenuModel()->canScrollDown();
            }));
            EXPECT_TRUE(up);
            EXPECT_FALSE(down);
            EXPECT_TRUE(BootHarness::matchesReference("menu7_paged.png"));
        }
    }
}

// Enter gives the entry's screen the focus; overlays show it greyed from one stored device.
TEST(MenuScenario, OverlaysShowTheGreyedScreenBeneath)
{
    bootToHome(stillPackage("minimal"));
    press(Key::WheelRight);
    press(Key::Enter);
    Shown now = shown();
    EXPECT_EQ(now.screenId, 2u);
    EXPECT_EQ(now.focus, NavigationService::SCREEN_FOCUS);
    EXPECT_EQ(now.focusId, 2u);
    EXPECT_FALSE(now.columnFocused);
    EXPECT_TRUE(screenFocused());
    // Two captures are taken: the whole normal screen, and columns 69..252 while the screen is
    // disabled, which is the greyed look an overlay must reproduce beside it.
    const auto normal = columns(0, 479);
    ASSERT_TRUE(BootHarness::onAppTask([] { TestScreens::newestScreen()->setEnabled(false); }));
    ASSERT_TRUE(BootHarness::waitIdle());
    const auto disabled = columns(69, 252);
    ASSERT_TRUE(BootHarness::onAppTask([] { TestScreens::newestScreen()->setEnabled(true); }));
    ASSERT_TRUE(BootHarness::waitIdle());
    // Re-enabling must restore the normal picture exactly, so the disabled capture differs only by
    // the disabled state.
    ASSERT_EQ(columns(0, 479), normal);

    request([](NavigationService* navigation) { navigation->navigateToScreen(10); });
    EXPECT_EQ(shown().screenId, 10u);
    // Opening the overlay stores the screen beneath in a memory device, and the handle must be
    // nonzero.
    EXPECT_TRUE(OverlayScreen::hasStoredBackground());
    const GUI_MEMDEV_Handle device = OverlayScreen::getBackgroundDevice();
    EXPECT_NE(device, 0);
    EXPECT_TRUE(columns(69, 252) == disabled) << "the strip beside the half overlay";
    EXPECT_TRUE(BootHarness::matchesReference("overlay_half.png"));

    request([](NavigationService* navigation) { navigation->navigateToScreen(11); });
    EXPECT_EQ(shown().screenId, 11u);
    // The second overlay keeps the very same stored device handle.
    EXPECT_EQ(OverlayScreen::getBackgroundDevice(), device);
    // The full overlay leaves only columns 69..77 free. The resize keeps (77 - 69 + 1) * 3 = 27
    // values per row, the first nine columns of three values each, to compare with the narrower
    // strip.
    auto strip = disabled;
    for (auto& row : strip) {
        row.resize((77 - 69 + 1) * 3);
    }
    EXPECT_TRUE(columns(69, 77) == strip) << "the strip beside the full overlay";

    // Back from the overlay returns to screen 2 with its normal picture rather than the greyed
    // one.
    press(Key::Back);
    now = shown();
    EXPECT_EQ(now.screenId, 2u);
    EXPECT_EQ(now.focus, NavigationService::SCREEN_FOCUS);
    EXPECT_TRUE(columns(0, 479) == normal) << "screen 2 after Back";

    // LongBack goes all the way home and hands the focus to the column.
    press(Key::LongBack);
    now = shown();
    EXPECT_EQ(now.screenId, 1u);
    EXPECT_EQ(now.focus, NavigationService::MAIN_MENU_FOCUS);
    EXPECT_TRUE(now.columnFocused);
}

TEST(MenuScenario, ContextMenuOverScreenAndColumn)
{
    bootToHome(stillPackage("minimal"));
    // On the home tile, Enter keeps screen 1 but moves the focus into it.
    press(Key::Enter);
    Shown now = shown();
    EXPECT_EQ(now.screenId, 1u);
    EXPECT_EQ(now.focus, NavigationService::SCREEN_FOCUS);
    EXPECT_TRUE(screenFocused());

    // The dialog opens over the screen, covers the column and disables the screen beneath it.
    press(Key::ContextMenu);
    now = shown();
    EXPECT_TRUE(now.dialogOpen);
    EXPECT_TRUE(now.dialogFocused);
    EXPECT_TRUE(now.columnOverlayed);
    EXPECT_FALSE(screenEnabled());
    uint16_t entries = 0;
    ASSERT_TRUE(BootHarness::onAppTask([&entries] {
        entries = Hmi::App::View::Dialog::ContextMenuDialog::getInstance().getListModel().getNumberOfItems();
    }));
    EXPECT_EQ(entries, 1u) << "the default help entry";
    EXPECT_TRUE(BootHarness::matchesReference("boot_context_menu.png"));

    // Back closes the dialog and gives the screen its focus and enabled state back.
    press(Key::Back);
    now = shown();
    EXPECT_FALSE(now.dialogOpen);
    EXPECT_FALSE(now.columnOverlayed);
    EXPECT_TRUE(screenEnabled());
    EXPECT_TRUE(screenFocused());
    EXPECT_EQ(now.focus, NavigationService::SCREEN_FOCUS);

    // Enter on the single entry opens screen 90 over a stored background and logs one cancel line.
    const size_t before = mark();
    press(Key::ContextMenu);
    press(Key::Enter);
    now = shown();
    EXPECT_EQ(now.screenId, 90u);
    EXPECT_FALSE(now.dialogOpen);
    EXPECT_TRUE(OverlayScreen::hasStoredBackground());
    EXPECT_EQ(countSince(before, "TH: Cancel transaction (Navigate from editor to non-editor)"), 1u);

    // From the column: the column is the caller and gets the focus back.
    press(Key::LongBack);
    now = shown();
    EXPECT_EQ(now.screenId, 1u);
    ASSERT_TRUE(now.columnFocused);
    press(Key::ContextMenu);
    now = shown();
    EXPECT_TRUE(now.dialogOpen);
    EXPECT_TRUE(now.dialogFocused);
    press(Key::Back);
    now = shown();
    EXPECT_FALSE(now.dialogOpen);
    EXPECT_TRUE(now.columnFocused);
    EXPECT_EQ(now.focus, NavigationService::MAIN_MENU_FOCUS);
}

// Windows that took the kit's focus while `key` ran (WM_SET_FOCUS with 1 in the kit's
// recording), as "screen", "column", "dialog" or "other".
std::vector<std::string> focusGainedBy(Key::KeyType_enum key)
{
    // The screen before the key may take the focus back before a new one replaces it.
    WM_HWIN before = 0;
    // The screen handle and the start of the recording come from one task call, made just before
    // the key is pressed.
    EXPECT_TRUE(BootHarness::onAppTask([&before] {
        before = TestScreens::newestScreen() != nullptr ? TestScreens::newestScreen()->getHandle() : 0;
        GUI_REC_Start();
    }));
    press(key);
    std::vector<std::string> owners;
    // The recording is classified after the key, on the app task, against the newest screen, the
    // column's view and the dialog if one exists.
    EXPECT_TRUE(BootHarness::onAppTask([&owners, before] {
        std::istringstream record(GUI_REC_GetText());
        GUI_REC_Stop();
        NavigationService* navigation = NavigationService::getInstance();
        auto* dialog = Hmi::App::View::Dialog::ContextMenuDialog::existingInstance();
        const auto* screen = TestScreens::newestScreen();
        for (std::string line; std::getline(record, line);) {
            unsigned long window = 0;
            // sscanf returns 1 as soon as the window number is read, even when the following "
            // v=1" does not match. The separate find is what keeps only lines with the value 1.
            if (std::sscanf(line.c_str(), "WM_Message 30 %lu v=1", &window) != 1 || line.find("v=1") == line.npos) {
                continue;
            }
            const auto handle = static_cast<WM_HWIN>(window);
            if ((screen != nullptr && screen->getHandle() == handle) || handle == before) {
                owners.push_back("screen");
            } else if (navigation->getMainMenuModel()->getView()->getHandle() == handle) {
                owners.push_back("column");
            } else if (dialog != nullptr && dialog->getHandle() == handle) {
                owners.push_back("dialog");
            } else {
                // Any other window is reported as "other", which the caller counts as a failure.
                owners.push_back("other");
            }
        }
    }));
    return owners;
}

// Every key at each of the three kinds of focus owner (screen, overlay screen, column,
// context menu): what follows, and only those owners ever take the kit's focus.
TEST(MenuScenario, KeysGoToTheFocusOwnerOnly)
{
    bootToHome(stillPackage("minimal"));
    const auto MENU = NavigationService::MAIN_MENU_FOCUS;
    const auto SCREEN = NavigationService::SCREEN_FOCUS;
    struct Owner
    {
        const char* name;
        std::function<void()> setup;
    };
    // Each setup starts from home with the column focused. The column needs nothing, the screen
    // opens 2, the overlay opens 10 over 2, and the dialog moves the focus into home and then
    // opens the context menu.
    const Owner column{"column", [] {}};
    const Owner screen{"screen",
                       [] { request([](NavigationService* navigation) { navigation->navigateToScreen(2); }); }};
    const Owner overlay{"overlay", [] {
                            request([](NavigationService* navigation) { navigation->navigateToScreen(2); });
                            request([](NavigationService* navigation) { navigation->navigateToScreen(10); });
                        }};
    const Owner dialog{"dialog", [] {
                           press(Key::Enter);
                           press(Key::ContextMenu);
                       }};
    struct Cell
    {
        const Owner* owner;
        Key::KeyType_enum key;
        uint32_t screenId;
        NavigationService::Focus_enum focus;
        bool dialogOpen;
        uint32_t selected;
    };
    // These keys are expected to change nothing at any owner; their cells are generated below.
    const Key::KeyType_enum inert[] = {Key::LongEnter, Key::LongContextMenu, Key::KeyLock};
    // One cell per owner and key, holding the screen id, focus, dialog state and selection
    // expected after the key.
    std::vector<Cell> cells = {
        {&column, Key::Enter, 1, SCREEN, false, 0},       {&column, Key::Back, 1, MENU, false, 0},
        {&column, Key::LongBack, 1, MENU, false, 0},      {&column, Key::ContextMenu, 1, MENU, true, 0},
        {&column, Key::WheelLeft, 1, MENU, false, 0},     {&column, Key::WheelRight, 2, MENU, false, 1},
        {&screen, Key::Enter, 2, SCREEN, false, 0},       {&screen, Key::Back, 1, MENU, false, 0},
        {&screen, Key::LongBack, 1, MENU, false, 0},      {&screen, Key::ContextMenu, 2, SCREEN, true, 0},
        {&screen, Key::WheelLeft, 2, SCREEN, false, 0},   {&screen, Key::WheelRight, 2, SCREEN, false, 0},
        {&overlay, Key::Enter, 10, SCREEN, false, 0},     {&overlay, Key::Back, 2, SCREEN, false, 0},
        {&overlay, Key::LongBack, 1, MENU, false, 0},     {&overlay, Key::ContextMenu, 10, SCREEN, true, 0},
        {&overlay, Key::WheelLeft, 10, SCREEN, false, 0}, {&overlay, Key::WheelRight, 10, SCREEN, false, 0},
        {&dialog, Key::Enter, 90, SCREEN, false, 0},      {&dialog, Key::Back, 1, SCREEN, false, 0},
        {&dialog, Key::LongBack, 1, MENU, false, 0},      {&dialog, Key::ContextMenu, 1, SCREEN, false, 0},
        {&dialog, Key::WheelLeft, 1, SCREEN, true, 0},    {&dialog, Key::WheelRight, 1, SCREEN, true, 0},
    };
    // This adds 4 owners x 3 inert keys = 12 cells, each expecting the owner's own state. The
    // screen id is 10 for the overlay, 2 for the screen and 1 otherwise. Menu focus is expected
    // only for the column, and an open dialog only for the dialog.
    for (const Owner* owner : {&column, &screen, &overlay, &dialog}) {
        const uint32_t shownId = owner == &overlay ? 10 : owner == &screen ? 2 : 1;
        const auto focus = owner == &column ? MENU : SCREEN;
        for (Key::KeyType_enum key : inert) {
            cells.push_back({owner, key, shownId, focus, owner == &dialog, 0});
        }
    }
    std::set<std::string> gainedBy;
    for (const Cell& cell : cells) {
        SCOPED_TRACE(std::string(cell.owner->name) + ", key " + std::to_string(cell.key));
        // The reset runs before every cell: it closes any dialog and then goes home with a cancel,
        // so no cell depends on the one before.
        ASSERT_TRUE(BootHarness::onAppTask([] {
            NavigationService::getInstance()->closeContextMenuDialog();
            NavigationService::getInstance()->navigateHomeAndCancel(false);
        }));
        ASSERT_TRUE(BootHarness::waitIdle());
        cell.owner->setup();
        for (const std::string& owner : focusGainedBy(cell.key)) {
            EXPECT_NE(owner, "other");
            gainedBy.insert(owner);
        }
        const Shown now = shown();
        EXPECT_EQ(now.screenId, cell.screenId);
        EXPECT_EQ(now.focus, cell.focus);
        EXPECT_EQ(now.dialogOpen, cell.dialogOpen);
        // The dialog must have the focus exactly when it is open, and the column only when no
        // dialog is open and menu focus is expected.
        EXPECT_EQ(now.dialogFocused, cell.dialogOpen);
        EXPECT_EQ(now.columnFocused, !cell.dialogOpen && cell.focus == MENU);
        EXPECT_EQ(now.selected, cell.selected);
    }
    // Over all cells, each of the three owners took the focus at least once, and no other window
    // ever did.
    EXPECT_EQ(gainedBy, (std::set<std::string>{"column", "dialog", "screen"}));
}

} // namespace
