/*
 * Tests the simulated display's frame buffer: the dirty rectangle gathered from drawing, cutting
 * rectangles to the 480 by 272 display, dimming with its flush notice, the linear memory hooks,
 * RGB row export, filling and bitmap drawing, and PNG screenshots. All tests share the one global
 * buffer from SUI_getFrameBuffer0, so before each test the fixture repaints it opaque black, takes
 * any pending dirty record and removes the flush notifier. ScreenshotFile fills the buffer with
 * noise and runs the PictureFileChecks scenarios with SUI_saveScreenShot in a private temporary
 * folder.
 */
#include "SUI_FrameBuffer.h"

#include "GUI.h"
#include "GUI_Test.h"
#include "PictureFileChecks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class FrameBuffer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taking the record here clears whatever an earlier test left dirty.
        std::fill(SUI_getFrameBuffer0(), SUI_getFrameBuffer0() + SUI_FRAMEBUFFER_PIXELS, 0xFF000000u);
        SUI_takeDirtyRecord();
        SUI_setFlushNotifier(nullptr);
    }
    // Pixels are stored row by row, 480 per row.
    static unsigned& at(unsigned x, unsigned y) { return SUI_getFrameBuffer0()[y * 480 + x]; }
};

void expectRect(const SUI_Rect& r, uint32_t x, uint32_t y, uint32_t w, uint32_t h)
{
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.w, w);
    EXPECT_EQ(r.h, h);
}

// Marks merge into their bounding box, which is kept whole and not cut to the display, so 1000 by
// 1000 survives. In the last case 0xFFFFFFF0 plus 0xFFFFFFF0 does not fit in 32 bits, and width
// and height come out as 0xFFFFFFFF. Taking the record also clears it, so a second take is not
// dirty.
TEST_F(FrameBuffer, DirtyRecordGrowsToTheBoundingBox)
{
    const struct
    {
        std::vector<SUI_Rect> marks;
        SUI_Rect expected;
    } cases[] = {
        {{{0, 0, 10, 10}, {100, 100, 10, 10}}, {0, 0, 110, 110}},
        {{{0, 0, 100, 100}, {10, 10, 5, 5}}, {0, 0, 100, 100}},
        {{{50, 60, 10, 10}, {0, 0, 1000, 1000}}, {0, 0, 1000, 1000}},
        {{{10, 10, 1, 1}, {0xFFFFFFF0u, 0xFFFFFFF0u, 0xFFFFFFF0u, 0xFFFFFFF0u}}, {10, 10, 0xFFFFFFFFu, 0xFFFFFFFFu}},
    };
    for (const auto& c : cases) {
        for (const SUI_Rect& m : c.marks) {
            SUI_markDirty(m.x, m.y, m.w, m.h);
        }
        const SUI_DirtyRecord record = SUI_takeDirtyRecord();
        EXPECT_TRUE(record.dirty);
        expectRect(record.rect, c.expected.x, c.expected.y, c.expected.w, c.expected.h);
        EXPECT_FALSE(SUI_takeDirtyRecord().dirty);
    }
}

// Whatever lies past the right and bottom edges is dropped: 470 + 50 reaches past 480, leaving 10
// columns, and 260 + 50 past 272, leaving 12 rows. A rectangle starting at an edge or with no
// width shows nothing, and then out is not checked.
TEST_F(FrameBuffer, ShownPartIsCutToTheDisplay)
{
    const struct
    {
        SUI_Rect in;
        bool shown;
        SUI_Rect out;
    } cases[] = {
        {{470, 260, 50, 50}, true, {470, 260, 10, 12}},
        {{0, 0, 1000, 1000}, true, {0, 0, 480, 272}},
        {{480, 0, 10, 10}, false, {}},
        {{0, 272, 10, 10}, false, {}},
        {{5, 5, 0, 10}, false, {}},
    };
    for (const auto& c : cases) {
        SUI_Rect out{};
        ASSERT_EQ(SUI_cutToDisplay(c.in, &out), c.shown);
        if (c.shown) {
            expectRect(out, c.out.x, c.out.y, c.out.w, c.out.h);
        }
    }
}

