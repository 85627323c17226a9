/*
 * Tests the kit's text output: measuring with the built-in 16-pixel font, how GUI_DispCharAt
 * treats the character cell in each text mode, how 4-bit coverage is mixed into the pixels below,
 * UTF-8 decoding, and where GUI_DispStringInRect places its lines. The tests inspect pixels
 * through the KitTest fixture's helpers, and some call SetUp again to start each table row afresh.
 * A small font built from the local callbacks supplies a glyph of known coverage.
 */
#include "KitFixture.h"

#include "GUI_FontService.h"

#include <cstring>
#include <string>

namespace {

class KitText : public KitTest
{
};

TEST_F(KitText, BuiltInFontMeasures)
{
    // 'i' being narrower than 'W' shows the font is proportional. With a null font, ASCII letters
    // still count as present, while 0x263A is absent and measures 0.
    EXPECT_LT(GUI_GetCharDistX('i'), GUI_GetCharDistX('W'));
    EXPECT_TRUE(GUI_IsInFont(nullptr, 'A'));
    EXPECT_TRUE(GUI_IsInFont(&GUI_Font16B_ASCII, 0x7F));
    EXPECT_FALSE(GUI_IsInFont(nullptr, 0x263A));
    EXPECT_EQ(GUI_GetCharDistX(0x263A), 0);
    // A string's width is the sum of its character advances: one space plus three dots here.
    EXPECT_EQ(GUI_GetStringDistX(" ..."), GUI_GetCharDistX(' ') + 3 * GUI_GetCharDistX('.'));
    // The three bytes decode to 0x263A, which adds no width, so only 'A' is counted.
    EXPECT_EQ(GUI_GetStringDistX("\xE2\x98\xBA"
                                 "A"),
              GUI_GetCharDistX('A'));
    EXPECT_EQ(GUI_Font16B_ASCII.YSize, 16);
    EXPECT_EQ(GUI_Font16B_ASCII.YDist, 16);
    GUI_CHARINFO_EXT info{};
    // Returns 0 for a character in the font and fills in its advance, and 1 for 0x80, which the
    // font does not cover.
    EXPECT_EQ(GUIPROP_EXT_GetCharInfo(&GUI_Font16B_ASCII, 'W', &info), 0);
    EXPECT_EQ(info.XDist, GUI_GetCharDistX('W'));
    EXPECT_EQ(GUIPROP_EXT_GetCharInfo(&GUI_Font16B_ASCII, 0x80, &info), 1);
}

TEST_F(KitText, DispCharFillsTheCellOnlyInNormalModeAndReverseSwapsColours)
{
    const int advance = GUI_GetCharDistX('H');
    // Each row gives the text mode, whether the whole cell is painted, the colour expected in the
    // cell, and the ink colour. With GUI_TM_REV the green text colour and the blue background swap
    // roles.
    const struct
    {
        int mode;
        bool cellFilled;
        unsigned cell;
        unsigned ink;
    } cases[] = {
        {GUI_TM_NORMAL, true, 0x0000FF, 0x00FF00},
        {GUI_TM_TRANS, false, 0, 0x00FF00},
        {GUI_TM_NORMAL | GUI_TM_REV, true, 0x00FF00, 0x0000FF},
        {GUI_TM_TRANS | GUI_TM_REV, false, 0, 0x0000FF},
    };
    for (const auto& c : cases) {
        // Calling SetUp again means no row sees the pixels or settings left by the previous one.
        SetUp();
        GUI_SetColor(0x00FF00);
        GUI_SetBkColor(0x0000FF);
        GUI_SetTextMode(c.mode);
        GUI_DispCharAt('H', 10, 20);
        EXPECT_EQ(GUI_GetDispPosX(), 10 + advance);
        int ink = 0;
        int cell = 0;
        for (auto p : changedPixels()) {
            // Every changed pixel must lie in the cell: x from 10 to 10 + advance - 1, and y from
            // 20 to 35 for the 16-pixel font.
            EXPECT_GE(p.first, 10);
            EXPECT_LT(p.first, 10 + advance);
            EXPECT_GE(p.second, 20);
            EXPECT_LT(p.second, 36);
            const unsigned v = color(p.first, p.second);
            ink += v == c.ink ? 1 : 0;
            cell += v == c.cell ? 1 : 0;
        }
        EXPECT_GT(ink, 10) << c.mode;
        // In normal mode the whole advance-by-16 cell is painted. In transparent mode only the ink
        // pixels change.
        if (c.cellFilled) {
            EXPECT_EQ(static_cast<int>(changedPixels().size()), advance * 16) << c.mode;
            EXPECT_GT(cell, 0) << c.mode;
        } else {
            EXPECT_EQ(changedPixels().size(), static_cast<size_t>(ink)) << c.mode;
        }
        EXPECT_EQ(GUI_GetTextMode(), c.mode);
    }
}

// A font with one 4-bit glyph of three pixels: coverage 0, 8 and 15.
const uint8_t glyphData[] = {0x08, 0xF0};

// Draws the three-pixel glyph at the current position, then moves the position 3 pixels right,
// which is the glyph's advance.
void testDispChar(const GUI_FONT*, uint16_t c)
{
    if (c == 'a') {
        GUI_DrawCoverage4(GUI_GetDispPosX(), GUI_GetDispPosY(), 3, 1, 2, glyphData);
        GUI_GotoXY(GUI_GetDispPosX() + 3, GUI_GetDispPosY());
    }
}
// Width 3 for 'a' and 0 for anything else, also written through pSizeX when it is given.
int testDistX(const GUI_FONT*, uint16_t c, int* pSizeX)
{
    if (pSizeX != nullptr) {
        *pSizeX = c == 'a' ? 3 : 0;
    }
    return c == 'a' ? 3 : 0;
}
char testIsInFont(const GUI_FONT*, uint16_t c)
{
    return c == 'a';
}
int testCharInfo(const GUI_FONT*, uint16_t, GUI_CHARINFO_EXT*)
{
    return 1;
}
const GUI_FONT_API testApi = {testDispChar, testDistX, nullptr, testIsInFont, testCharInfo, GUI_DispLineDefault};
const GUI_FONT testFont = {&testApi, 1, 1, 1, 1, nullptr, 1, 1, 1};

TEST_F(KitText, CoverageMixesTheTextColourIntoTheBackground)
{
    // Opaque starting pixels, onto which the glyph's coverages 0, 8 and 15 are drawn.
    const unsigned dst = 0xFF204060;
    for (int x = 0; x < 3; ++x) {
        setPixel(x, 0, dst);
    }
    GUI_SetFont(&testFont);
    GUI_SetColor(0xF0A010);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_DispCharAt('a', 0, 0);
    // Coverage 0 leaves the pixel as it was, alpha byte included.
    EXPECT_EQ(pixel(0, 0), dst);
    // Per channel, the text colour is weighted 8/15 and the pixel below 7/15, and adding 7 rounds
    // the result. For the low byte: (0x10*8 + 0x60*7 + 7) / 15 = 807 / 15 = 53.
    auto mix = [](unsigned fg, unsigned d) { return (fg * 8 + d * 7 + 7) / 15; };
    EXPECT_EQ(color(1, 0), mix(0x10, 0x60) | mix(0xA0, 0x40) << 8 | mix(0xF0, 0x20) << 16);
    // Full coverage gives the text colour exactly.
    EXPECT_EQ(color(2, 0), 0xF0A010u);

    // In XOR mode the coverage-8 pixel has its colour bits inverted and its alpha made opaque,
    // while coverage 0 still leaves pixel 0 alone.
    GUI_SetTextMode(GUI_TM_XOR);
    setPixel(1, 0, dst);
    GUI_DispCharAt('a', 0, 0);
    EXPECT_EQ(pixel(1, 0), (dst ^ 0xFFFFFF) | 0xFF000000);
    EXPECT_EQ(pixel(0, 0), dst);
}

// Coverage 0 to 15 in one glyph row, on the display, cut by its left edge, and in a
// memory device: every pixel is the text colour mixed in at c / 15.
TEST_F(KitText, EveryCoverageLevelMixesAtItsFifteenth)
{
    // Each byte packs two 4-bit coverages, high nibble first. Byte i holds 2i and 2i+1, so pixel x
    // gets coverage x.
    uint8_t levels[8];
    for (int i = 0; i < 8; ++i) {
        levels[i] = static_cast<uint8_t>((2 * i) << 4 | (2 * i + 1));
    }
    const unsigned fg = 0xF0A010;
    const unsigned bk = 0x204060;
    // Generalises the earlier mix to any coverage c: each byte is (f*c + d*(15-c) + 7) / 15.
    auto mix = [](unsigned f, unsigned d, unsigned c) {
        unsigned out = 0;
        for (unsigned shift = 0; shift < 24; shift += 8) {
            out |= (((f >> shift) & 0xFF) * c + ((d >> shift) & 0xFF) * (15 - c) + 7) / 15 << shift;
        }
        return out;
    };
    for (int x = 0; x < 16; ++x) {
        setPixel(x, 0, bk | 0xFF000000u);
        setPixel(x, 1, bk | 0xFF000000u);
    }
    GUI_SetColor(fg);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_DrawCoverage4(0, 0, 16, 1, 8, levels);
    // At x -4 the first four coverages fall off the left edge. Row 1 then gets coverages 4 to 15
    // at x 0 to 11, and x 12 onward keeps the background.
    GUI_DrawCoverage4(-4, 1, 16, 1, 8, levels);
    for (unsigned c = 0; c < 16; ++c) {
        EXPECT_EQ(color(static_cast<int>(c), 0), mix(fg, bk, c)) << c;
        if (c >= 4) {
            EXPECT_EQ(color(static_cast<int>(c) - 4, 1), mix(fg, bk, c)) << c;
        }
    }
    EXPECT_EQ(color(12, 1), bk);

    // The 16x1 device lies on row 10, where the coverage row is drawn. Its pixels are mixed
    // against 0, as the expected values below show.
    const GUI_MEMDEV_Handle h = GUI_MEMDEV_Create(0, 10, 16, 1);
    GUI_MEMDEV_Select(h);
    GUI_DrawCoverage4(0, 10, 16, 1, 8, levels);
    GUI_MEMDEV_Select(0);
    const auto* p = static_cast<const uint32_t*>(GUI_MEMDEV_GetDataPtr(h));
    for (unsigned c = 0; c < 16; ++c) {
        const uint32_t v = p[c];
        // Swaps the low and high colour bytes of the stored pixel so it can be compared with the
        // colour values used above.
        const unsigned asColor = ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
        EXPECT_EQ(asColor, mix(fg, 0, c)) << c;
    }
    GUI_MEMDEV_Delete(h);
}

TEST_F(KitText, Utf8DecodingTakesMalformedBytesAsThemselves)
{
    // Valid sequences decode to one code each. A truncated sequence, a stray continuation byte or
    // a lone lead byte comes back as its own byte value, one byte at a time; for example,
    // "\xE2\x98" gives 0xE2 and then 0x98.
    const struct
    {
        const char* text;
        std::vector<uint16_t> codes;
    } cases[] = {
        {"Ab", {'A', 'b'}},         {"\xC3\xA4", {0xE4}},   {"\xE2\x98\xBA", {0x263A}},
        {"\xE2\x98", {0xE2, 0x98}}, {"\x80x", {0x80, 'x'}}, {"\xC3", {0xC3}},
    };
    for (const auto& c : cases) {
        const char* p = c.text;
        const char* end = c.text + strlen(c.text);
        std::vector<uint16_t> got;
        // GUI_UTF8_GetNext advances p itself. The check after the loop confirms it stopped exactly
        // at end.
        while (p < end) {
            got.push_back(GUI_UTF8_GetNext(&p, end));
        }
        EXPECT_EQ(got, c.codes) << c.text;
        EXPECT_EQ(p, end);
    }
}

struct Box
{
    // The box starts inverted so the first match sets both corners; x1 stays -1 when nothing
    // matches.
    int x0 = 10000, y0 = 10000, x1 = -1, y1 = -1;
};

// Bounding box of the pixels whose colour bits equal ink, scanned directly in the 480x272 frame
// buffer.
Box inkBox(unsigned ink)
{
    Box b;
    for (int y = 0; y < 272; ++y) {
        for (int x = 0; x < 480; ++x) {
            if ((SUI_getFrameBuffer0()[y * 480 + x] & 0xFFFFFF) == ink) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
        }
    }
    return b;
}

const char* const errorText =
    "W584: Internal failure in HMI module occured (2710)\nAutomatic restart of HMI module follows...\n\n"
    "If the failure occurs repeatedly\n1. check availability of software update\n2. contact service\n"
    "3. replace HMI module\n\nNote that the basic pump function is not affected by this HMI failure.";

TEST_F(KitText, ErrorMessageIsCentredInItsRectangle)
{
    GUI_SetBkColor(0x61C4EE);
    GUI_Clear();
    GUI_SetColor(0);
    // Cells in their own colour show where each line was placed.
    GUI_SetBkColor(0x010203);
    // Nine lines of 16 rows take 144 rows. Centred in the 243 rows from 15 to 257, the first line
    // starts at 15 + (243 - 144) / 2 = 64.
    GUI_RECT r{15, 15, 465, 257};
    GUI_DispStringInRect(errorText, &r, GUI_TA_HCENTER | GUI_TA_VCENTER);
    const Box ink = inkBox(0);
    ASSERT_GE(ink.x1, 0);
    const Box cells = inkBox(0x010203);
    EXPECT_GE(std::min(ink.x0, cells.x0), 15);
    EXPECT_LE(std::max(ink.x1, cells.x1), 465);
    EXPECT_EQ(cells.y0, 64);
    EXPECT_GE(ink.y0, 64);
    EXPECT_LE(std::max(ink.y1, cells.y1), 64 + 9 * 16 - 1);
    // The last line is wider than the rectangle: its cell is cut on both sides.
    EXPECT_GT(GUI_GetStringDistX("Note that the basic pump function is not affected by this HMI failure."), 451);
    // The ninth line, at 64 + 8*16, is wider than the rectangle, so its cell stops exactly at x 15
    // and x 465.
    EXPECT_EQ(color(15, 64 + 8 * 16), 0x010203u);
    EXPECT_EQ(color(465, 64 + 8 * 16), 0x010203u);
    EXPECT_EQ(color(14, 64 + 8 * 16), 0x61C4EEu);
    EXPECT_EQ(color(466, 64 + 8 * 16), 0x61C4EEu);
    // The first line's cell is centred within a pixel.
    int left = 480;
    int right = -1;
    for (int x = 0; x < 480; ++x) {
        if (color(x, 64) == 0x010203u) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    // The margins to the left and right of the first line's cell differ by at most one pixel.
    EXPECT_LE(std::abs((left - 15) - (465 - right)), 1);
}

TEST_F(KitText, AlignmentPlacesTheBlock)
{
    // Three lines make a block 48 rows high, placed in a rectangle 200 wide and 100 high. Bottom
    // alignment starts it at 150 - 48 = 102, and vertical centring at 50 + 26 = 76.
    const char* text = "ab\nWWW\nc";
    GUI_RECT r{100, 50, 299, 149};
    const int widest = GUI_GetStringDistX("WWW");
    const struct
    {
        int align;
        int firstLineTop;
        int wwwLeft;
    } cases[] = {
        {GUI_TA_LEFT | GUI_TA_TOP, 50, 100},
        {GUI_TA_RIGHT | GUI_TA_BOTTOM, 150 - 48, 300 - widest},
        {GUI_TA_HCENTER | GUI_TA_VCENTER, 50 + (100 - 48) / 2, 100 + (200 - widest) / 2},
    };
    for (const auto& c : cases) {
        SetUp();
        GUI_SetColor(0xFFFFFF);
        GUI_SetBkColor(0x0000FF);
        GUI_SetTextMode(GUI_TM_NORMAL);
        GUI_DispStringInRect(text, &r, c.align);
        // The middle line's cell is filled in the background colour from its left end.
        const Box cell = inkBox(0x0000FF);
        EXPECT_EQ(cell.y0, c.firstLineTop) << c.align;
        EXPECT_EQ(cell.y1, c.firstLineTop + 47) << c.align;
        EXPECT_EQ(color(c.wwwLeft, c.firstLineTop + 16), 0x0000FFu) << c.align;
        // The pixel just left of the widest line still holds the fixture's background, so that
        // line's cell begins exactly at wwwLeft.
        EXPECT_EQ(pixel(c.wwwLeft - 1, c.firstLineTop + 16), Background) << c.align;
        EXPECT_TRUE(beyondDisplayUntouched());
    }
}

// A null text or a null rectangle draws nothing. A null font is refused and the built-in font
// stays current.
TEST_F(KitText, NullArgumentsDrawNothing)
{
    GUI_RECT r{0, 0, 100, 100};
    GUI_DispStringInRect(nullptr, &r, 0);
    GUI_DispStringInRect("abc", nullptr, 0);
    EXPECT_EQ(GUI_SetFont(nullptr), &GUI_Font16B_ASCII);
    EXPECT_EQ(GUI_GetFont(), &GUI_Font16B_ASCII);
    EXPECT_TRUE(changedPixels().empty());
}

} // namespace
