/*
 * Tests the full and half editor screens end to end: each test loads UIDL screens into the
 * fixture, builds the screen model and binds a full or half view to it, then checks layout
 * geometry, element visibility, selection and key handling. Parameter answers are held by the fake
 * handler until `answerAll` and `dispatch`, so most tests release them before looking at views.
 * Key presses go through `userEvent` as release events, and a `NavigationRecorder` captures the
 * navigation they cause. The fixture always destroys the view before its model, and `show` does
 * the same when it replaces a screen.
 */
#include "EditorFixture.h"

#include "CO_Event.h"
#include "LogCapture.h"
#include "NavigationRecorder.h"
#include "PS_ParameterService.h"
#include "TestElementTable.h"
#include "TextBox.h"
#include "VE_EditorElement.h"
#include "VE_Spacer.h"
#include "VE_TextElement.h"
#include "VS_FullEditorScreen.h"
#include "VS_HalfEditorScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace EditorFixture;
using namespace UIDL;
using Hmi::App::Model::Element::EditorElementModel;
using Hmi::App::Model::Screen::EditorScreenModel;
using Hmi::App::View::Element::EditorElement;
using Hmi::App::View::Screen::EditorScreen;
using Hmi::App::View::Screen::FullEditorScreen;
using Hmi::App::View::Screen::HalfEditorScreen;
using Hmi::Core::Application::Event;
using Hmi::Core::Container::DataContainer;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Gui::AbstractWidget;
using Hmi::Service::ParameterService::ParameterService;
using Key = Event::KeyEventData;

Event key(Key::KeyType_enum type)
{
    // A release event with no fast-repeat flag and zero ticks, so the screen treats it as one
    // plain press.
    Event e(Event::KeyReleaseEvent);
    e.keyEventData.keyType = type;
    e.keyEventData.fastEvent = false;
    e.keyEventData.ticks = 0;
    return e;
}

std::string rectText(const Rect& r)
{
    // Formats as "x,y wxh" so a failed comparison prints the whole rectangle in readable form, not
    // just a mismatch of objects.
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
        std::to_string(r.height());
}

// A selectable element; `enabledBy` gives it an "enable" activation on ParamCondition.
MsgPackWriter testItem(int enabledAbove = -1)
{
    // With the default of -1 the item gets no activation and stays enabled whatever ParamCondition
    // holds.
    UidlEntry e = element("numeric").u(KeyTText, HelloText);
    if (enabledAbove >= 0) {
        e.value(KeyActivation, activationOn(KeyEnable, ParamCondition, enabledAbove));
    }
    return e.build();
}

class EditorScreenTest : public EditorTest
{
protected:
    void TearDown() override
    {
        // The view is dropped first because `setScreenModel` hands it a raw pointer to the model.
        view.reset();
        screenModel.reset();
        EditorTest::TearDown();
    }

    // Builds the model and the screen view of `screenId`, bound as the factory binds them.
    EditorScreen& show(uint32_t screenId, bool half = false)
    {
        // The old view goes before `screenModel` is reassigned, so no view is left pointing at the
        // freed model for even one step.
        view.reset();
        screenModel = model(screenId);
        EXPECT_FALSE(screenModel->hasError());
        if (half) {
            view.reset(new HalfEditorScreen(nullptr));
        } else {
            view.reset(new FullEditorScreen(nullptr));
        }
        view->setScreenModel(screenModel.get());
        return *view;
    }

    TestSelectableElementModel& testModel(size_t index)
    {
        // The element at `index` must have been built as a `TestSelectableElementModel`, because
        // the result of the cast is dereferenced without a check.
        return *dynamic_cast<TestSelectableElementModel*>(screenModel->getElementModels()->at(index));
    }

    bool press(Key::KeyType_enum type)
    {
        Event e = key(type);
        view->userEvent(e);
        // Accepted means the screen handled the key; the navigation tests use this to tell a
        // handled Enter or Back from an ignored one.
        return e.isAccepted();
    }

    std::unique_ptr<EditorScreenModel> screenModel;
    std::unique_ptr<EditorScreen> view;
};

