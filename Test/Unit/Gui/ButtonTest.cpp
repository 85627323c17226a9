/*
 * Builds a styled 120 x 40 Button inside a full-screen Panel, paints the whole window tree while
 * the GUI recorder runs, and checks the recorded calls and sampled screen pixels. The recorded
 * calls covered are bitmap draws, the rounded face and frame, and drawn characters. SetUp writes
 * bitmap fixtures under \resources on a temporary volume, and the buttons name them by bare
 * filename. The cases pin how image and text are laid out, where long text is cut, and when the
 * frame appears. They also check that a new image state or a resize is laid out again at the next
 * paint.
 */
#include "Button.h"

#include "FontManager.h"
#include "GuiTestSupport.h"
#include "ImageFixtures.h"
#include "KitFixture.h"
#include "LogCapture.h"
#include "TempVolume.h"
#include "WM.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace GuiTest;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Font::FontManager;
using Hmi::Core::Gui::AbstractWidget;
using Hmi::Core::Gui::Button;
using Hmi::Core::Gui::Selected;

constexpr unsigned ParentBk = 0x202020;
constexpr unsigned Face = 0x00A000;
constexpr unsigned FrameColor = 0xC000C0;

// A plain window in the parent's background colour.
class Panel : public AbstractWidget
{
public:
    // Full-screen and parentless with an autofilled background, so the button's window is cleared
    // in ParentBk, which the frame test reads back.
    Panel() : AbstractWidget(Rect(0, 0, 480, 272), nullptr)
    {
        setBackgroundColor(ParentBk);
        enableAutofillBackground();
        setVisible(true);
    }
    // Empty: only the autofill paints this window.
    void paintEvent(LCD_RECT*) override {}
};

std::string bmp(int w, int h)
{
    // Turns the fixture bytes into the string TempVolume::writeFile takes.
    const ImageFixtures::Bytes b = ImageFixtures::writeBmp(24, false, w, h);
    return std::string(b.begin(), b.end());
}

class ButtonTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        installFonts();
        volume.makeDirectory("\\resources");
        // The square is 24 x 24 and its sel_ variant 20 x 20; tall (40 high) and wide (110 wide)
        // exceed the 96 x 32 content box of a styled button.
        volume.writeFile("\\resources\\square.bmp", bmp(24, 24));
        volume.writeFile("\\resources\\sel_square.bmp", bmp(20, 20));
        volume.writeFile("\\resources\\tall.bmp", bmp(24, 40));
        volume.writeFile("\\resources\\wide.bmp", bmp(110, 20));
    }
    void TearDown() override
    {
        // Fonts were installed after KitTest::SetUp, so they are unloaded before it is torn down.
        FontManager::getInstance().unloadAllFonts();
        KitTest::TearDown();
    }

    // The 120 x 40 button of the frame and placement checks.
    static void style(Button& b)
    {
        // Worked layout: frame 3 plus frame-content spacing 1 put the face at 4..115 x 4..35 and
        // leave a 32-high content box; margin 8 starts content at x = 12 and ends it at 107;
        // spacing 8 separates image and text.
        b.setFrameSize(3);
        b.setFrameContentSpacing(1);
        b.setMarginX(8);
        b.setSpacing(8);
        b.setButtonRadius(5);
        b.setFrameRadius(7);
        b.setBackgroundColor(Face);
        b.setFrameColor(FrameColor);
        b.setFont(1, FontManager::FS_Normal);
        b.setTextColor(0xFFFFFF);
        b.setText("OK");
    }

    static std::string paintAll()
    {
        // Recording brackets GUI_Exec so every pending paint lands in the returned text.
        WM_Activate();
        GUI_REC_Start();
        GUI_Exec();
        GUI_REC_Stop();
        return GUI_REC_GetText();
    }

    TempVolume volume;
};

struct PlacementCase
{
    const char* name;
    const char* image;   // null: none
    // Matched as the prefix "x,y " of the recorded GUI_BMP_Draw line.
    const char* imageAt; // the image's draw position, null: not drawn
    int textX, textY;
    const char* log; // null: nothing logged
};

