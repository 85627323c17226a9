/*
 * Unit tests for the numeric home elements: the bar-graph and digit forms of NumericHome and the
 * HomeImage view, each driven by a HomeModel built from a generated UIDL file. The fixture writes
 * a style, fonts and an English translation into a temporary volume, and registers a fake
 * parameter handler with starting values for the set points and the extra parameters. Each test
 * follows the same order: loadItems builds the file, model creates a RecordingHome at an item's
 * offset and dispatches its start-up reads, view attaches a widget, and paint records the GUI
 * calls. Checks then read the recorded calls, drawn characters, screen pixels, handler reads and
 * writes, and the model's sent events.
 */
#include "VE_NumericHome.h"

#include "APP_Application.h"
#include "CO_Event.h"
#include "FailureRecorder.h"
#include "FontManager.h"
#include "GUI.h"
#include "GuiTestSupport.h"
#include "KitFixture.h"
#include "LO_Locale.h"
#include "LO_Translator.h"
#include "LogCapture.h"
#include "ME_HomeModel.h"
#include "PS_Parameter.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "ParameterFakes.h"
#include "RH_StyleManager.h"
#include "RecordingModel.h"
#include "TempVolume.h"
#include "TranslationFileWriter.h"
#include "UidlFixture.h"
#include "VBoxLayoutWidget.h"
#include "VE_HomeImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Hmi::App::Model::Element::EditorElementModel;
using Hmi::App::Model::Element::HomeModel;
using Hmi::App::Model::Element::NumericModel;
using Hmi::App::View::Element::NumericHome;
using Hmi::Core::Application::Event;
using Hmi::Core::Container::DataContainer;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Font::FontManager;
using Hmi::Core::Gui::StyleColors;
using Hmi::Core::Localization::Translator;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterFactory;
using Hmi::Service::ParameterService::ParameterPoller;
using Hmi::Service::ParameterService::ParameterService;
using Hmi::Service::ResourceHandling::StyleManager;
using Key = Event::KeyEventData;
using namespace UIDL;

constexpr uint32_t TitleText = 10;
constexpr uint32_t HintText = 11;
constexpr uint32_t SetPoint = 1000;  // float 0.5 .. 10 m, one decimal
constexpr uint32_t FlatPoint = 1004; // float 5 .. 5
constexpr uint32_t Override = 901;
constexpr uint32_t MotorOff = 902;
// Every item names this as its set point source unless Item::source is changed; a non-zero value
// in the handler makes the source external.
constexpr uint32_t Source = 1002;
// No definition for this id is ever written to the file, so creating a parameter from it fails;
// the tests use it to reach the "Failure creating parameter" paths.
constexpr uint32_t Undefined = 1999;

// A home model that keeps the events sent to its own view.
class RecordingHome : public HomeModel<NumericModel>
{
public:
    using HomeModel::HomeModel;
    // The event is recorded before it is forwarded, so the list keeps the order of sending even if
    // the base class sends further events in return.
    void sendModelEvent(Hmi::Core::Gui::ModelEventType_enum event) override
    {
        events.push_back(event);
        HomeModel::sendModelEvent(event);
    }
    // Only events sent through this model's own sendModelEvent land here; events the model passes
    // to the screen model are counted on RecordingModel instead.
    std::vector<Hmi::Core::Gui::ModelEventType_enum> events;
};

// Defaults give a bar-graph item on SetPoint with title, hint and the Source parameter, so a test
// sets only the fields it varies.
struct Item
{
    const char* type = "numeric_home_bargraph";
    uint32_t parameter = SetPoint;
    bool title = true;
    bool hint = true;
    uint32_t source = Source;
    const char* icon = nullptr;
};

// Builds one element entry for the UIDL file; each optional key is written only when its field
// asks for it, which lets a test drop the title, hint or source.
MsgPackWriter item(const Item& i)
{
    UidlEntry e;
    e.s(KeyType, i.type).value(KeyParamRef, UidlEntry().u(KeyId, i.parameter).build());
    if (i.title) {
        e.u(KeyTTitle, TitleText);
    }
    if (i.hint) {
        e.u(KeyExtCtrHint, HintText);
    }
    // Zero means "no source": the key is left out entirely rather than written with id 0.
    if (i.source != 0) {
        e.u(KeySetpointSourceId, i.source);
    }
    if (i.icon != nullptr) {
        // Expanding, so that the element keeps the size a test gives it.
        e.s(KeyIcon, i.icon).s(KeySizePolicy, "expanding");
    }
    return e.build();
}

// Builds a single slow key release with one tick, so each wheel event moves the value by exactly
// one step (0.1 for the set points here).
Event key(Key::KeyType_enum type)
{
    Event e(Event::KeyReleaseEvent);
    e.keyEventData.keyType = type;
    e.keyEventData.fastEvent = false;
    e.keyEventData.ticks = 1;
    return e;
}

