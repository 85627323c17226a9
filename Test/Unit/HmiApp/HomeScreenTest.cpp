/*
 * Drives the home, status, home-lock and notification screens through the editor fixture. Each
 * test loads a UIDL built from element and screen writers, builds a model and its view, and checks
 * one of: model content, focus-driven selection, key handling, recorded paint order or pixel
 * colours. HomeScreenTest owns one home model and view. show() creates them in that order,
 * attaches the view to the model and dispatches. TearDown releases the view before the model, then
 * hands over to the editor fixture. Key events go straight to userEvent, and the accepted flag,
 * navigation calls and handler writes show what each key did.
 */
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
#include "ImageFixtures.h"
#include "KitFixture.h"
#include "LogCapture.h"
#include "MS_HomeLockScreenModel.h"
#include "MS_NotificationScreenModel.h"
#include "RH_StyleManager.h"
#include "VS_HomeLockScreen.h"
#include "VS_NotificationScreen.h"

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
    // Each call builds a fresh writer, so the same item can appear several times in one screen.
    return element("numeric").u(KeyTText, HelloText).build();
}

// A home screen without a title, as the demo's, with a bottom text and a double-pump info.
UidlEntry homeScreen(uint32_t id, const std::vector<MsgPackWriter>& items)
{
    // The items go in as one MsgPack array, sized to their count before they are appended.
    MsgPackWriter array;
    array.array(static_cast<uint32_t>(items.size()));
    for (const MsgPackWriter& item : items) {
        array.append(item);
    }
    // The info, bottom and double-pump texts use InfoText, HelloText and ItemInfoText. The model
    // test reads these back as Screen info, Hello and Item info.
    return screen(id, "screen_home")
        .u(KeyTInfo, InfoText)
        .u(KeyTText, HelloText)
        .u(KeyTDoublePumpInfo, ItemInfoText)
        .value(KeyItems, array);
}

// The view keeps a pointer to the model, so TearDown releases the view first.
class HomeScreenTest : public EditorTest
{
protected:
    void TearDown() override
    {
        view.reset();
        homeModel.reset();
        EditorTest::TearDown();
    }

    // Creates the model with headline icon icon_missing.dta, then creates the view, attaches the
    // model and dispatches so the view settles. Returns the view for focus and paint checks.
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
    // The second argument comes back unchanged as the headline icon name.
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
    // A null icon name reads back as an empty string, not as null.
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
    // A second screen used to take the focus away from home.
    FullEditorScreen other(nullptr);
    struct Step
    {
        const char* what;
        AbstractWidget* target;
        AbstractWidget::FocusReason_enum reason;
        // Expected index of the selected element after the step; -1 means no element is selected.
        int selected;
    } steps[] = {
        {"home gets it", &home, AbstractWidget::UNKNOWN, 0},
        {"another window takes it", &other, AbstractWidget::UNKNOWN, -1},
        {"the dialog gives it back", &home, AbstractWidget::DIALOG, 0},
        {"taken by a dialog", &other, AbstractWidget::DIALOG, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Each step gives the focus to target with the given reason, whichever widget held it
        // before.
        s.target->setFocus(true, s.reason);
        EXPECT_EQ(home.getSelectedViewIndex(), s.selected);
    }
    // Losing the focus by its own call alone changes nothing.
    home.setFocus(true, AbstractWidget::UNKNOWN);
    // Clearing the focus on the home screen itself keeps element 0 selected, unlike another window
    // taking it.
    home.setFocus(false, AbstractWidget::UNKNOWN);
    EXPECT_EQ(home.getSelectedViewIndex(), 0);
}

// The set point turning external makes its element unselectable: the next update moves
// the selection, but only on the focused screen.
TEST_F(HomeScreenTest, AnUpdateReselectsOnlyWhileFocused)
{
    load({homeScreen(1, {homeItem(), homeItem()}).build()});
    HomeScreen& home = show(1);
    // Answers and delivers the held reads before the focus and selection are checked.
    handler.answerAll();
    dispatch();
    home.setFocus(true, AbstractWidget::UNKNOWN);
    ASSERT_EQ(home.getSelectedViewIndex(), 0);
    // Disabling element 0's view makes it unselectable; the update then moves the selection to
    // index 1.
    home.getElementViews().at(0)->setEnabled(false);
    home.modelEvent(Hmi::Core::Gui::UpdateEvent);
    EXPECT_EQ(home.getSelectedViewIndex(), 1);

    FullEditorScreen other(nullptr);
    // With the focus on the other screen, home shows no selection (-1), and an update that
    // re-enables element 0 does not select it.
    other.setFocus(true, AbstractWidget::UNKNOWN);
    home.getElementViews().at(0)->setEnabled(true);
    home.modelEvent(Hmi::Core::Gui::UpdateEvent);
    EXPECT_EQ(home.getSelectedViewIndex(), -1);
}

TEST_F(HomeScreenTest, PaintsHeadlineIconAndBottomAreaInOrder)
{
    load({homeScreen(1, {homeItem()}).build()});
    show(1);
    // GUI_REC records the paint calls as text between start and stop. Their order is then checked
    // by their positions in the record.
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
    // Expected order: the headline fill, then its outline line, then the rounded bottom box.
    EXPECT_LT(headline, outline);
    EXPECT_LT(outline, bottom);
    // Only the drawing that follows the bottom box is searched, so Hello must be drawn there.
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
    // Records the navigation calls made while it lives.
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
    // Wheel keys stay unaccepted. Enter and Back are both accepted and each navigates back once.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        Event e(Event::KeyReleaseEvent);
        e.keyEventData.keyType = c.key;
        e.keyEventData.fastEvent = false;
        e.keyEventData.ticks = 0;
        screen.userEvent(e);
        EXPECT_EQ(e.isAccepted(), c.accepted);
    }
    // Exactly two back navigations, one from Enter and one from Back, and none from the wheel.
    const std::vector<NavigationRecorder::Call> calls = {{NavigationRecorder::NavigateBack},
                                                         {NavigationRecorder::NavigateBack}};
    EXPECT_EQ(navigation.calls(), calls);
}

