/*
 * Checks how TextureEngine lays out and draws marked-up text: wrapping and truncation, alignment,
 * images sharing a base line, paragraph pitch, bold and colour changes, measuring without drawing,
 * splitting into pages, and argument texts from a dynamic content handler. The fixture installs
 * the test fonts, creates the resources directory that image markup loads from, and gives the
 * shared TextureEngineData a 60 × 100 rectangle that single tests change. draw() sets the text,
 * hands the data to the engine, records one engine.draw and keeps the size it returns in lastSize.
 * Positions are checked in multiples of the Advance and LineHeight constants.
 */
#include "TextureEngine.h"

#include "FontManager.h"
#include "GuiTestSupport.h"
#include "ITextureDynamicContentHandler.h"
#include "ImageFixtures.h"
#include "KitFixture.h"
#include "MemoryManager.h"
#include "TempVolume.h"

#include <algorithm>

#include <string>
#include <vector>

using namespace GuiTest;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Entities::Size;
using Hmi::Core::Gui::AlignHCenter;
using Hmi::Core::Gui::AlignLeft;
using Hmi::Core::Gui::Alignment_enum;
using Hmi::Core::Gui::AlignRight;
using Hmi::Core::Gui::AlignTop;
using Hmi::Core::Gui::AlignVCenter;
using Hmi::Core::Gui::ITextureDynamicContentHandler;
using Hmi::Core::Gui::TextureDynamicContentObserver;
using Hmi::Core::Gui::TextureEngine;
using Hmi::Core::Gui::TextureEngineData;
using Hmi::Core::Gui::TextureEnginePageData;

namespace {

struct Placed
{
    std::string text;
    std::vector<std::pair<int, int>> positions;
};

class TextureEngineTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        installFonts();
        volume.makeDirectory("\\resources");
        data.setRect(Rect(0, 0, 60, 100));
    }

    void TearDown() override
    {
        Hmi::Core::Font::FontManager::getInstance().unloadAllFonts();
        KitTest::TearDown();
    }

    std::string draw(const char* text)
    {
        // The text is set before setData, so the engine takes up the current text on every call.
        data.setText(text);
        engine.setData(&data);
        GUI_REC_Start();
        lastSize = engine.draw();
        GUI_REC_Stop();
        return GUI_REC_GetText();
    }

    std::vector<DrawnChar> drawChars(const char* text) { return drawnChars(draw(text)); }

    TempVolume volume;
    TextureEngineData data;
    TextureEngine engine;
    Size lastSize;
};

// Keeps only each character's x and y, in drawing order, so a whole line can be compared with one
// vector.
std::vector<std::pair<int, int>> positions(const std::vector<DrawnChar>& chars)
{
    std::vector<std::pair<int, int>> out;
    for (const DrawnChar& c : chars) {
        out.emplace_back(c.x, c.y);
    }
    return out;
}

// Every character at x = column * 6 on the line's top y.
std::vector<std::pair<int, int>> row(int firstColumn, int count, int y)
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < count; ++i) {
        // row(0, 3, LineHeight) gives (0, 12), (6, 12), (12, 12) when Advance is 6 and LineHeight
        // is 12.
        out.emplace_back((firstColumn + i) * Advance, y);
    }
    return out;
}

