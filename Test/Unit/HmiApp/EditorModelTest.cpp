/*
 * Checks how EditorScreenModel and its EditorElementModels behave once a fixture screen is loaded.
 * The tests cover when an element is pending or ready, how many layout and update events reach
 * attached views, clamping of a polled value to the parameter's maximum, the failure reported when
 * a pending element is saved, and handling of bad request arguments and an element creator that
 * runs out of heap. RecordingWidget stands in for a view so a test can count the model events sent
 * to it. The deferred fake handler lets each test choose when parameter reads are answered.
 */
#include "EditorFixture.h"

#include "AbstractWidget.h"
#include "LogCapture.h"
#include "ME_TextElementModel.h"
#include "PS_ParameterService.h"
#include "TestElementTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace EditorFixture;
using namespace UIDL;
using Hmi::App::Model::Element::EditorElementModel;
using Hmi::App::Model::Screen::EditorScreenModel;
using Hmi::Core::Container::DataContainer;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Gui::AbstractWidget;
using Hmi::Core::Gui::LayoutEvent;
using Hmi::Core::Gui::ModelEventType_enum;
using Hmi::Core::Gui::UpdateEvent;
using Hmi::Service::ParameterService::ParameterPoller;
using Hmi::Service::ParameterService::ParameterService;

// A widget that keeps the model events it is sent.
class RecordingWidget : public AbstractWidget
{
public:
    RecordingWidget() : AbstractWidget(Rect(0, 0, 10, 10), nullptr) {}
    void paintEvent(LCD_RECT*) override {}
    // Keeps every event in arrival order, and count then tallies one type, so repeated events show
    // up.
    void modelEvent(ModelEventType_enum type) override { events.push_back(type); }
    size_t count(ModelEventType_enum type) const
    {
        return static_cast<size_t>(std::count(events.begin(), events.end(), type));
    }
    std::vector<ModelEventType_enum> events;
};

class EditorModelTest : public EditorTest
{
protected:
    EditorElementModel& elementOf(EditorScreenModel& screen, size_t index)
    {
        return *screen.getElementModels()->at(index);
    }
    // Counts the Read calls the fake handler saw for one id; for example, reads of 100, 101 and
    // 100 give 2 for 100.
    size_t readsOf(uint32_t id) const
    {
        size_t n = 0;
        for (const HandlerCall& call : handler.callsOf(HandlerCall::Read)) {
            n += call.id == id ? 1 : 0;
        }
        return n;
    }
};

TEST_F(EditorModelTest, AnElementWithoutParameterOrTitleIsReadyAndSavesNothing)
{
    // The text element has neither a text key nor a parameter, so nothing waits for an answer and
    // saving has nothing to write.
    load({editorScreen(1, "editor_full", {element("text").build()}).build()});
    auto screen = model(1);
    ASSERT_FALSE(screen->hasError());
    EditorElementModel& e = elementOf(*screen, 0);
    EXPECT_EQ(e.getType(), EditorElementModel::TypeText);
    EXPECT_FALSE(e.isPending());
    EXPECT_FALSE(e.hasParameter());
    EXPECT_FALSE(e.hasTitel());
    EXPECT_TRUE(e.isActivationStateEnabled());
    EXPECT_TRUE(e.isActivationStateVisible());
    e.saveParameter(false);
    EXPECT_TRUE(handler.callsOf(HandlerCall::Write).empty());
    EXPECT_EQ(failures.count(), 0u);
    const EditorScreenModel& constScreen = *screen;
    EXPECT_FALSE(constScreen.isPending());
}