TEST_F(EditorScreenTest, TheLayoutStartsBelowTitleAndSubtitleAndKeepsItsBottom)
{
    struct Case
    {
        const char* name;
        const char* type;
        uint32_t title;
        bool subtitle;
        // Expected layout rectangle. Every case ends at y 258: 38+220, 60+198, 50+208 and 72+186.
        // A subtitle moves the top down by 22, a two-line title by 12, and both together by 34.
        Rect layout;
    } cases[] = {
        {"full", "editor_full", TitleText, false, Rect(27, 38, 217, 220)},
        {"full with subtitle", "editor_full", TitleText, true, Rect(27, 60, 217, 198)},
        {"half", "editor_half", TitleText, false, Rect(202, 38, 199, 220)},
        {"half, two-line title", "editor_half", LongTitleText, false, Rect(202, 50, 199, 208)},
        {"half with subtitle", "editor_half", TitleText, true, Rect(202, 60, 199, 198)},
        {"half, two-line title and subtitle", "editor_half", LongTitleText, true, Rect(202, 72, 199, 186)},
    };
    std::vector<MsgPackWriter> screens;
    // Screen ids run 1 to 6, matching the case index plus one, so the second loop can show each
    // case by its id.
    for (uint32_t i = 0; i < 6; ++i) {
        UidlEntry s = editorScreen(i + 1, cases[i].type, {textItem().build()}, cases[i].title);
        if (cases[i].subtitle) {
            s.u(KeyTSubtitle, SubtitleText);
        }
        screens.push_back(s.build());
    }
    load(screens);
    for (uint32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(cases[i].name);
        EditorScreen& screen = show(i + 1, std::string(cases[i].type) == "editor_half");
        EXPECT_EQ(rectText(screen.getLayoutWidget()->getRect()), rectText(cases[i].layout));
        if (cases[i].subtitle) {
            const Rect title = screen.getTitleRect();
            // The subtitle sits two pixels below the title's bottom edge.
            EXPECT_EQ(screen.getSubTitleRect().y(), title.y() + title.height() + 2);
        }
    }
}

TEST_F(EditorScreenTest, TheHalfEditorHidesItsInfoPane)
{
    load({editorScreen(1, "editor_half", {textItem().build()}).u(KeyTInfo, InfoText).build()});
    EditorScreen& screen = show(1, true);
    EXPECT_EQ(screen.getInfoBoxModel(), nullptr);
    EXPECT_EQ(screen.getContextHintModel(), nullptr);
    // The half editor's own rectangle, with no room given to an info pane.
    EXPECT_EQ(rectText(screen.getRect()), rectText(Rect(69, 0, 411, 272)));
}

TEST_F(EditorScreenTest, ATextIsLaidOutFourteenPixelsNarrowerThanItsElement)
{
    load(
        {editorScreen(1, "editor_full", {textItem().build(), element("text").u(KeyTText, EmptyText).build()}).build()});
    EditorScreen& screen = show(1);
    Hmi::Core::Gui::TextBox reference(nullptr);
    reference.setText("Hello");
    EditorElement* text = screen.getElementViews().at(0);
    // The 14-pixel difference comes from the widths: 220 for the element against 206 for the
    // reference box. The extra 10 pixels of height are padding. An empty text is held to the same
    // rule.
    EXPECT_EQ(text->getPreferredHeightForWidth(220), reference.getPreferredHeight(206) + 10);
    reference.setText("");
    EXPECT_EQ(screen.getElementViews().at(1)->getPreferredHeightForWidth(220), reference.getPreferredHeight(206) + 10);
}

TEST_F(EditorScreenTest, ASpacerIsFixedOrExpandsOverTheSpareHeight)
{
    load({editorScreen(1, "editor_half", {element("spacer").u(KeyValue, 20).s(KeySizePolicy, "expanding").build()})
              .build(),
          editorScreen(2, "editor_half", {element("spacer").u(KeyValue, 20).s(KeySizePolicy, "fixed").build()})
              .build()});
    EditorScreen& expanding = show(1, true);
    EditorElement* spacer = expanding.getElementViews().at(0);
    // With the expanding policy the spacer still reports a preferred size of 20, but the layout
    // gives it the free space.
    EXPECT_EQ(spacer->getSizePolicy(), Hmi::Core::Gui::ExpandingSize);
    EXPECT_EQ(spacer->getPreferredHeightForWidth(100), 20);
    EXPECT_EQ(spacer->getPreferredWidthForHeight(100), 20);
    // The whole layout: its width and all of its height, the only child.
    EXPECT_EQ(rectText(spacer->getRect()), rectText(Rect(0, 0, 199, 220)));

    EditorScreen& fixed = show(2, true);
    spacer = fixed.getElementViews().at(0);
    EXPECT_EQ(spacer->getSizePolicy(), Hmi::Core::Gui::FixedSize);
    // A fixed spacer keeps its 20x20 size at the layout origin.
    EXPECT_EQ(rectText(spacer->getRect()), rectText(Rect(0, 0, 20, 20)));
}