// Fixture state is rebuilt for each test; the singletons it configures (style, fonts, translator,
// parameter service) are closed again in TearDown.
class NumericHomeTest : public KitTest
{
protected:
    // The style must be set before the fonts and views are used; every ASSERT here stops the test
    // early if a demo resource is missing.
    void SetUp() override
    {
        KitTest::SetUp();
        const std::string style = GuiTest::demoFile("DemoFull.sty");
        ASSERT_FALSE(style.empty()) << "demo style missing";
        volume.writeFile("\\style.sty", style);
        ASSERT_TRUE(StyleManager::getInstance().setFilename("\\style.sty"));
        GuiTest::installDemoFonts(
            volume, {"f3b.sif", "f5b.sif", "home_back.dta", "dis_home_back.dta", "Pump64.dta", "dis_Pump64.dta"});
        FontManager& fonts = FontManager::getInstance();
        ASSERT_TRUE(fonts.loadFontFile("\\resources\\f3b.sif", 3, FontManager::FS_Bold));
        ASSERT_TRUE(fonts.loadFontFile("\\resources\\f5b.sif", 5, FontManager::FS_Bold));
        TranslationFileLayout layout;
        layout.tableEntries = 20;
        layout.texts = {{TitleText, "Setpoint"}, {HintText, "External"}};
        // The translation table holds the two texts the items refer to, so titles and hints paint
        // as "Setpoint" and "External".
        volume.writeFile("\\resources\\en.tr", buildTranslationFile(layout).bytes);
        Translator::getInstance().setSearchPath("\\resources");
        ASSERT_TRUE(Translator::getInstance().openLanguageFile("en.tr"));
        // The service is reset before the fake handler is registered, so no handler or polling
        // entry from an earlier test survives.
        resetParameterService();
        ASSERT_TRUE(ParameterService::getInstance().registerHandler(Parameter::CanOpenParameter, &handler));
        // Starting values: a set point of 4.0 inside 0.5 .. 10, the flat point at its only value
        // 5.0, and all three extras at 0, meaning not off and no external source.
        handler.setValue(SetPoint, DataContainer(4.0f));
        handler.setValue(FlatPoint, DataContainer(5.0f));
        for (uint32_t id : {Override, MotorOff, Source}) {
            handler.setValue(id, DataContainer(DataContainer::UInt8, 0));
        }
        WM_Activate();
    }
    // Views go first because each was given a raw pointer to its model; the service reset and the
    // dispatch then drop polling entries and events still queued for the destroyed models.
    void TearDown() override
    {
        views.clear();
        models.clear();
        resetParameterService();
        dispatch();
        Translator::getInstance().close();
        StyleManager::getInstance().close();
        FontManager::getInstance().unloadAllFonts();
        KitTest::TearDown();
    }
    // Runs queued events synchronously, so answers and model events are delivered before the next
    // check.
    static void dispatch() { Hmi::Core::Application::Application::getInstance().processEvents(); }