// One transition from pending to ready gives one layout event at the element's view
// and one at the screen's, whether a parameter or an activation waited.
TEST_F(EditorModelTest, AFirstAnswerSendsOneLayoutEventToTheViewAndOneToTheParent)
{
    const MsgPackWriter byParameter = textItem(Param100).build();
    const MsgPackWriter byActivation =
        textItem().value(KeyActivation, activationOn(KeyVisible, ParamCondition, 1)).build();
    // Each pass loads the screen again with one item: the first item waits on Param100, the second
    // on the visibility condition ParamCondition >= 1.
    for (const MsgPackWriter& item : {byParameter, byActivation}) {
        load({editorScreen(1, "editor_full", {item}).build()});
        auto screen = model(1);
        ASSERT_FALSE(screen->hasError());
        EditorElementModel& e = elementOf(*screen, 0);
        EXPECT_TRUE(e.isPending());
        const EditorScreenModel& constScreen = *screen;
        EXPECT_TRUE(constScreen.isPending());
        RecordingWidget elementView;
        RecordingWidget screenView;
        elementView.setAbstractModel(&e);
        screenView.setAbstractModel(screen.get());
        // Both values are set in every pass; 3 meets the condition's threshold of 1.
        handler.setValue(Param100, DataContainer(DataContainer::UInt16, 7u));
        handler.setValue(ParamCondition, DataContainer(DataContainer::UInt16, 3u));
        handler.answerAll();
        dispatch();
        EXPECT_FALSE(e.isPending());
        EXPECT_EQ(elementView.count(LayoutEvent), 1u);
        EXPECT_EQ(screenView.count(LayoutEvent), 1u);

        // Not polled and ready: a later answer is not taken.
        elementView.events.clear();
        // After the first answer, with no polling, a pushed 9 must neither raise an event nor
        // replace the value 7.
        handler.push(Param100, DataContainer(DataContainer::UInt16, 9u));
        dispatch();
        EXPECT_TRUE(elementView.events.empty());
        if (e.hasParameter()) {
            EXPECT_EQ(e.getParameterValue().asUInt(), 7u);
        }
        // The model is dropped before the service reset, and the handler is registered again as in
        // SetUp so the next pass reads through it.
        screen.reset();
        resetParameterService();
        ParameterService::getInstance().registerHandler(Hmi::Service::ParameterService::Parameter::CanOpenParameter,
                                                        &handler);
    }
}

TEST_F(EditorModelTest, TheScreenLaysOutOnceAfterTheLastOfThreeElements)
{
    load({editorScreen(1, "editor_full",
                       {textItem(Param100).build(), textItem(Param101).build(), textItem(Param102).build()})
              .build()});
    auto screen = model(1);
    RecordingWidget screenView;
    screenView.setAbstractModel(screen.get());
    // All three reads are answered together, yet the screen must report one layout, not three.
    handler.answerAll();
    dispatch();
    EXPECT_EQ(screenView.count(LayoutEvent), 1u);
}

TEST_F(EditorModelTest, AnInvalidAnswerKeepsTheElementPending)
{
    load({editorScreen(1, "editor_full", {textItem(Param100).build()}).build()});
    auto screen = model(1);
    // A response for parameter 100 with external id 200 is marked invalid, queued straight into
    // the service and flushed, without the handler answering.
    Hmi::Service::ParameterService::Parameter invalid(Param100, 200, DataContainer::UInt16,
                                                      Hmi::Service::ParameterService::Parameter::CanOpenParameter);
    invalid.setValue(DataContainer(DataContainer::UInt16, 5u));
    invalid.setInvalid();
    ParameterService::getInstance().addParameterResponse(invalid, false, ParameterService::ResponseFromHandler);
    ParameterService::getInstance().flushResponseQueue();
    dispatch();
    EXPECT_TRUE(elementOf(*screen, 0).isPending());
}

