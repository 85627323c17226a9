/*
 * Checks how the numeric views lay out, paint and colour a parameter value, and how they turn key
 * events into steps. SetUp writes a demo style, two bold fonts, slider bitmaps and an English
 * translation holding the title text into a temporary volume. It then loads a UIDL file with a
 * percent parameter, a condition parameter and six numeric elements. Each test builds models from
 * element offsets and gives them to views of fixed size. It paints through the GUI kit's recorder
 * and reads the drawn characters, their colours and the recorded frame and bitmap calls.
 */
#include "VE_Numeric.h"
#include "VE_NumericBrightness.h"
#include "VE_NumericWithSlider.h"

#include "APP_Application.h"
#include "CO_Event.h"
#include "FailureRecorder.h"
#include "FontManager.h"
#include "GUI.h"
#include "GuiTestSupport.h"
#include "KitFixture.h"
#include "LO_Translator.h"
#include "ME_NumericModel.h"
#include "OH_OutputHandler.h"
#include "PS_Parameter.h"
#include "PS_ParameterService.h"
#include "ParameterFakes.h"
#include "RH_StyleManager.h"
#include "TempVolume.h"
#include "TranslationFileWriter.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Hmi::App::Model::Element::EditorElementModel;
using Hmi::App::Model::Element::NumericModel;
using Hmi::App::View::Element::Numeric;
using Hmi::App::View::Element::NumericBrightness;
using Hmi::App::View::Element::NumericWithSlider;
using Hmi::Core::Application::Event;
using Hmi::Core::Container::DataContainer;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Font::FontManager;
using Hmi::Core::Gui::StyleColors;
using Hmi::Core::Localization::Translator;
using Hmi::Service::OutputHandling::OutputHandler;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterService;
using Hmi::Service::ResourceHandling::StyleManager;
using namespace UIDL;

// Text id under which the translation file holds "Title".
constexpr uint32_t TitleText = 10;
constexpr uint32_t Percent = 1;   // uint16 0..100 "%", step 1, large step 10
constexpr uint32_t Condition = 2; // enables element Disabled when >= 10

// The elements of the fixture file, in this order.
enum ElementIndex
{
    Titled,
    Untitled,
    SliderTitled,
    SliderUntitled,
    Brightness,
    Disabled,
    ElementCount
};

MsgPackWriter numericItem(const std::string& type, bool title)
{
    UidlEntry e;
    e.s(KeyType, type).value(KeyParamRef, UidlEntry().u(KeyId, Percent).build());
    // Only a titled element gets the title text id, which the view shows above its box.
    if (title) {
        e.u(KeyTTitle, TitleText);
    }
    return e.build();
}

MsgPackWriter disabledItem()
{
    MsgPackWriter activation;
    // Builds the activation map: enable, then condition, then an array of one condition with
    // parameter Condition, the value 10 and ">=".
    activation.map(1).uint(fileKey(KeyEnable)).map(1).uint(fileKey(KeyCondition)).array(1);
    activation.array(4).str("parameter").uint(Condition).sint(10).str(">=");
    // SetUp gives Condition the value 0, so this element starts out disabled.
    return UidlEntry()
        .s(KeyType, "numeric")
        .value(KeyParamRef, UidlEntry().u(KeyId, Percent).build())
        .value(KeyActivation, activation)
        .build();
}

Event key(Event::KeyEventData::KeyType_enum type, bool fast = false, uint16_t ticks = 1)
{
    // Key events are sent as releases; ticks count the detents of one wheel turn.
    Event e(Event::KeyReleaseEvent);
    e.keyEventData.keyType = type;
    e.keyEventData.fastEvent = fast;
    e.keyEventData.ticks = ticks;
    return e;
}

class NumericViewTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        const std::string style = GuiTest::demoFile("DemoFull.sty");
        ASSERT_FALSE(style.empty()) << "demo style missing";
        volume.writeFile("\\style.sty", style);
        ASSERT_TRUE(StyleManager::getInstance().setFilename("\\style.sty"));
        volume.makeDirectory("\\resources");
        for (const char* name : {"f2b.sif", "f3b.sif", "slider_bar.dta", "slider_handle.dta", "dis_slider_bar.dta",
                                 "dis_slider_handle.dta"}) {
            volume.writeFile(std::string("\\resources\\") + name, GuiTest::demoFile(name));
        }
        FontManager& fonts = FontManager::getInstance();
        fonts.unloadAllFonts();
        // Both sizes are needed by the demo style; the ids 2 and 3 are the ones the fonts are
        // loaded under.
        ASSERT_TRUE(fonts.loadFontFile("\\resources\\f2b.sif", 2, FontManager::FS_Bold));
        ASSERT_TRUE(fonts.loadFontFile("\\resources\\f3b.sif", 3, FontManager::FS_Bold));

        TranslationFileLayout layout;
        // Room for 20 table entries; only TitleText is filled.
        layout.tableEntries = 20;
        layout.texts = {{TitleText, "Title"}};
        volume.writeFile("\\resources\\en.tr", buildTranslationFile(layout).bytes);
        Translator::getInstance().setSearchPath("\\resources");
        ASSERT_TRUE(Translator::getInstance().openLanguageFile("en.tr"));

        resetParameterService();
        ASSERT_TRUE(ParameterService::getInstance().registerHandler(Parameter::CanOpenParameter, &handler));
        std::vector<MsgPackWriter> data = {
            screen(1, "editor_full").build(),
            parameterDefinition(Percent, "canopen", "uint16")
                .u(KeyParameterExtId, 201)
                .s(KeyUnit, "percent")
                .s(KeyUnitClass, "percentage")
                .u(KeyMinValue, 0)
                .u(KeyMaxValue, 100)
                .u(KeyStep, 1)
                .u(KeyLargeStep, 10)
                .build(),
            parameterDefinition(Condition, "canopen", "uint16").u(KeyParameterExtId, 202).build(),
            numericItem("numeric", true),
            numericItem("numeric", false),
            numericItem("numeric_slider", true),
            numericItem("numeric_slider", false),
            numericItem("numeric_brightness", true),
            disabledItem(),
        };
        file = uidlFile(data);
        ASSERT_TRUE(loadUidl(volume, file));
        // 50 is the value every paint test expects to see as "50%".
        handler.setValue(Percent, DataContainer(DataContainer::UInt16, 50));
        handler.setValue(Condition, DataContainer(DataContainer::UInt16, 0));
        failures.clear();
        // Activates the window manager so GUI_Exec in paint() draws the views.
        WM_Activate();
    }
    void TearDown() override
    {
        // Views go before models because each view holds a raw pointer to its model.
        views.clear();
        models.clear();
        resetParameterService();
        dispatch();
        Translator::getInstance().close();
        StyleManager::getInstance().close();
        FontManager::getInstance().unloadAllFonts();
        KitTest::TearDown();
    }
    static void dispatch() { Hmi::Core::Application::Application::getInstance().processEvents(); }

    NumericModel& model(ElementIndex index)
    {
        // Runs parallel to ElementIndex; Disabled stays a plain numeric, since only its activation
        // differs.
        static const EditorElementModel::ElementType_enum kinds[ElementCount] = {
            EditorElementModel::TypeNumeric,           EditorElementModel::TypeNumeric,
            EditorElementModel::TypeNumericSlider,     EditorElementModel::TypeNumericSlider,
            EditorElementModel::TypeNumericBrightness, EditorElementModel::TypeNumeric};
        // The index is offset by 3 for the screen and the two definitions that come before the
        // elements.
        models.emplace_back(new NumericModel(file.offsets[3 + index], kinds[index], nullptr));
        dispatch();
        return *models.back();
    }
    template <typename View> View& view(EditorElementModel* m)
    {
        // Every view is 217 wide and 120 high at the origin; setVisible is needed for paint() to
        // draw it.
        View* v = new View(Rect(0, 0, 217, 120), nullptr);
        views.emplace_back(v);
        v->setModel(m);
        v->setVisible(true);
        return *v;
    }
    // Paints everything due and returns the kit's record of it.
    static std::string paint()
    {
        GUI_REC_Start();
        GUI_Exec();
        GUI_REC_Stop();
        return GUI_REC_GetText();
    }
    static unsigned styleColor(StyleColors::ColorDefinition_enum color)
    {
        return StyleManager::getInstance().getColor(color);
    }
    // The characters drawn, as text.
    static std::string text(const std::string& record) { return GuiTest::drawnText(GuiTest::drawnChars(record)); }
    static int xOf(const std::string& record, char c)
    {
        // Gives the x of the first drawn occurrence of c, or -1 when it is not drawn.
        for (const GuiTest::DrawnChar& d : GuiTest::drawnChars(record)) {
            if (d.c == c) {
                return d.x;
            }
        }
        return -1;
    }

    TempVolume volume;
    FailureRecorder failures;
    FakeParameterHandler handler;
    UidlFile file;
    std::vector<std::unique_ptr<NumericModel>> models;
    std::vector<std::unique_ptr<Numeric>> views;
};

