/*
 * Covers the decision element. Its KeyButtons array is read into one ButtonModel per entry. The
 * view lays out a column of DecisionButtons for the visible ones, moves the selection with the
 * wheel without wrapping, and hands the selected button's action and info box on as the element's.
 * Tests check layout and preferred height, reading failures, rebuilding when a visibility
 * condition changes, disabled buttons, colours per state, and deleting models before views and
 * views before models. Activation conditions on ParamCondition are answered through the fixture's
 * handler and delivered by `dispatch`.
 */
#include "ElementViewFixture.h"

#include "CO_Event.h"
#include "GuiTestSupport.h"
#include "LogCapture.h"
#include "ME_DecisionModel.h"
#include "MW_ButtonModel.h"
#include "RH_UidlReader.h"
#include "VE_Decision.h"
#include "VW_DecisionButton.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace EditorFixture;
using namespace UIDL;
using Hmi::App::Model::Element::DecisionModel;
using Hmi::App::Model::Element::EditorElementModel;
using Hmi::App::Model::Widget::ButtonModel;
using Hmi::App::Model::Widget::InfoBoxModel;
using Hmi::App::View::Element::Decision;
using Hmi::App::View::Widget::DecisionButton;
using Hmi::Core::Application::Event;
using Hmi::Core::Container::DataContainer;
using Hmi::Core::Gui::StyleColors;
using Hmi::Service::ResourceHandling::UidlAction;
using Hmi::Service::ResourceHandling::UidlReader;

Event key(Event::KeyEventData::KeyType_enum type)
{
    Event e(Event::KeyReleaseEvent);
    e.keyEventData.keyType = type;
    e.keyEventData.fastEvent = false;
    e.keyEventData.ticks = 1;
    return e;
}

MsgPackWriter navigateTo(uint32_t screenId)
{
    // Navigates to screen `screenId`. The buttons' targets are read back by targetOf and compared
    // with the selected index + 1.
    return MsgPackWriter().array(2).str("navigate").uint(screenId);
}

// A button titled "Hello" that navigates to `target`.
UidlEntry button(uint32_t target, uint32_t title = HelloText)
{
    // Each button carries the same info text, so the element's info box is matched by model, not
    // by text.
    return UidlEntry().u(KeyTTitle, title).value(KeyAction, navigateTo(target)).u(KeyTInfo, ItemInfoText);
}

UidlEntry decision(const std::vector<MsgPackWriter>& buttons)
{
    MsgPackWriter array;
    array.array(static_cast<uint32_t>(buttons.size()));
    for (const MsgPackWriter& b : buttons) {
        array.append(b);
    }
    return element("decision").value(KeyButtons, array);
}

// Buttons to screens 1, 2 (with the initial focus) and 3.
std::vector<MsgPackWriter> threeButtons()
{
    // KeyFocus on the second button makes it the one selected when the element is selected.
    return {button(1).build(), button(2).b(KeyFocus, true).build(), button(3).build()};
}

uint32_t targetOf(const UidlAction* action)
{
    // Returns 0 when there is no navigation action; no test button targets screen 0.
    return action != nullptr && action->hasNavigationAction()
        ? action->getNavigationAction().navigationData.targetScreenId
        : 0;
}

class DecisionTest : public ElementViewTest
{
protected:
    DecisionModel& decisionModel(size_t item)
    {
        // Built from the item's file offset as a decision with no parent. `models` owns it, and
        // dispatch processes pending application events.
        models.emplace_back(new DecisionModel(offsets.at(item), EditorElementModel::TypeDecision, nullptr));
        dispatch();
        return *static_cast<DecisionModel*>(models.back().get());
    }
    static std::vector<bool> selection(const Decision& view)
    {
        std::vector<bool> out;
        for (const DecisionButton* b : view.getButtons()) {
            out.push_back(b->isSelected());
        }
        return out;
    }
    // The positions of the item's button entries.
    std::vector<uint32_t> buttonPositions(size_t item)
    {
        UidlReader& reader = UidlReader::getInstance();
        // The failure log names the file position of the broken button, and this list gives the
        // positions in entry order.
        EXPECT_TRUE(reader.enterMap(offsets.at(item)));
        const auto list = reader.getSubArrayInfo(static_cast<uint32_t>(KeyButtons));
        return std::vector<uint32_t>(list.begin(), list.end());
    }
};

