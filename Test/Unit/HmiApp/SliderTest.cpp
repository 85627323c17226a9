/*
 * Checks the slider widget against the demo style and its bar and handle bitmaps, which are copied
 * with their dis_ variants onto a temporary volume. The handle's left edge moves over 0 to
 * BarWidth - HandleWidth, that is 0 to 170, in proportion to the value between the limits. drawn
 * records one paint and returns the bitmaps it drew, so the tests compare positions as text. Other
 * tests read pixels for the selected and disabled looks, and read the log for rectangles that are
 * too small. The style manager is a singleton: SetUp sets it and TearDown closes it.
 */
#include "Slider.h"

#include "GUI.h"
#include "GuiTestSupport.h"
#include "KitFixture.h"
#include "LogCapture.h"
#include "RH_StyleManager.h"
#include "TempVolume.h"

#include <string>
#include <vector>

namespace {

using Hmi::App::View::Widget::Slider;
using Hmi::Core::Entities::Rect;
using Hmi::Service::ResourceHandling::StyleManager;

// The demo's bar is 190 x 12 and its handle 20 x 36.
constexpr int BarWidth = 190;
constexpr int HandleWidth = 20;
constexpr int HandleHeight = 36;

class SliderTest : public KitTest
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
        // Four files: slider_bar.dta and slider_handle.dta, each plain and with the dis_ prefix; a
        // missing demo file stops the set-up.
        for (const char* name : {"slider_bar.dta", "slider_handle.dta"}) {
            for (const std::string prefix : {"", "dis_"}) {
                const std::string bytes = GuiTest::demoFile(prefix + name);
                ASSERT_FALSE(bytes.empty()) << prefix << name;
                volume.writeFile("\\resources\\" + prefix + name, bytes);
            }
        }
    }
    void TearDown() override
    {
        // Closed before the base teardown, so the singleton carries no style from this test into
        // the next one.
        StyleManager::getInstance().close();
        KitTest::TearDown();
    }

    // The bitmaps the slider draws, as "<w>x<h>,<x>,<y>", bar first.
    static std::vector<std::string> drawn(Slider& slider)
    {
        // Only calls made between start and stop are recorded, so the text holds just this one
        // paint.
        GUI_REC_Start();
        slider.paint();
        GUI_REC_Stop();
        std::vector<std::string> out;
        for (const std::string& call : GuiTest::calls(GUI_REC_GetText(), "GUI_DrawBitmap")) {
            // Keeps the text of each call up to its first space.
            out.push_back(call.substr(0, call.find(' ')));
        }
        return out;
    }
    static std::string handleAt(int x, int y)
    {
        return std::to_string(HandleWidth) + "x" + std::to_string(HandleHeight) + "," + std::to_string(x) + "," +
            std::to_string(y);
    }

    TempVolume volume;
};

struct HandleCase
{
    int32_t min;
    int32_t max;
    std::vector<int32_t> values; // set in turn before the one paint
    int handleX;                 // relative to xMin
};

