#include "EditorFixture.h"

#include "GUI.h"
#include "GUI_Test.h"
#include "GuiTestSupport.h"
#include "MS_HomeScreenModel.h"
#include "TestElementTable.h"
#include "VE_EditorElement.h"
#include "VS_FullEditorScreen.h"
#include "VS_HomeScreen.h"
#include "VS_StatusScreen.h"
#include "MS_StatusScreenModel.h"
#include "NavigationRecorder.h"
#include "CO_Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace EditorFixture;
using namespace UIDL;
using Hmi::App::Model::Screen::HomeScreenModel;
using Hmi::App::View::Screen::FullEditorScreen;
using Hmi::App::View::Screen::HomeScreen;
using Hmi::Core::Gui::AbstractWidget;

// A selectable element of the test table.
MsgPackWriter homeItem()
{
    return element("numeric").u(KeyTText, HelloText).build();
}

// A home screen without a title, as the demo's, with a bottom text and a double-pump info.
UidlEntry homeScreen(uint32_t id, const std::vector<MsgPackWriter>& items)
{
    MsgPackWriter array;
    array.array(static_cast<uint32_t>(items.size()));
    for (const MsgPackWriter& item : items) {
        array.append(item);
    }
    return screen(id, "screen_home")
        .u(KeyTInfo, InfoText)
        .u(KeyTText, HelloText)
        .u(KeyTDoublePumpInfo, ItemInfoText)
        .value(KeyItems, array);
}

class HomeScreenTest : public EditorTest
{
protected:
    void TearDown() override
    {
        view.reset();
        homeModel.reset();
        EditorTest::TearDown();
    }

    HomeScreen& show(uint32_t screenId)
    {
        homeModel.reset(new HomeScreenModel(screenId, "icon_missing.dta"));
        EXPECT_FALSE(homeModel->hasError());
        view.reset(new HomeScreen(nullptr));
        view->setScreenModel(homeModel.get());
        dispatch();
        return *view;
    }

    std::unique_ptr<HomeScreenModel> homeModel;
    std::unique_ptr<HomeScreen> view;
};

TEST_F(HomeScreenTest, TheModelReadsItsElementsBottomTextAndDoublePumpInfo)
{
    load({homeScreen(1, {homeItem(), homeItem()}).build()});
    HomeScreenModel home(1, "target.dta");
    ASSERT_FALSE(home.hasError());
    EXPECT_EQ(home.getElementModels()->size(), 2u);
    EXPECT_STREQ(home.getHeadlineIcon(), "target.dta");
    EXPECT_STREQ(home.getBottomText()->getText(), "Hello");
    EXPECT_STREQ(home.getDoublePumpInfoBoxModel()->getInfoBoxText()->getText(), "Item info");
    // Not the double pump's slave: the screen's own info box.
    ASSERT_NE(home.getScreenInfoBoxModel(), nullptr);
    EXPECT_STREQ(home.getScreenInfoBoxModel()->getInfoBoxText()->getText(), "Screen info");
    // No title is needed on a home screen; a missing bottom text leaves it empty.
    load({screen(2, "screen_home").value(KeyItems, MsgPackWriter().array(1).append(homeItem())).build()});
    HomeScreenModel bare(2, nullptr);
    EXPECT_FALSE(bare.hasError());
    EXPECT_STREQ(bare.getHeadlineIcon(), "");
    const char* bottomText = bare.getBottomText()->getText();
    EXPECT_TRUE(bottomText == nullptr || bottomText[0] == '\0');
}

