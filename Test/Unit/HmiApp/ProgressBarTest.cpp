/*
 * Tests the progress bar element's model and view against parameters of several types and limits.
 * SetUp loads a plain and an inverted progress element for each parameter, plus a pair without a
 * parameter. It also loads one definition per parameter with its own type and limits. The tests
 * turn values into percentages, check that constructing a model registers it for polling, and
 * check the painted layout and colours. They also check that an update event alone repaints the
 * bar. itemOf turns a parameter id into its item index, using the pairwise order SetUp builds.
 */
#include "ElementViewFixture.h"

#include "GuiTestSupport.h"
#include "LogCapture.h"
#include "ME_ProgressBarElementModel.h"
#include "PS_ParameterService.h"
#include "VE_ProgressBarElement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace EditorFixture;
using namespace UIDL;
using Hmi::App::Model::Element::ProgressBarElementModel;
using Hmi::App::View::Element::ProgressBarElement;
using Hmi::Core::Container::DataContainer;
using Hmi::Core::Gui::StyleColors;
using Hmi::Service::ParameterService::ParameterPoller;
using Hmi::Service::ParameterService::ParameterService;

// Parameters, each with its limits.
enum Id : uint32_t
{
    Range200 = 120, // uint16 0..200
    Same = 121,     // uint16 5..5
    Range3 = 122,   // uint16 0..3
    Wide = 123,     // int32 -2,000,000,000..2,000,000,000
    Big = 124,      // uint32 0..100,000,000
    Fraction = 125, // float 0..1
    Flag = 126,     // bool
    Upside = 127    // uint16 100..10
};
// The element of each, in the fixture's order; 0: an element without parameter.
const std::vector<uint32_t> parameterOrder = {Range200, Same, Range3, Wide, Big, Fraction, Flag, Upside, 0u};

// Builds one progress element with the fixed title and text. It links the parameter only for a
// non-zero id and adds the inverted mode only when asked.
MsgPackWriter progress(uint32_t id, bool inverted = false)
{
    UidlEntry e = element("progress").u(KeyTTitle, TitleText).u(KeyTText, HelloText);
    // Id 0 leaves the reference out, which gives the element without a parameter at the end of
    // parameterOrder.
    if (id != 0) {
        e.value(KeyParamRef, reference(id));
    }
    if (inverted) {
        e.s(KeyMode, "inverted");
    }
    return e.build();
}

// Each parameter is a canopen definition whose external id is 300 plus its own, so Range200 (120)
// gets 420.
UidlEntry definition(uint32_t id, const char* type)
{
    return parameterDefinition(id, "canopen", type).u(KeyParameterExtId, 300 + id);
}

class ProgressBarTest : public ElementViewTest
{
protected:
    // Items go in pairs, plain then inverted, in parameterOrder, so a parameter at position i owns
    // items 2i and 2i + 1.
    void SetUp() override
    {
        ElementViewTest::SetUp();
        std::vector<MsgPackWriter> items;
        for (uint32_t id : parameterOrder) {
            items.push_back(progress(id));
            items.push_back(progress(id, true));
        }
        // Flag's bool definition carries no limits; every other definition sets a minimum and a
        // maximum of its own type.
        loadItems(items,
                  {definition(Range200, "uint16").u(KeyMinValue, 0).u(KeyMaxValue, 200).build(),
                   definition(Same, "uint16").u(KeyMinValue, 5).u(KeyMaxValue, 5).build(),
                   definition(Range3, "uint16").u(KeyMinValue, 0).u(KeyMaxValue, 3).build(),
                   definition(Wide, "int32").i(KeyMinValue, -2000000000).i(KeyMaxValue, 2000000000).build(),
                   definition(Big, "uint32").u(KeyMinValue, 0).u(KeyMaxValue, 100000000).build(),
                   definition(Fraction, "float").f(KeyMinValue, 0.0f).f(KeyMaxValue, 1.0f).build(),
                   definition(Flag, "bool").build(),
                   definition(Upside, "uint16").u(KeyMinValue, 100).u(KeyMaxValue, 10).build()});
    }
    // Item of the parameter's element, plain or inverted.
    static size_t itemOf(uint32_t id, bool inverted)
    {
        // Expects id to be in parameterOrder, since the search has no end check. For example,
        // Range3 sits at position 2, so its inverted item is 2 * 2 + 1 = 5.
        size_t i = 0;
        while (parameterOrder[i] != id) {
            ++i;
        }
        return 2 * i + (inverted ? 1 : 0);
    }
};