TEST_F(DecisionTest, theWheelMovesBetweenTheButtonsWithoutWrapping)
{
    loadItems({decision(threeButtons()).build()});
    DecisionModel& model = decisionModel(0);
    ASSERT_FALSE(model.hasError());
    EXPECT_TRUE(model.isSelectable());
    EXPECT_FALSE(model.isPending());
    ASSERT_EQ(model.getNumberOfItems(), 3u);
    EXPECT_EQ(model.getItem(3), nullptr);
    Decision& view = show<Decision>(&model, 0, 0);
    ASSERT_EQ(view.getButtons().size(), 3u);
    // Shown without a size, each button takes the default 214 by 51. Resizing the element to 217
    // widens them to that width.
    for (const DecisionButton* b : view.getButtons()) {
        EXPECT_EQ(b->getWidth(), 214);
        EXPECT_EQ(b->getHeight(), 51);
    }
    view.resize(217, 170);
    for (const DecisionButton* b : view.getButtons()) {
        EXPECT_EQ(b->getWidth(), 217);
    }
    // Buttons stand 55 apart, 51 high plus a 4-pixel gap, so the third starts at 110.
    EXPECT_EQ(view.getButtons()[2]->getY(), 2 * 55);

    view.setSelected(true);
    EXPECT_EQ(selection(view), std::vector<bool>({false, true, false}));
    struct Step
    {
        Event::KeyEventData::KeyType_enum key;
        int16_t selected;
    } steps[] = {{Event::KeyEventData::WheelRight, 2},
                 {Event::KeyEventData::WheelRight, 2},
                 {Event::KeyEventData::WheelLeft, 1},
                 {Event::KeyEventData::WheelLeft, 0},
                 {Event::KeyEventData::WheelLeft, 0}};
    // The wheel stops at either end: a second WheelRight stays on 2 and a third WheelLeft stays on
    // 0. Each step hands the element the selected button's navigation, target index + 1, and its
    // info box.
    for (const Step& s : steps) {
        Event e = key(s.key);
        view.injectUserEvent(e);
        EXPECT_TRUE(e.isAccepted());
        ASSERT_EQ(view.getSelectedIndex(), s.selected);
        std::vector<bool> expected(3, false);
        expected[static_cast<size_t>(s.selected)] = true;
        EXPECT_EQ(selection(view), expected);
        EXPECT_EQ(targetOf(view.getElementUidlAction()), static_cast<uint32_t>(s.selected + 1));
        EXPECT_EQ(view.getElementInfoBoxModel(), model.getItem(static_cast<size_t>(s.selected))->getInfoBoxModel());
    }
    // On an enabled button, Enter and Back are not taken by the element and are left to the
    // screen.
    for (Event::KeyEventData::KeyType_enum other : {Event::KeyEventData::Enter, Event::KeyEventData::Back}) {
        Event e = key(other);
        view.injectUserEvent(e);
        EXPECT_FALSE(e.isAccepted());
    }
    view.setSelected(false);
    EXPECT_EQ(selection(view), std::vector<bool>({false, false, false}));
}

TEST_F(DecisionTest, thePreferredHeightCountsTheVisibleButtons)
{
    // Visible only while ParamCondition is 1. It is answered 0 below, so this button is left out.
    const MsgPackWriter hidden = button(4).value(KeyActivation, activationOn(KeyVisible, ParamCondition, 1)).build();
    struct Case
    {
        const char* name;
        UidlEntry item;
        int height;
        size_t buttons;
        int16_t selected; // when the element is selected
    };
    // Heights: one button gives 51. A 20-pixel title plus three buttons and two 4-pixel gaps gives
    // 20 + 153 + 8 = 181. No buttons gives 0, or 16 with only a title. One visible button of two
    // gives 51. Without buttons nothing is selected, index -1.
    const std::vector<Case> cases = {
        {"one without title", decision({button(1).build()}), 51, 1, 0},
        {"three with title", decision(threeButtons()).u(KeyTTitle, TitleText), 20 + 3 * 51 + 2 * 4, 3, 1},
        {"none without title", decision({}), 0, 0, -1},
        {"none with title", decision({}).u(KeyTTitle, TitleText), 16, 0, -1},
        {"one hidden of two", decision({button(1).build(), hidden}), 51, 1, 0},
    };
    std::vector<MsgPackWriter> items;
    for (const Case& c : cases) {
        items.push_back(c.item.build());
    }
    loadItems(items);
    // Set before the models are built so answerAll answers each one's condition read.
    handler.setValue(ParamCondition, DataContainer(DataContainer::UInt16, 0u));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        DecisionModel& model = decisionModel(i);
        handler.answerAll();
        dispatch();
        ASSERT_FALSE(model.isPending());
        Decision& view = show<Decision>(&model);
        EXPECT_EQ(view.getPreferredHeightForWidth(217), cases[i].height);
        EXPECT_EQ(view.getButtons().size(), cases[i].buttons);
        view.setSelected(true);
        EXPECT_EQ(view.getSelectedIndex(), cases[i].selected);
        // Without a button the element's own action and info remain.
        if (cases[i].buttons == 0) {
            EXPECT_EQ(view.getElementUidlAction(), model.getUidlAction());
            EXPECT_EQ(view.getElementInfoBoxModel(), model.getInfoBoxModel());
        }
        paint();
    }
}