// Whatever gives the focus back selects the element, the context menu's dialog too; any
// other window taking the focus deselects it.
TEST_F(HomeScreenTest, FocusSelectsWhateverTheReasonAndItsLossDeselects)
{
    load({homeScreen(1, {homeItem(), homeItem()}).build()});
    HomeScreen& home = show(1);
    FullEditorScreen other(nullptr);
    struct Step
    {
        const char* what;
        AbstractWidget* target;
        AbstractWidget::FocusReason_enum reason;
        int selected;
    } steps[] = {
        {"home gets it", &home, AbstractWidget::UNKNOWN, 0},
        {"another window takes it", &other, AbstractWidget::UNKNOWN, -1},
        {"the dialog gives it back", &home, AbstractWidget::DIALOG, 0},
        {"taken by a dialog", &other, AbstractWidget::DIALOG, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.target->setFocus(true, s.reason);
        EXPECT_EQ(home.getSelectedViewIndex(), s.selected);
    }
    // Losing the focus by its own call alone changes nothing.
    home.setFocus(true, AbstractWidget::UNKNOWN);
    home.setFocus(false, AbstractWidget::UNKNOWN);
    EXPECT_EQ(home.getSelectedViewIndex(), 0);
}

// The set point turning external makes its element unselectable: the next update moves
// the selection, but only on the focused screen.
TEST_F(HomeScreenTest, AnUpdateReselectsOnlyWhileFocused)
{
    load({homeScreen(1, {homeItem(), homeItem()}).build()});
    HomeScreen& home = show(1);
    handler.answerAll();
    dispatch();
    home.setFocus(true, AbstractWidget::UNKNOWN);
    ASSERT_EQ(home.getSelectedViewIndex(), 0);
    home.getElementViews().at(0)->setEnabled(false);
    home.modelEvent(Hmi::Core::Gui::UpdateEvent);
    EXPECT_EQ(home.getSelectedViewIndex(), 1);

    FullEditorScreen other(nullptr);
    other.setFocus(true, AbstractWidget::UNKNOWN);
    home.getElementViews().at(0)->setEnabled(true);
    home.modelEvent(Hmi::Core::Gui::UpdateEvent);
    EXPECT_EQ(home.getSelectedViewIndex(), -1);
}

TEST_F(HomeScreenTest, PaintsHeadlineIconAndBottomAreaInOrder)
{
    load({homeScreen(1, {homeItem()}).build()});
    HomeScreen& home = show(1);
    WM_Activate();
    GUI_REC_Start();
    GUI_Exec();
    GUI_REC_Stop();
    const std::string record = GUI_REC_GetText();
    const std::size_t headline = record.find("GUI_FillRect 0,0,410,29");
    const std::size_t outline = record.find("GUI_DrawHLine 30,0,410");
    const std::size_t bottom = record.find("GUI_AA_FillRoundedRect 10,185,245,274,3");
    ASSERT_NE(headline, std::string::npos) << record;
    ASSERT_NE(outline, std::string::npos) << record;
    ASSERT_NE(bottom, std::string::npos) << record;
    EXPECT_LT(headline, outline);
    EXPECT_LT(outline, bottom);
    EXPECT_NE(GuiTest::drawnText(GuiTest::drawnChars(record.substr(bottom))).find("Hello"), std::string::npos);
}

// Enter leaves a status screen like Back; the wheel reaches neither the screen nor its elements.
TEST_F(HomeScreenTest, TheStatusScreenLeavesWithEnterAndBackOnly)
{
    load({editorScreen(1, "screen_status", {homeItem(), homeItem()}).build()});
    Hmi::App::Model::Screen::StatusScreenModel status(1);
    ASSERT_FALSE(status.hasError());
    Hmi::App::View::Screen::StatusScreen screen(nullptr);
    screen.setScreenModel(&status);
    screen.setFocus(true, AbstractWidget::UNKNOWN);
    NavigationRecorder navigation;
    using Hmi::Core::Application::Event;
    struct Case
    {
        Event::KeyEventData::KeyType_enum key;
        bool accepted;
    } cases[] = {{Event::KeyEventData::WheelRight, false},
                 {Event::KeyEventData::WheelLeft, false},
                 {Event::KeyEventData::Enter, true},
                 {Event::KeyEventData::Back, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        Event e(Event::KeyReleaseEvent);
        e.keyEventData.keyType = c.key;
        e.keyEventData.fastEvent = false;
        e.keyEventData.ticks = 0;
        screen.userEvent(e);
        EXPECT_EQ(e.isAccepted(), c.accepted);
    }
    const std::vector<NavigationRecorder::Call> calls = {{NavigationRecorder::NavigateBack},
                                                         {NavigationRecorder::NavigateBack}};
    EXPECT_EQ(navigation.calls(), calls);
}

} // namespace