TEST_F(ProgressBarTest, thePercentageFollowsTheLimits)
{
    struct Case
    {
        const char* name;
        uint32_t id;
        DataContainer value;
        uint32_t percent;
        uint32_t inverted;
    };
    // Worked cases: 50 in 0..200 gives 25, and inverted gives 100 - 25 = 75. For Range3, 1 of 3
    // gives 33 (rounded down), and inverted gives 67. A value above the maximum clamps to 100.
    // With min = max the result is 100 for any value. The bool case and the element without a
    // parameter give 0 in both modes.
    const std::vector<Case> cases = {
        {"0..200 at 50", Range200, DataContainer(DataContainer::UInt16, 50u), 25, 75},
        {"at the minimum", Range200, DataContainer(DataContainer::UInt16, 0u), 0, 100},
        {"above the maximum", Range200, DataContainer(DataContainer::UInt16, 250u), 100, 0},
        {"below the minimum", Upside, DataContainer(DataContainer::UInt16, 50u), 0, 100},
        {"minimum above maximum", Upside, DataContainer(DataContainer::UInt16, 150u), 100, 0},
        {"min = max", Same, DataContainer(DataContainer::UInt16, 5u), 100, 0},
        {"min = max, other value", Same, DataContainer(DataContainer::UInt16, 9u), 100, 0},
        {"0..3 at 1 rounds down", Range3, DataContainer(DataContainer::UInt16, 1u), 33, 67},
        {"int32 whole range at 0", Wide, DataContainer(DataContainer::Int32, 0u), 50, 50},
        {"int32 near the minimum", Wide, DataContainer(-1999999999), 0, 100},
        {"0..100,000,000 at half", Big, DataContainer(DataContainer::UInt32, 50000000u), 50, 50},
        {"float 0..1 at 0.25", Fraction, DataContainer(0.25f), 25, 75},
        {"float 0..1 at 0.999", Fraction, DataContainer(0.999f), 99, 1},
        {"bool", Flag, DataContainer(DataContainer::Bool, 1u), 0, 0},
        {"no parameter", 0, DataContainer(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case checks the plain and the inverted element of the same parameter. Neither
        // element is selectable.
        for (const bool inverted : {false, true}) {
            ProgressBarElementModel& model = make<ProgressBarElementModel>(itemOf(c.id, inverted));
            ASSERT_FALSE(model.hasError());
            EXPECT_EQ(model.isInverted(), inverted);
            EXPECT_FALSE(model.isSelectable());
            // The element without a parameter is read with no value set.
            if (c.id != 0) {
                model.getParameter().setValue(c.value);
            }
            EXPECT_EQ(model.getProgress(), inverted ? c.inverted : c.percent);
        }
        // Empties the fixture's models list before the next case builds its pair.
        models.clear();
    }
    // Item 0 is the plain Range200 element; its refreshParameter only has to log that it is not
    // implemented.
    LogCapture log;
    make<ProgressBarElementModel>(0).refreshParameter();
    EXPECT_TRUE(log.contains("ProgressBarElementModel does not implement parameter refresh!"));
}

TEST_F(ProgressBarTest, theParameterIsPolledEveryHalfSecondFromConstruction)
{
    ProgressBarElementModel& model = make<ProgressBarElementModel>(itemOf(Range200, false));
    bool found = false;
    // The polling map is keyed by polling time. The model is found as an entry's observer, with
    // Range200 as that entry's parameter.
    for (const auto& entry : ParameterService::getInstance().getInternalPollingMap()) {
        if (entry.second.observer == &model) {
            EXPECT_EQ(entry.first, ParameterPoller::PollingTime500MS);
            EXPECT_EQ(entry.second.parameter.getParameterId(), static_cast<uint32_t>(Range200));
            found = true;
        }
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(model.isPollingEnabled());
}

TEST_F(ProgressBarTest, titleInfoAndBarStandBelowEachOther)
{
    // The value is set before the model is made; answerAll and dispatch then deliver it, so 66 of
    // 0..200 reads as 33.
    handler.setValue(Range200, DataContainer(DataContainer::UInt16, 66u));
    ProgressBarElementModel& model = make<ProgressBarElementModel>(itemOf(Range200, false));
    handler.answerAll();
    dispatch();
    ASSERT_EQ(model.getProgress(), 33u);
    ProgressBarElement& view = show<ProgressBarElement>(&model, 211, 60);
    const auto title = view.getTitleBoxRect();
    const auto info = view.getInfoBoxRect();
    // With a view 211 wide, the title and info boxes sit 2 pixels in from each side, so each is
    // 207 wide.
    EXPECT_EQ(title.x(), 2);
    EXPECT_EQ(title.y(), 1);
    EXPECT_EQ(title.width(), 207);
    EXPECT_GE(title.height(), 15);
    EXPECT_EQ(info.x(), 2);
    EXPECT_EQ(info.y(), title.y1() + 1);
    EXPECT_EQ(info.width(), 207);
    EXPECT_GE(info.height(), 15);
    EXPECT_EQ(view.getPreferredSize().width(), 211);
    // The preferred height for width 100 ends 19 rows below the info box.
    EXPECT_EQ(view.getPreferredHeightForWidth(100), info.y1() + 19);

    struct Case
    {
        bool enabled;
        StyleColors::ColorDefinition_enum fill;
        StyleColors::ColorDefinition_enum background;
        StyleColors::ColorDefinition_enum title;
        StyleColors::ColorDefinition_enum text;
    } cases[] = {{true, StyleColors::COLOR_2, StyleColors::COLOR_30, StyleColors::COLOR_1, StyleColors::COLOR_2},
                 {false, StyleColors::COLOR_55, StyleColors::COLOR_53, StyleColors::COLOR_54, StyleColors::COLOR_53}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enabled);
        view.setEnabled(c.enabled);
        view.update();
        // Repaints with the new enabled state and records the drawing calls.
        const std::string record = paint();
        const std::vector<GuiTest::DrawnChar> chars = GuiTest::drawnChars(record);
        // The title once, from the element's own text box.
        ASSERT_EQ(GuiTest::drawnText(chars), "TitleHello");
        // The first drawn character is checked against the title colour and the last against the
        // text colour, each compared on its low 24 bits.
        EXPECT_EQ(chars.front().fg & 0xFFFFFF, styleColor(c.title) & 0xFFFFFF);
        EXPECT_EQ(chars.back().fg & 0xFFFFFF, styleColor(c.text) & 0xFFFFFF);
        // The bar takes the 18 rows from one below the info box to 18 below it.
        const int top = info.y1() + 1;
        const int bottom = info.y1() + 18;
        // At 33 percent, columns 0 to 69 of the 211 show the fill and columns 70 to 210 show the
        // background.
        EXPECT_TRUE(pixelsNotOf(styleColor(c.fill), 0, top, 69, bottom).empty());
        EXPECT_TRUE(pixelsNotOf(styleColor(c.background), 70, top, 210, bottom).empty());
        // The view's last row holds the colour of the cleared area below the bar.
        const unsigned cleared = color(0, 59);
        for (int x : {0, 69, 70, 210}) {
            // The row above the bar is not fill, and the row below it is the cleared colour, at
            // both ends and at the fill/background boundary.
            EXPECT_EQ(color(x, top - 1) == styleColor(c.fill), false) << x;
            EXPECT_EQ(color(x, bottom + 1), cleared) << x;
        }
    }
}

TEST_F(ProgressBarTest, aNewValueRepaintsTheBarWithoutParameterUpdates)
{
    // 100 of 200 is 50 percent, so column 150 of 211 lies in the unfilled part.
    handler.setValue(Range200, DataContainer(DataContainer::UInt16, 100u));
    ProgressBarElementModel& model = make<ProgressBarElementModel>(itemOf(Range200, false));
    handler.answerAll();
    dispatch();
    ProgressBarElement& view = show<ProgressBarElement>(&model, 211, 60);
    // Parameter updates stay off in the view, yet the bar still repaints.
    ASSERT_FALSE(view.areParameterUpdatesEnabled());
    paint();
    const int row = view.getInfoBoxRect().y1() + 5;
    EXPECT_EQ(color(150, row), styleColor(StyleColors::COLOR_30) & 0xFFFFFF);
    // Both the handler and the model's parameter get 200, which is 100 percent.
    handler.setValue(Range200, DataContainer(DataContainer::UInt16, 200u));
    model.getParameter().setValue(DataContainer(DataContainer::UInt16, 200u));
    // The update event alone makes the next paint show column 150 in the fill colour.
    model.sendModelEvent(Hmi::Core::Gui::UpdateEvent);
    paint();
    EXPECT_EQ(color(150, row), styleColor(StyleColors::COLOR_2) & 0xFFFFFF);
}

} // namespace