TEST_F(EditorScreenTest, APendingScreenKeepsItsViewsHiddenUntilTheLastAnswer)
{
    load({editorScreen(1, "editor_full", {textItem(Param100).build(), textItem(Param101).build()}).build()});
    EditorScreen& screen = show(1);
    ASSERT_EQ(screen.getElementViews().size(), 2u);
    // While the reads of Param100 and Param101 are still unanswered, no element has been added to
    // the layout and every view stays hidden.
    EXPECT_EQ(screen.getLayoutWidget()->getCount(), 0);
    for (EditorElement* v : screen.getElementViews()) {
        EXPECT_FALSE(v->isVisible());
    }
    handler.answerAll();
    dispatch();
    // After the answers are dispatched, both views are in the layout and are stacked top to
    // bottom.
    EXPECT_EQ(screen.getLayoutWidget()->getCount(), 2);
    EXPECT_TRUE(screen.getElementViews().at(1)->isVisible());
    EXPECT_GT(screen.getElementViews().at(1)->getY(), screen.getElementViews().at(0)->getY());
}

TEST_F(EditorScreenTest, OnlyVisibleEnabledSelectableElementsAreSelected)
{
    struct Case
    {
        const char* name;
        MsgPackWriter item;
        bool hideView;
        bool disableView;
        bool eligible;
    } cases[] = {
        {"selectable", testItem(), false, false, true},
        {"not selectable", textItem().build(), false, false, false},
        {"activation disabled", testItem(10), false, false, false},
        {"activation invisible",
         element("numeric")
             .u(KeyTText, HelloText)
             .value(KeyActivation, activationOn(KeyVisible, ParamCondition, 10))
             .build(),
         false, false, false},
        {"view hidden", testItem(), true, false, false},
        {"view disabled", testItem(), false, true, false},
    };
    std::vector<MsgPackWriter> screens;
    for (uint32_t i = 0; i < 6; ++i) {
        screens.push_back(editorScreen(i + 1, "editor_full", {cases[i].item}).build());
    }
    load(screens);
    // ParamCondition holds 3, so an activation with threshold 10 leaves its element disabled or
    // invisible, as the "activation" cases expect.
    handler.setValue(ParamCondition, DataContainer(DataContainer::UInt16, 3u));
    for (uint32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(cases[i].name);
        EditorScreen& screen = show(i + 1);
        handler.answerAll();
        dispatch();
        // Clears whatever the screen selected on its own, so `selectNext` starts with no selection
        // and must find the only element itself.
        screen.deselectCurrentItem();
        if (cases[i].hideView) {
            screen.getElementViews().at(0)->setVisible(false);
        }
        if (cases[i].disableView) {
            screen.getElementViews().at(0)->setEnabled(false);
        }
        // `selectNext` returns true only if it found an element to select. With no candidate the
        // selected index stays -1.
        EXPECT_EQ(screen.selectNext(), cases[i].eligible);
        EXPECT_EQ(screen.getSelectedViewIndex(), cases[i].eligible ? 0 : -1);
    }
}

