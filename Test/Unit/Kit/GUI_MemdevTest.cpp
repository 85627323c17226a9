/*
 * Tests memory devices. While a device is selected, drawing lands in its buffer instead of the
 * display. Writing a device copies it to the display at its position, clipped to the display, and
 * marks the display dirty. Creation refuses bad sizes and anything beyond a 4 MiB budget. Handles
 * are ignored once their device is deleted.
 */
#include "KitFixture.h"

namespace {

class KitMemdev : public KitTest
{
};

TEST_F(KitMemdev, BarColourReadingGivesTheImagesColour)
{
    // The start-up screen's sequence over a red image.
    GUI_SetColor(0x0000FF);
    // A 2 x 1 device whose buffer starts zeroed.
    const GUI_MEMDEV_Handle h = GUI_MEMDEV_Create(239, 225, 2, 1);
    ASSERT_NE(h, 0);
    const uint32_t* p = static_cast<const uint32_t*>(GUI_MEMDEV_GetDataPtr(h));
    EXPECT_EQ(p[0], 0u);
    EXPECT_EQ(p[1], 0u);
    GUI_MEMDEV_Select(h);
    // A whole-display fill reaches only the device's two pixels.
    GUI_FillRect(0, 0, 479, 271);
    EXPECT_TRUE(changedPixels().empty());
    GUI_MEMDEV_Select(0);
    for (int i = 0; i < 2; ++i) {
        const GUI_COLOR c = GUI_Index2Color(p[i]) & 0xFFFFFF;
        // Swaps the low and high bytes of the converted colour before comparing with the colour
        // set above.
        const GUI_COLOR swapped = ((c & 0xFF) << 16) | (c & 0xFF00) | (c >> 16);
        EXPECT_EQ(swapped, 0x0000FFu);
    }
    GUI_MEMDEV_Delete(h);
}

TEST_F(KitMemdev, WritePutsThePixelsAtItsPositionClippedToTheDisplay)
{
    const GUI_MEMDEV_Handle h = GUI_MEMDEV_Create(470, 260, 20, 20);
    ASSERT_NE(h, 0);
    GUI_MEMDEV_Select(h);
    GUI_SetColor(0x00FF00);
    // The device reaches past the display's right and bottom edges.
    GUI_FillRect(470, 260, 489, 279);
    GUI_SetColor(0x0000FF);
    GUI_FillRect(471, 261, 471, 261);
    GUI_MEMDEV_Write(h); // into the selected device itself: nothing
    GUI_MEMDEV_Select(0);
    EXPECT_TRUE(changedPixels().empty());
    // Clears any earlier dirty record, so the later check sees only the write's.
    SUI_takeDirtyRecord();
    GUI_MEMDEV_Write(h);
    // Clipped to 10 x 12 pixels: columns 470..479 and rows 260..271.
    EXPECT_EQ(changedPixels(), rectPixels(470, 260, 479, 271));
    EXPECT_EQ(pixel(470, 260), 0xFF00FF00u);
    EXPECT_EQ(pixel(471, 261), 0xFF0000FFu);
    EXPECT_TRUE(SUI_peekDirtyRecord().dirty);
    EXPECT_TRUE(beyondDisplayUntouched());
    GUI_MEMDEV_Delete(h);
}

TEST_F(KitMemdev, RefusesBadSizesAndBudgetOverruns)
{
    // 4097 x 1 needs little memory yet is refused, so it is the width itself that is rejected
    // here, not the budget.
    const int sizes[][2] = {{0, 1}, {1, 0}, {-1, 5}, {5000, 5000}, {4097, 1}};
    for (const auto& s : sizes) {
        EXPECT_EQ(GUI_MEMDEV_Create(0, 0, s[0], s[1]), 0) << s[0] << "x" << s[1];
    }
    // The budget is 4 MiB: three 1024 x 512 devices (2 MiB each) do not fit.
    const GUI_MEMDEV_Handle a = GUI_MEMDEV_Create(0, 0, 1024, 512);
    const GUI_MEMDEV_Handle b = GUI_MEMDEV_Create(0, 0, 1024, 512);
    EXPECT_NE(a, 0);
    EXPECT_NE(b, 0);
    // The two large devices fill the budget, so even 1 x 1 is refused until one is deleted.
    EXPECT_EQ(GUI_MEMDEV_Create(0, 0, 1, 1), 0);
    GUI_MEMDEV_Delete(a);
    EXPECT_NE(GUI_MEMDEV_Create(0, 0, 1, 1), 0);
}

TEST_F(KitMemdev, StaleHandlesAreIgnored)
{
    const GUI_MEMDEV_Handle h = GUI_MEMDEV_Create(0, 0, 4, 4);
    GUI_MEMDEV_Select(h);
    GUI_MEMDEV_Delete(h);
    const GUI_MEMDEV_Handle reused = GUI_MEMDEV_Create(0, 0, 4, 4);
    ASSERT_NE(reused, 0);
    // The reused slot gets a new generation, so the old handle differs.
    EXPECT_NE(reused, h);
    EXPECT_EQ(GUI_MEMDEV_GetDataPtr(h), nullptr);
    EXPECT_EQ(GUI_MEMDEV_Select(h), 0); // the display was selected again by the delete
    GUI_SetColor(0xFFFFFF);
    GUI_FillRect(0, 0, 0, 0);
    EXPECT_EQ(pixel(0, 0), 0xFFFFFFFFu);
    // Writing and deleting through the stale handle must do nothing; the reused device keeps its
    // buffer.
    GUI_MEMDEV_Write(h);
    GUI_MEMDEV_Delete(h);
    EXPECT_NE(GUI_MEMDEV_GetDataPtr(reused), nullptr);
    EXPECT_EQ(GUI_MEMDEV_GetDataPtr(0), nullptr);
}

} // namespace
