/*
 * Checks drawing primitives pixel by pixel on a 480 x 272 display. Helper functions build the
 * expected pixel set for rectangles, outlines, straight and diagonal lines, and rounded fills and
 * frames. A parameterised table pairs each draw call with its set: every case draws in one colour
 * and must change exactly those pixels, to one stored value, with nothing beyond the display.
 * Separate tests sweep extreme and inverted coordinates, XOR drawing and clearing.
 */
#include "KitFixture.h"

#include <algorithm>
#include <functional>

namespace {

// The rounded-rectangle rule per pixel: inside the rectangle, and within r of the
// corner centre when in a corner square.
bool inRounded(int x, int y, int x0, int y0, int x1, int y1, int r)
{
    if (x < x0 || x > x1 || y < y0 || y > y1) {
        return false;
    }
    // The radius is capped at half the smaller side. For 5..14 x 5..10, min(10, 6) / 2 = 3, so r
    // 100 acts as 3, which is what FillRoundedRectClamped expects.
    r = std::clamp(r, 0, std::min(x1 - x0 + 1, y1 - y0 + 1) / 2);
    // (cx, cy) is the nearest point of the rectangle shrunk by r. In the straight bands it equals
    // the pixel itself, giving distance 0. For example, x0 0, r 3, x 1 gives cx 3.
    const int cx = x < x0 + r ? x0 + r : (x > x1 - r ? x1 - r : x);
    const int cy = y < y0 + r ? y0 + r : (y > y1 - r ? y1 - r : y);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

PixelSet roundedPixels(int x0, int y0, int x1, int y1, int r)
{
    PixelSet out;
    // Restricts the set to the display, rows 0..271 and columns 0..479, so shapes past the edges
    // expect only their visible part.
    for (int y = std::max(y0, 0); y <= std::min(y1, 271); ++y) {
        for (int x = std::max(x0, 0); x <= std::min(x1, 479); ++x) {
            if (inRounded(x, y, x0, y0, x1, y1, r)) {
                out.insert({x, y});
            }
        }
    }
    return out;
}

PixelSet framePixels(int x0, int y0, int x1, int y1, int r, int w)
{
    PixelSet out;
    for (auto p : roundedPixels(x0, y0, x1, y1, r)) {
        // A frame is the rounded shape minus the shape inset by w with radius r - w, floored at 0.
        // When w exceeds half a side, the inset rectangle is inverted and contains nothing, so the
        // whole shape remains.
        if (!inRounded(p.first, p.second, x0 + w, y0 + w, x1 - w, y1 - w, std::max(r - w, 0))) {
            out.insert(p);
        }
    }
    return out;
}

PixelSet outline(int x0, int y0, int x1, int y1)
{
    // Subtracts the interior. For a one-row rectangle the interior is inverted and empty, leaving
    // the whole row.
    PixelSet out = rectPixels(x0, y0, x1, y1);
    for (auto p : rectPixels(x0 + 1, y0 + 1, x1 - 1, y1 - 1)) {
        out.erase(p);
    }
    return out;
}

PixelSet diagonal(int x0, int y0, int dx, int dy, int n)
{
    PixelSet out;
    // n + 1 points, both ends included: n 10 gives 11 pixels.
    for (int i = 0; i <= n; ++i) {
        out.insert({x0 + dx * i, y0 + dy * i});
    }
    return out;
}

struct Case
{
    const char* name;
    std::function<void()> draw;
    PixelSet expected;
};

class KitPrimitives : public KitTest, public ::testing::WithParamInterface<Case>
{
};

TEST_P(KitPrimitives, DrawExactlyTheirPixels)
{
    GUI_SetColor(0x00FF00);
    GetParam().draw();
    EXPECT_EQ(changedPixels(), GetParam().expected);
    for (auto p : GetParam().expected) {
        // Every expected pixel must hold 0xFF00FF00, the stored value this test expects for colour
        // 0x00FF00.
        ASSERT_EQ(pixel(p.first, p.second), 0xFF00FF00u);
    }
    EXPECT_TRUE(beyondDisplayUntouched());
}

const Case cases[] = {
    {"FillRect", [] { GUI_FillRect(2, 3, 5, 7); }, rectPixels(2, 3, 5, 7)},
    {"DrawRect", [] { GUI_DrawRect(2, 3, 8, 9); }, outline(2, 3, 8, 9)},
    {"DrawRectOneRow", [] { GUI_DrawRect(2, 3, 8, 3); }, rectPixels(2, 3, 8, 3)},
    {"HLine", [] { GUI_DrawHLine(5, 3, 9); }, rectPixels(3, 5, 9, 5)},
    {"VLine", [] { GUI_DrawVLine(4, 2, 8); }, rectPixels(4, 2, 4, 8)},
    {"HLineToDisplayEdge", [] { GUI_DrawHLine(30, 0, 480); }, rectPixels(0, 30, 479, 30)},
    {"VLineToDisplayEdge", [] { GUI_DrawVLine(7, 0, 272); }, rectPixels(7, 0, 7, 271)},
    {"LineRight", [] { GUI_DrawLine(20, 20, 30, 20); }, diagonal(20, 20, 1, 0, 10)},
    {"LineLeft", [] { GUI_DrawLine(20, 20, 10, 20); }, diagonal(20, 20, -1, 0, 10)},
    {"LineDown", [] { GUI_DrawLine(20, 20, 20, 30); }, diagonal(20, 20, 0, 1, 10)},
    {"LineUp", [] { GUI_DrawLine(20, 20, 20, 10); }, diagonal(20, 20, 0, -1, 10)},
    {"LineDownRight", [] { GUI_DrawLine(20, 20, 30, 30); }, diagonal(20, 20, 1, 1, 10)},
    {"LineUpLeft", [] { GUI_DrawLine(20, 20, 10, 10); }, diagonal(20, 20, -1, -1, 10)},
    {"LineDownLeft", [] { GUI_DrawLine(20, 20, 10, 30); }, diagonal(20, 20, -1, 1, 10)},
    {"LineUpRight", [] { GUI_DrawLine(20, 20, 30, 10); }, diagonal(20, 20, 1, -1, 10)},
    {"LineSinglePixel", [] { GUI_DrawLine(4, 4, 4, 4); }, rectPixels(4, 4, 4, 4)},
    {"FillRoundedRectR0", [] { GUI_FillRoundedRect(2, 3, 12, 9, 0); }, rectPixels(2, 3, 12, 9)},
    {"FillRoundedRectR3", [] { GUI_FillRoundedRect(0, 0, 9, 9, 3); }, roundedPixels(0, 0, 9, 9, 3)},
    {"FillRoundedRectClamped", [] { GUI_FillRoundedRect(5, 5, 14, 10, 100); }, roundedPixels(5, 5, 14, 10, 3)},
    {"FillRoundedRectPastEdges", [] { GUI_FillRoundedRect(-4, 250, 20, 290, 8); }, roundedPixels(-4, 250, 20, 290, 8)},
    {"DisplayRim", [] { GUI_DrawRoundedFrame(0, 0, 479, 271, 0, 8); }, framePixels(0, 0, 479, 271, 0, 8)},
    {"RoundedFrameW2", [] { GUI_DrawRoundedFrame(10, 10, 40, 30, 5, 2); }, framePixels(10, 10, 40, 30, 5, 2)},
    {"RoundedFrameW3R0", [] { GUI_DrawRoundedFrame(10, 10, 40, 30, 0, 3); }, framePixels(10, 10, 40, 30, 0, 3)},
    {"RoundedFrameWiderThanHalf", [] { GUI_DrawRoundedFrame(10, 10, 15, 15, 2, 4); }, roundedPixels(10, 10, 15, 15, 2)},
    {"EmptyAndInverted",
     [] {
         // Each call below has an inverted range or zero width and must draw nothing.
         GUI_FillRect(5, 5, 4, 5);
         GUI_DrawRect(5, 5, 4, 4);
         GUI_DrawHLine(3, 9, 2);
         GUI_DrawVLine(3, 9, 2);
         GUI_FillRoundedRect(9, 9, 2, 2, 3);
         GUI_DrawRoundedFrame(0, 0, 20, 20, 2, 0);
         GUI_ClearRect(9, 9, 0, 0);
     },
     {}},
    {"FarOutside",
     [] {
         // Each shape lies wholly off the display, even with coordinates at the 16-bit extremes.
         GUI_FillRect(-32767, -32767, -1, 32767);
         GUI_FillRect(480, -32767, 32767, 32767);
         GUI_DrawLine(-32767, -32767, -32767, 32767);
         GUI_DrawRoundedFrame(500, 300, 32767, 32767, 32767, 32767);
         GUI_FillRoundedRect(-32767, 272, 32767, 32767, 32767);
     },
     {}},
};

// Uses each Case name as the test-name suffix.
INSTANTIATE_TEST_SUITE_P(Table, KitPrimitives, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

class KitDraw : public KitTest
{
};

TEST_F(KitDraw, ExtremeCoordinatesStayInsideTheTarget)
{
    GUI_SetColor(0x123456);
    // Values at the 16-bit limits and at both sides of each display edge; every pair is tried in
    // both orders.
    const int v[] = {-32768, -32767, -1, 0, 271, 479, 480, 32767};
    for (int a : v) {
        for (int b : v) {
            GUI_FillRect(a, b, b, a);
            GUI_DrawRect(a, a, b, b);
            GUI_DrawLine(a, b, b, a);
            GUI_FillRoundedRect(a, b, b, a, 32767);
            GUI_DrawRoundedFrame(a, a, b, b, 100, 32767);
            GUI_AA_FillRoundedRect(a, a, b, b, 5);
        }
    }
    EXPECT_TRUE(beyondDisplayUntouched());
    // A fill spanning the full range must cover all 480 x 272 pixels.
    GUI_FillRect(-32767, -32767, 32767, 32767);
    EXPECT_EQ(changedPixels().size(), size_t{480} * 272);
}

TEST_F(KitDraw, XorModeInvertsAndRestores)
{
    GUI_SetColor(0x0000FF);
    GUI_FillRect(0, 0, 9, 9);
    GUI_SetDrawMode(GUI_DRAWMODE_XOR);
    GUI_FillRect(5, 5, 14, 14);
    EXPECT_EQ(color(0, 0), 0x0000FFu);
    // XOR inverts what lies beneath, whatever the colour: the overlap turns 0x0000FF into
    // 0xFFFF00, and the untouched background turns into 0xFFFFFF.
    EXPECT_EQ(color(6, 6), 0xFFFF00u);
    EXPECT_EQ(color(12, 12), 0xFFFFFFu);
    // A second identical XOR fill restores every pixel, leaving only the first rectangle changed.
    GUI_FillRect(5, 5, 14, 14);
    GUI_SetDrawMode(GUI_DRAWMODE_NORMAL);
    EXPECT_EQ(changedPixels(), rectPixels(0, 0, 9, 9));
}

TEST_F(KitDraw, ClearFillsTheWindowWithTheBackground)
{
    GUI_SetBkColor(0x61C4EE);
    GUI_Clear();
    EXPECT_EQ(changedPixels().size(), size_t{480} * 272);
    EXPECT_EQ(color(479, 271), 0x61C4EEu);
}

} // namespace