TEST_F(EditorScreenTest, EnterStepsOverDisabledElementsAndFinishesTheScreen)
{
    // Item 1 is disabled by its activation because ParamCondition is 3, which is below its
    // threshold of 10.
    load({editorScreen(1, "editor_full", {testItem(), testItem(10), testItem()}).build()});
    handler.setValue(ParamCondition, DataContainer(DataContainer::UInt16, 3u));
    EditorScreen& screen = show(1);
    handler.answerAll();
    dispatch();
    screen.reSelect();
    ASSERT_EQ(screen.getSelectedViewIndex(), 0);
    // Refresh counts are taken after the initial selection, so each later difference comes from
    // key presses alone.
    const uint32_t before[] = {testModel(0).getRefreshCount(), testModel(1).getRefreshCount(),
                               testModel(2).getRefreshCount()};
    NavigationRecorder navigation;
    // Enter moves from 0 to 2, skipping disabled 1. Both elements passed over are refreshed once,
    // and the one left is not.
    EXPECT_TRUE(press(Key::Enter));
    EXPECT_EQ(screen.getSelectedViewIndex(), 2);
    EXPECT_EQ(testModel(0).getRefreshCount(), before[0]);
    EXPECT_EQ(testModel(1).getRefreshCount(), before[1] + 1);
    EXPECT_EQ(testModel(2).getRefreshCount(), before[2] + 1);

    // Back first steps the selection back to 0 without refreshing again. Only a Back at the first
    // element leaves the screen.
    EXPECT_TRUE(press(Key::Back));
    EXPECT_EQ(screen.getSelectedViewIndex(), 0);
    EXPECT_EQ(testModel(1).getRefreshCount(), before[1] + 1);
    EXPECT_TRUE(navigation.calls().empty());

    EXPECT_TRUE(press(Key::Back));
    const std::vector<NavigationRecorder::Call> back = {{NavigationRecorder::NavigateBack}};
    EXPECT_EQ(navigation.calls(), back);

    navigation.clear();
    screen.reSelect();
    press(Key::Enter);
    // Enter on the last selectable element finishes the screen and returns to the last menu.
    EXPECT_TRUE(press(Key::Enter));
    const std::vector<NavigationRecorder::Call> finished = {{NavigationRecorder::NavigateToLastMenu, 0, false}};
    EXPECT_EQ(navigation.calls(), finished);
}

TEST_F(EditorScreenTest, WithNothingSelectableEnterDoesNothingAndBackLeaves)
{
    load({editorScreen(1, "editor_full", {textItem().build()}).build()});
    show(1);
    NavigationRecorder navigation;
    // Enter is not accepted when no element can take the selection. Back and LongBack are still
    // handled by the screen.
    EXPECT_FALSE(press(Key::Enter));
    EXPECT_TRUE(navigation.calls().empty());
    EXPECT_TRUE(press(Key::Back));
    EXPECT_TRUE(press(Key::LongBack));
    const std::vector<NavigationRecorder::Call> calls = {{NavigationRecorder::NavigateBack},
                                                         {NavigationRecorder::NavigateHomeAndCancel, 0, false}};
    EXPECT_EQ(navigation.calls(), calls);
}

TEST_F(EditorScreenTest, GainingTheFocusReselectsUnlessADialogGaveIt)
{
    load({editorScreen(1, "editor_full", {testItem(), testItem(), testItem()}).build()});
    EditorScreen& screen = show(1);
    screen.setFocus(true, AbstractWidget::UNKNOWN);
    press(Key::Enter);
    press(Key::Enter);
    ASSERT_EQ(screen.getSelectedViewIndex(), 2);
    FullEditorScreen other(nullptr);
    // A second screen taking the focus removes it from the first, so the next `setFocus` is a real
    // gain of focus.
    other.setFocus(true, AbstractWidget::UNKNOWN);
    ASSERT_FALSE(screen.isFocused());
    // Focus coming back from a dialog keeps the previous selection at 2.
    screen.setFocus(true, AbstractWidget::DIALOG);
    EXPECT_EQ(screen.getSelectedViewIndex(), 2);
    other.setFocus(true, AbstractWidget::UNKNOWN);
    screen.setFocus(true, AbstractWidget::UNKNOWN);
    // Focus from any other source reselects from the first selectable element.
    EXPECT_EQ(screen.getSelectedViewIndex(), 0);
}

TEST_F(EditorScreenTest, MoreElementsThanTheScreenTakesAreLoggedAndKept)
{
    load({editorScreen(1, "editor_full",
                       {textItem().build(), textItem().build(), textItem().build(), textItem().build()})
              .build()});
    LogCapture log;
    EditorScreen& screen = show(1);
    EXPECT_EQ(screen.getLayoutWidget()->getCount(), 4);
    // Both the plural and the singular log line are expected. The screen still lays out all four
    // elements.
    EXPECT_TRUE(log.contains("Editor layouts more elements than max defined; Screen-Id: 1"));
    EXPECT_TRUE(log.contains("Editor layout more elements than max defined; Screen-Id: 1"));
}

