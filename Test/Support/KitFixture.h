#ifndef KIT_FIXTURE_H
#define KIT_FIXTURE_H

// Starts the kit on the real display configuration and frame buffer, with frame
// buffer 0 cleared to a known colour, and shuts it down afterwards.

#include "GUI.h"
#include "GUI_Test.h"
#include "SUI_FrameBuffer.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

class KitTest : public ::testing::Test
{
protected:
    static constexpr unsigned Width = 480;
    static constexpr unsigned Height = 272;
    static constexpr unsigned Background = 0xFF000000; // stored black

    void SetUp() override;
    void TearDown() override;

    static unsigned pixel(int x, int y) { return SUI_getFrameBuffer0()[y * Width + x]; }
    static void setPixel(int x, int y, unsigned v) { SUI_getFrameBuffer0()[y * Width + x] = v; }
    // Colour bits of a stored display pixel as a GUI_COLOR.
    static unsigned color(int x, int y) { return pixel(x, y) & 0xFFFFFF; }
    // Every display pixel differing from the background, as (x, y).
    static std::set<std::pair<int, int>> changedPixels();
    // Every pixel in the given region of frame buffer 0 beyond the display untouched.
    static bool beyondDisplayUntouched();
};

using PixelSet = std::set<std::pair<int, int>>;
PixelSet rectPixels(int x0, int y0, int x1, int y1);

#endif