// ImageBeforeText: the 24-high square sits at y = 4 + (32 - 24) / 2 = 8, the text at x = 12 + 24 +
// 8 = 44, centred in the same 32 rows with a 12-high line.
const PlacementCase placementCases[] = {
    {"ImageBeforeText", "square.bmp", "12,8", 12 + 24 + 8, 4 + (32 - 12) / 2, nullptr},
    {"NoImage", nullptr, nullptr, 12, 14, nullptr},
    // Not placed, the image stays where it was and the text takes its room.
    {"TooTall", "tall.bmp", "0,0", 12, 14, "Could not display button image. Does not fit vertically."},
    {"TooWide", "wide.bmp", "0,0", 12, 14, "Could not display button image. Does not fit horizontally."},
};

class ButtonPlacement : public ButtonTest, public ::testing::WithParamInterface<PlacementCase>
{
};

TEST_P(ButtonPlacement, ImageAtTheLeftTextAfterIt)
{
    const PlacementCase& c = GetParam();
    Panel panel;
    Button button(Rect(10, 10, 120, 40), &panel);
    style(button);
    if (c.image != nullptr) {
        button.setImageFilename(c.image);
    }
    LogCapture logs;
    const std::string record = paintAll();

    const std::vector<std::string> images = calls(record, "GUI_BMP_Draw");
    if (c.imageAt == nullptr) {
        EXPECT_TRUE(images.empty());
    } else {
        ASSERT_EQ(images.size(), 1u);
        // The trailing space keeps "12,8" from matching a line starting "12,80".
        EXPECT_EQ(images[0].rfind(std::string(c.imageAt) + " ", 0), 0u) << images[0];
    }
    const std::vector<DrawnChar> chars = drawnChars(record);
    // Asserted so indexing chars[0] below is defined.
    ASSERT_EQ(drawnText(chars), "OK");
    EXPECT_EQ(chars[0].x, c.textX);
    EXPECT_EQ(chars[0].y, c.textY);
    EXPECT_EQ(chars[0].fg, 0xFFFFFFu);
    if (c.log == nullptr) {
        EXPECT_TRUE(logs.lines().empty());
    } else {
        EXPECT_TRUE(logs.contains(c.log));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonPlacement, ::testing::ValuesIn(placementCases),
                         [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST_F(ButtonTest, TextIsCutAtTheRightMargin)
{
    Panel panel;
    Button button(Rect(10, 10, 120, 40), &panel);
    style(button);
    button.setImageFilename("square.bmp");
    button.setText("A text far too long for the button");
    const std::vector<DrawnChar> chars = drawnChars(paintAll());
    ASSERT_FALSE(chars.empty());
    EXPECT_EQ(chars.front().x, 44);
    // 107 is 119 minus frame 3, spacing 1 and margin 8; the last glyph's right edge must not pass
    // it.
    EXPECT_LE(chars.back().x + Advance - 1, 107);
}

struct FrameCase
{
    const char* name;
    bool parentEnabled, enabled, selected, framed;
};

// framed is true only in the row where parent and button are enabled and the button is selected;
// the face is expected in every row.
const FrameCase frameCases[] = {
    {"SelectedEnabled", true, true, true, true},
    {"SelectedDisabled", true, false, true, false},
    {"SelectedUnderADisabledParent", false, true, true, false},
    {"NotSelected", true, true, false, false},
};

class ButtonFrame : public ButtonTest, public ::testing::WithParamInterface<FrameCase>
{
};

TEST_P(ButtonFrame, FaceAlwaysFrameOnlyWhenEnabledAndSelected)
{
    const FrameCase& c = GetParam();
    Panel panel;
    Button button(Rect(10, 10, 120, 40), &panel);
    style(button);
    panel.setEnabled(c.parentEnabled);
    button.setEnabled(c.enabled);
    button.setSelected(c.selected);
    const std::string record = paintAll();

    // The window is cleared in the parent's background first.
    const std::vector<std::string> clears = calls(record, "GUI_Clear");
    ASSERT_FALSE(clears.empty());
    char bk[16];
    // bk holds "bk=0x00202020", 13 characters plus the terminator within 16.
    std::snprintf(bk, sizeof bk, "bk=0x%08X", ParentBk);
    EXPECT_NE(clears.back().find(bk), std::string::npos) << clears.back();

    const std::vector<std::string> faces = calls(record, "GUI_FillRoundedRect");
    ASSERT_EQ(faces.size(), 1u);
    // Face inset by frame 3 + spacing 1: x from 4 to 120 - 1 - 4 = 115, y from 4 to 40 - 1 - 4 =
    // 35, radius 5.
    EXPECT_EQ(faces[0].rfind("4,4,115,35,5 ", 0), 0u) << faces[0];
    char fg[16];
    std::snprintf(fg, sizeof fg, "fg=0x%08X", Face);
    EXPECT_NE(faces[0].find(fg), std::string::npos) << faces[0];

    const std::vector<std::string> frames = calls(record, "GUI_DrawRoundedFrame");
    ASSERT_EQ(frames.size(), c.framed ? 1u : 0u);
    if (c.framed) {
        // The frame spans the whole 120 x 40 window, radius 7, width 3.
        EXPECT_EQ(frames[0].rfind("0,0,119,39,7,3 ", 0), 0u) << frames[0];
        std::snprintf(fg, sizeof fg, "fg=0x%08X", FrameColor);
        EXPECT_NE(frames[0].find(fg), std::string::npos) << frames[0];
        // Screen (70, 10) is the button's top row: frame colour when framed, otherwise the cleared
        // parent background.
        EXPECT_EQ(color(10 + 60, 10), FrameColor);
    } else {
        EXPECT_EQ(color(10 + 60, 10), ParentBk);
    }
    EXPECT_EQ(color(10 + 60, 10 + 3), ParentBk); // the gap between frame and face
    EXPECT_EQ(color(10 + 60, 10 + 4), Face);
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonFrame, ::testing::ValuesIn(frameCases),
                         [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

TEST_F(ButtonTest, ImageStateVariantIsPlacedAgainAtTheNextPaint)
{
    Panel panel;
    Button button(Rect(10, 10, 120, 40), &panel);
    style(button);
    button.setImageFilename("square.bmp");
    paintAll();

    // The selected variant is 20 x 20: centred lower, the text closer.
    button.getImage().setState(Selected);
    // update() asks for a repaint; the next paintAll lays out with the state's file
    // sel_square.bmp.
    button.update();
    const std::string record = paintAll();
    const std::vector<std::string> images = calls(record, "GUI_BMP_Draw");
    ASSERT_EQ(images.size(), 1u);
    // 20-high variant: y = 4 + (32 - 20) / 2 = 10.
    EXPECT_EQ(images[0].rfind("12,10 ", 0), 0u) << images[0];
    const std::vector<DrawnChar> chars = drawnChars(record);
    ASSERT_FALSE(chars.empty());
    EXPECT_EQ(chars[0].x, 12 + 20 + 8);
}

TEST_F(ButtonTest, ResizingPlacesTheContentAtOnce)
{
    Panel panel;
    Button button(Rect(10, 10, 120, 40), &panel);
    style(button);
    button.setImageFilename("square.bmp");
    paintAll();
    // 60 high leaves a 52-high content box.
    button.resize(120, 60);
    const std::string record = paintAll();
    const std::vector<std::string> images = calls(record, "GUI_BMP_Draw");
    ASSERT_EQ(images.size(), 1u);
    // Image y = 4 + (52 - 24) / 2 = 18; the text follows the same centring rule.
    EXPECT_EQ(images[0].rfind("12,18 ", 0), 0u) << images[0];
    EXPECT_EQ(drawnChars(record).at(0).y, 4 + (52 - 12) / 2);
}

} // namespace
