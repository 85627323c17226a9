/*
 * Checks the context menu dialog, a single shared instance opened over a screen. Its list takes
 * the entries of the screen's UIDL context menu and adds one help entry, up to seven in all. The
 * dialog disables the screen while open and gives back its enable state and focus on close. `load`
 * builds the screens, `openOver` opens the dialog over a focused TestScreen of one screen model,
 * and `names` reads the list back. TearDown closes a dialog left open so it does not carry into
 * the next test.
 */
#include "ScreenViewFixture.h"

#include "APP_Application.h"
#include "CO_Event.h"
#include "ContextMenuDialog.h"
#include "ContextHint.h"
#include "ContextMenuList.h"
#include "InfoPane.h"
#include "FailureRecorder.h"
#include "NavigationRecorder.h"
#include "PS_ParameterService.h"
#include "ParameterFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace GuiTest;
using Hmi::App::Model::Widget::ContextMenuListModel;
using Hmi::App::View::Dialog::ContextMenuDialog;
using Hmi::Core::Application::Event;
using Hmi::Core::Container::DataContainer;
using Hmi::Core::Entities::Rect;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterService;

// Screen ids built by `load`. Every entry navigates to Target, and VisibilityParameter drives the
// pending entry.
constexpr uint32_t NoMenu = 40;
constexpr uint32_t WithHelp = 41;
constexpr uint32_t SixEntries = 42;
constexpr uint32_t SevenEntries = 43;
constexpr uint32_t BadElement = 44;
constexpr uint32_t PendingEntry = 45;
constexpr uint32_t LongNames = 46;
constexpr uint32_t DefaultHelp = 90;
constexpr uint32_t Target = 12;
constexpr uint32_t VisibilityParameter = 100;

MsgPackWriter navigateTo(uint32_t screenId)
{
    return MsgPackWriter().array(2).str("navigate").uint(screenId);
}

MsgPackWriter entry(uint32_t name, const MsgPackWriter& action = navigateTo(Target))
{
    return UidlEntry().u(UIDL::KeyTName, name).value(UIDL::KeyAction, action).build();
}

MsgPackWriter entries(const std::vector<MsgPackWriter>& list)
{
    // The header carries the count, so every entry in `list` must be appended after it.
    MsgPackWriter array;
    array.array(static_cast<uint32_t>(list.size()));
    for (const MsgPackWriter& e : list) {
        array.append(e);
    }
    return array;
}

UidlEntry menuScreen(uint32_t id, const MsgPackWriter& menu)
{
    return titledScreen(id, "screen_submenu", ShortTitle, InfoText)
        .value(UIDL::KeyContext, UidlEntry().u(UIDL::KeyTName, ShortHint).value(UIDL::KeyMenu, menu).build());
}

std::vector<MsgPackWriter> numbered(uint32_t count)
{
    std::vector<MsgPackWriter> out;
    for (uint32_t i = 0; i < count; ++i) {
        // Entry names follow the texts loaded in SetUp: Reset, Copy, Paste, Start, Stop, Trend,
        // Log.
        out.push_back(entry(EntryText + i));
    }
    return out;
}

// ["parameter", 100, 5, ">="] as the entry's visibility.
MsgPackWriter visibleWhenParameterAtLeastFive(uint32_t name)
{
    MsgPackWriter condition = MsgPackWriter().array(4).str("parameter").uint(VisibilityParameter).sint(5).str(">=");
    // The condition sits in a one-element array under KeyCondition. That map sits under KeyVisible
    // in the entry's activation map.
    MsgPackWriter part = MsgPackWriter().map(1).uint(fileKey(UIDL::KeyCondition)).array(1).append(condition);
    return UidlEntry()
        .u(UIDL::KeyTName, name)
        .value(UIDL::KeyAction, navigateTo(Target))
        .value(UIDL::KeyActivation, MsgPackWriter().map(1).uint(fileKey(UIDL::KeyVisible)).append(part))
        .build();
}

Event key(Event::KeyEventData::KeyType_enum type)
{
    Event e(Event::KeyReleaseEvent);
    e.keyEventData.keyType = type;
    e.keyEventData.fastEvent = false;
    e.keyEventData.ticks = 0;
    return e;
}