TEST_F(SliderTest, placesTheHandleByTheValueBetweenTheLimits)
{
    // Travel of the handle's left edge: 190 - 20 = 170 pixels.
    const int span = BarWidth - HandleWidth;
    // Worked values: 30 of 0..100 puts the handle at 170 * 30 / 100 = 51, and -1 is refused, so 51
    // stays. The middle of -20..20 gives 85, and so does the value 50 under the refused limits
    // 50..50. The full int32 range still maps its ends to exactly 0 and 170.
    const HandleCase cases[] = {
        {0, 100, {0}, 0},
        {0, 100, {100}, span},
        {0, 100, {100, 150}, span}, // out of range: the last accepted value stays
        {0, 100, {30, -1}, span * 30 / 100},
        {50, 50, {50}, span * 50 / 100}, // no range: the limits 0 and 100 stay
        {-20, 20, {0}, span / 2},
        {INT32_MIN, INT32_MAX, {INT32_MAX}, span},
        {INT32_MIN, INT32_MAX, {INT32_MIN}, 0},
    };
    for (const HandleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " value " << c.values.back());
        Slider slider;
        // The rectangle starts at x 0 and y 100, is 190 wide and is as high as the handle.
        slider.setRect(Rect(0, 100, 190, 36));
        slider.setBoundaries(c.min, c.max);
        for (int32_t v : c.values) {
            slider.setValue(v);
        }
        EXPECT_EQ(0, slider.getXMin());
        EXPECT_EQ(span, slider.getXMax());
        const std::vector<std::string> bitmaps = drawn(slider);
        ASSERT_EQ(2u, bitmaps.size());
        // A bar 12 high in a 36-high rectangle at y 100: 100 + (36 - 12) / 2 = 112.
        EXPECT_EQ("190x12,0,112", bitmaps[0]); // centred on the handle's height
        EXPECT_EQ(handleAt(c.handleX, 100), bitmaps[1]);
    }
}

// The scale is known before any limits are given and follows a later rectangle.
TEST_F(SliderTest, scalesWithoutLimitsAndAfterAMove)
{
    // With neither a rectangle nor limits set, the handle is still drawn at 0,0.
    Slider unplaced;
    std::vector<std::string> bitmaps = drawn(unplaced);
    ASSERT_EQ(2u, bitmaps.size());
    EXPECT_EQ(handleAt(0, 0), bitmaps[1]);

    Slider slider;
    // Set before any rectangle: 50 of the default 0..100 is placed at 170 * 50 / 100 = 85 once the
    // rectangle arrives.
    slider.setValue(50);
    slider.setRect(Rect(0, 0, 190, 36));
    bitmaps = drawn(slider);
    ASSERT_EQ(2u, bitmaps.size());
    EXPECT_EQ(handleAt(85, 0), bitmaps[1]);
}

TEST_F(SliderTest, showsTheDisabledLookUnlessSelected)
{
    Slider slider;
    slider.setRect(Rect(0, 0, 190, 36));
    slider.setValue(0);
    // With value 0 and the rectangle at the origin, the handle covers 0..19 by 0..35, so (10, 18)
    // is its centre pixel.
    const int cx = HandleWidth / 2;
    const int cy = HandleHeight / 2;
    slider.setSelected(true);
    slider.paint();
    const unsigned selected = color(cx, cy);
    slider.setSelected(false);
    slider.paint();
    const unsigned unselected = color(cx, cy);
    EXPECT_NE(selected, unselected);
    // Selecting again brings the first colour back, so the unselected look does not stick.
    slider.setSelected(true);
    slider.paint();
    EXPECT_EQ(selected, color(cx, cy));

    LogCapture log;
    // The disabled handle file is emptied, so painting while unselected reads it and logs the
    // failure.
    volume.writeFile("\\resources\\dis_slider_handle.dta", "");
    slider.setSelected(false);
    slider.paint();
    EXPECT_TRUE(log.contains("Unable to paint image: dis_slider_handle.dta"));
}

TEST_F(SliderTest, warnsAboutATooSmallRectangleAndUsesIt)
{
    LogCapture log;
    Slider slider;
    slider.setRect(Rect(0, 0, 190, 36));
    EXPECT_FALSE(log.contains("Width of slider element"));
    EXPECT_FALSE(log.contains("Height of slider element"));
    // Each dimension below the bitmaps' size logs its own warning, yet the rectangle is taken and
    // the handle's travel stays 170.
    slider.setRect(Rect(0, 0, 100, 20));
    EXPECT_TRUE(log.contains("Width of slider element is 100, but must be at least 190"));
    EXPECT_TRUE(log.contains("Height of slider element is 20, but must be at least 36"));
    EXPECT_EQ(BarWidth - HandleWidth, slider.getXMax());
}

} // namespace