    // Loads the items with the default parameters 184 and 185 given (0: not in the table).
    void load(const std::vector<Item>& items, uint32_t overrideId = Override, uint32_t motorOffId = MotorOff)
    {
        // Both set points share one definition shape: float, one decimal, small step 0.1 and large
        // step 1.0; only the limits differ.
        auto setPoint = [](uint32_t id, float minimum, float maximum) {
            return parameterDefinition(id, "canopen", "float")
                .u(KeyParameterExtId, 4000 + id)
                .s(KeyUnit, "meter")
                .s(KeyUnitClass, "pressure_head")
                .f(KeyMinValue, minimum)
                .f(KeyMaxValue, maximum)
                .f(KeyStep, 0.1f)
                .f(KeyLargeStep, 1.0f)
                .u(KeyFloatPrecision, 1)
                .build();
        };
        // A zero id leaves the matching key out of the defaults table, which the first test uses
        // to reach the "not provided in UIDL" messages.
        UidlEntry defaults = table("default_parameter");
        if (overrideId != 0) {
            defaults.u(KeyActiveInfluenceOverride, overrideId);
        }
        if (motorOffId != 0) {
            defaults.u(KeyManualMotorOff, motorOffId);
        }
        // The entries before the items are seven in number, at indices 0 to 6, so the item i sits
        // at file offset 7 + i; model() and the offsets used later rely on this order.
        std::vector<MsgPackWriter> data = {
            screen(1, "editor_full").build(),
            setPoint(SetPoint, 0.5f, 10.0f),
            setPoint(FlatPoint, 5.0f, 5.0f),
            parameterDefinition(Override, "canopen", "uint8").u(KeyParameterExtId, 5901).build(),
            parameterDefinition(MotorOff, "canopen", "uint8").u(KeyParameterExtId, 5902).build(),
            parameterDefinition(Source, "canopen", "uint8").u(KeyParameterExtId, 6002).build(),
            defaults.build(),
        };
        for (const Item& i : items) {
            data.push_back(item(i));
        }
        file = uidlFile(data);
        ASSERT_TRUE(loadUidl(volume, file));
    }
    // The model kind follows the type recorded by loadItems for that item, so load must have gone
    // through loadItems first.
    RecordingHome& model(size_t index)
    {
        const bool bar = std::string(itemTypes.at(index)) == "numeric_home_bargraph";
        // The screen model is passed in so that events the home model sends to its screen are
        // recorded there.
        models.emplace_back(new RecordingHome(file.offsets.at(7 + index),
                                              bar ? EditorElementModel::TypeNumericHomeBargraph
                                                  : EditorElementModel::TypeNumericHomeDigit,
                                              &screenModel));
        // Dispatching here delivers the start-up reads; with the handler in Deferred mode the
        // model stays pending until the answers come.
        dispatch();
        return *models.back();
    }
    void loadItems(const std::vector<Item>& items, uint32_t overrideId = Override, uint32_t motorOffId = MotorOff)
    {
        itemTypes.clear();
        for (const Item& i : items) {
            itemTypes.push_back(i.type);
        }
        load(items, overrideId, motorOffId);
    }
    // The default rectangle 236 by 105 matches the bar graph's preferred height, so no layout
    // change shifts the painted coordinates.
    NumericHome& view(EditorElementModel* m, const Rect& rect = Rect(0, 0, 236, 105),
                      Hmi::Core::Gui::AbstractWidget* parent = nullptr)
    {
        // A null model or any kind other than the digit form gives the bar-graph layout.
        const bool bar = m == nullptr || m->getType() != EditorElementModel::TypeNumericHomeDigit;
        views.emplace_back(new NumericHome(rect, parent, bar));
        views.back()->setModel(m);
        views.back()->setVisible(true);
        return *views.back();
    }
    // Runs one GUI pass with recording on and returns the recorded calls as text for GuiTest
    // helpers to parse.
    static std::string paint()
    {
        GUI_REC_Start();
        GUI_Exec();
        GUI_REC_Stop();
        return GUI_REC_GetText();
    }
    static unsigned styleColor(StyleColors::ColorDefinition_enum color)
    {
        // Only the low 24 bits are kept so the comparison with sampled pixels ignores the top
        // byte.
        return StyleManager::getInstance().getColor(color) & 0xFFFFFF;
    }
    static std::string text(const std::string& record) { return GuiTest::drawnText(GuiTest::drawnChars(record)); }
    // Joins two digit strings with the current locale's decimal point, so expectations hold
    // whatever separator the locale gives.
    static std::string decimal(const char* whole, const char* fraction)
    {
        return std::string(whole) + Hmi::Core::Localization::Locale::getInstance().getDecimalPoint() + fraction;
    }
    // Ids of the handler's write calls in the order they happened since the last clearCalls.
    std::vector<uint32_t> writtenIds() const
    {
        std::vector<uint32_t> ids;
        for (const HandlerCall& call : handler.callsOf(HandlerCall::Write)) {
            ids.push_back(call.id);
        }
        return ids;
    }
    // Hands the model a fresh value of one of its extra parameters.
    static void answer(RecordingHome& m, uint32_t id, unsigned value)
    {
        // The parameter is created from its id and filled as UInt8, the type the file defines for
        // all three extras, then handed straight to the model without going through the service.
        Parameter p = ParameterFactory::createParameter(id);
        p.setValue(DataContainer(DataContainer::UInt8, value));
        m.processData(p);
    }

    TempVolume volume;
    FailureRecorder failures;
    FakeParameterHandler handler;
    RecordingModel screenModel;
    UidlFile file;
    std::vector<const char*> itemTypes;
    // Declared before views, so on fixture destruction the views are destroyed first, as in
    // TearDown.
    std::vector<std::unique_ptr<RecordingHome>> models;
    std::vector<std::unique_ptr<NumericHome>> views;
};