class ContextMenuTest : public ScreenViewTest
{
protected:
    void SetUp() override
    {
        ScreenViewTest::SetUp();
        loadTexts({{EntryText, "Reset"},
                   {EntryText + 1, "Copy"},
                   {EntryText + 2, "Paste"},
                   {EntryText + 3, "Start"},
                   {EntryText + 4, "Stop"},
                   {EntryText + 5, "Trend"},
                   {EntryText + 6, "Log"},
                   {EntryText + 7, "A very long context entry that is wider than any list"},
                   {HelpText, "Help"}});
        volume.writeFile("\\resources\\ctx_arrow.dta", demoFile("ctx_arrow.dta"));
        resetParameterService();
        // Reads of CanOpenParameter parameters go to the test's handler; the service is reset
        // first so it starts empty.
        ParameterService::getInstance().registerHandler(Parameter::CanOpenParameter, &handler);
        dispatch();
    }
    void TearDown() override
    {
        // The dialog outlives each test, so one left open here would still be open in the next.
        ContextMenuDialog* dialog = ContextMenuDialog::existingInstance();
        if (dialog != nullptr && dialog->isOpen()) {
            dialog->close();
        }
        resetParameterService();
        dispatch();
        ScreenViewTest::TearDown();
    }

    // The fixture's screens; with `helpTexts` the default strings name the help entry,
    // with `helpScreen` the default help screen exists.
    void load(bool helpTexts = true, bool helpScreen = true)
    {
        // BadElement's middle entry has only a title. PendingEntry's first entry shows only while
        // VisibilityParameter is at least 5. LongNames' single name is wider than a list.
        std::vector<MsgPackWriter> screens = {
            titledScreen(NoMenu, "screen_submenu", ShortTitle, InfoText).build(),
            menuScreen(WithHelp,
                       entries({entry(EntryText), entry(HelpText, MsgPackWriter().array(1).str("show_default_help"))}))
                .build(),
            menuScreen(SixEntries, entries(numbered(6))).build(),
            menuScreen(SevenEntries, entries(numbered(7))).build(),
            menuScreen(BadElement,
                       entries({entry(EntryText), UidlEntry().u(UIDL::KeyTTitle, 1).build(), entry(EntryText + 2)}))
                .build(),
            menuScreen(PendingEntry, entries({visibleWhenParameterAtLeastFive(EntryText), entry(EntryText + 1)}))
                .build(),
            menuScreen(LongNames, entries({entry(EntryText + 7)})).build(),
            screen(Target, "screen_submenu").u(UIDL::KeyTTitle, ShortTitle).build(),
            parameterDefinition(VisibilityParameter, "canopen", "uint16").u(UIDL::KeyParameterExtId, 200).build(),
        };
        if (helpScreen) {
            // Without this screen, the default help action has no target; the invalid-action test
            // relies on this.
            screens.push_back(screen(DefaultHelp, "screen_default_help").build());
        }
        if (helpTexts) {
            // These strings name the help entry; without them it reads "Missing text".
            screens.push_back(table("default_strings").u(UIDL::KeyTDefaultContextHomeText, HelpText).build());
        }
        loadScreens(screens);
    }

    // Opens the dialog over a focused screen of the given model.
    ContextMenuDialog& openOver(uint32_t screenId)
    {
        screenModel = model(screenId);
        view.reset(new TestScreen);
        view->setVisible(true);
        view->setAbstractScreenModel(screenModel.get());
        // The screen needs the focus before opening, because opening takes it and closing gives it
        // back.
        view->setFocus(true, Hmi::Core::Gui::AbstractWidget::UNKNOWN);
        ContextMenuDialog& dialog = ContextMenuDialog::getInstance();
        // The first argument is the widget that is disabled and later refocused; the second is the
        // screen whose menu is read. Here both are the same view.
        dialog.open(view.get(), view.get());
        return dialog;
    }

    static std::vector<std::string> names(ContextMenuDialog& dialog)
    {
        std::vector<std::string> out;
        ContextMenuListModel& list = dialog.getListModel();
        for (uint16_t row = 0; row < list.getNumberOfItems(); ++row) {
            out.push_back(list.getItem(row).itemName);
        }
        return out;
    }

    static void dispatch() { Hmi::Core::Application::Application::getInstance().processEvents(); }

    FailureRecorder failures;
    // In deferred mode, parameter answers wait until the test pushes them, then arrive on
    // dispatch.
    FakeParameterHandler handler{FakeParameterHandler::Deferred};
    std::unique_ptr<AbstractScreenModel> screenModel;
    std::unique_ptr<TestScreen> view;
};

