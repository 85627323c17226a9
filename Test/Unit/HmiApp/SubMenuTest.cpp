/*
 * Checks the sub-menu screen. Its model builds one entry model per listed entry, and its view
 * shows those entries in four slots, scrolls them with the wheel, runs an entry's action and
 * paints each state. Entries are UIDL entries loaded through the EditorTest fixture. An entry with
 * an activation condition waits on ParamCondition, which a test sets with handler.setValue and
 * delivers with answerAll followed by dispatch. show builds a fresh model for a screen id and a
 * view on it, and slots reads back which entry each slot shows. The pixel tests paint through the
 * window manager and compare the result with the demo style's colours.
 */
#include "EditorFixture.h"

#include "CO_Event.h"
#include "GuiTestSupport.h"
#include "Image.h"
#include "RH_StyleManager.h"
#include "StyleColors.h"
#include "MS_SubMenuScreenModel.h"
#include "NavigationRecorder.h"
#include "VE_SubMenuItem.h"
#include "VS_SubMenuScreen.h"

#include <GUI.h>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace EditorFixture;
using namespace UIDL;
using Hmi::App::Model::Element::SubMenuItemModel;
using Hmi::App::Model::Screen::SubMenuScreenModel;
using Hmi::App::View::Screen::SubMenuScreen;
using Hmi::Core::Application::Event;
using Hmi::Core::Container::DataContainer;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Gui::AbstractWidget;
using Hmi::Core::Gui::LayoutEvent;
using Hmi::Core::Gui::ModelEventType_enum;
using Hmi::Core::Gui::StyleColors;
using Key = Event::KeyEventData;

// A bare widget that stores every model event it gets; it serves as the model's widget and as
// another window that can take the focus.
class RecordingWidget : public AbstractWidget
{
public:
    RecordingWidget() : AbstractWidget(Rect(0, 0, 10, 10), nullptr) {}
    void paintEvent(LCD_RECT*) override {}
    void modelEvent(ModelEventType_enum type) override { events.push_back(type); }
    std::vector<ModelEventType_enum> events;
};

// Writes actions as one flat array: a name, followed by its number only when that number is not
// negative. {{navigate, 2}} gives an array of 2 items; a second action without a number would make
// it 3.
MsgPackWriter actions(const std::vector<std::pair<std::string, int64_t>>& list)
{
    MsgPackWriter w;
    uint32_t count = 0;
    for (const auto& action : list) {
        count += action.second >= 0 ? 2 : 1;
    }
    w.array(count);
    for (const auto& action : list) {
        w.str(action.first);
        if (action.second >= 0) {
            w.uint(static_cast<uint64_t>(action.second));
        }
    }
    return w;
}

// Every entry has the same title; a non-negative target adds a navigate action to that screen.
UidlEntry entry(int64_t navigateTo = -1)
{
    UidlEntry e;
    e.u(KeyTTitle, HelloText);
    if (navigateTo >= 0) {
        e.value(KeyAction, actions({{"navigate", navigateTo}}));
    }
    return e;
}

MsgPackWriter hiddenEntry()
{
    // With ParamCondition at 0, as the tests that use this entry set it, the entry is hidden but
    // keeps its index.
    return entry().value(KeyActivation, activationOn(KeyVisible, ParamCondition, 1000)).build();
}

std::vector<MsgPackWriter> plainEntries(size_t count)
{
    // count copies of one built entry.
    return std::vector<MsgPackWriter>(count, entry().build());
}

UidlEntry subMenu(uint32_t id, const std::vector<MsgPackWriter>& items, const std::string& type = "screen_submenu")
{
    return editorScreen(id, type, items);
}

// A key release that is not a fast event, with zero ticks.
Event key(Key::KeyType_enum type)
{
    Event e(Event::KeyReleaseEvent);
    e.keyEventData.keyType = type;
    e.keyEventData.fastEvent = false;
    e.keyEventData.ticks = 0;
    return e;
}

class SubMenuTest : public EditorTest
{
protected:
    // The view holds the model's raw pointer, so the view is released first.
    void TearDown() override
    {
        view.reset();
        screenModel.reset();
        EditorTest::TearDown();
    }