// A screen deletes its models before its views: the buttons must not reach their models
// then (the sanitizer builds and valgrind see the write into the freed model).
TEST_F(DecisionTest, theViewOutlivesItsModelsAsOnAScreen)
{
    loadItems({decision(threeButtons()).build()});
    DecisionModel& model = decisionModel(0);
    ASSERT_EQ(show<Decision>(&model, 0, 0).getButtons().size(), 3u);
    models.clear();
    views.clear();
}

TEST_F(DecisionTest, aBrokenButtonEndsTheReadingAndFailsTheDecision)
{
    // Broken buttons: one has no title, one has a navigate action whose target is a string, and
    // one has no action. A plain string stands for a button that is not a map.
    const MsgPackWriter untitled = UidlEntry().value(KeyAction, navigateTo(1)).build();
    const MsgPackWriter badAction =
        UidlEntry().u(KeyTTitle, HelloText).value(KeyAction, MsgPackWriter().array(2).str("navigate").str("x")).build();
    const MsgPackWriter noAction = UidlEntry().u(KeyTTitle, HelloText).build();
    struct Case
    {
        const char* name;
        std::vector<MsgPackWriter> buttons;
        FailureIdConstants failure;
        size_t failing; // index of the failing button
    };
    // Reading stops at the first broken button, so the item count equals its index. A later broken
    // button adds neither a failure nor a second log line. A button that is not a map fails as a
    // missing title.
    const std::vector<Case> cases = {
        {"missing title", {button(1).build(), untitled, badAction}, HMI_MODEL_BUTTON_MISSING_TITLE, 1},
        {"invalid action", {badAction, untitled}, HMI_MODEL_BUTTON_INVALID_ACTION, 0},
        {"missing action", {button(1).build(), noAction}, HMI_MODEL_BUTTON_INVALID_ACTION, 1},
        {"button is no map", {button(1).build(), MsgPackWriter().str("button")}, HMI_MODEL_BUTTON_MISSING_TITLE, 1},
    };
    std::vector<MsgPackWriter> items;
    for (const Case& c : cases) {
        items.push_back(decision(c.buttons).build());
    }
    loadItems(items);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Taken before the capture starts, so only the model's log lines are counted.
        const uint32_t position = buttonPositions(i).at(cases[i].failing);
        LogCapture log;
        DecisionModel& model = decisionModel(i);
        EXPECT_EQ(model.getError(), cases[i].failure);
        EXPECT_EQ(model.getNumberOfItems(), cases[i].failing);
        const std::vector<std::string> lines = log.lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) {
                                    return l.find("Error by creating button model at uidl file position: ") !=
                                        std::string::npos;
                                }),
                  1);
        EXPECT_TRUE(log.contains("Error by creating button model at uidl file position: " + std::to_string(position)));
    }
}