TEST_F(EditorScreenTest, PassingARefreshingTextReadsItsArgumentsAgain)
{
    MsgPackWriter withArgument = element("text")
                                     .u(KeyTText, ValueText)
                                     .value(KeyTTextActiveText, valueArguments(Param100))
                                     .b(KeyRefreshTag, true)
                                     .build();
    MsgPackWriter withoutArgument = element("text").u(KeyTText, HelloText).b(KeyRefreshTag, true).build();
    load({editorScreen(1, "editor_full", {testItem(), withArgument, testItem()}).build(),
          editorScreen(2, "editor_full", {testItem(), withoutArgument, testItem()}).build()});
    show(1);
    handler.answerAll();
    dispatch();
    view->reSelect();
    // The refresh reads and waits for the answer.
    handler.setMode(FakeParameterHandler::Inline);
    const size_t reads = handler.callsOf(HandlerCall::Read).size();
    // Enter moves from item 0 past the refreshing text to item 2, and the text reads its Param100
    // argument once more.
    press(Key::Enter);
    EXPECT_EQ(handler.callsOf(HandlerCall::Read).size(), reads + 1);

    show(2);
    LogCapture log;
    // A refreshing text without value arguments cannot refresh and logs that its handler is null.
    press(Key::Enter);
    EXPECT_TRUE(log.contains("Parameter(s) of text element could not be refreshed. Handler is null!"));
}

TEST_F(EditorScreenTest, ParameterRefreshPollsEachElementOnce)
{
    load({editorScreen(1, "editor_full", {textItem(Param100).build(), textItem(Param102).build()}).build()});
    EditorScreen& screen = show(1);
    handler.answerAll();
    dispatch();
    const auto& polling = ParameterService::getInstance().getInternalPollingMap();
    // Enabling twice must not register anything twice: the map holds one 1-second entry for each
    // of the two elements.
    screen.enableParameterRefresh(true);
    screen.enableParameterRefresh(true);
    EXPECT_EQ(polling.size(), 2u);
    for (const auto& entry : polling) {
        EXPECT_EQ(entry.first, Hmi::Service::ParameterService::ParameterPoller::PollingTime1S);
    }
    // A new model takes the registration over.
    EditorElement* first = screen.getElementViews().at(0);
    // Moving the view onto another model carries the polling registration over, and setting it
    // back restores the original state before the screen disables polling.
    first->setModel(screenModel->getElementModels()->at(1));
    EXPECT_TRUE(screenModel->getElementModels()->at(1)->isPollingEnabled());
    first->setModel(screenModel->getElementModels()->at(0));
    screen.enableParameterRefresh(false);
    // Disabling removes every registration this screen made.
    EXPECT_TRUE(polling.empty());
}

// The navigation deletes the model before the view; no view destructor may reach the
// model's texts or their argument handlers (the sanitizer build sees it).
TEST_F(EditorScreenTest, TheViewOutlivesItsModelSafely)
{
    // The text holds title, info and argument texts with handlers attached, so the view has
    // model-owned objects it could reach while being destroyed.
    MsgPackWriter withArgument = element("text")
                                     .u(KeyTText, ValueText)
                                     .u(KeyTTitle, TitleText)
                                     .u(KeyTInfo, ItemInfoText)
                                     .value(KeyTTextActiveText, valueArguments(Param100))
                                     .build();
    load({editorScreen(1, "editor_half", {withArgument, testItem()}).u(KeyTSubtitle, SubtitleText).build(),
          editorScreen(2, "editor_full", {testItem(), withArgument})
              .u(KeyTSubtitle, SubtitleText)
              .u(KeyTInfo, InfoText)
              .value(KeyTInfoActiveText, valueArguments(Param102))
              .build()});
    for (uint32_t screenId : {1u, 2u}) {
        SCOPED_TRACE(screenId);
        EditorScreen& screen = show(screenId, screenId == 1);
        handler.answerAll();
        dispatch();
        screen.setFocus(true, AbstractWidget::UNKNOWN);
        // The focus and the info-box update make the view pick up the model's info text before the
        // model is deleted.
        screen.updateInfoBox(EditorScreen::InfoBoxAutoUpdate);
        // Model first, then view: the reverse of the fixture's own teardown order.
        screenModel.reset();
        view.reset();
    }
}

} // namespace
