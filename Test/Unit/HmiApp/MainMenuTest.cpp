/*
 * Drives MainMenuModel from hand-built UIDL files and checks the tiles of its MainMenu view, the
 * selection, scrolling and the navigation requests that keys trigger. Each test describes the menu
 * as a list of Entry values. menuFile turns them into a screen-0 main menu plus one screen per
 * target, and build loads that file into a temporary volume before it constructs a fresh model, so
 * the model is always created after the load. tiles and selectedTarget read the results back from
 * the view and the model, and key builds the key-release events fed to the view. A
 * NavigationRecorder created inside a test captures the navigation calls made while it lives.
 */
#include "MW_MainMenuModel.h"

#include "CO_Event.h"
#include "KitFixture.h"
#include "MainMenu.h"
#include "NavigationRecorder.h"
#include "TempVolume.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Hmi::App::Model::Widget::MainMenuItemModel;
using Hmi::App::Model::Widget::MainMenuModel;
using Hmi::App::View::Widget::MainMenu;
using Hmi::App::View::Widget::MainMenuItem;
using Hmi::Core::Application::Event;
using Hmi::Core::Gui::AbstractWidget;

// Fill value for tile rows that have no child widget in tiles().
constexpr uint32_t NON = MainMenuModel::NON_INDEX;
// Target id of the homelock screen that menuFile always adds; the lock tests expect the model to
// report this id and navigate to it.
constexpr uint32_t HomeLock = 60;

// One main-menu entry: the screen it opens, that screen's type, shown at start.
struct Entry
{
    // Screen id the entry opens; menuFile also uses it as the key for the screen it defines.
    uint32_t target;
    // Screen type string written for the target screen; if two entries share a target, the type of
    // the later one is kept.
    const char* type;
    // When false, the entry is written with KeyVisible false, and the tests expect it on no tile
    // until it is activated.
    bool visible = true;
};

// Encodes one entry as a UIDL map. The icon name carries the target, so target 71 gives
// icon71.bmp, while the offset and the target icon are the same for every entry.
MsgPackWriter item(const Entry& e)
{
    UidlEntry map;
    map.s(UIDL::KeyIcon, "icon" + std::to_string(e.target) + ".bmp")
        .u(UIDL::KeyIconOffset, 2)
        .u(UIDL::KeyTarget, e.target)
        .s(UIDL::KeyTargetIcon, "target.bmp");
    // Visible entries carry no KeyVisible key at all, so their visibility comes from whatever the
    // model assumes for a missing key.
    if (!e.visible) {
        map.b(UIDL::KeyVisible, false);
    }
    return map.build();
}

// Builds the whole UIDL file: the main menu on screen 0 listing the entries in order, then each
// distinct target screen, the homelock screen and parameter 1. With withMenu false, screen 0 is
// left out, which the malformed test uses to provoke the missing-screen-0 failure.
UidlFile menuFile(const std::vector<Entry>& entries, bool withMenu = true)
{
    std::vector<MsgPackWriter> elements;
    if (withMenu) {
        MsgPackWriter items;
        // The array header declares the element count up front, so it must match the number of
        // items appended after it.
        items.array(static_cast<uint32_t>(entries.size()));
        for (const Entry& e : entries) {
            items.append(item(e));
        }
        elements.push_back(screen(0, "mainmenu").value(UIDL::KeyItems, items).build());
    }
    // The map removes duplicate targets and orders them by id, so a target listed twice is defined
    // as one screen.
    std::map<uint32_t, std::string> types;
    for (const Entry& e : entries) {
        types[e.target] = e.type;
    }
    for (const auto& t : types) {
        elements.push_back(screen(t.first, t.second).build());
    }
    // Added even when no entry points to it, so activateLock always has a lock screen to report.
    elements.push_back(screen(HomeLock, "screen_homelock").build());
    elements.push_back(parameter(1).build());
    return uidlFile(elements);
}

// Returns a home entry on target 1 followed by count-1 submenu entries on 71, 72 and so on.
// subMenus(3) gives targets 1, 71 and 72, and a count of 0 or 1 gives only the home entry.
std::vector<Entry> subMenus(uint32_t count)
{
    std::vector<Entry> entries{{1, "screen_home"}};
    for (uint32_t i = 1; i < count; ++i) {
        entries.push_back({70 + i, "screen_submenu"});
    }
    return entries;
}