TEST_F(DecisionTest, hidingTheSelectedButtonSelectsTheInitialOneOfTheNewColumn)
{
    const MsgPackWriter visibleWhileSet =
        button(3).value(KeyActivation, activationOn(KeyVisible, ParamCondition, 1)).build();
    loadItems({decision({button(1).build(), button(2).b(KeyFocus, true).build(), visibleWhileSet}).build()});
    // With ParamCondition at 1 the third button shows; until that answer arrives the model is
    // pending.
    handler.setValue(ParamCondition, DataContainer(DataContainer::UInt16, 1u));
    DecisionModel& model = decisionModel(0);
    EXPECT_TRUE(model.isPending());
    handler.answerAll();
    dispatch();
    ASSERT_FALSE(model.isPending());
    Decision& view = show<Decision>(&model);
    ASSERT_EQ(view.getButtons().size(), 3u);
    view.setSelected(true);
    // From the initially selected button 1, the wheel reaches the conditional button 2.
    Event e = key(Event::KeyEventData::WheelRight);
    view.injectUserEvent(e);
    ASSERT_EQ(view.getSelectedIndex(), 2);
    paint();

    // Hiding the selected button rebuilds two buttons and selects the KeyFocus one, index 1. Its
    // action and info pass to the element, and the height becomes 2 * 51 + 4 = 106.
    handler.push(ParamCondition, DataContainer(DataContainer::UInt16, 0u));
    dispatch();
    ASSERT_EQ(view.getButtons().size(), 2u);
    EXPECT_EQ(view.getSelectedIndex(), 1);
    EXPECT_EQ(selection(view), std::vector<bool>({false, true}));
    EXPECT_EQ(targetOf(view.getElementUidlAction()), 2u);
    EXPECT_EQ(view.getElementInfoBoxModel(), model.getItem(1)->getInfoBoxModel());
    EXPECT_EQ(view.getPreferredHeightForWidth(217), 2 * 51 + 4);
    paint();
    // The old buttons are gone: every model's events go to its new button or nowhere.
    for (ButtonModel* b : model.getItemList()) {
        b->sendModelEvent(Hmi::Core::Gui::UpdateEvent);
    }
    EXPECT_EQ(view.getButtons()[1]->getModel(), model.getItem(1));
    paint();

    // Showing it again rebuilds three buttons with the selection back on the KeyFocus one.
    handler.push(ParamCondition, DataContainer(DataContainer::UInt16, 1u));
    dispatch();
    EXPECT_EQ(view.getButtons().size(), 3u);
    EXPECT_EQ(selection(view), std::vector<bool>({false, true, false}));
    // A rebuild after the layout gives the new buttons the element's width.
    EXPECT_EQ(view.getButtons()[2]->getWidth(), 217);
}

TEST_F(DecisionTest, aDisabledButtonIsReachedByTheWheelAndConfirmsItsAction)
{
    // Enabled only while ParamCondition is 1. It is answered 0, so the second button shows but is
    // disabled.
    const MsgPackWriter disabled = button(2).value(KeyActivation, activationOn(KeyEnable, ParamCondition, 1)).build();
    loadItems({decision({button(1).build(), disabled, button(3).build()}).build()});
    handler.setValue(ParamCondition, DataContainer(DataContainer::UInt16, 0u));
    DecisionModel& model = decisionModel(0);
    handler.answerAll();
    dispatch();
    ASSERT_FALSE(model.isPending());
    Decision& view = show<Decision>(&model);
    ASSERT_EQ(view.getButtons().size(), 3u);
    view.setSelected(true);
    // The wheel does not skip the disabled button. It is selected, its target 2 becomes the
    // element's action, and its info box reports disabled usage.
    Event e = key(Event::KeyEventData::WheelRight);
    view.injectUserEvent(e);
    EXPECT_EQ(view.getSelectedIndex(), 1);
    EXPECT_EQ(targetOf(view.getElementUidlAction()), 2u);
    EXPECT_EQ(view.getElementInfoBoxModel()->getStringDataTypeUsage(), InfoBoxModel::StringDataUsageDisabled);
    e = key(Event::KeyEventData::WheelRight);
    view.injectUserEvent(e);
    EXPECT_EQ(view.getElementInfoBoxModel()->getStringDataTypeUsage(), InfoBoxModel::StringDataUsageEnabled);
}

// Enter stays with the element on a disabled button, so its screen runs nothing; on an
// enabled one it goes on to the screen.
TEST_F(DecisionTest, enterOnADisabledButtonIsKeptByTheElement)
{
    const MsgPackWriter disabled = button(2).value(KeyActivation, activationOn(KeyEnable, ParamCondition, 1)).build();
    loadItems({decision({button(1).build(), disabled}).build()});
    handler.setValue(ParamCondition, DataContainer(DataContainer::UInt16, 0u));
    DecisionModel& model = decisionModel(0);
    handler.answerAll();
    dispatch();
    Decision& view = show<Decision>(&model);
    view.setSelected(true);
    // Enter on button 0, which is enabled, is passed on; on button 1, which is disabled, it is
    // accepted. The final WheelRight stays on 1, the end of the column.
    const bool kept[] = {false, true};
    for (bool expected : kept) {
        Event enter = key(Event::KeyEventData::Enter);
        view.injectUserEvent(enter);
        EXPECT_EQ(enter.isAccepted(), expected) << "button " << view.getSelectedIndex();
        Event right = key(Event::KeyEventData::WheelRight);
        view.injectUserEvent(right);
    }
    // The button's state decides, not its place.
    handler.push(ParamCondition, DataContainer(DataContainer::UInt16, 1u));
    dispatch();
    ASSERT_EQ(view.getSelectedIndex(), 1);
    Event enter = key(Event::KeyEventData::Enter);
    view.injectUserEvent(enter);
    EXPECT_FALSE(enter.isAccepted());
}