    std::unique_ptr<SubMenuScreenModel> subMenuModel(uint32_t id, uint32_t level = 0)
    {
        // The reader must stand on the screen's map before the model is built from it.
        Hmi::Service::ResourceHandling::UidlReader::getInstance().enterScreenMap(id, -1);
        return std::unique_ptr<SubMenuScreenModel>(new SubMenuScreenModel(id, "TI_Settings.dta", level));
    }

    SubMenuScreen& show(uint32_t id)
    {
        // The old view goes before the model it points to is replaced.
        view.reset();
        screenModel = subMenuModel(id);
        EXPECT_FALSE(screenModel->hasError());
        view.reset(new SubMenuScreen(nullptr));
        view->setModel(screenModel.get());
        return *view;
    }

    void press(Key::KeyType_enum type, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            Event e = key(type);
            view->userEvent(e);
            // Every press the tests make is expected to be taken by the view.
            EXPECT_TRUE(e.isAccepted());
        }
    }

    // The entry index shown in each slot, -1 for a hidden slot.
    std::vector<int> slots() const
    {
        std::vector<int> shown;
        for (int8_t slot = 0; slot < SubMenuScreen::maxNumberOfSubMenuItems; ++slot) {
            const auto* item = view->getItem(slot);
            // A slot counts as showing an entry only if it is visible and holds a model; it then
            // reports the model's index in the screen's list.
            shown.push_back(item->isVisible() && item->getModel() != nullptr ? item->getModel()->getArrayIndex() : -1);
        }
        return shown;
    }

    std::unique_ptr<SubMenuScreenModel> screenModel;
    std::unique_ptr<SubMenuScreen> view;
};

TEST_F(SubMenuTest, EntriesAreBuiltInOrderAndAPendingOneHoldsTheRestBack)
{
    // The middle entry depends on ParamCondition; until its value arrives, building stops there.
    const MsgPackWriter waiting = entry().value(KeyActivation, activationOn(KeyVisible, ParamCondition, 1)).build();
    load({subMenu(1, {entry().build(), waiting, entry().build()}).build()});
    auto model = subMenuModel(1);
    RecordingWidget widget;
    model->setWidget(&widget);
    const SubMenuScreenModel& constModel = *model;
    ASSERT_FALSE(model->hasError());
    // Only the first entry is built so far; the entry after the pending one waits even though it
    // has no condition of its own.
    EXPECT_EQ(model->getItemModels().size(), 1u);
    EXPECT_FALSE(model->hasCreatedAllItemModels());
    EXPECT_TRUE(constModel.isPending());
    EXPECT_EQ(model->getVisibleItems(), std::deque<int>({0}));

    // Once delivered, value 0 hides the waiting entry.
    handler.setValue(ParamCondition, DataContainer(static_cast<unsigned short>(0)));
    handler.answerAll();
    dispatch();
    // When the value arrives, the remaining entries are built in list order, and the widget gets
    // exactly one layout event.
    ASSERT_EQ(model->getItemModels().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(model->getItemModels()[static_cast<size_t>(i)]->getArrayIndex(), i);
    }
    EXPECT_TRUE(model->hasCreatedAllItemModels());
    EXPECT_FALSE(constModel.isPending());
    EXPECT_EQ(widget.events, std::vector<ModelEventType_enum>({LayoutEvent}));
    // The hidden entry keeps its index but is no visible entry.
    EXPECT_EQ(model->getVisibleItems(), std::deque<int>({0, 2}));
}

TEST_F(SubMenuTest, AFailingEntryOrAMissingTitleRefusesTheScreen)
{
    // The second entry of screen 1 references a parameter with a bad unit; screen 2 is written
    // with the plain screen helper and has no title.
    load({subMenu(1, {entry().build(), entry().value(KeyParamRef, reference(ParamBadUnit)).build(), entry().build()})
              .build(),
          screen(2, "screen_submenu").value(KeyItems, MsgPackWriter().array(1).append(entry().build())).build()});
    auto failing = subMenuModel(1);
    // The failing entry is not kept, while the one before it is, and building counts as finished.
    EXPECT_EQ(failing->getError(), HMI_MODEL_EELEMENT_PARAM_INVALID);
    EXPECT_EQ(failing->getItemModels().size(), 1u);
    EXPECT_TRUE(failing->hasCreatedAllItemModels());
    EXPECT_EQ(subMenuModel(2)->getError(), HMI_GEN_MISSING_SCREEN_TITLE);
}