// Fixture that owns the temporary volume and the model under test; the model lives in a unique_ptr
// so that each build replaces it and TearDown can destroy it.
class MainMenuTest : public KitTest
{
protected:
    MainMenuModel& build(const std::vector<Entry>& entries, bool withMenu = true)
    {
        // The load is checked without being fatal, so a failed load still yields a model, whose
        // own checks then fail.
        EXPECT_TRUE(loadUidl(volume, menuFile(entries, withMenu)));
        // The new model is constructed before the old one is released, and only after the load, so
        // it reads this file.
        model.reset(new MainMenuModel);
        return *model;
    }
    void TearDown() override
    {
        // Destroys the model before the base fixture's teardown runs.
        model.reset();
        KitTest::TearDown();
    }

    // Target screen of the entry on each tile, top to bottom; 0 for an empty tile.
    std::vector<uint32_t> tiles() const
    {
        // One slot per tile the view can show; the tests compare against five-element vectors.
        std::vector<uint32_t> out(MainMenuItem::getMaxItemCount(), NON);
        MainMenu* column = model->getView();
        for (AbstractWidget* child = column->getFirstChild(); child != nullptr; child = column->getNextChild(child)) {
            const MainMenuItem* tile = static_cast<const MainMenuItem*>(child);
            // The row comes from the tile's vertical position: a tile at y 111 maps to (111 - 13)
            // / 49 = 2. at() throws if a position maps past the last row.
            const uint32_t row = static_cast<uint32_t>((tile->getY() - 13) / 49);
            // A tile without an item model counts as 0.
            out.at(row) = tile->getModel() != nullptr ? tile->getModel()->getTargetScreenId() : 0;
        }
        return out;
    }

    // Target of the selected entry, or 0 when nothing is selected.
    uint32_t selectedTarget() const
    {
        const MainMenuItemModel* item = model->getSelectedItemModel();
        return item != nullptr ? item->getTargetScreenId() : 0;
    }

    // Builds a plain key-release event of the given type, with fastEvent off and zero ticks, for
    // the view's userEvent.
    static Event key(Event::KeyEventData::KeyType_enum type)
    {
        Event e(Event::KeyReleaseEvent);
        e.keyEventData.keyType = type;
        e.keyEventData.fastEvent = false;
        e.keyEventData.ticks = 0;
        return e;
    }

    // Temporary storage that build loads each UIDL file into.
    TempVolume volume;
    std::unique_ptr<MainMenuModel> model;
};

TEST_F(MainMenuTest, pagesSevenEntriesThroughTheFiveTiles)
{
    // Seven entries, targets 1 and 71 to 76, shown on five tiles.
    MainMenuModel& menu = build(subMenus(7));
    ASSERT_FALSE(menu.hasError());
    // The first page shows the first five entries, with the selection on the top tile.
    EXPECT_EQ(std::vector<uint32_t>({1, 71, 72, 73, 74}), tiles());
    EXPECT_EQ(1u, selectedTarget());
    EXPECT_FALSE(menu.canScrollUp());
    EXPECT_TRUE(menu.canScrollDown());
    EXPECT_TRUE(menu.getView()->isVisible());

    // Down to the lowest tile keeps the page; one more brings the last page.
    for (int i = 0; i < 4; ++i) {
        // Each step moves the selection one tile down, through 71, 72 and 73 to 74 on the bottom
        // tile.
        EXPECT_TRUE(menu.scrollDown());
        EXPECT_EQ(std::vector<uint32_t>({1, 71, 72, 73, 74}), tiles()) << i;
    }
    // Passing the bottom tile turns to the last full page, so 75 lands on the fourth tile and 76
    // on the fifth, rather than 75 on the top tile.
    EXPECT_TRUE(menu.scrollDown());
    EXPECT_EQ(75u, selectedTarget());
    EXPECT_EQ(std::vector<uint32_t>({72, 73, 74, 75, 76}), tiles());
    EXPECT_TRUE(menu.canScrollUp());
    EXPECT_FALSE(menu.canScrollDown());
    // This step selects 76, the last entry; the next one returns false and keeps 76 selected.
    EXPECT_TRUE(menu.scrollDown());
    EXPECT_FALSE(menu.scrollDown());
    EXPECT_EQ(76u, selectedTarget());

    // Up keeps the tiles down to entry 2, then entry 1 comes to the top.
    for (int i = 0; i < 4; ++i) {
        // Moving up from 76 walks through 75, 74 and 73 to 72 on the top tile without changing the
        // page.
        EXPECT_TRUE(menu.scrollUp());
        EXPECT_EQ(std::vector<uint32_t>({72, 73, 74, 75, 76}), tiles()) << i;
    }
    EXPECT_EQ(72u, selectedTarget());
    // Stepping above the top tile shifts the page by one entry and brings 71 in at the top.
    EXPECT_TRUE(menu.scrollUp());
    EXPECT_EQ(std::vector<uint32_t>({71, 72, 73, 74, 75}), tiles());
    // One more step reaches entry 1 and shows the first page; beyond it, scrollUp returns false.
    EXPECT_TRUE(menu.scrollUp());
    EXPECT_FALSE(menu.scrollUp());
    EXPECT_EQ(1u, selectedTarget());
    EXPECT_EQ(std::vector<uint32_t>({1, 71, 72, 73, 74}), tiles());
}