using Hmi::Core::Application::Event;

// A single, non-fast key release with ticks 1, as the notification test sends it.
Event keyRelease(Event::KeyEventData::KeyType_enum type)
{
    Event e(Event::KeyReleaseEvent);
    e.keyEventData.keyType = type;
    e.keyEventData.fastEvent = false;
    e.keyEventData.ticks = 1;
    return e;
}

// A style colour as 24-bit RGB, for comparison with pixel reads.
unsigned styleColor(Hmi::Core::Gui::StyleColors::ColorDefinition_enum color)
{
    return Hmi::Service::ResourceHandling::StyleManager::getInstance().getColor(color) & 0xFFFFFF;
}

// The lock screen cannot do without its picture, which sits in the top right corner.
TEST_F(HomeScreenTest, TheLockScreenNeedsItsPictureAndShowsItTopRight)
{
    // A 40 x 20 picture. The view places it at x = 411 - 40 - 8 = 363 and y = 2.
    const ImageFixtures::Bytes bmp = ImageFixtures::writeBmp(24, false, 40, 20);
    volume.writeFile("\\resources\\lock.bmp", std::string(bmp.begin(), bmp.end()));
    // Screen 1 names the picture. Screen 2 names none, and screen 3 names one of 260 characters;
    // the model refuses both of these with HMI_MODEL_INVALID.
    load({editorScreen(1, "screen_homelock", {textItem().build()}).s(KeyIcon, "lock.bmp").build(),
          editorScreen(2, "screen_homelock", {textItem().build()}).build(),
          editorScreen(3, "screen_homelock", {textItem().build()}).s(KeyIcon, std::string(256, 'x') + ".bmp").build()});
    for (uint32_t refused : {2u, 3u}) {
        SCOPED_TRACE(refused);
        Hmi::App::Model::Screen::HomeLockScreenModel model(refused);
        EXPECT_EQ(model.getError(), HMI_MODEL_INVALID);
    }
    Hmi::App::Model::Screen::HomeLockScreenModel lock(1);
    ASSERT_FALSE(lock.hasError());
    EXPECT_STREQ(lock.getImageFilename(), "lock.bmp");
    Hmi::App::View::Screen::HomeLockScreen screen(nullptr);
    screen.setScreenModel(&lock);
    EXPECT_EQ(screen.getImageIcon().getPosition().x(), 411 - 40 - 8);
    EXPECT_EQ(screen.getImageIcon().getPosition().y(), 2);
    EXPECT_EQ(screen.getInfoBoxModel(), nullptr);
    EXPECT_EQ(screen.getContextHintModel(), nullptr);
    WM_Activate();
    GUI_REC_Start();
    GUI_Exec();
    GUI_REC_Stop();
    const std::string record = GUI_REC_GetText();
    const std::size_t overlay = record.find("GUI_AA_DrawArc");
    // The picture is drawn at 363,2 after the arc overlay, so it lies on top of the overlay.
    const std::size_t picture = record.find("GUI_BMP_Draw 363,2 ");
    ASSERT_NE(overlay, std::string::npos) << record;
    ASSERT_NE(picture, std::string::npos) << record;
    EXPECT_LT(overlay, picture);
}