// The last rectangle passed to the flush notifier and the number of calls since the test reset it.
unsigned notified[4];
int notifications = 0;
void notifier(unsigned x, unsigned y, unsigned w, unsigned h)
{
    notified[0] = x;
    notified[1] = y;
    notified[2] = w;
    notified[3] = h;
    ++notifications;
}

TEST_F(FrameBuffer, DimmingFollowsTheBrightnessAndFlushes)
{
    SUI_setFlushNotifier(notifier);
    // The factor falls from 136 at 0 to 0 at 1000 permille and stays 0 above it, 999 still giving
    // 1; every call flushes the whole 480 by 272 display exactly once.
    const struct
    {
        unsigned permille;
        uint8_t factor;
    } cases[] = {{0, 136}, {300, 96}, {500, 68}, {999, 1}, {1000, 0}, {1001, 0}, {65535, 0}};
    for (const auto& c : cases) {
        notifications = 0;
        SUI_dimScreen(c.permille);
        EXPECT_EQ(SUI_getDimmingFactor(), c.factor) << c.permille;
        EXPECT_EQ(notifications, 1);
        EXPECT_EQ(notified[2], 480u);
        EXPECT_EQ(notified[3], 272u);
    }
    SUI_setFlushNotifier(nullptr);
}

TEST_F(FrameBuffer, LinearHooksStoreOpaqueAndReadKitAlpha)
{
    // A write stores the pixel with its alpha forced to 0xFF, so 0x800000FF becomes 0xFF0000FF,
    // and a read hands it back with alpha 0; the write marks its one pixel dirty.
    SIM_Lin_WriteMem32(5, 0x800000FFu);
    EXPECT_EQ(at(5, 0), 0xFF0000FFu);
    EXPECT_EQ(SIM_Lin_ReadMem32(5), 0x000000FFu);
    const SUI_DirtyRecord record = SUI_takeDirtyRecord();
    expectRect(record.rect, 5, 0, 1, 1);

    // Indexes from 480 * 272 up are ignored: nothing is stored or marked, a read gives 0, and the
    // buffer element at that index stays untouched.
    SIM_Lin_WriteMem32(480 * 272, 0x123456);
    SIM_Lin_WriteMem32(0xFFFFFFFFu, 0x123456);
    EXPECT_EQ(SIM_Lin_ReadMem32(480 * 272), 0u);
    EXPECT_EQ(SUI_getFrameBuffer0()[480 * 272], 0xFF000000u);
    EXPECT_FALSE(SUI_takeDirtyRecord().dirty);

    // The pointer form works the same way; a pointer past the display's pixels, or null, is
    // ignored.
    SIM_Lin_WriteMem32p(&at(3, 2), 0x00FF00);
    EXPECT_EQ(at(3, 2), 0xFF00FF00u);
    SIM_Lin_WriteMem32p(SUI_getFrameBuffer0() + 480 * 272, 0x00FF00);
    SIM_Lin_WriteMem32p(nullptr, 0x00FF00);
    EXPECT_EQ(SUI_getFrameBuffer0()[480 * 272], 0xFF000000u);

    testing::internal::CaptureStdout();
    // The copy length is in bytes and is printed; 4 bytes move one pixel, and a negative length
    // copies nothing.
    at(0, 10) = 0xFF112233u;
    SIM_Lin_memcpy(&at(0, 11), &at(0, 10), 4);
    SIM_Lin_memcpy(&at(0, 12), &at(0, 10), -4);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("len=4"), std::string::npos);
    EXPECT_EQ(at(0, 11), 0xFF112233u);
    EXPECT_EQ(at(0, 12), 0xFF000000u);
}