TEST_F(MainMenuTest, fewAndHiddenEntriesLeaveTilesEmpty)
{
    // Error 80 and warning 90 start hidden, so only 1, 71 and 72 get tiles.
    MainMenuModel& menu = build({{1, "screen_home"},
                                 {80, "screen_error", false},
                                 {71, "screen_submenu"},
                                 {90, "screen_warning", false},
                                 {72, "screen_submenu"}});
    ASSERT_FALSE(menu.hasError());
    // The two unused tiles report 0.
    EXPECT_EQ(std::vector<uint32_t>({1, 71, 72, 0, 0}), tiles());
    EXPECT_FALSE(menu.canScrollDown());
    // The error entry exists in the menu but is not active until activateErrorItem is called.
    EXPECT_FALSE(menu.isErrorItemActive());
    EXPECT_TRUE(menu.hasErrorItem());
    EXPECT_EQ(80u, menu.getErrorScreenId());

    // The error entry shows up and takes the selection; gone again, the selection falls back.
    menu.activateErrorItem(true);
    // Once activated, the error entry is placed by its position in the entry list, right after 1,
    // and the selection moves to it.
    EXPECT_TRUE(menu.isErrorItemSelected());
    EXPECT_EQ(std::vector<uint32_t>({1, 80, 71, 72, 0}), tiles());
    menu.activateWarningItem(true);
    EXPECT_TRUE(menu.isErrorItemSelected()) << "a warning does not take the error's selection";
    // The warning is also inserted by its list position, between 71 and 72, which fills the fifth
    // tile.
    EXPECT_EQ(std::vector<uint32_t>({1, 80, 71, 90, 72}), tiles());
    menu.activateErrorItem(false);
    // With the error gone, the entries close up and the selection falls back to entry 1.
    EXPECT_EQ(std::vector<uint32_t>({1, 71, 90, 72, 0}), tiles());
    EXPECT_EQ(1u, selectedTarget());
    EXPECT_FALSE(menu.enableWarningItem(true)) << "no change";
}

TEST_F(MainMenuTest, lockLeavesOnlyTheSpecialEntriesSelectable)
{
    MainMenuModel& menu = build(subMenus(3));
    // Before activation, no lock screen is known and 0 is returned.
    EXPECT_EQ(0u, menu.getLockScreenId());
    // With the lock on, the selection stays where it is and no other entry can be reached.
    menu.activateLock(true, false);
    EXPECT_TRUE(menu.isActiveLock());
    EXPECT_EQ(HomeLock, menu.getLockScreenId());
    // Scrolling is refused under the lock even though two more entries exist.
    EXPECT_FALSE(menu.scrollDown());
    EXPECT_TRUE(menu.getSelectedItemModel()->needsLockIcon(true));

    // Created after activateLock, so only the key-driven calls below are recorded.
    NavigationRecorder recorder;
    Event enter = key(Event::KeyEventData::Enter);
    // Under the lock, Enter opens the lock screen instead of the entry's target, and the event is
    // accepted.
    menu.getView()->userEvent(enter);
    EXPECT_TRUE(enter.isAccepted());
    Event back = key(Event::KeyEventData::Back);
    menu.getView()->userEvent(back);
    // Back also goes to the lock screen but leaves the event unaccepted, which is why two
    // identical calls are expected.
    EXPECT_FALSE(back.isAccepted());
    const std::vector<NavigationRecorder::Call> expected{{NavigationRecorder::NavigateToScreen, HomeLock},
                                                         {NavigationRecorder::NavigateToScreen, HomeLock}};
    EXPECT_EQ(expected, recorder.calls());

    // Unlocking restores normal scrolling.
    menu.activateLock(false, false);
    EXPECT_TRUE(menu.scrollDown());
}

