#include "ScrollBar.h"

#include "GuiTestSupport.h"
#include "KitFixture.h"

#include <string>

using Hmi::App::View::Widget::ScrollBar;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Entities::Size;

namespace {

struct ThumbCase
{
    int trackHeight;
    uint16_t maxValue;
    uint16_t stretch;
    uint16_t value;
    int top; // thumb rows, relative to the track's top
    int bottom;
};

class ScrollBarTest : public KitTest
{
};

TEST_F(ScrollBarTest, placesTheThumbInTheTrack)
{
    const ThumbCase cases[] = {
        {100, 4, 1, 3, 64, 100},                            // 25 rows raised to 36, free 64, 3 * 64 / 3
        {100, 4, 1, 0, 0, 36},     {100, 4, 1, 4, 64, 100}, // the maximum itself keeps the thumb in the track
        {100, 1, 1, 0, 0, 100},                             // one position: the whole track
        {100, 0, 1, 0, 0, 100},                             // 0 is taken as 1
        {100, 2, 2, 1, 50, 100},                            // a stretch not below the maximum counts 1: 50 rows
        {200, 10, 2, 9, 160, 200},                          // two positions a thumb: 40 rows, free 160
        {20, 4, 1, 3, 0, 20},                               // a track shorter than the shortest thumb is filled
    };
    for (const ThumbCase& c : cases) {
        ScrollBar bar;
        bar.setRect(Rect(10, 30, 2, static_cast<int16_t>(c.trackHeight)));
        bar.setMaxValue(c.maxValue);
        bar.setStretchFactor(c.stretch);
        bar.setValue(c.value);
        bar.setBarColor(0x00FF00);
        GUI_REC_Start();
        const Size end = bar.paint();
        GUI_REC_Stop();
        const std::string expected = "10," + std::to_string(30 + c.top) + ",11," + std::to_string(30 + c.bottom) + " ";
        const auto fills = GuiTest::calls(GUI_REC_GetText(), "GUI_FillRect");
        ASSERT_EQ(1u, fills.size()) << c.trackHeight << "/" << c.maxValue;
        EXPECT_EQ(0u, fills[0].rfind(expected, 0)) << fills[0] << " expected " << expected;
        EXPECT_EQ(Size(11, static_cast<int16_t>(30 + c.bottom)), end);
    }
}

TEST_F(ScrollBarTest, valueStaysWithinTheMaximum)
{
    ScrollBar bar;
    EXPECT_EQ(1, bar.getMaxValue());
    bar.setMaxValue(4);
    bar.setValue(7);
    EXPECT_EQ(4, bar.getValue());
    bar.setMaxValue(2);
    EXPECT_EQ(2, bar.getValue());
    bar.setStretchFactor(0);
    EXPECT_EQ(1, bar.getStretchFactor());
}

TEST_F(ScrollBarTest, thumbIsCentredInAWiderTrack)
{
    ScrollBar bar;
    bar.setRect(Rect(0, 0, 9, 100));
    GUI_REC_Start();
    bar.paint();
    GUI_REC_Stop();
    EXPECT_EQ(0u, GuiTest::calls(GUI_REC_GetText(), "GUI_FillRect")[0].rfind("3,0,4,100 ", 0));
}

} // namespace