TEST_F(NumericHomeTest, theModelFollowsItsExtraParametersAsTheFileGivesThem)
{
    const char* const hintLine = "Ext ctrl hint text or parameter not provided in UIDL";
    const char* const sourceLine = "Failure creating parameter for setpoint source id";
    const char* const overrideLine = "Parameter active influence override not provided in UIDL";
    const char* const motorLine = "Failure creating parameter for manual motor off";
    const char* const motorMissingLine = "Parameter manual motor off not provided in UIDL";
    Item noHint;
    noHint.hint = false;
    Item noDefinition;
    noDefinition.source = Undefined;
    Item hintOnly;
    hintOnly.source = 0;
    struct Case
    {
        const char* name;
        Item item;
        uint32_t overrideId;
        uint32_t motorOffId;
        // The set of ids this model has in the 2-second polling map; MotorOff is never among them.
        std::set<uint32_t> polled; // every 2 s, beside the set point's own
        bool motorOffValid;
        std::vector<const char*> lines;
    } cases[] = {
        {"hint and source", Item(), Override, MotorOff, {Override, Source}, true, {}},
        {"no hint", noHint, Override, MotorOff, {Override}, true, {hintLine}},
        {"hint without source", hintOnly, Override, MotorOff, {Override}, true, {hintLine}},
        {"source without definition", noDefinition, Override, MotorOff, {Override}, true, {sourceLine}},
        {"no override", Item(), 0, MotorOff, {Source}, true, {overrideLine}},
        {"motor off without definition", Item(), Override, Undefined, {Override, Source}, false, {motorLine}},
        {"no motor off", Item(), Override, 0, {Override, Source}, false, {motorMissingLine}},
    };
    const std::vector<const char*> allLines = {hintLine, sourceLine, overrideLine, motorLine, motorMissingLine};
    // Each case reloads the file with its own defaults, and clears the handler calls before the
    // model is made, so reads counted below are only this model's.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadItems({c.item}, c.overrideId, c.motorOffId);
        handler.clearCalls();
        LogCapture log;
        RecordingHome& m = model(0);
        EXPECT_FALSE(m.hasError());
        EXPECT_FALSE(m.isPending());
        // Every known message is checked both ways: lines a case expects must appear, and the
        // others must not.
        for (const char* line : allLines) {
            const bool expected = std::find(c.lines.begin(), c.lines.end(), line) != c.lines.end();
            EXPECT_EQ(expected, log.contains(line)) << line;
        }
        std::set<uint32_t> polled;
        // Only entries whose observer is this model count, so polling registered for other objects
        // does not enter the set.
        for (const auto& entry : ParameterService::getInstance().getInternalPollingMap()) {
            if (entry.first == ParameterPoller::PollingTime2S && entry.second.observer == &m) {
                polled.insert(entry.second.parameter.getParameterId());
            }
        }
        EXPECT_EQ(c.polled, polled);
        std::multiset<uint32_t> reads;
        for (const HandlerCall& call : handler.callsOf(HandlerCall::Read)) {
            reads.insert(call.id);
        }
        for (uint32_t id : c.polled) {
            EXPECT_GE(reads.count(id), 1u) << id;
        }
        EXPECT_EQ(0u, reads.count(MotorOff)); // only created, never read
        EXPECT_EQ(c.motorOffValid, m.getManualMotorOff().isValid());
        // The model is destroyed before the next case reloads the file.
        models.clear();
    }
}

TEST_F(NumericHomeTest, theModelWaitsForItsExtrasAndPassesTheirChangesOn)
{
    loadItems({Item()});
    // Deferred mode holds each read until answerAll, which shows that a fresh model is pending
    // until all its extras have answered.
    handler.setMode(FakeParameterHandler::Deferred);
    RecordingHome& m = model(0);
    EXPECT_TRUE(m.isPending());
    handler.answerAll();
    dispatch();
    EXPECT_FALSE(m.isPending());
    EXPECT_TRUE(m.isSelectable());

    struct Case
    {
        uint32_t id;
        unsigned value;
        bool off;
        bool external;
        size_t viewUpdates;   // sent to its own view
        size_t screenUpdates; // sent to the screen model
    } cases[] = {
        {Override, 6, false, false, 1, 0}, {Override, 7, true, false, 1, 0}, {Override, 8, true, false, 1, 0},
        {Source, 1, true, true, 0, 1},     {Source, 0, true, false, 0, 1},   {Override, 0, false, false, 1, 0},
    };
    // The cases run in order on one model, so each sees the state left by the one before: the two
    // Source rows still carry override 8 from the row above, which is why off stays true until the
    // last row sets override 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << "=" << c.value);
        m.events.clear();
        screenModel.events.clear();
        answer(m, c.id, c.value);
        EXPECT_EQ(c.off, m.isStateOffActive());
        EXPECT_EQ(c.external, m.isSetPointSourceIdExternal());
        // An external source makes the element not selectable; a local source keeps it selectable.
        EXPECT_EQ(!c.external, m.isSelectable());
        // Override changes update the element's own view once; Source changes go only to the
        // screen model.
        EXPECT_EQ(c.viewUpdates, std::count(m.events.begin(), m.events.end(), Hmi::Core::Gui::UpdateEvent));
        EXPECT_EQ(c.screenUpdates, screenModel.count(Hmi::Core::Gui::UpdateEvent));
    }
}