TEST_F(FrameBuffer, ScreenRowsAreRgbAndSafeForAnyRectangle)
{
    // Rows come out as 3 bytes per pixel with red from the lowest byte: 0xFF0000FF gives 255, 0,
    // 0, and 0xFF00FF00 puts 255 in the green byte. A run of 2 starting at column 479 writes one
    // pixel and leaves rgb[3] as it was, and a row or column outside the display writes nothing.
    at(7, 3) = 0xFF0000FFu;
    at(479, 3) = 0xFF00FF00u;
    unsigned char rgb[6] = {9, 9, 9, 9, 9, 9};
    SUI_GetScreenRow(3, 7, 1, rgb, 3);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 0);
    EXPECT_EQ(rgb[2], 0);
    std::fill(rgb, rgb + 6, 9);
    SUI_GetScreenRow(3, 479, 2, rgb, 6); // cut to the last column
    EXPECT_EQ(rgb[1], 255);
    EXPECT_EQ(rgb[3], 9);
    SUI_GetScreenRow(272, 0, 2, rgb, 6);
    SUI_GetScreenRow(0, 480, 2, rgb, 6);
    SUI_GetScreenRow(0xFFFFFFFFu, 0xFFFFFFFFu, 2, rgb, 6);
    EXPECT_EQ(rgb[3], 9);
}

TEST_F(FrameBuffer, FillAndAlphaBitmapStayOnTheDisplay)
{
    // The fill is cut to the display, leaving the element past the last pixel alone, while the
    // dirty record keeps the full 100 by 100 asked for.
    SUI_fillRect(470, 270, 100, 100, 0xFF00FF00u);
    EXPECT_EQ(at(479, 271), 0xFF00FF00u);
    EXPECT_EQ(SUI_getFrameBuffer0()[480 * 272], 0xFF000000u);
    expectRect(SUI_takeDirtyRecord().rect, 470, 270, 100, 100);

    // Source alpha counts the other way round: 0x00 is opaque and 0xFF transparent. Drawn at x -1
    // the first column is dropped, so pixel (0,100) gets src[1] with alpha 0xFF and stays black,
    // and (0,101) gets src[3] with alpha 0 and turns 0xFF0000FF. The stride of 8 is in bytes, two
    // pixels per row.
    const unsigned src[] = {0x000000FFu, 0xFF0000FFu, 0x800000FFu, 0x000000FFu};
    SUI_draw32BPP(-1, 100, src, 2, 2, 8);
    EXPECT_EQ(at(0, 100), 0xFF000000u); // transparent
    EXPECT_EQ(at(0, 101), 0xFF0000FFu); // opaque
    // At the last pixel only src[0], opaque, lands; nothing is written past the display.
    SUI_draw32BPP(479, 271, src, 2, 2, 8);
    EXPECT_EQ(at(479, 271), 0xFF0000FFu);
    EXPECT_EQ(SUI_getFrameBuffer0()[480 * 272], 0xFF000000u);
}

TEST_F(FrameBuffer, ScreenshotIsAnRgbPngOfTheRows)
{
    // Each pixel gets x, y and x + y in its three color bytes, so a swapped or shifted row would
    // not match.
    for (unsigned y = 0; y < 272; ++y) {
        for (unsigned x = 0; x < 480; ++x) {
            at(x, y) = 0xFF000000u | (x & 0xFF) | (y & 0xFF) << 8 | ((x + y) & 0xFF) << 16;
        }
    }
    const std::string name = "sui_screenshot_test.png";
    SUI_saveScreenShot(name.c_str());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, name.c_str()));
    EXPECT_EQ(image.width, 480u);
    EXPECT_EQ(image.height, 272u);
    EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    // 1440 bytes is one row of 480 RGB pixels.
    unsigned char row[1440];
    for (unsigned y = 0; y < 272; ++y) {
        SUI_GetScreenRow(y, 0, 480, row, sizeof row);
        ASSERT_TRUE(std::equal(row, row + 1440, pixels.begin() + y * 1440)) << y;
    }
    std::remove(name.c_str());

    // A folder that does not exist makes the save print the name and the error on stderr.
    testing::internal::CaptureStderr();
    SUI_saveScreenShot("no_such_dir/x.png");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ERROR: Cannot create file 'no_such_dir/x.png' (error: "),
              std::string::npos);
}

