/*
 * Tests GUI_DrawBitmap for each bitmap kind: palette bitmaps with transparent index 0, clipping at
 * all four display edges, refusal of malformed headers, 32-bit alpha bitmaps blended onto the
 * display and into a memory device, run-length alpha decoding, and the 16-bit colour layouts.
 * GUI_BITMAP initialisers here give width, height, bytes per line, bits per pixel, data, palette,
 * methods and data size, in that order.
 */
#include "KitFixture.h"

#include "LCDConf.h"

#include <vector>

namespace {

class KitBitmap : public KitTest
{
};

const GUI_COLOR palColors[] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000};
// Four entries; the 1 after the count goes with index 0 being left transparent in the first test,
// while bigIndexPal has 0 there.
const GUI_LOGPALETTE palette = {4, 1, palColors};
// 4 x 2 pixels, 2 bits each: row 0 indices 0 1 2 3, row 1 indices 3 2 1 0.
const uint8_t idxData[] = {0x1B, 0xE4};
// One byte per row, since four 2-bit pixels fill exactly 8 bits.
const GUI_BITMAP idxBitmap = {4, 2, 1, 2, idxData, &palette, nullptr, 0};

TEST_F(KitBitmap, PaletteBitmapKeepsTheBackgroundForTransparentIndexZero)
{
    GUI_DrawBitmap(&idxBitmap, 10, 20);
    EXPECT_EQ(pixel(10, 20), Background);
    EXPECT_EQ(color(11, 20), 0x0000FFu);
    EXPECT_EQ(color(12, 20), 0x00FF00u);
    EXPECT_EQ(color(13, 20), 0xFF0000u);
    EXPECT_EQ(color(10, 21), 0xFF0000u);
    EXPECT_EQ(pixel(13, 21), Background);
}