TEST_F(NumericHomeTest, theWheelEditsWithAPreValueAndSwitchesAnOffPumpOn)
{
    loadItems({Item()});
    const float setPoint = 4.0f;
    struct Step
    {
        Key::KeyType_enum key;
        bool accepted;
        float value;
        bool preValueShown;
    };
    struct Case
    {
        const char* name;
        unsigned override;
        unsigned source;
        std::vector<Step> steps;
        std::vector<uint32_t> writes;
    } cases[] = {
        {"off, right switches on", 7, 0, {{Key::WheelRight, true, 0.5f, false}}, {MotorOff, SetPoint}},
        {"off, left does nothing", 8, 0, {{Key::WheelLeft, true, setPoint, false}}, {}},
        {"off with an external source: no lock", 7, 1, {{Key::WheelRight, false, 4.1f, true}}, {}},
        {"three steps, then back",
         0,
         0,
         {{Key::WheelRight, false, 4.1f, true},
          {Key::WheelRight, false, 4.2f, true},
          {Key::WheelRight, false, 4.3f, true},
          {Key::Back, false, setPoint, false}},
         {}},
        {"three steps, then enter",
         0,
         0,
         {{Key::WheelRight, false, 4.1f, true},
          {Key::WheelRight, false, 4.2f, true},
          {Key::WheelLeft, false, 4.1f, true},
          {Key::Enter, false, 4.1f, false},
          {Key::LongBack, false, 4.1f, false}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Values are set before model(0) because the model reads them when it is created.
        handler.setValue(Override, DataContainer(DataContainer::UInt8, c.override));
        handler.setValue(Source, DataContainer(DataContainer::UInt8, c.source));
        RecordingHome& m = model(0);
        NumericHome& v = view(&m);
        // Calls are cleared after the model's start-up reads, so writtenIds only sees writes
        // caused by the keys.
        handler.clearCalls();
        for (const Step& s : c.steps) {
            Event e = key(s.key);
            v.injectUserEvent(e);
            EXPECT_EQ(s.accepted, e.isAccepted()) << s.key;
            // Trace of the edit cases from 4.0: three right steps give 4.1, 4.2, 4.3 with the
            // pre-value shown; Back returns to 4.0; two right and one left leave 4.1, Enter keeps
            // it and hides the pre-value, and a later LongBack changes nothing.
            EXPECT_NEAR(s.value, m.getParameterValue().asFloat(), 1e-5) << s.key;
            EXPECT_EQ(s.preValueShown, v.isPreValueShown()) << s.key;
        }
        // Only switching an off pump on writes: first MotorOff, then the set point, which jumps to
        // its 0.5 minimum.
        EXPECT_EQ(c.writes, writtenIds());
        // Only the external-source case still shows the pre-value after its last key, so only that
        // case is painted here.
        if (v.isPreValueShown()) {
            // The value from before the change, small, with the back key's hint beside it.
            const std::string record = paint();
            // The drawn text must begin with the title and the value from before the edit, 4.0.
            EXPECT_EQ(0u, text(record).find("Setpoint" + decimal("4", "0"))) << text(record);
            const std::vector<std::string> bitmaps = GuiTest::calls(record, "GUI_DrawBitmap");
            ASSERT_EQ(1u, bitmaps.size()) << record;
            EXPECT_EQ(0u, bitmaps[0].find("14x15,214,5 ")) << bitmaps[0];
        }
        if (!c.writes.empty()) {
            const std::vector<HandlerCall> writes = handler.callsOf(HandlerCall::Write);
            // The MotorOff write carries 1 and the set point write carries the minimum 0.5.
            EXPECT_EQ(1u, writes[0].value.asUInt());
            EXPECT_NEAR(0.5f, writes[1].value.asFloat(), 1e-6);
        }
        views.clear();
        models.clear();
    }
}

TEST_F(NumericHomeTest, theBarGraphShowsTheValueBetweenItsLimits)
{
    Item flat;
    flat.parameter = FlatPoint;
    // Item 0 uses SetPoint (0.5 .. 10, value 4.0); item 1 uses FlatPoint, whose minimum equals its
    // maximum, to check that an empty range gives an empty fill.
    loadItems({Item(), flat});
    const std::string unit = "m";
    struct Case
    {
        const char* name;
        size_t item;
        unsigned override;
        bool pending;
        // For 4.0, 3.5 of the 9.5 range over the 198 pixels from 19 to 217 is about 72.9, so the
        // fill ends near x 91, where the background begins.
        const char* fill;       // the fill's rectangle; null: not checked
        const char* background; // the rest's rectangle
        std::string valueLine;
    } cases[] = {
        {"4.0", 0, 0, false, "19,51,91,66", "91,51,217,66", decimal("4", "0") + unit},
        {"minimum = maximum", 1, 0, false, "19,51,19,66", "19,51,217,66", decimal("5", "0") + unit},
        {"pending", 0, 0, true, nullptr, nullptr, unit},
        {"off", 0, 7, false, "19,51,19,66", "19,51,217,66", "OFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler.setValue(Override, DataContainer(DataContainer::UInt8, c.override));
        // With no value the model stays pending, and the value line shows only the unit.
        handler.setNoValue(SetPoint, c.pending);
        RecordingHome& m = model(c.item);
        NumericHome& v = view(&m);
        // The bar graph asks for 105 pixels of height at width 236 in every case, pending and off
        // included.
        EXPECT_EQ(105, v.getPreferredHeightForWidth(236));
        const std::string record = paint();
        const std::vector<std::string> fills = GuiTest::calls(record, "GUI_FillRect");
        // The three fills are the outer bar, the filled part and the remaining background, in that
        // order.
        ASSERT_EQ(3u, fills.size()) << record;
        EXPECT_EQ(0u, fills[0].rfind("18,50,218,67 ", 0)) << fills[0];
        if (c.fill != nullptr) {
            EXPECT_EQ(0u, fills[1].rfind(std::string(c.fill) + " ", 0)) << fills[1];
            EXPECT_EQ(0u, fills[2].rfind(std::string(c.background) + " ", 0)) << fills[2];
            // The pixel at x 50 lies inside the fill only for item 0 while not off; otherwise the
            // fill is empty and the background colour shows there.
            EXPECT_EQ(styleColor(c.item == 0 && c.override == 0 ? StyleColors::COLOR_10 : StyleColors::COLOR_5),
                      color(50, 58));
            EXPECT_EQ(styleColor(StyleColors::COLOR_41), color(18, 58));
            EXPECT_EQ(styleColor(StyleColors::COLOR_5), color(200, 58));
        }
        // The limits are drawn as minimum then maximum, between the title and the value line.
        const std::string limits =
            c.item == 0 ? decimal("0", "5") + decimal("10", "0") : decimal("5", "0") + decimal("5", "0");
        EXPECT_EQ("Setpoint" + limits + c.valueLine, text(record));
        views.clear();
        models.clear();
    }
    // Clears the no-value flag for SetPoint that the pending case set on the handler.
    handler.setNoValue(SetPoint, false);
}

TEST_F(NumericHomeTest, colorsFollowSelectionAndState)
{
    loadItems({Item()});
    struct Case
    {
        bool selected;
        bool enabled;
        int border;
        StyleColors::ColorDefinition_enum borderColor;
        StyleColors::ColorDefinition_enum fillColor;
        StyleColors::ColorDefinition_enum backgroundColor;
        StyleColors::ColorDefinition_enum valueColor;
    } cases[] = {
        {false, true, 1, StyleColors::COLOR_41, StyleColors::COLOR_10, StyleColors::COLOR_5, StyleColors::COLOR_1},
        {true, true, 3, StyleColors::COLOR_8, StyleColors::COLOR_10, StyleColors::COLOR_5, StyleColors::COLOR_7},
        {false, false, 1, StyleColors::COLOR_41, StyleColors::COLOR_27, StyleColors::COLOR_2, StyleColors::COLOR_40},
        {true, false, 1, StyleColors::COLOR_41, StyleColors::COLOR_27, StyleColors::COLOR_2, StyleColors::COLOR_12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected << c.enabled);
        RecordingHome& m = model(0);
        NumericHome& v = view(&m);
        v.setSelected(c.selected);
        v.setEnabled(c.enabled);
        const std::string record = paint();
        // The border is sampled just left of the fill's left edge at 19: x 18 for the 1-pixel
        // border, x 16 for the 3-pixel one.
        EXPECT_EQ(styleColor(c.borderColor), color(19 - c.border, 58));
        EXPECT_EQ(styleColor(c.fillColor), color(19, 58));
        EXPECT_EQ(styleColor(c.backgroundColor), color(200, 58));
        const std::vector<GuiTest::DrawnChar> chars = GuiTest::drawnChars(record);
        ASSERT_FALSE(chars.empty());
        // The last drawn character is the final letter of the unit, so its foreground is the value
        // line's colour.
        EXPECT_EQ(styleColor(c.valueColor), chars.back().fg & 0xFFFFFF); // the unit ends the value line
        views.clear();
        models.clear();
    }
}

// The frame and the hint box lie on the element's own edges wherever the layout puts it.
TEST_F(NumericHomeTest, anExternalSourceFramesTheElementWhereverItIs)
{
    loadItems({Item()});
    // Source 3 is non-zero, so the element paints its external-source frame, its hint box and its
    // fill in the same colour.
    handler.setValue(Source, DataContainer(DataContainer::UInt8, 3));
    Hmi::Core::Gui::VBoxLayoutWidget layout(Rect(10, 49, 236, 230), nullptr);
    layout.setVisible(true);
    // The same element is placed at two heights in the layout; the recorded frame keeps the same
    // local coordinates while the sampled pixels move with the layout offset 10, 49 plus y.
    for (int y : {0, 113}) {
        SCOPED_TRACE(y);
        RecordingHome& m = model(0);
        NumericHome& v = view(&m, Rect(0, static_cast<int16_t>(y), 236, 105), &layout);
        const std::string record = paint();
        const std::vector<std::string> frames = GuiTest::calls(record, "GUI_DrawRoundedFrame");
        ASSERT_EQ(1u, frames.size()) << record;
        EXPECT_EQ(0u, frames[0].rfind("0,0,235,104,0,3 ", 0)) << frames[0];
        const std::vector<std::string> fills = GuiTest::calls(record, "GUI_FillRect");
        // The fourth fill is the hint box: it spans y 87 to 103, ends one pixel before the
        // element's right edge at 235, and starts past x 100.
        ASSERT_EQ(4u, fills.size());
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_EQ(4, std::sscanf(fills[3].c_str(), "%d,%d,%d,%d", &x0, &y0, &x1, &y1));
        EXPECT_EQ(87, y0);
        EXPECT_EQ(103, y1);
        EXPECT_EQ(235, x1 + 1);
        EXPECT_GT(x0, 100);
        // Screen row of the element's top edge; its corners, the fill and the hint box are all
        // checked in absolute coordinates from here.
        const int top = 49 + y;
        EXPECT_EQ(styleColor(StyleColors::COLOR_15), color(10, top));
        EXPECT_EQ(styleColor(StyleColors::COLOR_15), color(10 + 235, top + 104));
        EXPECT_EQ(styleColor(StyleColors::COLOR_15), color(10 + 50, top + 58));     // the fill
        EXPECT_EQ(styleColor(StyleColors::COLOR_15), color(10 + x0 + 1, top + y1)); // the hint box
        const std::string drawn = text(record);
        EXPECT_NE(std::string::npos, drawn.find("External")) << drawn;
        EXPECT_NE(v.getModel(), nullptr);
        views.clear();
        models.clear();
    }
}

TEST_F(NumericHomeTest, theDigitFormCentresItsBoxAndKeepsTheUnitInside)
{
    Item digit;
    digit.type = "numeric_home_digit";
    digit.title = false;
    loadItems({digit, Item()});
    RecordingHome& m = model(0);
    // The digit form is given 109 pixels, its preferred height at width 236, instead of the bar
    // graph's 105.
    NumericHome& v = view(&m, Rect(0, 0, 236, 109));
    EXPECT_EQ(109, v.getPreferredHeightForWidth(236));
    const std::string record = paint();
    const std::vector<std::string> frames = GuiTest::calls(record, "GUI_DrawRoundedFrame");
    ASSERT_EQ(1u, frames.size()) << record;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_EQ(4, std::sscanf(frames[0].c_str(), "%d,%d,%d,%d", &x0, &y0, &x1, &y1));
    EXPECT_EQ(62, y0); // the thin frame lies 2 pixels into the box at y 60
    // Centring check: the box's left margin (x0 - 2) and right margin (235 - (x1 + 2)) may differ
    // by at most one pixel.
    EXPECT_LE(std::abs((x0 - 2) - (235 - (x1 + 2))), 1) << frames[0];
    const std::vector<GuiTest::DrawnChar> chars = GuiTest::drawnChars(record);
    ASSERT_FALSE(chars.empty());
    // No title is drawn, so the text is only the value and its unit.
    EXPECT_EQ(decimal("4", "0") + "m", text(record));
    // The unit is drawn to the right of the box, yet still ends within the 236-pixel element.
    EXPECT_GT(chars.back().x, x1);
    EXPECT_LT(chars.back().x + 10, 236); // the unit inside the element

    // A model of another kind is not attached: the element paints only its background.
    NumericModel plain(file.offsets.at(8), EditorElementModel::TypeNumeric, nullptr);
    dispatch();
    // The earlier view is destroyed first, so the record holds only the refusing element's
    // drawing.
    views.clear();
    NumericHome& refusing = view(&plain);
    EXPECT_EQ(nullptr, refusing.getModel());
    const std::string empty = paint();
    // With no model attached, neither text nor any fill rectangle is painted.
    EXPECT_EQ("", text(empty));
    EXPECT_TRUE(GuiTest::calls(empty, "GUI_FillRect").empty());
}

// The picture gives way to "OFF"; the frame and hint lie on the element wherever it is.
TEST_F(NumericHomeTest, theHomeImageShowsOffOrItsPictureAndFramesAnExternalSource)
{
    using Hmi::App::Model::Element::ShowImageModel;
    using HomeImageModel = HomeModel<ShowImageModel>;
    Item image;
    image.type = "numeric_home_image";
    image.title = false;
    image.icon = "Pump64.dta";
    loadItems({image});
    Hmi::Core::Gui::VBoxLayoutWidget layout(Rect(10, 49, 236, 230), nullptr);
    layout.setVisible(true);
    // Sets the extras, builds a home image model and a view inside the layout at height y, paints
    // once and returns the record; model and view are destroyed on return, while the drawn screen
    // stays for later pixel reads.
    auto show = [&](unsigned override, unsigned source, bool enabled, int16_t y) {
        handler.setValue(Override, DataContainer(DataContainer::UInt8, override));
        handler.setValue(Source, DataContainer(DataContainer::UInt8, source));
        std::unique_ptr<HomeImageModel> m(
            new HomeImageModel(file.offsets.at(7), EditorElementModel::TypeHomeImage, &screenModel));
        dispatch();
        Hmi::App::View::Element::HomeImage view(Rect(0, y, 236, 100), &layout);
        view.setModel(m.get());
        EXPECT_EQ(m.get(), view.getModel());
        view.setEnabled(enabled);
        view.setVisible(true);
        const std::string record = paint();
        return record;
    };
    struct Case
    {
        unsigned override;
        unsigned source;
        int16_t y;
        bool off;
        bool frame;
    } cases[] = {{0, 0, 0, false, false}, {7, 0, 0, true, false}, {8, 2, 113, true, true}, {0, 1, 113, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.override << "/" << c.source << " at " << c.y);
        const std::string record = show(c.override, c.source, true, c.y);
        // Off replaces the picture: one bitmap when on, none when off, and "OFF" appears in the
        // text only when off.
        EXPECT_EQ(c.off ? 0u : 1u, GuiTest::calls(record, "GUI_DrawBitmap").size()) << record;
        const std::string drawn = text(record);
        EXPECT_EQ(c.off, drawn.find("OFF") != std::string::npos) << drawn;
        // Every drawn character must fall inside the 236 by 100 widget, in the coordinates the
        // recording reports.
        for (const GuiTest::DrawnChar& d : GuiTest::drawnChars(record)) {
            EXPECT_TRUE(d.x >= 0 && d.x < 236 && d.y >= 0 && d.y < 100) << d.c << " at " << d.x << "," << d.y;
        }
        const std::vector<std::string> frames = GuiTest::calls(record, "GUI_DrawRoundedFrame");
        EXPECT_EQ(c.frame ? 1u : 0u, frames.size());
        if (c.frame) {
            EXPECT_EQ(0u, frames[0].rfind("0,0,235,99,0,3 ", 0)) << frames[0];
            EXPECT_NE(std::string::npos, drawn.find("External")) << drawn;
            // The frame colour is checked at the element's bottom-left corner on screen, which
            // depends on y.
            EXPECT_EQ(styleColor(StyleColors::COLOR_15), color(10, 49 + c.y + 99));
        }
    }
    // The disabled widget shows the picture's "dis_" variant, centred as the enabled one.
    auto picture = [] {
        std::vector<unsigned> pixels;
        for (int y = 49 + 18; y < 49 + 18 + 64; ++y) {
            for (int x = 10 + 86; x < 10 + 86 + 64; ++x) {
                pixels.push_back(color(x, y));
            }
        }
        return pixels;
    };
    show(0, 0, true, 0);
    const std::vector<unsigned> enabledPicture = picture();
    show(0, 0, false, 0);
    // The disabled picture must differ from the enabled one, and the enabled square must hold more
    // than one colour, so the picture was really drawn there.
    EXPECT_NE(enabledPicture, picture());
    EXPECT_NE(std::count(enabledPicture.begin(), enabledPicture.end(), enabledPicture.front()),
              static_cast<long>(enabledPicture.size()));

    // A plain image model is not attached.
    ShowImageModel plain(file.offsets.at(7), nullptr);
    dispatch();
    Hmi::App::View::Element::HomeImage refusing(Rect(0, 0, 236, 100), nullptr);
    refusing.setModel(&plain);
    EXPECT_EQ(nullptr, refusing.getModel());
}

} // namespace