TEST_F(SubMenuTest, OnlyAnEntryLeadingToAFurtherSubMenuHasTheNavigationHint)
{
    // The target's screen type decides the hint. Only screen 2 is a screen_submenu; the editor at
    // 3 and the welcome screen at 4 give no hint. show_help counts like navigate, and a navigate
    // that follows a set_param with its two numbers is still found. Every entry stays selectable,
    // with or without a hint.
    struct Case
    {
        const char* name;
        MsgPackWriter action;
        bool hasAction;
        bool hint;
    } cases[] = {
        {"navigate to a sub-menu", actions({{"navigate", 2}}), true, true},
        {"navigate to an editor", actions({{"navigate", 3}}), true, false},
        {"navigate to a welcome screen", actions({{"navigate", 4}}), true, false},
        {"show_help to a sub-menu", actions({{"show_help", 2}}), true, true},
        {"set_param, then navigate to a sub-menu",
         MsgPackWriter().array(5).str("set_param").uint(Param100).uint(5).str("navigate").uint(2), true, true},
        {"no action", MsgPackWriter(), false, false},
    };
    std::vector<MsgPackWriter> items;
    for (const Case& c : cases) {
        UidlEntry e = entry();
        if (c.hasAction) {
            e.value(KeyAction, c.action);
        }
        items.push_back(e.build());
    }
    load({subMenu(1, items).build(), subMenu(2, plainEntries(1)).build(),
          editorScreen(3, "editor_full", {textItem().build()}).build(),
          subMenu(4, plainEntries(1), "screen_welcome").build()});
    auto model = subMenuModel(1);
    ASSERT_EQ(model->getItemModels().size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(model->getItemModels()[i]->hasSubMenuNavigation(), cases[i].hint) << cases[i].name;
        EXPECT_TRUE(model->getItemModels()[i]->isSelectable());
    }
}