// At (-1,0) the row 0 pixel at x -1 is cut and indices 1, 2, 3 land on x 0..2; row 1 puts indices
// 2 and 1 on x 0 and 1 and transparent index 0 on x 2, giving five drawn pixels.
TEST_F(KitBitmap, PaletteBitmapIsClippedAtEveryEdge)
{
    const struct
    {
        int x, y;
        PixelSet drawn;
    } cases[] = {
        {-1, 0, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        {477, 0, {{478, 0}, {479, 0}, {477, 1}, {478, 1}, {479, 1}}},
        {0, -1, {{0, 0}, {1, 0}, {2, 0}}},
        {0, 271, {{1, 271}, {2, 271}, {3, 271}}},
    };
    for (const auto& c : cases) {
        // SetUp is called again to clear the display between cases.
        SetUp();
        GUI_DrawBitmap(&idxBitmap, c.x, c.y);
        EXPECT_EQ(changedPixels(), c.drawn) << c.x << "," << c.y;
        EXPECT_TRUE(beyondDisplayUntouched());
    }
}

TEST_F(KitBitmap, MalformedBitmapsDrawNothing)
{
    const GUI_LOGPALETTE bigIndexPal = {1, 0, palColors};
    const GUI_BITMAP cases[] = {
        {4, 2, 0, 2, idxData, &palette, nullptr, 0},                 // BytesPerLine too short
        {4, 2, 1, 2, idxData, nullptr, nullptr, 0},                  // no palette
        {0, 2, 1, 2, idxData, &palette, nullptr, 0},                 // no width
        {4, 2, 1, 3, idxData, &palette, nullptr, 0},                 // 3 bits per pixel
        {2, 1, 4, 32, idxData, nullptr, &GUI_BitmapMethodsAlpha, 0}, // too short for 2 pixels
    };
    for (const GUI_BITMAP& bm : cases) {
        GUI_DrawBitmap(&bm, 0, 0);
    }
    GUI_DrawBitmap(nullptr, 0, 0);
    const uint8_t highIndex[] = {0xC0}; // index 3 beyond a one-entry palette
    const GUI_BITMAP beyond = {1, 1, 1, 2, highIndex, &bigIndexPal, nullptr, 0};
    GUI_DrawBitmap(&beyond, 0, 0);
    EXPECT_TRUE(changedPixels().empty());
}

// The top byte is alpha: 0x00 draws the colour unchanged, 0x80 blends, and 0xFF leaves the
// background, as the checks below show.
const uint32_t alphaPixels[] = {0x000000FFu, 0x800000FFu, 0xFF0000FFu};

std::vector<int> drawCalls;
// Stands in for the 32-bit draw device function: logs the position, size and stride of each call,
// then forwards to the kit's own routine so the pixels are still drawn.
void recordDraw(int, int x, int y, const uint8_t* p, int xSize, int ySize, int bytesPerLine)
{
    drawCalls.insert(drawCalls.end(), {x, y, xSize, ySize, bytesPerLine});
    CUSTOM_DrawBitmap32bpp(0, x, y, p, xSize, ySize, bytesPerLine);
}

TEST_F(KitBitmap, AlphaPixelsBlendOnTheDisplayAndInAMemoryDevice)
{
    const GUI_BITMAP bm = {
        3, 1, 12, 32, reinterpret_cast<const uint8_t*>(alphaPixels), nullptr, &GUI_BitmapMethodsAlpha, 0};
    // Kit alpha 0x80: a = 127.
    auto blend = [](unsigned src, unsigned dst) { return (src * 127 + dst * 128 + 127) / 255; };
    // Red 0xFF over 0x40 gives (255*127 + 64*128 + 127)/255 = 159; 0 over 0x40 gives (8192 +
    // 127)/255 = 32.
    const unsigned r = blend(0xFF, 0x40);
    const unsigned gb = blend(0, 0x40);
    for (int x = 0; x < 3; ++x) {
        setPixel(100 + x, 50, 0xFF404040);
    }
    drawCalls.clear();
    LCD_SetDevFunc(0, LCD_DEVFUNC_DRAWBMP_32BPP, reinterpret_cast<void (*)(void)>(recordDraw));
    GUI_DrawBitmap(&bm, 99, 50);
    GUI_DrawBitmap(&bm, -1, 60); // the first pixel is cut: the pointer moves, BytesPerLine stays
    // The second call starts at x 0 with two pixels but still 12 bytes per line: clipping advances
    // the data pointer and keeps the stride.
    EXPECT_EQ(drawCalls, (std::vector<int>{99, 50, 3, 1, 12, 0, 60, 2, 1, 12}));
    EXPECT_EQ(color(99, 50), 0x0000FFu);
    EXPECT_EQ(color(100, 50), r | gb << 8 | gb << 16);
    EXPECT_EQ(color(101, 50), 0x404040u);
    EXPECT_EQ(color(0, 60), blend(0xFF, 0));
    EXPECT_EQ(pixel(1, 60), Background);

    // A 3x1 device at the origin whose buffer is filled directly with 0x404040 as the backdrop.
    const GUI_MEMDEV_Handle h = GUI_MEMDEV_Create(0, 0, 3, 1);
    ASSERT_NE(h, 0);
    auto* dev = static_cast<uint32_t*>(GUI_MEMDEV_GetDataPtr(h));
    for (int x = 0; x < 3; ++x) {
        dev[x] = 0x404040;
    }
    GUI_MEMDEV_Select(h);
    GUI_DrawBitmap(&bm, 0, 0);
    GUI_MEMDEV_Select(0);
    // The device holds red and blue swapped relative to what color() reads from the display:
    // 0xFF0000 here against 0x0000FF at (99,50).
    EXPECT_EQ(dev[0], 0xFF0000u);
    EXPECT_EQ(dev[1], gb | gb << 8 | r << 16);
    EXPECT_EQ(dev[2], 0x404040u);
    GUI_MEMDEV_Delete(h);
}

TEST_F(KitBitmap, RunLengthAlphaDecodesToTheSamePixelsAsAlpha)
{
    // 4 x 2: row 0 = literal p0 p1, repeat p2 x2; row 1 = repeat p0 x4.
    const uint32_t p0 = 0x000000FF;
    const uint32_t p1 = 0x4000FF00;
    const uint32_t p2 = 0x00FF0000;
    const uint32_t plain[] = {p0, p1, p2, p2, p0, p0, p0, p0};
    std::vector<uint8_t> rle;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            rle.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    };
    // Header 1 gives two literal pixels, 129 repeats p2 twice and 131 repeats p0 four times, so a
    // header n below 128 means n+1 literals and n of 128 or more means n-127 repeats.
    rle.push_back(1);
    put32(p0);
    put32(p1);
    rle.push_back(129);
    put32(p2);
    rle.push_back(131);
    put32(p0);
    const GUI_BITMAP alpha = {4, 2, 16, 32, reinterpret_cast<const uint8_t*>(plain), nullptr, &GUI_BitmapMethodsAlpha,
                              0};
    const GUI_BITMAP rleBm = {
        4, 2, 16, 32, rle.data(), nullptr, &GUI_BitmapMethodsRLEAlpha, static_cast<uint32_t>(rle.size())};
    GUI_DrawBitmap(&alpha, 0, 0);
    GUI_DrawBitmap(&rleBm, 10, 0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(pixel(10 + x, y), pixel(x, y)) << x << "," << y;
        }
    }
    // Truncated data stops at the fault: a run crossing the row end is refused.
    SetUp();
    // Header 132 asks for five repeats in a four-pixel row.
    std::vector<uint8_t> crossing = {132, 0xFF, 0, 0, 0};
    const GUI_BITMAP bad = {
        4, 2, 16, 32, crossing.data(), nullptr, &GUI_BitmapMethodsRLEAlpha, static_cast<uint32_t>(crossing.size())};
    GUI_DrawBitmap(&bad, 0, 0);
    // Size 5 covers only the first header and p0, fewer than the 9 bytes its two literals need.
    const GUI_BITMAP shortData = {4, 2, 16, 32, rle.data(), nullptr, &GUI_BitmapMethodsRLEAlpha, 5};
    GUI_DrawBitmap(&shortData, 0, 0);
    EXPECT_TRUE(changedPixels().empty());
}