TEST_F(MainMenuTest, keysNavigateToTheSelectedEntry)
{
    // Entries 1, 71 and 72, with entry 1 selected.
    MainMenuModel& menu = build(subMenus(3));
    NavigationRecorder recorder;
    struct KeyCase
    {
        Event::KeyEventData::KeyType_enum key;
        bool accepted;
    };
    // Each key is sent once, in this order, against the same selection.
    const KeyCase cases[] = {
        {Event::KeyEventData::Enter, true},
        {Event::KeyEventData::Back, false},
        {Event::KeyEventData::LongBack, false},
        {Event::KeyEventData::LongEnter, false},
        {Event::KeyEventData::LongContextMenu, false},
        {Event::KeyEventData::KeyLock, false},
    };
    for (const KeyCase& c : cases) {
        Event e = key(c.key);
        menu.getView()->userEvent(e);
        EXPECT_EQ(c.accepted, e.isAccepted()) << c.key;
    }
    // Enter opens the selected target 1, Back and LongBack each go home with the flag false, and
    // the long-enter, long-context and key-lock keys produce no call.
    const std::vector<NavigationRecorder::Call> expected{
        {NavigationRecorder::NavigateToScreen, 1},
        {NavigationRecorder::NavigateHomeAndCancel, 0, false},
        {NavigationRecorder::NavigateHomeAndCancel, 0, false},
    };
    EXPECT_EQ(expected, recorder.calls());
}

// The wheel shows the new entry's screen at once; the context key opens the menu
// for home and status entries only, with the column as the caller.
TEST_F(MainMenuTest, wheelAndContextKeyOfTheColumn)
{
    // Home 1, submenu 71 and status 21, in that order.
    MainMenuModel& menu = build({{1, "screen_home"}, {71, "screen_submenu"}, {21, "screen_status"}});
    NavigationRecorder recorder;
    MainMenu* column = menu.getView();
    // The call expected after a wheel step that changed the selection.
    const NavigationRecorder::Call sync{NavigationRecorder::UpdateScreenSync};
    NavigationRecorder::Call openMenu{NavigationRecorder::OpenContextMenuDialog};
    // The context-menu call is expected to name the column as its caller.
    openMenu.caller = column;
    struct ColumnCase
    {
        Event::KeyEventData::KeyType_enum key;
        uint32_t selected;
        bool accepted;
        std::vector<NavigationRecorder::Call> calls;
    };
    // Rows run in sequence on one model, so each starts from the previous row's selection.
    // WheelLeft at the top and WheelRight at the bottom stay put with no call but are still
    // accepted, while ContextMenu is never accepted, even when it opens the menu.
    const ColumnCase cases[] = {
        {Event::KeyEventData::ContextMenu, 1, false, {openMenu}},
        {Event::KeyEventData::WheelLeft, 1, true, {}},
        {Event::KeyEventData::WheelRight, 71, true, {sync}},
        {Event::KeyEventData::ContextMenu, 71, false, {}},
        {Event::KeyEventData::WheelRight, 21, true, {sync}},
        {Event::KeyEventData::ContextMenu, 21, false, {openMenu}},
        {Event::KeyEventData::WheelRight, 21, true, {}},
    };
    for (const ColumnCase& c : cases) {
        // Only the calls of the current row are compared.
        recorder.clear();
        Event e = key(c.key);
        column->userEvent(e);
        EXPECT_EQ(c.selected, selectedTarget()) << c.key;
        EXPECT_EQ(c.accepted, e.isAccepted()) << c.key;
        EXPECT_EQ(c.calls, recorder.calls()) << c.key << " at " << c.selected;
    }
    recorder.clear();
    // Under the lock, the context key on the status entry goes to the lock screen instead of
    // opening the menu.
    menu.activateLock(true, false);
    Event e = key(Event::KeyEventData::ContextMenu);
    column->userEvent(e);
    const std::vector<NavigationRecorder::Call> lockScreen{{NavigationRecorder::NavigateToScreen, HomeLock}};
    EXPECT_EQ(lockScreen, recorder.calls());
}