TEST_F(EditorModelTest, APolledValueAboveTheMaximumShowsTheMaximum)
{
    load({editorScreen(1, "editor_full", {textItem(Param101).build()}).build()});
    auto screen = model(1);
    EditorElementModel& e = elementOf(*screen, 0);
    RecordingWidget view;
    view.setAbstractModel(&e);
    handler.setValue(Param101, DataContainer(DataContainer::UInt16, 10u));
    handler.answerAll();
    dispatch();
    // Polling starts only after the first answer, and the poll's own read is answered before the
    // pushed value is checked.
    e.setPollingEnabled(ParameterPoller::PollingTime1S);
    handler.answerAll();
    dispatch();
    view.events.clear();
    // Param101's maximum is 50, so the pushed 70 must be shown as 50 with exactly one update
    // event.
    handler.push(Param101, DataContainer(DataContainer::UInt16, 70u));
    dispatch();
    EXPECT_EQ(e.getParameterValue().asUInt(), 50u);
    EXPECT_EQ(view.count(UpdateEvent), 1u);
    // Disabling polling must remove the parameter from the service's polling map.
    e.setPollingDisabled();
    EXPECT_TRUE(ParameterService::getInstance().getInternalPollingMap().empty());
}

TEST_F(EditorModelTest, SavingAPendingElementIsRefusedWithItsFailure)
{
    load({editorScreen(1, "editor_full", {textItem(Param100).build()}).build()});
    auto screen = model(1);
    elementOf(*screen, 0).saveParameter(false);
    bool found = false;
    // Any error report with this id passes, whatever other reports the recorder holds.
    for (const FailureRecorder::Report& r : failures.reports()) {
        found = found || (r.id == HMI_UNABLE_STORING_EDITOR_PARAMETER && r.level == LevelError);
    }
    EXPECT_TRUE(found);
}

TEST_F(EditorModelTest, UnparsableRequestArgumentsLeaveTheElementWithoutParameter)
{
    MsgPackWriter badReference;
    // A two-key reference made of the id and a read entry whose arguments are [["fix", "one", 1]],
    // which the model must fail to parse.
    badReference.map(2).uint(fileKey(KeyId)).uint(Param100).uint(fileKey(KeyRead));
    badReference.array(1).array(3).str("fix").str("one").uint(1);
    load({editorScreen(1, "editor_full", {element("text").value(KeyParamRef, badReference).build()}).build()});
    // The capture starts after load, so it holds only what building the model logs.
    LogCapture log;
    auto screen = model(1);
    ASSERT_FALSE(screen->hasError());
    EditorElementModel& e = elementOf(*screen, 0);
    EXPECT_FALSE(e.hasParameter());
    EXPECT_FALSE(e.isPending());
    EXPECT_EQ(readsOf(Param100), 0u);
    EXPECT_TRUE(log.contains("Could not parse request arguments for parameter 100. Invalidating parameter."));
}

TEST_F(EditorModelTest, ACreatorThatFindsTheHeapFullRefusesTheScreen)
{
    // The "test_nomem" kind makes element creation hit the end of the heap, which must fail the
    // whole screen and leave no element models.
    load({editorScreen(1, "editor_half", {element("test_nomem").build()}).build()});
    LogCapture log;
    auto screen = model(1);
    EXPECT_EQ(screen->getError(), HMI_END_OF_INTERNAL_HEAP);
    EXPECT_TRUE(screen->getElementModels()->empty());
    EXPECT_TRUE(log.contains("Failed to create editor element model of type 'test_nomem' because end of heap!"));
    EXPECT_TRUE(log.contains("Failed to create editor element (screen 1)"));
}

TEST_F(EditorModelTest, TheTestKindIsASelectableTextThatCountsItsRefreshes)
{
    // In an editor_half screen a "numeric" element must come out as a TestSelectableElementModel,
    // and one refresh must raise its count to 1.
    load({editorScreen(1, "editor_half", {element("numeric").u(KeyTText, HelloText).build()}).build()});
    auto screen = model(1);
    ASSERT_FALSE(screen->hasError());
    auto* e = dynamic_cast<TestSelectableElementModel*>(&elementOf(*screen, 0));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isSelectable());
    e->refreshParameter();
    EXPECT_EQ(e->getRefreshCount(), 1u);
}

} // namespace