// Colours of each state: (widget enabled, activation enabled, selected).
TEST_F(DecisionTest, aButtonIsColouredByItsStateAndActivation)
{
    // Two plain button entries, not decisions. Item 0 is always enabled; item 1 is enabled only
    // while ParamCondition is 1, which is answered 0.
    loadItems({button(1).build(), button(1).value(KeyActivation, activationOn(KeyEnable, ParamCondition, 1)).build()});
    handler.setValue(ParamCondition, DataContainer(DataContainer::UInt16, 0u));
    struct Case
    {
        const char* name;
        size_t item;
        bool widgetEnabled;
        bool selected;
        StyleColors::ColorDefinition_enum background;
        StyleColors::ColorDefinition_enum text;
        bool frame;
    } cases[] = {
        {"enabled", 0, true, false, StyleColors::COLOR_3, StyleColors::COLOR_1, false},
        {"selected", 0, true, true, StyleColors::COLOR_10, StyleColors::COLOR_2, true},
        {"disabled", 0, false, false, StyleColors::COLOR_3, StyleColors::COLOR_25, false},
        {"selected disabled", 0, false, true, StyleColors::COLOR_27, StyleColors::COLOR_28, false},
        {"selected, disabled by activation", 1, true, true, StyleColors::COLOR_27, StyleColors::COLOR_28, true},
        {"disabled by activation", 1, true, false, StyleColors::COLOR_3, StyleColors::COLOR_25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The button model is built straight from the item; once its answer is delivered it must
        // be neither failed nor pending.
        ButtonModel model(offsets.at(c.item), nullptr);
        dispatch();
        handler.answerAll();
        dispatch();
        ASSERT_FALSE(model.hasError());
        ASSERT_FALSE(model.isPending());
        {
            DecisionButton view(Hmi::Core::Entities::Rect(0, 0, 214, 51), nullptr);
            view.setModel(&model);
            view.setEnabled(c.widgetEnabled);
            view.setSelected(c.selected);
            // Blacking out the whole display first makes every pixel the button leaves untouched
            // read 0.
            GUI_SetColor(0);
            GUI_FillRect(0, 0, 479, 271);
            const std::string record = paint();
            // The point 10, 25 lies inside the button and shows its background; style colours are
            // compared without their top byte.
            EXPECT_EQ(color(10, 25), styleColor(c.background) & 0xFFFFFF);
            // A frame is drawn only while the button is selected on an enabled widget, even when
            // its activation disables it. COLOR_4 then shows at the corners and the left edge;
            // otherwise they stay black.
            const unsigned outside = c.frame ? styleColor(StyleColors::COLOR_4) & 0xFFFFFF : 0u;
            for (const auto& p : {std::make_pair(0, 0), std::make_pair(2, 25), std::make_pair(213, 50)}) {
                EXPECT_EQ(color(p.first, p.second), outside) << p.first << "," << p.second;
            }
            const std::vector<GuiTest::DrawnChar> chars = GuiTest::drawnChars(record);
            EXPECT_EQ(GuiTest::drawnText(chars), "Hello");
            for (const GuiTest::DrawnChar& d : chars) {
                EXPECT_EQ(d.fg & 0xFFFFFF, styleColor(c.text) & 0xFFFFFF);
            }
            // The info box's usage follows only the activation, not the widget state or the
            // selection.
            EXPECT_EQ(model.getInfoBoxModel()->getStringDataTypeUsage(),
                      c.item == 0 ? InfoBoxModel::StringDataUsageEnabled : InfoBoxModel::StringDataUsageDisabled);
        }
        // The deleted button let go of its model.
        model.sendModelEvent(Hmi::Core::Gui::UpdateEvent);
    }
}

} // namespace
