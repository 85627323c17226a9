// A window scene painted by GUI_Exec, then the fatal error screen drawn with kit calls
// over it and taken away again, checked on the screenshots.

#include "WmFixture.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr const char* ErrorText =
    "W584: Internal failure in HMI module occured (2403)\nAutomatic restart of HMI module follows...\n\n"
    "If the failure occurs repeatedly\n1. check availability of software update\n2. contact service\n"
    "3. replace HMI module\n\nNote that the basic pump function is not affected by this HMI failure.";

// Reads a PNG as packed 8-bit RGB, three bytes per pixel. An unreadable file or any size other
// than 480x272 gives an empty vector, which the tests reject.
std::vector<unsigned char> readShot(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return {};
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (image.width != 480 || image.height != 272 ||
        !png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        return {};
    }
    return pixels;
}

// The screenshot goes through a folder of its own and is gone afterwards: the test may
// run from any folder, a source tree's too.
std::vector<unsigned char> shot(const char* name)
{
    char pattern[] = "/tmp/wm_scene_XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return {};
    }
    const std::string path = std::string(pattern) + "/" + name;
    SUI_saveScreenShot(path.c_str());
    std::vector<unsigned char> pixels = readShot(path);
    // File and folder are removed even when the read failed.
    std::remove(path.c_str());
    rmdir(pattern);
    return pixels;
}

const unsigned char* at(const std::vector<unsigned char>& px, int x, int y)
{
    // Address of pixel x,y in a 480-wide row-major RGB buffer.
    return &px[(y * 480 + x) * 3];
}

using WmScreens = WmTest;

TEST_F(WmScreens, ErrorScreenCoversTheWidgetsAndLeavesThemIntact)
{
    const WM_HWIN screen = make("Screen", 0, 0, 480, 272, 0, 0x303030);
    make("Child", 100, 60, 200, 120, screen, 0x00A0FF);
    makeTransparent("Overlay", 50, 40, 380, 200, 0, 0xFFFFFF);
    ASSERT_EQ(exec(), 1);
    const std::vector<unsigned char> widgets = shot("wm_scene_widgets.png");
    ASSERT_FALSE(widgets.empty());

    // The error screen is a stay-on-top full-display window without a callback, selected and drawn
    // into directly.
    WM_Activate();
    WM_MULTIBUF_Enable(1);
    const WM_HWIN h = WM_CreateWindowAsChild(0, 0, 480, 272, WM_GetDesktopWindow(), 0, nullptr, 0);
    ASSERT_NE(h, 0);
    WM_ShowWindow(h);
    WM_SetStayOnTop(h, 1);
    WM_SelectWindow(h);
    GUI_SetBkColor(0x61C4EE);
    GUI_Clear();
    GUI_SetColor(0);
    GUI_SetFont(&GUI_Font16B_ASCII);
    GUI_RECT rect{15, 15, 465, 257};
    GUI_DispStringInRect(ErrorText, &rect, 14);
    GUI_Exec();
    SUI_flush(0, 0, 1000, 1000);

    const std::vector<unsigned char> error = shot("wm_scene_error.png");
    ASSERT_FALSE(error.empty());
    const int corners[][2] = {{0, 0}, {479, 0}, {0, 271}, {479, 271}};
    for (const auto& c : corners) {
        // Every corner must hold the error screen's background, as the file's three bytes.
        EXPECT_EQ(std::memcmp(at(error, c[0], c[1]), "\xEE\xC4\x61", 3), 0) << c[0] << "," << c[1];
    }
    int black = 0;
    int blackOutside = 0;
    for (int y = 0; y < 272; ++y) {
        for (int x = 0; x < 480; ++x) {
            if (std::memcmp(at(error, x, y), "\0\0\0", 3) == 0) {
                ++black;
                blackOutside += (x < 15 || x > 465 || y < 15 || y > 257) ? 1 : 0;
            }
        }
    }
    // Text must be present, with no black pixel outside the rectangle 15..465 by 15..257.
    EXPECT_GT(black, 1000);
    EXPECT_EQ(blackOutside, 0);

    WM_InvalidateWindow(WM_GetDesktopWindow());
    GUI_Exec();
    // A full repaint leaves the error screen exactly as it was.
    EXPECT_EQ(shot("wm_scene_error_again.png"), error);

    WM_HideWindow(h);
    WM_DeleteWindow(h);
    GUI_Exec();
    // Once the window is gone, the scene repaints to exactly the first screenshot.
    EXPECT_EQ(shot("wm_scene_back.png"), widgets);
}

} // namespace