TEST_F(ContextMenuTest, entriesComeFromTheMenuWithOneHelpEntryAndAtMostSeven)
{
    struct MenuCase
    {
        const char* name;
        uint32_t screen;
        bool helpTexts;
        std::vector<std::string> entries;
        bool tooMany;
    };
    // Six entries plus help make seven. Seven plus help would be eight, so the list stays empty
    // and the limit failure is reported. A menu with its own show_default_help entry gets no
    // second help entry. Reading stops at the bad element and keeps the entries before it.
    const MenuCase cases[] = {
        {"no menu", NoMenu, true, {"Help"}, false},
        {"no menu, no default string", NoMenu, false, {"Missing text"}, false},
        {"own help entry", WithHelp, true, {"Reset", "Help"}, false},
        {"six and help", SixEntries, true, {"Reset", "Copy", "Paste", "Start", "Stop", "Trend", "Help"}, false},
        {"seven and help", SevenEntries, true, {}, true},
        {"bad element keeps the ones before", BadElement, true, {"Reset", "Help"}, false},
    };
    for (const MenuCase& c : cases) {
        // Each case reloads because helpTexts differs. Failures are cleared after loading, so only
        // the dialog's reports count.
        load(c.helpTexts);
        failures.clear();
        ContextMenuDialog& dialog = openOver(c.screen);
        EXPECT_TRUE(dialog.isOpen()) << c.name;
        EXPECT_EQ(c.entries, names(dialog)) << c.name;
        EXPECT_EQ(c.tooMany, failures.wasReported(HMI_CONTEXT_MAX_ENTRIES_NUMBER_REACHED)) << c.name;
        dialog.close();
    }
}

TEST_F(ContextMenuTest, openingDisablesTheScreenAndClosingGivesItBack)
{
    load();
    ContextMenuDialog& dialog = openOver(SixEntries);
    EXPECT_FALSE(view->isEnabled());
    EXPECT_TRUE(dialog.isFocused());
    EXPECT_FALSE(view->getInfoPane()->getContextHint()->isVisible()) << "the screen lost the focus";
    EXPECT_FALSE(dialog.getScreenIdString().empty());

    // Back is accepted and closes the dialog, giving the screen back its enable state and focus.
    Event back = key(Event::KeyEventData::Back);
    dialog.userEvent(back);
    EXPECT_TRUE(back.isAccepted());
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_TRUE(view->isEnabled());
    EXPECT_TRUE(view->isFocused());
    EXPECT_EQ(0, dialog.getListModel().getNumberOfItems()) << "emptied on close";
}

TEST_F(ContextMenuTest, listSitsInTheBottomRightCornerWithinItsWidths)
{
    load();
    struct WidthCase
    {
        uint32_t screen;
        int16_t width;
        uint16_t rows;
    };
    // The list's bottom-right corner sits on the screen's last pixel, 479, 271. A lone Help entry
    // gives a 115-pixel list. The long name gives a 240-pixel list with two rows for its two
    // entries.
    for (const WidthCase& c : {WidthCase{NoMenu, 115, 1}, WidthCase{LongNames, 240, 2}}) {
        ContextMenuDialog& dialog = openOver(c.screen);
        const Rect rect = dialog.getList()->getRect();
        EXPECT_EQ(c.width, rect.width()) << c.screen;
        EXPECT_EQ(479, rect.x1()) << c.screen;
        EXPECT_EQ(271, rect.y1()) << c.screen;
        EXPECT_EQ(c.rows, dialog.getList()->getRows()) << c.screen;
        EXPECT_EQ(c.rows - 1, dialog.getList()->getSelectedItemIndex()) << "the bottom entry";
        dialog.close();
    }
}

TEST_F(ContextMenuTest, aPendingVisibilityOpensEmptyAndFillsInOnTheAnswer)
{
    load();
    ContextMenuDialog& dialog = openOver(PendingEntry);
    EXPECT_TRUE(dialog.isOpen());
    EXPECT_TRUE(dialog.isPending());
    EXPECT_TRUE(calls(paintAll(), "GUI_DrawRoundedFrame").empty()) << "nothing painted while waiting";

    // The answer 7 meets the condition 7 >= 5, so Reset appears before Copy and Help, and the
    // selection stays on the bottom entry, index 2.
    handler.push(VisibilityParameter, DataContainer(DataContainer::UInt16, 7u));
    dispatch();
    EXPECT_FALSE(dialog.isPending());
    EXPECT_EQ((std::vector<std::string>{"Reset", "Copy", "Help"}), names(dialog));
    EXPECT_EQ(2, dialog.getList()->getSelectedItemIndex());
    EXPECT_FALSE(calls(paintAll(), "GUI_DrawRoundedFrame").empty());
}