// A title adds 20 pixels above the box. The slider adds 42 to the preferred height: 66 + 42 = 108
// and 46 + 42 = 88.
TEST_F(NumericViewTest, placesTheTitleTheBoxAndTheSliderByTheTitle)
{
    struct Case
    {
        ElementIndex element;
        bool slider;
        int titleOffset;
        int preferredHeight;
    } cases[] = {{Titled, false, 20, 66},
                 {Untitled, false, 0, 46},
                 {SliderTitled, true, 20, 108},
                 {SliderUntitled, true, 0, 88}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        NumericModel& m = model(c.element);
        Numeric& v = c.slider ? static_cast<Numeric&>(view<NumericWithSlider>(&m)) : view<Numeric>(&m);
        EXPECT_EQ(c.titleOffset, v.getPaintYTitleOffset());
        EXPECT_EQ(c.preferredHeight, v.getPreferredHeightForWidth(217));
        const std::string record = paint();
        EXPECT_EQ(c.titleOffset != 0 ? "Title50%" : "50%", text(record));
        const std::vector<std::string> frames = GuiTest::calls(record, "GUI_DrawRoundedFrame");
        ASSERT_FALSE(frames.empty());
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_EQ(4, std::sscanf(frames[0].c_str(), "%d,%d,%d,%d", &x0, &y0, &x1, &y1));
        EXPECT_EQ(c.titleOffset + 2, y0); // the thin frame lies 2 pixels in
        // Clearing each time leaves only this case's view to be painted next round.
        views.clear();
    }
}

// The unit's x must stay the same for 0, 50 and 100, so the digits grow away from the "%". A
// pending model shows the unit alone.
TEST_F(NumericViewTest, keepsTheUnitInPlaceAndShowsItWhilePending)
{
    NumericModel& m = model(Untitled);
    Numeric& v = view<Numeric>(&m);
    int unitX = -1;
    for (unsigned value : {0u, 50u, 100u}) {
        SCOPED_TRACE(value);
        m.setParameterValue(DataContainer(DataContainer::UInt16, value));
        v.update();
        const std::string record = paint();
        EXPECT_EQ(std::to_string(value) + "%", text(record));
        if (unitX < 0) {
            unitX = xOf(record, '%');
        }
        EXPECT_EQ(unitX, xOf(record, '%'));
    }
    EXPECT_GT(unitX, 0);

    // With no value from the handler, the new model stays pending after its first read.
    handler.setNoValue(Percent, true);
    NumericModel& pending = model(Untitled);
    EXPECT_TRUE(pending.isPending());
    view<Numeric>(&pending);
    // Removes the first view, so only the pending model's view is painted.
    views.erase(views.begin());
    EXPECT_EQ("%", text(paint()));
}

// Unselected: COLOR_10 text and a 1-pixel COLOR_3 frame. Selected: the frame becomes 3 pixels of
// COLOR_8. Disabled: COLOR_27 text and the unselected frame, even when selected.
TEST_F(NumericViewTest, colorsAndFrameFollowSelectionAndActivation)
{
    struct Case
    {
        ElementIndex element;
        bool selected;
        StyleColors::ColorDefinition_enum textColor;
        StyleColors::ColorDefinition_enum frameColor;
        int frameWidth;
    } cases[] = {
        {Untitled, false, StyleColors::COLOR_10, StyleColors::COLOR_3, 1},
        {Untitled, true, StyleColors::COLOR_10, StyleColors::COLOR_8, 3},
        {Disabled, true, StyleColors::COLOR_27, StyleColors::COLOR_3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.element << (c.selected ? " selected" : ""));
        NumericModel& m = model(c.element);
        Numeric& v = view<Numeric>(&m);
        v.setSelected(c.selected);
        const std::string record = paint();
        const std::vector<GuiTest::DrawnChar> chars = GuiTest::drawnChars(record);
        ASSERT_FALSE(chars.empty());
        for (const GuiTest::DrawnChar& d : chars) {
            EXPECT_EQ(styleColor(c.textColor), d.fg) << d.c;
        }
        const std::vector<std::string> frames = GuiTest::calls(record, "GUI_DrawRoundedFrame");
        ASSERT_EQ(1u, frames.size());
        // The recorded frame call carries its width as ",<width> " and its colour as "fg=0x…".
        EXPECT_NE(std::string::npos, frames[0].find("," + std::to_string(c.frameWidth) + " ")) << frames[0];
        char fg[24];
        std::snprintf(fg, sizeof fg, "fg=0x%08X", styleColor(c.frameColor));
        EXPECT_NE(std::string::npos, frames[0].find(fg)) << frames[0];
        views.clear();
    }
}