TEST_F(KitBitmap, SixteenBitKindsPutTheirFieldsInPlace)
{
    const struct
    {
        const GUI_BITMAP_METHODS* kind;
        uint16_t value;
        GUI_COLOR expected;
    } cases[] = {
        {&GUI_BitmapMethods565, 0x001F, 0x0000FF},     {&GUI_BitmapMethodsM565, 0x001F, 0xFF0000},
        {&GUI_BitmapMethods565, 0x07E0, 0x00FF00},     {&GUI_BitmapMethods555, 0x7C00, 0xFF0000},
        {&GUI_BitmapMethodsM555, 0x7C00, 0x0000FF},    {&GUI_BitmapMethods444_16, 0x0F00, 0xFF0000},
        {&GUI_BitmapMethodsM444_16, 0x000F, 0xFF0000},
    };
    // M kinds swap the fields of their plain counterparts: 0x001F reads as 0x0000FF under 565 and
    // as 0xFF0000 under M565.
    for (const auto& c : cases) {
        // Low byte first.
        const uint8_t data[] = {static_cast<uint8_t>(c.value), static_cast<uint8_t>(c.value >> 8)};
        const GUI_BITMAP bm = {1, 1, 2, 16, data, nullptr, c.kind, 0};
        GUI_DrawBitmap(&bm, 0, 0);
        EXPECT_EQ(color(0, 0), c.expected) << c.kind->pName;
    }
    // Some codes map to a method table; 14 and 19 map to none.
    EXPECT_EQ(GUI_GetBitmapMethods(100), &GUI_BitmapMethodsIDX);
    EXPECT_EQ(GUI_GetBitmapMethods(18), &GUI_BitmapMethodsRLEAlpha);
    EXPECT_EQ(GUI_GetBitmapMethods(14), nullptr);
    EXPECT_EQ(GUI_GetBitmapMethods(19), nullptr);
}

} // namespace