// Only the key the trigger names runs the actions; the screen keeps every key.
TEST_F(HomeScreenTest, TheNotificationRunsItsActionsOnItsTriggerOnly)
{
    using K = Event::KeyEventData;
    struct Case
    {
        const char* trigger; // null: no trigger
        // Keys expected to run the action, each with one write; every other key is accepted
        // without a write.
        std::vector<K::KeyType_enum> running;
    } cases[] = {
        {"none", {}},
        {"short_back", {K::Back}},
        {"long_back", {K::LongBack}},
        {"any", {K::Enter, K::Back, K::LongBack, K::WheelRight}},
        {"Any", {}},
        {nullptr, {}},
    };
    // Every notification gets the same action, writing 7 to Param100, so a handler write shows
    // that the actions ran.
    MsgPackWriter action;
    action.array(3).str("set_param_i").uint(Param100).uint(7);
    std::vector<MsgPackWriter> screens;
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        UidlEntry e = editorScreen(static_cast<uint32_t>(i + 1), "notification", {textItem().build()});
        e.value(KeyAction, action);
        // A null trigger leaves the key out, which runs nothing, just like "none" and "Any". "Any"
        // differs from "any" in case only.
        if (cases[i].trigger != nullptr) {
            e.s(KeyTrigger, cases[i].trigger);
        }
        screens.push_back(e.build());
    }
    load(screens);
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.trigger != nullptr ? c.trigger : "missing");
        Hmi::App::Model::Screen::NotificationScreenModel note(static_cast<uint32_t>(i + 1));
        ASSERT_FALSE(note.hasError());
        Hmi::App::View::Screen::NotificationScreen screen(nullptr);
        screen.setScreenModel(&note);
        for (K::KeyType_enum key : {K::Enter, K::Back, K::LongBack, K::WheelRight}) {
            SCOPED_TRACE(static_cast<int>(key));
            // Cleared for each key, so every count covers one event.
            handler.clearCalls();
            Event e = keyRelease(key);
            screen.userEvent(e);
            EXPECT_TRUE(e.isAccepted());
            const bool runs = std::find(c.running.begin(), c.running.end(), key) != c.running.end();
            EXPECT_EQ(runs ? 1u : 0u, handler.callsOf(HandlerCall::Write).size());
        }
    }
}

TEST_F(HomeScreenTest, TheNotificationPlacesItsElementsByHandAndDrawsItsRim)
{
    load({editorScreen(1, "notification", {textItem().build(), textItem().build()}).build(),
          editorScreen(2, "notification", {textItem().build(), textItem().build(), textItem().build()})
              .u(KeyTSubtitle, SubtitleText)
              .build()});
    Hmi::App::Model::Screen::NotificationScreenModel two(1);
    ASSERT_FALSE(two.hasError());
    Hmi::App::View::Screen::NotificationScreen screen(nullptr);
    screen.setScreenModel(&two);
    handler.answerAll();
    dispatch();
    // The two elements sit at x 60 with width 360. The first spans y 70 with height 134; the
    // second starts at 203, on the first one's last row (70 + 134 - 1).
    const auto& views = screen.getElementViews();
    ASSERT_EQ(views.size(), 2u);
    auto geometry = [](const AbstractWidget* w) {
        const Hmi::Core::Entities::Rect r = w->getRect();
        return std::vector<int>{r.x(), r.y(), r.width(), r.height()};
    };
    EXPECT_EQ(geometry(views[0]), (std::vector<int>{60, 70, 360, 134}));
    EXPECT_EQ(geometry(views[1]), (std::vector<int>{60, 203, 360, 60}));
    // Without a subtitle the title sits at y 21; with one it moves up to 12.
    EXPECT_EQ(screen.getTitleRect().y(), 21);
    EXPECT_EQ(screen.getInfoBoxModel(), nullptr);
    WM_Activate();
    GUI_Exec();
    // The corners, the left edge at mid-height and a point near the bottom centre show the rim
    // colour COLOR_2. Inside, at (30, 135), COLOR_29 shows.
    for (const auto& rim :
         {std::make_pair(0, 0), std::make_pair(7, 135), std::make_pair(479, 271), std::make_pair(240, 264)}) {
        EXPECT_EQ(KitTest::color(rim.first, rim.second), styleColor(Hmi::Core::Gui::StyleColors::COLOR_2))
            << rim.first << "," << rim.second;
    }
    EXPECT_EQ(KitTest::color(30, 135), styleColor(Hmi::Core::Gui::StyleColors::COLOR_29));

    LogCapture log;
    Hmi::App::Model::Screen::NotificationScreenModel three(2);
    ASSERT_FALSE(three.hasError());
    Hmi::App::View::Screen::NotificationScreen crowded(nullptr);
    crowded.setScreenModel(&three);
    handler.answerAll();
    dispatch();
    EXPECT_EQ(crowded.getTitleRect().y(), 12);
    ASSERT_EQ(crowded.getElementViews().size(), 3u);
    // With three elements the second starts at 70 + 134 - 1 + 8 = 211, eight rows lower than with
    // two.
    EXPECT_EQ(crowded.getElementViews()[1]->getRect().y(), 70 + 134 - 1 + 8);
    // Two of these lines differ in a single word, and both are expected in the log.
    for (const char* line : {"Editor paints outside of layout area; Screen-Id: 2",
                             "Editor layouts more elements than max defined; Screen-Id: 2",
                             "Editor layout more elements than max defined; Screen-Id: 2"}) {
        EXPECT_TRUE(log.contains(line)) << line;
    }
}

} // namespace