TEST_F(ContextMenuTest, enterRunsTheSelectedEntryAsAContextConfirmation)
{
    load();
    NavigationRecorder recorder;
    ContextMenuDialog& dialog = openOver(SixEntries);
    // From the help entry at the bottom up to "Trend".
    Event up = key(Event::KeyEventData::WheelLeft);
    dialog.userEvent(up);
    EXPECT_TRUE(up.isAccepted());
    Event enter = key(Event::KeyEventData::Enter);
    dialog.userEvent(enter);
    EXPECT_TRUE(enter.isAccepted());
    // Enter runs Trend's navigate action to Target and closes the dialog.
    const std::vector<NavigationRecorder::Call> expected{{NavigationRecorder::NavigateToScreen, Target}};
    EXPECT_EQ(expected, recorder.calls());
    EXPECT_FALSE(dialog.isOpen());
}

TEST_F(ContextMenuTest, anInvalidActionIsReportedAndTheMenuStaysOpen)
{
    // Without the default help screen, the only entry, the added help, has no valid target. Enter
    // reports the invalid action, navigates nowhere and leaves the menu open.
    load(true, false);
    NavigationRecorder recorder;
    ContextMenuDialog& dialog = openOver(NoMenu);
    Event enter = key(Event::KeyEventData::Enter);
    dialog.userEvent(enter);
    EXPECT_TRUE(failures.wasReported(HMI_UIDL_ACTION_INVALID_PARAM));
    EXPECT_TRUE(dialog.isOpen());
    EXPECT_TRUE(recorder.calls().empty());
}

TEST_F(ContextMenuTest, dialogKeys)
{
    load();
    NavigationRecorder recorder;
    struct KeyCase
    {
        Event::KeyEventData::KeyType_enum key;
        bool accepted;
        bool staysOpen;
        std::vector<NavigationRecorder::Call> calls;
    };
    // Back and ContextMenu close the dialog. LongBack navigates home and cancels while the dialog
    // stays open. The wheel is taken. Long Enter, long ContextMenu and KeyLock are passed on. Each
    // case opens the dialog anew.
    const KeyCase cases[] = {
        {Event::KeyEventData::Back, true, false, {}},
        {Event::KeyEventData::ContextMenu, true, false, {}},
        {Event::KeyEventData::LongBack, true, true, {{NavigationRecorder::NavigateHomeAndCancel, 0, false}}},
        {Event::KeyEventData::WheelRight, true, true, {}},
        {Event::KeyEventData::LongEnter, false, true, {}},
        {Event::KeyEventData::LongContextMenu, false, true, {}},
        {Event::KeyEventData::KeyLock, false, true, {}},
    };
    for (const KeyCase& c : cases) {
        recorder.clear();
        ContextMenuDialog& dialog = openOver(SixEntries);
        Event e = key(c.key);
        dialog.userEvent(e);
        EXPECT_EQ(c.accepted, e.isAccepted()) << c.key;
        EXPECT_EQ(c.staysOpen, dialog.isOpen()) << c.key;
        EXPECT_EQ(c.calls, recorder.calls()) << c.key;
        if (dialog.isOpen()) {
            dialog.close();
        }
    }
}

TEST_F(ContextMenuTest, deletingTheScreenClosesTheMenuWithoutTouchingIt)
{
    load();
    ContextMenuDialog& dialog = openOver(SixEntries);
    // Destroying the screen while the menu is open closes the dialog and empties its list.
    view.reset();
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ(0, dialog.getListModel().getNumberOfItems());
}

TEST_F(ContextMenuTest, withoutAScreenTheMenuOpensEmptyAndGivesTheCallerItsFocusBack)
{
    load();
    TestScreen column;
    column.setVisible(true);
    column.setFocus(true, Hmi::Core::Gui::AbstractWidget::UNKNOWN);
    ContextMenuDialog& dialog = ContextMenuDialog::getInstance();
    // With no screen there is no menu to read, so the list opens empty. The caller is still
    // disabled, and Back gives it back its enable state and focus.
    dialog.open(&column, nullptr);
    EXPECT_TRUE(dialog.isOpen());
    EXPECT_FALSE(column.isEnabled());
    EXPECT_EQ(0, dialog.getListModel().getNumberOfItems());
    Event back = key(Event::KeyEventData::Back);
    dialog.userEvent(back);
    EXPECT_TRUE(column.isFocused());
    EXPECT_TRUE(column.isEnabled());
}

} // namespace