// Screenshots of a frame that compresses badly, so that a picture is far larger than a
// few kilobytes, into a folder of the test's own.
class ScreenshotFile : public FrameBuffer
{
protected:
    void SetUp() override
    {
        FrameBuffer::SetUp();
        // A linear congruential sequence gives noise that compresses badly; state >> 8 keeps the
        // top 24 bits of each step as the color, under an opaque alpha.
        uint32_t state = 12345;
        for (unsigned i = 0; i < SUI_DISPLAY_WIDTH * SUI_DISPLAY_HEIGHT; ++i) {
            state = state * 1103515245u + 12345u;
            SUI_getFrameBuffer0()[i] = 0xFF000000u | (state >> 8);
        }
        // mkdtemp replaces the X's in place, giving a fresh folder for each test; TearDown removes
        // it and ignores errors.
        char pattern[] = "/tmp/sui_screenshot_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // True when the file is a PNG of the frame buffer's rows.
    static bool holdsTheFrame(const std::string& file)
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, file.c_str()) || image.width != 480 || image.height != 272) {
            return false;
        }
        // Asking for RGB makes libpng convert whatever format the file holds, so the rows compare
        // byte for byte with SUI_GetScreenRow.
        image.format = PNG_FORMAT_RGB;
        std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
            return false;
        }
        unsigned char row[1440];
        for (unsigned y = 0; y < 272; ++y) {
            SUI_GetScreenRow(y, 0, 480, row, sizeof row);
            if (!std::equal(row, row + 1440, pixels.begin() + y * 1440)) {
                return false;
            }
        }
        return true;
    }

    std::string folder;
};

TEST_F(ScreenshotFile, ReplacesAFileWholeAndWritesThroughALink)
{
    PictureFileChecks::replacesWholeAndWritesThroughALink(
        folder, [](const std::string& path) { EXPECT_TRUE(SUI_saveScreenShot(path.c_str())); }, holdsTheFrame);
}

TEST_F(ScreenshotFile, KeepsTheGroupOfTheFileItReplaces)
{
    PictureFileChecks::keepsTheGroupOfTheFileItReplaces(
        folder, [](const std::string& path) { EXPECT_TRUE(SUI_saveScreenShot(path.c_str())); }, holdsTheFrame);
}

TEST_F(ScreenshotFile, AFullDiskKeepsTheEarlierPicture)
{
    PictureFileChecks::fullDiskKeepsTheEarlierPicture(folder, [](const std::string& path) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(SUI_saveScreenShot(path.c_str()));
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::StartsWith("ERROR: "));
    });
}

// Expects the save to fail and stderr to start with the error that names the path.
void refusedToCreate(const std::string& path)
{
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SUI_saveScreenShot(path.c_str()));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::StartsWith("ERROR: Cannot create file '" + path + "' (error: "));
}

TEST_F(ScreenshotFile, WhatIsNoFileIsRefusedAtOnce)
{
    PictureFileChecks::whatIsNoFileIsRefusedAtOnce(folder, refusedToCreate);
}

TEST_F(ScreenshotFile, ACharacterDeviceIsWrittenInPlace)
{
    PictureFileChecks::aCharacterDeviceIsWrittenInPlace(
        folder, [](const std::string& path) { EXPECT_TRUE(SUI_saveScreenShot(path.c_str())); });
}

TEST_F(ScreenshotFile, ALinkInASharedFolderIsFollowedOnlyWhereTheSystemWould)
{
    PictureFileChecks::aLinkInASharedFolderIsFollowedOnlyWhereTheSystemWould(
        folder, [](const std::string& path) { EXPECT_TRUE(SUI_saveScreenShot(path.c_str())); }, refusedToCreate,
        holdsTheFrame);
}

} // namespace
