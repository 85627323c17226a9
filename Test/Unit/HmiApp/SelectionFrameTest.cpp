/*
 * Checks a selection frame and a framed text label by recording the drawing calls one paint issues
 * and matching the text of their arguments. SetUp writes the demo style into a temporary volume
 * and opens it through the style manager, so style colour lookups resolve. TearDown closes the
 * style before the font kit is torn down. record wraps a single paint in recorder start and stop.
 * fg prints a style colour in the recorder's own fg=0x form so a call can be searched for it.
 */
#include "SelectionFrame.h"

#include "FontManager.h"
#include "GuiTestSupport.h"
#include "RH_StyleManager.h"
#include "TempVolume.h"
#include "TextWidgetFakes.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace GuiTest;
using Hmi::App::View::Widget::FramedTextLabel;
using Hmi::App::View::Widget::SelectionFrame;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Entities::Size;
using Hmi::Core::Font::FontManager;
using Hmi::Core::Gui::StyleColors;
using Hmi::Service::ResourceHandling::StyleManager;

class SelectionFrameTest : public FontKitTest
{
protected:
    void SetUp() override
    {
        FontKitTest::SetUp();
        const std::string style = demoFile("DemoFull.sty");
        ASSERT_FALSE(style.empty()) << "demo style missing";
        volume.writeFile("\\style.sty", style);
        ASSERT_TRUE(StyleManager::getInstance().setFilename("\\style.sty"));
    }
    void TearDown() override
    {
        StyleManager::getInstance().close();
        FontKitTest::TearDown();
    }

    static std::string record(SelectionFrame& frame)
    {
        GUI_REC_Start();
        frame.paint();
        GUI_REC_Stop();
        return GUI_REC_GetText();
    }

    static std::string fg(StyleColors::ColorDefinition_enum color)
    {
        char text[16];
        // Eight upper-case hex digits match how the recorder prints a colour, so a plain substring
        // search finds it.
        std::snprintf(text, sizeof text, "fg=0x%08X", StyleManager::getInstance().getColor(color));
        return text;
    }

    TempVolume volume;
};

struct FrameCase
{
    bool selected;
    const char* frame; // arguments of the one rounded frame
    StyleColors::ColorDefinition_enum color;
};

// Both looks share the 3-pixel band, so the content stays 3 pixels in.
TEST_F(SelectionFrameTest, drawsTheThinLookInsideTheBandOfTheThickOne)
{
    // For the rect at 10,20 sized 100 by 46, the thick frame runs from 10,20 to 109,65 with width
    // 3. The thin frame runs from 12,22 to 107,63 with width 1, the innermost line of that band.
    // The content is 10+3, 20+3, 100-6 wide and 46-6 high.
    const FrameCase cases[] = {
        {false, "12,22,107,63,0,1 ", StyleColors::COLOR_3},
        {true, "10,20,109,65,0,3 ", StyleColors::COLOR_8},
    };
    for (const FrameCase& c : cases) {
        SelectionFrame frame;
        frame.setRect(Rect(10, 20, 100, 46));
        frame.setSelected(c.selected);
        const std::string rec = record(frame);
        const std::vector<std::string> frames = calls(rec, "GUI_DrawRoundedFrame");
        ASSERT_EQ(1u, frames.size()) << rec;
        // rfind at position 0 is a prefix test, and the trailing space keeps a width of 1 from
        // matching 10 or more.
        EXPECT_EQ(0u, frames[0].rfind(c.frame, 0)) << frames[0];
        EXPECT_NE(std::string::npos, frames[0].find(fg(c.color))) << frames[0];
        // Nothing is filled unless a background fill has been asked for.
        EXPECT_TRUE(calls(rec, "GUI_FillRoundedRect").empty());
        const Rect content = frame.getContentRectangle();
        EXPECT_EQ(13, content.x());
        EXPECT_EQ(23, content.y());
        EXPECT_EQ(94, content.width());
        EXPECT_EQ(40, content.height());
    }
    // Makes sure the colour checks above could tell the two looks apart.
    EXPECT_NE(StyleManager::getInstance().getColor(StyleColors::COLOR_3),
              StyleManager::getInstance().getColor(StyleColors::COLOR_8));
}

TEST_F(SelectionFrameTest, fillsTheContentWhenAsked)
{
    SelectionFrame frame;
    frame.setRect(Rect(0, 0, 50, 30));
    frame.setFillWithBackgroundColor(StyleColors::COLOR_2, StyleColors::COLOR_10);
    frame.setSelected(true);
    const std::vector<std::string> fills = calls(record(frame), "GUI_FillRoundedRect");
    ASSERT_EQ(1u, fills.size());
    // In a 50 by 30 rect the fill spans 3,3 to 46,26, that is 49-3 and 29-3, inside the band.
    // While selected it uses the second colour given.
    EXPECT_EQ(0u, fills[0].rfind("3,3,46,26,0 ", 0)) << fills[0];
    EXPECT_NE(std::string::npos, fills[0].find(fg(StyleColors::COLOR_10))) << fills[0];
}

TEST_F(SelectionFrameTest, sizesTheFramedLabelForItsText)
{
    struct SizeCase
    {
        const char* text;
        uint16_t left, right;
        int width;
    };
    // Font 2 is 10 pixels a character: "abcd" is 40 wide.
    const SizeCase cases[] = {
        {"", 0, 0, 29},
        {"a", 0, 0, 29},
        {"abcd", 4, 4, 56},
        {"abcdefghij", 0, 0, 108},
    };
    // Width is the text plus both margins plus 8, with 29 as the least. abcd gives 40+4+4+8=56 and
    // ten letters give 100+8=108. A single letter's 18 rises to 29, and so does the empty text.
    // Height is 46 for every text.
    for (const SizeCase& c : cases) {
        FramedTextLabel label;
        label.setFont(2, FontManager::FS_Normal);
        label.setTextLeftMargin(c.left);
        label.setTextRightMargin(c.right);
        const Size size = label.calculateSize(c.text);
        EXPECT_EQ(c.width, size.width()) << c.text;
        EXPECT_EQ(46, size.height()) << c.text;
        EXPECT_EQ(46, label.getHeight());
    }
}

TEST_F(SelectionFrameTest, framedLabelDrawsItsTextInTheContentRectangle)
{
    FramedTextLabel label;
    // A thin frame sits 2 pixels inside the rect: 100+2, 50+2, 100+60-1-2=157 and 50+46-1-2=93.
    // The text then starts no nearer than the content corner 103,53.
    label.setRect(Rect(100, 50, 60, 46));
    label.setText("12");
    GUI_REC_Start();
    label.paint();
    GUI_REC_Stop();
    const std::string rec = GUI_REC_GetText();
    const std::vector<std::string> frames = calls(rec, "GUI_DrawRoundedFrame");
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ(0u, frames[0].rfind("102,52,157,93,0,1 ", 0)) << frames[0];
    const std::vector<DrawnChar> chars = drawnChars(rec);
    ASSERT_EQ("12", drawnText(chars));
    EXPECT_GE(chars[0].x, 103);
    EXPECT_GE(chars[0].y, 53);
}

} // namespace