// The wheel changes the value, but no event is ever accepted, so Enter, Back and the context menu
// pass on to the screen.
TEST_F(NumericViewTest, turnsTheWheelIntoStepsButLeavesEveryKeyToTheScreen)
{
    NumericModel& m = model(Untitled);
    Numeric& v = view<Numeric>(&m);
    m.setParameterValue(DataContainer(DataContainer::UInt16, 20));
    struct Case
    {
        Event event;
        unsigned expected;
    } cases[] = {
        {key(Event::KeyEventData::WheelRight, true, 5), 70},
        {key(Event::KeyEventData::WheelLeft), 69},
        {key(Event::KeyEventData::WheelLeft, false, 7), 68},
        {key(Event::KeyEventData::Enter), 68},
        {key(Event::KeyEventData::Back), 68},
        {key(Event::KeyEventData::ContextMenu), 68},
    };
    for (Case& c : cases) {
        v.injectUserEvent(c.event);
        EXPECT_FALSE(c.event.isAccepted());
        EXPECT_EQ(c.expected, m.getParameterValue().asUInt());
    }
}

// The slider and brightness views refuse a plain model, while a plain Numeric takes a brightness
// model.
TEST_F(NumericViewTest, refusesAModelOfAnotherKind)
{
    NumericModel& plain = model(Untitled);
    NumericModel& brightness = model(Brightness);
    NumericWithSlider& slider = view<NumericWithSlider>(&plain);
    NumericBrightness& dimmer = view<NumericBrightness>(&plain);
    // Moved below the slider's 120-pixel band so the two views do not overlap.
    dimmer.move(0, 130);
    Numeric& numeric = view<Numeric>(&brightness);
    EXPECT_EQ(nullptr, slider.getModel());
    EXPECT_EQ(nullptr, dimmer.getModel());
    EXPECT_EQ(&brightness, numeric.getModel());
    // Removes the Numeric view, so only the two views without a model are painted.
    views.pop_back();
    EXPECT_EQ(42, slider.getPreferredHeightForWidth(217)); // no box without a model, only the slider's band

    const std::string record = paint();
    EXPECT_EQ("", text(record));
    // Without models: one frame for each view, no text and no slider bitmaps.
    EXPECT_EQ(2u, GuiTest::calls(record, "GUI_DrawRoundedFrame").size());
    EXPECT_TRUE(GuiTest::calls(record, "GUI_DrawBitmap").empty());
    Event right = key(Event::KeyEventData::WheelRight);
    slider.injectUserEvent(right);
    EXPECT_FALSE(right.isAccepted());
    EXPECT_EQ(50u, plain.getParameterValue().asUInt());
}

// Each wheel step previews the brightness on the output, and Back restores the starting level.
// Enter keeps the preview, and the context menu restores the start like Back. Back with no step
// leaves the output as it was.
TEST_F(NumericViewTest, previewsTheBrightnessAndPutsItBackUnlessConfirmed)
{
    OutputHandler& output = OutputHandler::getInstance();
    NumericModel& m = model(Brightness);
    NumericBrightness& v = view<NumericBrightness>(&m);
    // Resets both the model and the output to 80, so each new view starts from the same level.
    auto start = [&]() {
        m.setParameterValue(DataContainer(DataContainer::UInt16, 80));
        output.setCommonBrightness(80);
    };
    auto press = [&](Event::KeyEventData::KeyType_enum type) {
        Event e = key(type);
        v.injectUserEvent(e);
        EXPECT_FALSE(e.isAccepted());
        return output.getCommonBrightness();
    };

    start();
    EXPECT_EQ(81, press(Event::KeyEventData::WheelRight));
    EXPECT_EQ(82, press(Event::KeyEventData::WheelRight));
    EXPECT_EQ(83, press(Event::KeyEventData::WheelRight));
    // Back returns the output to 80, the level it held before the first step.
    EXPECT_EQ(80, press(Event::KeyEventData::Back));

    NumericBrightness& confirmed = view<NumericBrightness>(&m);
    start();
    for (int i = 0; i < 3; ++i) {
        Event e = key(Event::KeyEventData::WheelRight);
        confirmed.injectUserEvent(e);
    }
    Event enter = key(Event::KeyEventData::Enter);
    confirmed.injectUserEvent(enter);
    EXPECT_EQ(83, output.getCommonBrightness());
    Event back = key(Event::KeyEventData::Back);
    confirmed.injectUserEvent(back);
    // After Enter the new level is kept, so a later Back leaves 83.
    EXPECT_EQ(83, output.getCommonBrightness());

    NumericBrightness& cancelled = view<NumericBrightness>(&m);
    start();
    Event right = key(Event::KeyEventData::WheelRight);
    cancelled.injectUserEvent(right);
    Event context = key(Event::KeyEventData::ContextMenu);
    cancelled.injectUserEvent(context);
    EXPECT_EQ(80, output.getCommonBrightness());

    NumericBrightness& untouched = view<NumericBrightness>(&m);
    output.setCommonBrightness(60);
    Event leave = key(Event::KeyEventData::Back);
    untouched.injectUserEvent(leave);
    // No step was taken, so Back keeps the 60 set just before instead of putting back the model's
    // 80.
    EXPECT_EQ(60, output.getCommonBrightness());
}

} // namespace