// The left vector is taken by value, so the right one is appended to a copy, and several rows can
// be chained with +.
std::vector<std::pair<int, int>> operator+(std::vector<std::pair<int, int>> a,
                                           const std::vector<std::pair<int, int>>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One wrapping case: drawn is the expected text in drawing order, and at holds each drawn
// character's top-left position.
struct LineCase
{
    const char* name;
    TextureEngineData::LineOption option;
    int width;
    const char* text;
    std::string drawn;
    std::vector<std::pair<int, int>> at;
};

// A 60-wide rectangle holds a character at x 48 (room 59 - 48 - 6 = 5) but not at x 54.
const LineCase lineCases[] = {
    {"wrapAtLastSpaceThatFits", TextureEngineData::WordWrap, 60, "aaa bbb ccc", "aaa bbbccc",
     row(0, 7, 0) + row(0, 3, LineHeight)},
    {"longWordBreaksBeforeTheCharacterThatDoesNotFit", TextureEngineData::WordWrap, 60, "abcdefghijk", "abcdefghijk",
     row(0, 9, 0) + row(0, 2, LineHeight)},
    {"characterWiderThanTheLineStandsAlone", TextureEngineData::WordWrap, 4, "ab", "ab",
     row(0, 1, 0) + row(0, 1, LineHeight)},
    // "g" would leave less than the 18 of "...": it and the rest give way to the marker.
    {"charDotCut", TextureEngineData::CharDotTrunction, 60, "abcdefghijkl", "abcdef...", row(0, 9, 0)},
    {"charDotCancelledByTheLastCharacter", TextureEngineData::CharDotTrunction, 60, "abcdefgh", "abcdefgh",
     row(0, 8, 0)},
    {"charDotCutStaysBeforeALineBreak", TextureEngineData::CharDotTrunction, 60, "abcdefgh\\line x", "abcdef...x",
     row(0, 9, 0) + row(0, 1, LineHeight)},
    // The space at x 48 leaves less than the 24 of " ...": the cut goes to the space at 30.
    {"wordDotCut", TextureEngineData::WordDotTruncation, 60, "aa bb cc dd", "aa bb ...", row(0, 9, 0)},
    {"noOptionBreaksAtTheCharacter", TextureEngineData::LineOptionNone, 60, "aaa bbb ccc", "aaa bbb ccc",
     row(0, 9, 0) + row(0, 2, LineHeight)},
};

class TextureEngineLineTest : public TextureEngineTest, public ::testing::WithParamInterface<LineCase>
{
};

TEST_P(TextureEngineLineTest, placesEveryCharacter)
{
    const LineCase& c = GetParam();
    // Each case sets its own width, so the width in the name and row counts applies only to that
    // case.
    data.setRect(Rect(0, 0, static_cast<int16_t>(c.width), 100));
    data.setLineOption(c.option);
    const std::vector<DrawnChar> chars = drawChars(c.text);
    // Spaces are drawn like any character; only a space at a wrap is left out.
    EXPECT_EQ(c.drawn, drawnText(chars)) << c.name;
    EXPECT_EQ(c.at, positions(chars)) << c.name;
}

// Each instance is named after its case, so a failure names the rule that broke.
INSTANTIATE_TEST_SUITE_P(Lines, TextureEngineLineTest, ::testing::ValuesIn(lineCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// firstX is where the first drawn character of the case must start.
struct AlignCase
{
    const char* text;
    Alignment_enum alignment;
    int firstX;
};

TEST_F(TextureEngineTest, alignsEachLineByTheCentreAndRightBits)
{
    // A 30-wide line in a 100-wide rectangle.
    const AlignCase cases[] = {
        {"abcde", AlignLeft | AlignTop, 0},  {"abcde", AlignVCenter, 36}, // (100 - 30) / 2 + 1
        {"abcde", AlignRight, 70},           {"abcde", AlignHCenter, 0},  // the widgets' vertical bit
        {"ab\\ccde", AlignLeft, 36},                                      // centring mid-line moves the whole line
        {"\\cab\\lcde", AlignLeft, 0},                                    // the alignment at the line's end counts
        {"\\rabcde\\line x", AlignLeft, 70},
    };
    // Fifty high leaves room for both lines of the last case.
    data.setRect(Rect(0, 0, 100, 50));
    for (const AlignCase& c : cases) {
        data.setAlignment(c.alignment);
        const std::vector<DrawnChar> chars = drawChars(c.text);
        ASSERT_FALSE(chars.empty()) << c.text;
        EXPECT_EQ(c.firstX, chars[0].x) << c.text;
        // The fifth character lies four advances right of the first, so alignment moves the line
        // as a whole and never spreads it out.
        EXPECT_EQ(c.firstX + 4 * Advance, chars[4].x) << c.text;
    }
    // The alignment carries over to the next line.
    const std::vector<DrawnChar> chars = drawChars("\\rabcde\\line x");
    // The second line keeps the right alignment: its only character, 6 wide, starts at 100 - 6 =
    // 94.
    EXPECT_EQ(94, chars.back().x);
}

TEST_F(TextureEngineTest, sharesOneBaseLineWithATallerImage)
{
    // A 20 × 20, 24-bit BMP is written under the resources directory, where "\imgpic.bmp" finds it
    // by name.
    volume.writeFile("\\resources\\pic.bmp", [] {
        const ImageFixtures::Bytes bmp = ImageFixtures::writeBmp(24, false, 20, 20);
        return std::string(bmp.begin(), bmp.end());
    }());
    data.setRect(Rect(0, 0, 200, 100));
    const std::string record = draw("ab\\imgpic.bmp cd\\f2 E\\line x");
    const std::vector<DrawnChar> chars = drawnChars(record);
    ASSERT_EQ("abcdEx", drawnText(chars));
    // Line height 20 (image and font 2): font 1 (base line 9) moves down 16 - 9 = 7, font 2 not.
    EXPECT_EQ(std::make_pair(0, 7), std::make_pair(chars[0].x, chars[0].y));
    // 'c' follows two characters and the image: 12 + 20 = 32. 'E' comes after two more characters,
    // at 44, and because font 2 sets the line's base line it stays at y 0.
    EXPECT_EQ(std::make_pair(32, 7), std::make_pair(chars[2].x, chars[2].y));
    EXPECT_EQ(std::make_pair(44, 0), std::make_pair(chars[4].x, chars[4].y));
    // The second line starts below the 20-high first line.
    EXPECT_EQ(std::make_pair(0, 20), std::make_pair(chars[5].x, chars[5].y));
    ASSERT_EQ(1u, calls(record, "GUI_BMP_Draw").size());
    // The image goes right after "ab", at x 12, top of the line.
    EXPECT_EQ(0u, calls(record, "GUI_BMP_Draw")[0].rfind("12,0 ", 0));

    // With the 12-high font alone the text block is centred: (20 - 12) / 2 + 9 - 9 = 4.
    const std::vector<DrawnChar> centred = drawChars("a\\imgpic.bmp b");
    EXPECT_EQ(4, centred[0].y);
    EXPECT_EQ(4, centred[1].y);
    // 'b' follows 'a' (6) and the 20-wide image. The space after the file name ends the markup and
    // is not drawn.
    EXPECT_EQ(26, centred[1].x);
}

TEST_F(TextureEngineTest, missingImageCountsTenByTen)
{
    data.setRect(Rect(0, 0, 200, 100));
    const std::vector<DrawnChar> chars = drawChars("a\\imgnone.bmp b");
    ASSERT_EQ("ab", drawnText(chars));
    // A missing image still reserves 10: 'a' 6 + 10 = 16, with no vertical shift.
    EXPECT_EQ(16, chars[1].x);
    EXPECT_EQ(0, chars[1].y);
}

TEST_F(TextureEngineTest, outlinesARectangleLowerThanTheFirstLine)
{
    // The rectangle is only 8 high, less than a 12-high line, so no text is drawn and the
    // rectangle is outlined, from 10,10 to 10 + 50 - 1, 10 + 8 - 1.
    data.setRect(Rect(10, 10, 50, 8));
    const std::string record = draw("abc");
    EXPECT_TRUE(drawnChars(record).empty());
    EXPECT_EQ(1u, calls(record, "GUI_DrawRect").size());
    EXPECT_EQ(0u, calls(record, "GUI_DrawRect")[0].rfind("10,10,59,17", 0));
}

TEST_F(TextureEngineTest, stopsBeforeTheFirstLineThatDoesNotFitAndReportsTheHeight)
{
    data.setRect(Rect(0, 0, 60, 30));
    // Line three would end at 36, past 30, so drawing stops after two lines. No outline is drawn
    // because the first line fits.
    const std::string record = draw("a\\line b\\line c");
    EXPECT_EQ("ab", drawnText(drawnChars(record)));
    EXPECT_TRUE(calls(record, "GUI_DrawRect").empty());
    // The reported width is the rectangle's 60, and the height is the two drawn lines.
    EXPECT_EQ(Size(60, 24), lastSize);

    draw("a");
    EXPECT_EQ(Size(60, 12), lastSize);
}

TEST_F(TextureEngineTest, paragraphLeavesItsPitchMoreThanALine)
{
    data.setLinePitch(0);
    data.setParagraphLinePitch(4);
    // 'b' is one line down: 12. "\par" adds the paragraph pitch: 12 + 12 + 4 = 28. "\par7" uses
    // its own 7: 28 + 12 + 7 = 47.
    const std::vector<DrawnChar> chars = drawChars("a\\line b\\par c\\par7 d");
    ASSERT_EQ("abcd", drawnText(chars));
    EXPECT_EQ(12, chars[1].y);
    EXPECT_EQ(28, chars[2].y);
    EXPECT_EQ(47, chars[3].y);
}

TEST_F(TextureEngineTest, boldAndColourChangeTheFontAndTheColour)
{
    data.setTextColor(0x123456);
    data.setRect(Rect(0, 0, 200, 50));
    const std::vector<DrawnChar> chars = drawChars("a\\b bb\\b0 c\\cf7 d\\cf0 e");
    ASSERT_EQ("abbcde", drawnText(chars));
    EXPECT_EQ(6, chars[1].x);
    // The bold 'b's advance 7, not 6: 6 + 7 = 13, and 'c' at 20 follows the second bold 'b'.
    EXPECT_EQ(13, chars[2].x);
    EXPECT_EQ(20, chars[3].x);
    // 'c' is plain again after "\b0" and still uses the data's text colour.
    EXPECT_EQ(0x123456u, chars[3].fg);
    // Colour 7 of the style's default table, 0xFF009A80, handed over as 0x00BBGGRR.
    EXPECT_EQ(0x809A00u, chars[4].fg);
    // "\cf0" returns to the data's text colour, not to colour 0 of the table.
    EXPECT_EQ(0x123456u, chars[5].fg);
}

TEST_F(TextureEngineTest, measuresWithoutPainting)
{
    data.setText("abc\\line de");
    engine.setData(&data);
    GUI_REC_Start();
    // simulateTextHeight returns the width it is given with the wrapped height.
    // simulateTextDimensions gives the natural size: "abc" is 18 wide, two lines are 24 high. A
    // width of 0 gives 0 × 0. None of these calls draws.
    EXPECT_EQ(Size(40, 24), engine.simulateTextHeight(40));
    EXPECT_EQ(Size(18, 24), engine.simulateTextDimensions());
    EXPECT_EQ(Size(0, 0), engine.simulateTextHeight(0));
    GUI_REC_Stop();
    EXPECT_TRUE(drawnChars(GUI_REC_GetText()).empty());

    data.setText("abcd");
    // The width given is returned even when the text is narrower (24 here).
    EXPECT_EQ(Size(100, 12), engine.simulateTextHeight(100));
    // Wrapped at the width: three lines of "aaa", "bbb", "ccc".
    data.setText("aaa bbb ccc");
    data.setLineOption(TextureEngineData::WordWrap);
    // "aaa bbb" is 42 wide, more than 30, so each word takes a line: 3 × 12 = 36.
    EXPECT_EQ(Size(30, 36), engine.simulateTextHeight(30));
}

TEST_F(TextureEngineTest, withoutDataOrRectangleNothingHappens)
{
    TextureEngine other;
    other.setData(nullptr);
    // Without data every call is empty or fails. With data whose rectangle is 0 wide, draw still
    // returns 0 × 0.
    EXPECT_EQ(Size(0, 0), other.draw());
    TextureEnginePageData page;
    EXPECT_FALSE(other.drawPage(page));
    EXPECT_EQ(Size(0, 0), other.simulateTextDimensions());
    EXPECT_TRUE(other.simulateTextPaging(Size(10, 10)).empty());
    data.setRect(Rect(0, 0, 0, 10));
    data.setText("a");
    other.setData(&data);
    EXPECT_EQ(Size(0, 0), other.draw());
}

TEST_F(TextureEngineTest, pagesStartAtTheFirstLineThatDoesNotFit)
{
    // Two 12-high lines fit a 30-high page.
    static const char text[] = "l0 \\line l1 \\line \\b l2 \\line l3 \\line l4";
    data.setText(text);
    data.setLineOption(TextureEngineData::WordWrap);
    engine.setData(&data);
    std::list<TextureEnginePageData> pages = engine.simulateTextPaging(Size(60, 30));
    // Five lines at two per page make three pages; each page's text runs from its first line to
    // the end of the whole text.
    ASSERT_EQ(3u, pages.size());
    auto page = pages.begin();
    EXPECT_EQ(text, page->getText());
    ++page;
    EXPECT_STREQ("\\b l2 \\line l3 \\line l4", page->getText());
    // The second page's text begins with "\b" itself, so its starting format is still normal.
    EXPECT_EQ(Hmi::Core::Font::FontManager::FS_Normal, page->getFormatOption().style);
    ++page;
    EXPECT_STREQ("l4", page->getText());
    // A page starts with the format of its first line.
    EXPECT_EQ(Hmi::Core::Font::FontManager::FS_Bold, page->getFormatOption().style);

    data.setRect(Rect(0, 0, 60, 30));
    GUI_REC_Start();
    EXPECT_TRUE(engine.drawPage(*page));
    GUI_REC_Stop();
    const std::vector<DrawnChar> chars = drawnChars(GUI_REC_GetText());
    EXPECT_EQ("l4", drawnText(chars));
    // The page is drawn in its stored bold format, so 'l4''s second character sits one bold
    // advance in.
    EXPECT_EQ(BoldAdvance, chars[1].x);
    // Drawing a page leaves the whole text in the data.
    EXPECT_EQ(text, data.getText());

    // A text that fits one page yields that single page holding all of it.
    data.setText("one line");
    pages = engine.simulateTextPaging(Size(60, 30));
    ASSERT_EQ(1u, pages.size());
    EXPECT_STREQ("one line", pages.front().getText());
}

TEST_F(TextureEngineTest, lineTallerThanAPageTakesAPageOfItsOwn)
{
    data.setText("a\\line \\f2 B\\line c");
    engine.setData(&data);
    // The font-2 line is taller than 15 on its own, so 'a', 'B' and 'c' each take a page.
    const std::list<TextureEnginePageData> pages = engine.simulateTextPaging(Size(60, 15));
    ASSERT_EQ(3u, pages.size());
    EXPECT_STREQ("c", pages.back().getText());
}

// Returns "xyz" only for argument 1 and empty text otherwise, and records every setPaintActive
// call in order.
class ArgumentHandler : public ITextureDynamicContentHandler
{
public:
    bool isValid() const override { return true; }
    bool isDataPending() const override { return false; }
    std::string getArgumentText(unsigned short n) override { return n == 1 ? "xyz" : ""; }
    void setObserver(TextureDynamicContentObserver*) override {}
    void setPaintActive(bool active) override { activeCalls.push_back(active); }
    bool refreshParameters() override { return true; }

    std::vector<bool> activeCalls;
};

TEST_F(TextureEngineTest, argumentTextsComeFromTheHandlerWhilePainting)
{
    ArgumentHandler handler;
    data.setDynamicContentHandler(&handler);
    const std::vector<DrawnChar> chars = drawChars("a\\arg1 b\\arg2<n>");
    // Argument 1 draws "xyz". Argument 2 is empty, so the "<n>" after it is drawn as "n".
    EXPECT_EQ("axyz bn", drawnText(chars));
    // 'z' comes after 'a' and "xy": 3 × 6 = 18.
    EXPECT_EQ(18, chars[3].x);
    // The engine turns painting on once before drawing and off once after.
    EXPECT_EQ((std::vector<bool>{true, false}), handler.activeCalls);
}

TEST_F(TextureEngineTest, rendersAParagraphWithBoldColourAndAnImage)
{
    installDemoFonts(volume, {"Notify32.dta"});
    GUI_SetBkColor(0xF6F6F6);
    GUI_Clear();
    data.setRect(Rect(20, 20, 300, 120));
    data.setLineOption(TextureEngineData::WordWrap);
    data.setTextColor(0x33332B);
    data.setTransparentText(true);
    const std::string record =
        draw("A paragraph in the package's font with \\b bold words\\b0 , a \\cf13 colour change\\cf0  and "
             "an image \\imgNotify32.dta  standing on the line, wrapped at the width of its rectangle.");
    SUI_saveScreenShot("engine_paragraph.png");
    const std::vector<DrawnChar> chars = drawnChars(record);
    EXPECT_NE(std::string::npos, drawnText(chars).find("wrapped"));
    EXPECT_EQ(1u, calls(record, "GUI_DrawBitmap").size());
    // Colour 13 of the default style table, 0xFFCC3700, as 0x00BBGGRR.
    EXPECT_TRUE(std::any_of(chars.begin(), chars.end(), [](const DrawnChar& c) { return c.fg == 0x0037CCu; }));
    // Clears pooled memory used by the demo font and image before the fixture tears down.
    Hmi::Core::Memory::MemoryManager::getInstance()->clear();
}

TEST_F(TextureEngineTest, anEngineOutlivingTheLastOneBuiltStillDraws)
{
    // Building and destroying a second engine must leave the fixture's engine able to draw.
    auto later = std::make_unique<TextureEngine>();
    later.reset();
    EXPECT_EQ("abc", drawnText(drawChars("abc")));
}

} // namespace