TEST_F(MainMenuTest, malformedMenusFailWithoutTiles)
{
    struct BadCase
    {
        const char* name;
        std::vector<Entry> entries;
        bool withMenu;
        FailureIdConstants failure;
    };
    // A second home entry or a second error entry is rejected as an invalid item; a file without
    // screen 0 fails with the startup screen-0 error.
    const BadCase cases[] = {
        {"second home", {{1, "screen_home"}, {2, "screen_home"}}, true, HMI_MMENU_ITEM_INVALID},
        {"second error", {{1, "screen_home"}, {8, "screen_error"}, {9, "screen_error"}}, true, HMI_MMENU_ITEM_INVALID},
        {"no screen 0", {{1, "screen_home"}}, false, HMI_STARTUP_UNABLE_TO_SET_SCREEN_0},
    };
    for (const BadCase& c : cases) {
        // Each case reloads the volume and replaces the model.
        MainMenuModel& menu = build(c.entries, c.withMenu);
        EXPECT_EQ(c.failure, menu.getError()) << c.name;
        // A failed menu builds no tiles and selects nothing.
        EXPECT_FALSE(menu.getView()->hasChilds()) << c.name;
        EXPECT_EQ(nullptr, menu.getSelectedItemModel()) << c.name;
    }

    // An entry without its target: not a map of the required keys.
    MsgPackWriter items;
    // Two items: a valid home entry and a map that holds only an icon.
    items.array(2).append(item({1, "screen_home"})).append(UidlEntry().s(UIDL::KeyIcon, "a.bmp").build());
    // Built by hand because Entry always writes a target.
    ASSERT_TRUE(loadUidl(volume,
                         uidlFile({screen(0, "mainmenu").value(UIDL::KeyItems, items).build(),
                                   screen(1, "screen_home").build(), parameter(1).build()})));
    // The model reads the file at construction, so the error is already set when the check runs.
    model.reset(new MainMenuModel);
    EXPECT_EQ(HMI_MMENU_ITEM_INVALID, model->getError());
    items = MsgPackWriter();
    // The single item is a bare unsigned number instead of a map, and it is rejected the same way.
    items.array(1).uint(7);
    ASSERT_TRUE(
        loadUidl(volume, uidlFile({screen(0, "mainmenu").value(UIDL::KeyItems, items).build(), parameter(1).build()})));
    model.reset(new MainMenuModel);
    EXPECT_EQ(HMI_MMENU_ITEM_INVALID, model->getError());
}

TEST_F(MainMenuTest, noSelectableEntryLeavesTheSelectionEmpty)
{
    // Only hidden entries: nothing is visible, so nothing can be selected.
    MainMenuModel& menu = build({{80, "screen_error", false}, {90, "screen_warning", false}});
    ASSERT_FALSE(menu.hasError());
    EXPECT_EQ(nullptr, menu.getSelectedItemModel());
    EXPECT_EQ(std::vector<uint32_t>({0, 0, 0, 0, 0}), tiles());
    // Both scroll directions return false, since there is nothing to move to.
    EXPECT_FALSE(menu.scrollDown());
    EXPECT_FALSE(menu.scrollUp());
    // Refreshing the selection finds no candidate and leaves it null.
    menu.refreshSelection(true);
    EXPECT_EQ(nullptr, menu.getSelectedItemModel());
    // Activating the warning gives the menu its first visible entry, which takes both the
    // selection and the top tile.
    menu.activateWarningItem(true);
    EXPECT_TRUE(menu.isWarningItemSelected());
    EXPECT_EQ(std::vector<uint32_t>({90, 0, 0, 0, 0}), tiles());
}

TEST_F(MainMenuTest, welcomeHidesTilesAndHints)
{
    // Welcome entry 6 starts hidden; before activation, the menu shows scroll hints.
    MainMenuModel& menu = build({{6, "screen_welcome", false}, {1, "screen_home"}, {71, "screen_submenu"}});
    EXPECT_TRUE(menu.showScrollHints());
    // Activating welcome selects entry 6 and hides the scroll hints and every tile widget.
    menu.activateWelcomeItem(true);
    EXPECT_TRUE(menu.isWelcomeItemActive());
    EXPECT_EQ(6u, selectedTarget());
    EXPECT_FALSE(menu.showScrollHints());
    for (AbstractWidget* c = menu.getView()->getFirstChild(); c != nullptr; c = menu.getView()->getNextChild(c)) {
        EXPECT_FALSE(c->isVisible());
    }
    // Deactivating returns the selection to 1 and brings back the hints and the tile widgets.
    menu.activateWelcomeItem(false);
    EXPECT_TRUE(menu.showScrollHints());
    EXPECT_EQ(1u, selectedTarget());
    EXPECT_EQ(std::vector<uint32_t>({1, 71, 0, 0, 0}), tiles());
    for (AbstractWidget* c = menu.getView()->getFirstChild(); c != nullptr; c = menu.getView()->getNextChild(c)) {
        EXPECT_TRUE(c->isVisible());
    }
}

} // namespace
