/*
 * Sets up and tears down the kit for each test and provides helpers that compare frame buffer 0
 * against the background colour. SetUp fills the whole buffer, including pixels past the 480 by
 * 272 display, so later checks can tell drawn pixels from untouched ones.
 */
#include "KitFixture.h"

#include <algorithm>
#include <cstdio>

void KitTest::SetUp()
{
    GUI_TEST_Shutdown();
    // Trace lines of the configuration are checked in their own test.
    testing::internal::CaptureStdout();
    ASSERT_EQ(GUI_Init(), 0);
    // The returned text is discarded. This call only ends the capture begun above, so the init
    // output does not reach the test log.
    testing::internal::GetCapturedStdout();
    unsigned* fb = SUI_getFrameBuffer0();
    std::fill(fb, fb + SUI_FRAMEBUFFER_PIXELS, Background);
    SUI_takeDirtyRecord();
}

void KitTest::TearDown()
{
    GUI_TEST_Shutdown();
}

PixelSet KitTest::changedPixels()
{
    PixelSet out;
    // Scans only the display area, so pixels beyond Width*Height never appear. The set orders
    // entries by x, then y, not in scan order.
    for (unsigned y = 0; y < Height; ++y) {
        for (unsigned x = 0; x < Width; ++x) {
            if (pixel(x, y) != Background) {
                out.insert({static_cast<int>(x), static_cast<int>(y)});
            }
        }
    }
    return out;
}

bool KitTest::beyondDisplayUntouched()
{
    const unsigned* fb = SUI_getFrameBuffer0();
    // Checks only the tail from Width*Height up to SUI_FRAMEBUFFER_PIXELS. If those two are equal,
    // the range is empty and the result is true.
    return std::all_of(fb + Width * Height, fb + SUI_FRAMEBUFFER_PIXELS, [](unsigned v) { return v == Background; });
}

// Both ends are inclusive: rectPixels(2, 3, 4, 3) gives (2,3), (3,3) and (4,3). An x1 below x0 or
// a y1 below y0 gives an empty set.
PixelSet rectPixels(int x0, int y0, int x1, int y1)
{
    PixelSet out;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            out.insert({x, y});
        }
    }
    return out;
}