TEST_F(SubMenuTest, TheWheelScrollsTheListFourEntriesAtATime)
{
    // Six entries in four slots. The selected index counts slots and the screen state counts
    // entries; the scroll bar's maximum is the entry count and its value is the state.
    load({subMenu(1, plainEntries(6)).build()});
    SubMenuScreen& screen = show(1);
    const auto& hint = screen.getScrollHint();
    EXPECT_EQ(slots(), std::vector<int>({0, 1, 2, 3}));
    EXPECT_EQ(screen.getSelectedIndex(), 0);
    EXPECT_FALSE(hint.isScrollUp());
    EXPECT_TRUE(hint.isScrollDown());
    EXPECT_EQ(hint.getScrollBarValue(), 0);
    EXPECT_EQ(hint.getScrollBarMaxValue(), 6);

    // The selection first walks down the slots; only a move past the last slot scrolls the list,
    // one entry at a time.
    press(Key::WheelRight, 3);
    EXPECT_EQ(screen.getSelectedIndex(), 3);
    EXPECT_EQ(slots(), std::vector<int>({0, 1, 2, 3}));
    press(Key::WheelRight);
    EXPECT_EQ(slots(), std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(screen.getSelectedIndex(), 3);
    EXPECT_EQ(screen.getScreenState(), 4);
    EXPECT_EQ(hint.getScrollBarValue(), 4);
    EXPECT_TRUE(hint.isScrollUp());
    EXPECT_TRUE(hint.isScrollDown());
    press(Key::WheelRight);
    EXPECT_EQ(screen.getScreenState(), 5);
    // At the last entry a further step is ignored.
    press(Key::WheelRight);
    EXPECT_EQ(screen.getScreenState(), 5);
    EXPECT_EQ(slots(), std::vector<int>({2, 3, 4, 5}));
    EXPECT_FALSE(hint.isScrollDown());

    // Five steps back from entry 5 return to the top.
    press(Key::WheelLeft, 5);
    EXPECT_EQ(slots(), std::vector<int>({0, 1, 2, 3}));
    EXPECT_EQ(screen.getSelectedIndex(), 0);
    EXPECT_EQ(screen.getScreenState(), 0);
    // Four bound: the wheel may go up on the top slot, and nothing changes.
    EXPECT_TRUE(screen.canScrollUp());
    press(Key::WheelLeft);
    EXPECT_EQ(slots(), std::vector<int>({0, 1, 2, 3}));
    EXPECT_EQ(screen.getSelectedIndex(), 0);
}

TEST_F(SubMenuTest, ShortListsHiddenEntriesAndStoredStates)
{
    // Screen 1 has fewer entries than slots, screen 2 hides its second entry, and screen 3 has
    // seven entries for the stored states.
    load({subMenu(1, plainEntries(3)).build(),
          subMenu(2,
                  {entry().build(), hiddenEntry(), entry().build(), entry().build(), entry().build(), entry().build()})
              .build(),
          subMenu(3, plainEntries(7)).build()});
    handler.setValue(ParamCondition, DataContainer(static_cast<unsigned short>(0)));

    SubMenuScreen& three = show(1);
    EXPECT_EQ(slots(), std::vector<int>({0, 1, 2, -1}));
    EXPECT_FALSE(three.getScrollHint().isScrollDown());
    EXPECT_FALSE(three.getScrollHint().isScrollUp());
    // Three bound: the top slot cannot go up.
    EXPECT_FALSE(three.canScrollUp());

    SubMenuScreen& hidden = show(2);
    handler.answerAll();
    dispatch();
    // The hidden entry takes no slot, and the bar counts only the five visible entries.
    EXPECT_EQ(slots(), std::vector<int>({0, 2, 3, 4}));
    EXPECT_EQ(hidden.getScrollHint().getScrollBarMaxValue(), 5);
    press(Key::WheelRight, 4);
    EXPECT_EQ(slots(), std::vector<int>({2, 3, 4, 5}));
    // Entry 5 is the fifth visible entry, so the bar's value is 4, not 5.
    EXPECT_EQ(hidden.getScrollHint().getScrollBarValue(), 4);

    struct Case
    {
        uint16_t state;
        uint16_t selected;
        std::vector<int> shown;
    } cases[] = {{5, 5, {2, 3, 4, 5}}, {99, 0, {0, 1, 2, 3}}, {2, 2, {0, 1, 2, 3}}};
    // A stored state of 5 puts that entry in the last slot, 2 fits without scrolling, and 99, past
    // the end, falls back to the first entry.
    for (const Case& c : cases) {
        SubMenuScreen& screen = show(3);
        screen.setScreenState(c.state);
        EXPECT_EQ(screen.getScreenState(), c.selected) << c.state;
        EXPECT_EQ(slots(), c.shown) << c.state;
    }
}

TEST_F(SubMenuTest, AListOfMoreThanAHundredEntriesScrollsToItsEndAndBack)
{
    // 130 entries; the extra presses at either end change nothing.
    load({subMenu(1, plainEntries(130)).build()});
    SubMenuScreen& screen = show(1);
    press(Key::WheelRight, 135);
    EXPECT_EQ(screen.getScreenState(), 129);
    EXPECT_EQ(slots(), std::vector<int>({126, 127, 128, 129}));
    // A stored state above a hundred is taken as it is.
    screen.setScreenState(128);
    EXPECT_EQ(screen.getScreenState(), 128);
    press(Key::WheelLeft, 135);
    EXPECT_EQ(screen.getScreenState(), 0);
    EXPECT_EQ(slots(), std::vector<int>({0, 1, 2, 3}));
}

TEST_F(SubMenuTest, EntriesHiddenLaterDropTheHintsAndTheBar)
{
    // Two more entries that are shown while ParamCondition is 5 here; both become hidden when it
    // turns 0.
    std::vector<MsgPackWriter> items = plainEntries(4);
    const MsgPackWriter visibleWhileLow =
        entry().value(KeyActivation, activationOn(KeyVisible, ParamCondition, 1)).build();
    items.push_back(visibleWhileLow);
    items.push_back(visibleWhileLow);
    load({subMenu(1, items).build()});
    handler.setValue(ParamCondition, DataContainer(static_cast<unsigned short>(5)));
    SubMenuScreen& screen = show(1);
    // The second waiting entry asks only once the first is ready.
    for (int i = 0; i < 2; ++i) {
        handler.answerAll();
        dispatch();
    }
    ASSERT_EQ(slots(), std::vector<int>({0, 1, 2, 3}));
    ASSERT_TRUE(screen.getScrollHint().isScrollDown());
    // The new value arrives as a push, not as an answer to a request.
    handler.push(ParamCondition, DataContainer(static_cast<unsigned short>(0)));
    dispatch();
    // The list is back to four entries, all in view, so neither scroll hint remains.
    EXPECT_EQ(screenModel->getVisibleItems(), std::deque<int>({0, 1, 2, 3}));
    EXPECT_EQ(slots(), std::vector<int>({0, 1, 2, 3}));
    EXPECT_FALSE(screen.getScrollHint().isScrollDown());
    EXPECT_FALSE(screen.getScrollHint().isScrollUp());
}

TEST_F(SubMenuTest, EnterRunsTheSelectedEntrysActionAndBackLeaves)
{
    // An entry that also leads to screen 2 but is disabled once ParamCondition is 0.
    const MsgPackWriter disabled = entry(2).value(KeyActivation, activationOn(KeyEnable, ParamCondition, 1000)).build();
    load({subMenu(1, {entry(2).build(), disabled}).build(), subMenu(2, plainEntries(1)).build()});
    handler.setValue(ParamCondition, DataContainer(static_cast<unsigned short>(0)));
    SubMenuScreen& screen = show(1);
    handler.answerAll();
    dispatch();
    NavigationRecorder navigation;
    // Enter on the first entry asks to go to screen 2.
    press(Key::Enter);
    const std::vector<NavigationRecorder::Call> forward = {{NavigationRecorder::NavigateToScreen, 2}};
    EXPECT_EQ(navigation.calls(), forward);
    navigation.clear();
    press(Key::WheelRight);
    ASSERT_EQ(screen.getScreenState(), 1);
    // Enter on the disabled entry does nothing.
    press(Key::Enter);
    EXPECT_TRUE(navigation.calls().empty());
    // Back asks to leave, and the selection is reset to the first entry.
    press(Key::Back);
    const std::vector<NavigationRecorder::Call> back = {{NavigationRecorder::NavigateBack}};
    EXPECT_EQ(navigation.calls(), back);
    EXPECT_EQ(screen.getScreenState(), 0);
}

unsigned styleColor(StyleColors::ColorDefinition_enum color)
{
    // Only the low 24 bits are kept, the form in which the tests compare it with pixels read
    // through color.
    return Hmi::Service::ResourceHandling::StyleManager::getInstance().getColor(color) & 0xFFFFFFu;
}

void paintAll()
{
    // Activates the window manager and runs its pending work, so the views paint before any pixels
    // are read.
    WM_Activate();
    GUI_Exec();
}

// Display position of a slot's corner: screen at x 69, list frame at (8, 32) in it.
int slotX()
{
    // 69 + 8 = 77.
    return 69 + 8;
}

int slotY(int slot)
{
    // Slot 0 starts at y 46, and each further slot lies 53 lower: 99, 152 and 205.
    return 32 + 14 + 53 * slot;
}

TEST_F(SubMenuTest, EachEntryStatePaintsItsColoursAndFrame)
{
    const MsgPackWriter disabled = entry().value(KeyActivation, activationOn(KeyEnable, ParamCondition, 1000)).build();
    // Two enabled entries, then two disabled ones; two rounds of answers are needed because the
    // second waiting entry asks only after the first.
    load({subMenu(1, {entry().build(), entry().build(), disabled, disabled}).build()});
    handler.setValue(ParamCondition, DataContainer(static_cast<unsigned short>(0)));
    SubMenuScreen& screen = show(1);
    for (int i = 0; i < 2; ++i) {
        handler.answerAll();
        dispatch();
    }
    ASSERT_EQ(slots(), std::vector<int>({0, 1, 2, 3}));
    // Colour at the corner where no frame is drawn.
    const unsigned frameBackground = styleColor(StyleColors::COLOR_9);
    // A framed entry has its corner, and the pixel diagonal to it, in its text colour; otherwise
    // both show the frame background, and the pixel at 5,5 in the slot shows the entry's
    // background. Losing focus turns a selected enabled entry back into a plain one, but a
    // selected disabled entry keeps its look.
    struct Case
    {
        const char* name;
        uint16_t state;
        bool focused;
        int slot;
        StyleColors::ColorDefinition_enum text;
        StyleColors::ColorDefinition_enum background;
        bool framed;
    } cases[] = {
        {"enabled, selected, focused", 0, true, 0, StyleColors::COLOR_2, StyleColors::COLOR_10, true},
        {"enabled", 0, true, 1, StyleColors::COLOR_1, StyleColors::COLOR_2, false},
        {"enabled, selected, unfocused", 0, false, 0, StyleColors::COLOR_1, StyleColors::COLOR_2, false},
        {"disabled", 0, true, 2, StyleColors::COLOR_40, StyleColors::COLOR_38, false},
        {"disabled, selected", 2, true, 2, StyleColors::COLOR_28, StyleColors::COLOR_39, true},
        {"disabled, selected, unfocused", 2, false, 2, StyleColors::COLOR_28, StyleColors::COLOR_39, true},
    };
    // Focus leaves a window only for another one, as it goes to the main menu.
    RecordingWidget elsewhere;
    for (const Case& c : cases) {
        if (c.focused) {
            screen.setFocus(true, AbstractWidget::UNKNOWN);
        } else {
            elsewhere.setFocus(true, AbstractWidget::UNKNOWN);
        }
        screen.setScreenState(c.state);
        paintAll();
        const int x = slotX();
        const int y = slotY(c.slot);
        const unsigned edge = c.framed ? styleColor(c.text) : frameBackground;
        EXPECT_EQ(color(x, y), edge) << c.name;
        EXPECT_EQ(color(x + 1, y + 1), edge) << c.name;
        EXPECT_EQ(color(x + 5, y + 5), styleColor(c.background)) << c.name;
    }
}

// The hint of an entry leading to a further sub-menu, in the state of its entry: the
// demo's variants differ in colour, so a pixel inside the arrow tells them apart.
TEST_F(SubMenuTest, TheNavigationHintShowsOnlyForASubMenuTargetInTheEntrysState)
{
    // The four hint bitmaps, in the same order as the Hint values below.
    const char* const variants[] = {"sm_navhint.dta", "sel_sm_navhint.dta", "dis_sm_navhint.dta",
                                    "seldis_sm_navhint.dta"};
    for (const char* file : variants) {
        volume.writeFile(std::string("\\resources\\") + file, GuiTest::demoFile(file));
    }
    // Each variant on its own first, for the colour inside its arrow.
    const int insideX = 5;
    const int insideY = 15;
    std::vector<unsigned> arrow;
    // Each variant is painted alone at the origin; the pixel at 5,15 inside its arrow must differ
    // for all six pairs.
    for (const char* file : variants) {
        Hmi::Core::Gui::Image(file).paint(0, 0);
        arrow.push_back(color(insideX, insideY));
    }
    for (size_t i = 0; i < arrow.size(); ++i) {
        for (size_t j = i + 1; j < arrow.size(); ++j) {
            ASSERT_NE(arrow[i], arrow[j]) << variants[i] << " and " << variants[j] << " look alike";
        }
    }
    // Values 0 to 3 index both arrow and variants; None means no hint is painted.
    enum Hint
    {
        Plain,
        Selected,
        Disabled,
        SelectedDisabled,
        None
    };

    const MsgPackWriter disabled = entry(2).value(KeyActivation, activationOn(KeyEnable, ParamCondition, 1000)).build();
    // Entry 0 leads to sub-menu 2, entry 1 does too but is disabled, entry 2 leads to an editor
    // and entry 3 has no action, so only slots 0 and 1 ever show a hint.
    load({subMenu(1, {entry(2).build(), disabled, entry(3).build(), entry().build()}).build(),
          subMenu(2, plainEntries(1)).build(), editorScreen(3, "editor_full", {textItem().build()}).build()});
    handler.setValue(ParamCondition, DataContainer(static_cast<unsigned short>(0)));
    SubMenuScreen& screen = show(1);
    for (int i = 0; i < 2; ++i) {
        handler.answerAll();
        dispatch();
    }
    ASSERT_EQ(slots(), std::vector<int>({0, 1, 2, 3}));
    // The selected enabled entry shows the selected hint only while the screen has focus; the
    // disabled entry shows the selected-disabled hint whether focused or not. Selecting the editor
    // entry leaves the other hints plain.
    struct Case
    {
        const char* name;
        uint16_t state;
        bool focused;
        std::vector<Hint> hints; // slot by slot
    } cases[] = {
        {"first selected, focused", 0, true, {Selected, Disabled, None, None}},
        {"first selected, unfocused", 0, false, {Plain, Disabled, None, None}},
        {"disabled selected, focused", 1, true, {Plain, SelectedDisabled, None, None}},
        {"disabled selected, unfocused", 1, false, {Plain, SelectedDisabled, None, None}},
        {"editor entry selected", 2, true, {Plain, Disabled, None, None}},
    };
    RecordingWidget elsewhere;
    for (const Case& c : cases) {
        if (c.focused) {
            screen.setFocus(true, AbstractWidget::UNKNOWN);
        } else {
            elsewhere.setFocus(true, AbstractWidget::UNKNOWN);
        }
        screen.setScreenState(c.state);
        paintAll();
        for (int slot = 0; slot < 4; ++slot) {
            // The hint sits 224 to the right of the slot's corner and 21 below it.
            const unsigned inside = color(slotX() + 224 + insideX, slotY(slot) + 21 + insideY);
            const Hint hint = c.hints[static_cast<size_t>(slot)];
            if (hint == None) {
                // The entry's own background there: nothing painted over it.
                EXPECT_EQ(inside, color(slotX() + 5, slotY(slot) + 5)) << c.name << ", slot " << slot;
            } else {
                EXPECT_EQ(inside, arrow[hint]) << c.name << ", slot " << slot << " wants " << variants[hint];
            }
        }
    }
}

TEST_F(SubMenuTest, TheHeadlinePlacesIconBreadcrumbAndTitleByLevelAndConfiguration)
{
    load({subMenu(1, plainEntries(1)).build()});
    // Level 2 instead of 0 moves the headline's left edge 22 to the right, and an initial screen
    // moves it 22 to the left: 22, 44, 0 and 22 in the order of the cases, with the right edge
    // always at 401. An initial screen moves the icon down by 4; the breadcrumb, checked at level
    // 2, sits at x 22, or at x 0 and 4 lower on an initial screen.
    struct Case
    {
        uint32_t level;
        bool initial;
        int16_t labelX;
        int16_t breadcrumbX;
        int16_t breadcrumbY;
        int16_t iconY;
    } cases[] = {{0, false, 22, 0, 0, 0}, {2, false, 44, 22, 0, 0}, {0, true, 0, 0, 0, 4}, {2, true, 22, 0, 4, 4}};
    for (const Case& c : cases) {
        view.reset();
        screenModel = subMenuModel(1, c.level);
        view.reset(new SubMenuScreen(nullptr, c.initial));
        view->setModel(screenModel.get());
        const std::string name = std::to_string(c.level) + (c.initial ? " initial" : "");
        EXPECT_EQ(view->getHeadline().getRect().x(), c.labelX) << name;
        EXPECT_EQ(view->getHeadline().getRect().x() + view->getHeadline().getRect().width(), 401) << name;
        EXPECT_EQ(view->getIconImage().getPosition().y(), c.iconY) << name;
        if (c.level != 0) {
            EXPECT_EQ(view->getBreadcrumbImage().getPosition().x(), c.breadcrumbX) << name;
            EXPECT_EQ(view->getBreadcrumbImage().getPosition().y(), c.breadcrumbY) << name;
        }
        // Disabling the screen disables the breadcrumb, but the icon of an initial screen stays
        // enabled.
        view->setEnabled(false);
        EXPECT_EQ(static_cast<int>(view->getIconImage().state()),
                  static_cast<int>(c.initial ? Hmi::Core::Gui::Enabled : Hmi::Core::Gui::Disabled))
            << name;
        EXPECT_EQ(static_cast<int>(view->getBreadcrumbImage().state()), static_cast<int>(Hmi::Core::Gui::Disabled))
            << name;
    }
}

} // namespace
