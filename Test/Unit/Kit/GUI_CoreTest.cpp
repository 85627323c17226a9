/*
 * Covers the GUI kit's start-up and plumbing: GUI_Init's console messages and display settings,
 * refusal of work while stopped, the display driver's command table, the OS binding's time and
 * task ids, the fill and copy paths into the frame buffer, colour byte order and the recursive GUI
 * lock. KitTest fixtures start from a running kit, while the KitStart tests call GUI_TEST_Shutdown
 * first so they begin from a stopped one.
 */
#include "KitFixture.h"

#include "GUI_X.h"
#include "LCDConf.h"

#include <atomic>
#include <chrono>
#include <future>
#include <regex>
#include <thread>

namespace {

TEST(KitStart, ConfiguresTheDisplayAndSaysWhatItDoesInOrder)
{
    GUI_TEST_Shutdown();
    testing::internal::CaptureStdout();
    ASSERT_EQ(GUI_Init(), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    // [^] matches any character including a newline, so other lines may sit between the three
    // messages while their order stays fixed.
    EXPECT_TRUE(std::regex_search(out,
                                  std::regex("GUIConf: assigning the GUI kit its memory pool of 4194304 bytes\n"
                                             "[^]*GUIConf: memory pool assigned, average block size 128 bytes\n"
                                             "[^]*GUI_X: the GUI kit's operating-system binding is ready\n")))
        << out;
    EXPECT_EQ(out.find('/'), std::string::npos) << "no source paths in the program's output";
    EXPECT_EQ(LCD_GetBitsPerPixel(), 32);
    EXPECT_EQ(LCD_GetSwapXYEx(0), 0);
    EXPECT_EQ(LCD_GetXSize(), 480);
    EXPECT_EQ(LCD_GetYSize(), 272);
    // The VRAM address and layer 0 both point at SUI frame buffer 0, at 4 bytes per pixel for 32
    // bpp.
    EXPECT_EQ(LCD_GetVRAMAddr(), SUI_getFrameBuffer0());
    EXPECT_EQ(layer_prop[0].bytes_per_pixel, 4);
    EXPECT_EQ(layer_prop[0].address, SUI_getFrameBuffer0());
    EXPECT_EQ(GUI_GetColor(), 0xFFFFFFu);
    EXPECT_EQ(GUI_GetBkColor(), 0u);
    EXPECT_EQ(GUI_GetFont(), &GUI_Font16B_ASCII);
    GUI_TEST_Shutdown();
}

TEST(KitStart, RefusesAnUnsupportedDeviceAndDrawsNothingUntilStarted)
{
    GUI_TEST_Shutdown();
    // While stopped, creating a device returns null, a fill leaves the frame buffer's first word
    // as it was, and a memory device handle is 0.
    EXPECT_EQ(GUI_DEVICE_CreateAndLink(GUIDRV_Lin_32, LCD_API_ColorConv_8888, 0, 1), nullptr);
    const unsigned before = SUI_getFrameBuffer0()[0];
    // The colour differs from the first pixel in every RGB bit, so any fill would show.
    GUI_SetColor(before ^ 0xFFFFFF);
    GUI_FillRect(0, 0, 5, 5);
    EXPECT_EQ(SUI_getFrameBuffer0()[0], before);
    EXPECT_EQ(GUI_MEMDEV_Create(0, 0, 2, 2), 0);
}

TEST(KitDisplayDriver, AnswersItsCommandTable)
{
    for (unsigned cmd = 0; cmd <= 16; ++cmd) {
        // Commands 0, 2, 11 and all above 14 return -1; the rest return 0, even with a null
        // argument.
        const bool refused = cmd == 0 || cmd == 2 || cmd == 11 || cmd > 14;
        EXPECT_EQ(LCD_X_DisplayDriver(0, cmd, nullptr), refused ? -1 : 0) << cmd;
    }
    EXPECT_EQ(LCD_X_DisplayDriver(0, 99, nullptr), -1);
    // SETSIZE copies the size into layer 0, and SHOWBUFFER records buffer 1 as pending.
    LCD_X_SETSIZE_INFO size{320, 240};
    EXPECT_EQ(LCD_X_DisplayDriver(0, LCD_X_SETSIZE, &size), 0);
    EXPECT_EQ(layer_prop[0].xSize, 320);
    EXPECT_EQ(layer_prop[0].ySize, 240);
    LCD_X_SHOWBUFFER_INFO show{1};
    EXPECT_EQ(LCD_X_DisplayDriver(0, LCD_X_SHOWBUFFER, &show), 0);
    EXPECT_EQ(layer_prop[0].pending_buffer, 1);
}

TEST(KitOsBinding, TimeStaysZeroAndTaskIdsDiffer)
{
    GUI_X_Delay(50);
    // Time stays 0 even after a 50 ms delay, and task ids taken on two threads differ.
    EXPECT_EQ(GUI_X_GetTime(), 0);
    unsigned other = 0;
    std::thread([&] { other = GUI_X_GetTaskId(); }).join();
    EXPECT_NE(other, GUI_X_GetTaskId());
}

class KitCore : public KitTest
{
};

TEST_F(KitCore, StartUpGreyFillsTheDisplayOnly)
{
    GUI_SetBkColor(0xA9A9A9);
    GUI_ClearRect(0, 0, 480, 272);
    // SUI_GetScreenRow gives three bytes per pixel, one RGB triplet for each of 480 pixels.
    unsigned char row[480 * 3];
    for (unsigned y = 0; y < Height; ++y) {
        SUI_GetScreenRow(y, 0, 480, row, sizeof row);
        for (unsigned char b : row) {
            ASSERT_EQ(b, 0xA9) << "row " << y;
        }
    }
    // The stored pixel carries 0xFF in its top byte above the grey.
    EXPECT_EQ(pixel(0, 0), 0xFFA9A9A9u);
    EXPECT_EQ(pixel(479, 271), 0xFFA9A9A9u);
    // The clear is given 480 and 272 as its end, one past the last pixel, yet nothing beyond the
    // display changes.
    EXPECT_TRUE(beyondDisplayUntouched());
}

struct FillCall
{
    int layer, x0, y0, x1, y1;
    uint32_t index;
};
std::vector<FillCall> fillCalls;
void recordFill(int layer, int x0, int y0, int x1, int y1, uint32_t index)
{
    fillCalls.push_back({layer, x0, y0, x1, y1, index});
}

TEST_F(KitCore, FillReachesTheFrameBufferThroughDeviceFunction25)
{
    GUI_SetColor(0x0000FF);
    GUI_FillRect(0, 0, 9, 9);
    EXPECT_EQ(changedPixels(), rectPixels(0, 0, 9, 9));
    EXPECT_EQ(pixel(9, 9), 0xFF0000FFu);
    // Inclusive corners 0..9 give a 10x10 dirty rectangle.
    const SUI_DirtyRecord dirty = SUI_takeDirtyRecord();
    EXPECT_TRUE(dirty.dirty);
    EXPECT_EQ(dirty.rect.x, 0u);
    EXPECT_EQ(dirty.rect.y, 0u);
    EXPECT_EQ(dirty.rect.w, 10u);
    EXPECT_EQ(dirty.rect.h, 10u);

    fillCalls.clear();
    // With function 25 replaced by the recorder, the second fill arrives as one call with
    // inclusive corners and the colour as its index; index 26 is refused with 1.
    ASSERT_EQ(LCD_SetDevFunc(0, LCD_DEVFUNC_FILLRECT, reinterpret_cast<void (*)(void)>(recordFill)), 0);
    GUI_FillRect(0, 0, 9, 9);
    ASSERT_EQ(fillCalls.size(), 1u);
    EXPECT_EQ(fillCalls[0].x0, 0);
    EXPECT_EQ(fillCalls[0].y0, 0);
    EXPECT_EQ(fillCalls[0].x1, 9);
    EXPECT_EQ(fillCalls[0].y1, 9);
    EXPECT_EQ(fillCalls[0].index, 0x0000FFu);
    EXPECT_EQ(LCD_SetDevFunc(0, 26, reinterpret_cast<void (*)(void)>(recordFill)), 1);
}

TEST_F(KitCore, ColoursKeepRedInTheLowByte)
{
    const struct
    {
        GUI_COLOR color;
        unsigned char r, g, b;
    } cases[] = {{0x0000FF, 255, 0, 0}, {0xFF0000, 0, 0, 255}, {0x00FF00, 0, 255, 0}, {0x80123456, 0x56, 0x34, 0x12}};
    // Red sits in the low byte and the top byte is ignored: 0x80123456 reads back as r 0x56, g
    // 0x34, b 0x12.
    for (const auto& c : cases) {
        GUI_SetColor(c.color);
        GUI_FillRect(3, 4, 3, 4);
        unsigned char rgb[3];
        SUI_GetScreenRow(4, 3, 1, rgb, 3);
        EXPECT_EQ(rgb[0], c.r);
        EXPECT_EQ(rgb[1], c.g);
        EXPECT_EQ(rgb[2], c.b);
    }
    EXPECT_EQ(GUI_Index2Color(0x00123456), 0x00123456u);
}

TEST_F(KitCore, CopyRectHandlesOverlapAndClipsToTheDisplay)
{
    for (int i = 0; i < 10; ++i) {
        setPixel(0, i, 0xFF000000u | static_cast<unsigned>(i));
    }
    testing::internal::CaptureStdout();
    // Arguments are layer, source x and y, destination x and y, width and height. Copying column 0
    // rows 0..9 onto rows 2..11 overlaps, so the checks pass only if no source row is overwritten
    // before it is read.
    CUSTOM_CopyRect(0, 0, 0, 0, 2, 1, 10);     // overlapping, destination below
    CUSTOM_CopyRect(0, 470, 0, 475, 0, 10, 1); // destination cut at the right edge
    CUSTOM_CopyRect(0, -5, 0, 0, 300, 10, 10); // destination below the display: nothing
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CUSTOM_CopyRect"), std::string::npos);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(pixel(0, i + 2), 0xFF000000u | static_cast<unsigned>(i)) << i;
    }
    EXPECT_TRUE(beyondDisplayUntouched());
}

TEST(KitLock, IsRecursivePerThreadAndExcludesOthers)
{
    GUI_Lock();
    GUI_Lock();
    std::atomic<bool> acquired{false};
    auto other = std::async(std::launch::async, [&] {
        GUI_Unlock(); // not the owner: nothing happens
        GUI_Lock();
        acquired = true;
        GUI_Unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // After one of two unlocks the main thread still holds the lock.
    EXPECT_FALSE(acquired);
    GUI_Unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(acquired);
    GUI_Unlock();
    // The second unlock releases it; ten seconds bounds the wait for the other thread.
    ASSERT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(acquired);
}

} // namespace
