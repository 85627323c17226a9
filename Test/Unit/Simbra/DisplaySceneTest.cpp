// Draws a scene with every kind of drawing call, shows it in a headless window and
// compares the screenshot with the reviewed reference picture.
// SIMBRA_UPDATE_REFERENCE=1 writes a new reference (after a deliberate rule change).

#include "GUI.h"
#include "GUI_Test.h"
#include "ImageFixtures.h"
#include "SUI_FrameBufferSdl.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace ImageFixtures;

// Returns the picture as packed RGB bytes, three per pixel. It returns an empty vector when the
// file cannot be opened, is not exactly 480 by 272, or fails to decode, so a full result always
// holds 480 × 272 × 3 = 391680 bytes.
std::vector<unsigned char> readPng(const char* name)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, name)) {
        return {};
    }
    // Asking libpng for RGB converts whatever format is stored, so the bytes line up with the rows
    // that SUI_GetScreenRow delivers.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (image.width != 480 || image.height != 272 ||
        !png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        return {};
    }
    return pixels;
}

void drawScene()
{
    GUI_SetBkColor(0xA9A9A9);
    GUI_ClearRect(0, 0, 480, 272);

    GUI_SetColor(0x0000FF);
    GUI_FillRect(5, 5, 44, 24);
    GUI_SetColor(0x00FF00);
    GUI_DrawRect(50, 5, 89, 24);
    GUI_SetColor(0xFF0000);
    GUI_DrawHLine(30, 5, 89);
    GUI_DrawVLine(95, 5, 40);
    GUI_SetColor(0x000000);
    // Draws eight lines from the centre (125, 25) to the offsets in d, covering horizontal,
    // vertical, steep and shallow slopes in all four directions.
    for (int i = 0; i < 8; ++i) {
        static const int d[8][2] = {{15, 0}, {15, 8}, {0, 15}, {-8, 15}, {-15, 0}, {-15, -8}, {0, -15}, {8, -15}};
        GUI_DrawLine(125, 25, 125 + d[i][0], 25 + d[i][1]);
    }
    GUI_SetColor(0xEEC461);
    GUI_FillRoundedRect(150, 5, 209, 40, 8);
    GUI_SetColor(0x202020);
    GUI_DrawRoundedFrame(215, 5, 274, 40, 8, 3);
    // Draws a frame of width 2 with radius 0 around the whole 480 by 272 screen.
    GUI_DrawRoundedFrame(0, 0, 479, 271, 0, 2);

    // The overlay corner: circle, arc and the two lines meeting them.
    const int X = 300;
    GUI_SetColor(0xFFFFFF);
    GUI_AA_FillCircle(X + 20, 20, 20);
    GUI_SetColor(0x000000);
    GUI_AA_DrawArc(X + 60, 20, 20, 20, 90, 180);
    GUI_DrawVLine(X + 40, 20, 45);
    GUI_DrawHLine(0, X + 60, X + 90);
    GUI_SetColor(0x3060C0);
    GUI_AA_FillRoundedRect(400, 10, 470, 45, 3);

    GUI_SetFont(&GUI_Font16B_ASCII);
    GUI_SetColor(0x000000);
    GUI_SetBkColor(0xF0F0F0);
    GUI_SetTextMode(GUI_TM_NORMAL);
    const char* text = "Simbra 0123 !?";
    int x = 5;
    // Drawing one character at a time and advancing by GUI_GetCharDistX uses the per-character
    // path, beside the string call used below.
    for (const char* p = text; *p != '\0'; ++p) {
        GUI_DispCharAt(static_cast<uint16_t>(*p), x, 50);
        x += GUI_GetCharDistX(static_cast<uint16_t>(*p));
    }
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_SetColor(0x800000);
    GUI_RECT r{5, 70, 235, 130};
    GUI_DispStringInRect("Centred text\nsecond line, a little wider\nthird", &r, GUI_TA_HCENTER | GUI_TA_VCENTER);

    static const GUI_COLOR pal[] = {0, 0x0000FF, 0x00FF00, 0xFF0000};
    static const GUI_LOGPALETTE palette = {4, 1, pal};
    static const uint8_t idx[] = {0x1B, 0x1B, 0xE4, 0xE4};
    // A 4 by 4 palette bitmap with one byte per row and 2 bits per pixel, so each byte of idx
    // holds one whole row of four palette indices.
    static const GUI_BITMAP idxBm = {4, 4, 1, 2, idx, &palette, nullptr, 0};
    for (int i = 0; i < 4; ++i) {
        // The same bitmap is drawn four times, each 5 pixels to the right of the last.
        GUI_DrawBitmap(&idxBm, 245 + 5 * i, 60);
    }
    // Kept static because the bitmap below keeps a pointer to this storage.
    static uint32_t alpha[16 * 16];
    for (int i = 0; i < 16 * 16; ++i) {
        // The multiplication binds before the shift, so the top byte is (i % 16) × 16 and grows
        // along each row: column 3 gives 0x30FF00FF and column 15 gives 0xF0FF00FF.
        alpha[i] = 0x00FF00FFu | static_cast<uint32_t>(i % 16) * 16u << 24;
    }
    static const GUI_BITMAP alphaBm = {
        16, 16, 64, 32, reinterpret_cast<const uint8_t*>(alpha), nullptr, &GUI_BitmapMethodsAlpha, 0};
    GUI_DrawBitmap(&alphaBm, 270, 60);

    // Each fixture picture is drawn once from memory and once through a reader callback, and every
    // draw call must return 0.
    const Bytes bmp = writeBmp(24, false, 7, 5);
    const Bytes jpeg = writeJpeg(32, 16);
    const Bytes gif = writeGif(true, 6, 10);
    ReaderData bmpData{&bmp};
    ReaderData jpegData{&jpeg};
    ReaderData gifData{&gif};
    EXPECT_EQ(GUI_BMP_Draw(bmp.data(), 245, 90), 0);
    EXPECT_EQ(GUI_BMP_DrawEx(segmentReader, &bmpData, 255, 90), 0);
    EXPECT_EQ(GUI_JPEG_Draw(jpeg.data(), static_cast<int>(jpeg.size()), 270, 90), 0);
    EXPECT_EQ(GUI_JPEG_DrawEx(segmentReader, &jpegData, 305, 90), 0);
    EXPECT_EQ(GUI_GIF_Draw(gif.data(), static_cast<int>(gif.size()), 340, 90), 0);
    EXPECT_EQ(GUI_GIF_DrawEx(copyReader, &gifData, 355, 90), 0);

    // A 90 by 60 memory device at (380, 60). Drawing goes into it while it is selected, and the
    // ClearRect below covers exactly its area (380..469, 60..119). Write copies the device to the
    // screen only after Select(0) has switched drawing back.
    const GUI_MEMDEV_Handle h = GUI_MEMDEV_Create(380, 60, 90, 60);
    ASSERT_NE(h, 0);
    GUI_MEMDEV_Select(h);
    GUI_SetBkColor(0x204080);
    GUI_ClearRect(380, 60, 469, 119);
    GUI_SetColor(0xFFFFFF);
    GUI_AA_FillCircle(425, 90, 25);
    GUI_MEMDEV_Select(0);
    GUI_MEMDEV_Write(h);
    GUI_MEMDEV_Delete(h);

    // This box repaints the lower part with its own background before the wrapped text is centred
    // in it.
    GUI_SetBkColor(0x61C4EE);
    GUI_SetColor(0);
    GUI_SetTextMode(GUI_TM_NORMAL);
    GUI_RECT box{15, 140, 465, 257};
    GUI_ClearRect(box.x0, box.y0, box.x1, box.y1);
    GUI_DispStringInRect("W584: Internal failure in HMI module occured (2710)\nAutomatic restart follows...\n\n"
                         "Note that the basic pump function is not affected by this HMI failure.",
                         &box, GUI_TA_HCENTER | GUI_TA_VCENTER);
}

TEST(DisplayScene, IsShownInTheWindowAndMatchesTheReference)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The window is hidden and borderless, so the test shows nothing on the desktop.
    SDL_Window* window = SDL_CreateWindow("Simbra", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1920, 2018,
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Surface* windowSurface = SDL_GetWindowSurface(window);
    ASSERT_NE(windowSurface, nullptr) << SDL_GetError();
    SDL_Renderer* mainRenderer = SDL_CreateSoftwareRenderer(windowSurface);
    ASSERT_NE(SUI_createFrameBufferSurface(), nullptr);
    // Before GUI_Init and before any drawing, the first frame buffer word must already hold this
    // start value.
    EXPECT_EQ(SUI_getFrameBuffer0()[0], 0xFFF0F0FFu);

    // The console output of GUI_Init is captured and discarded.
    testing::internal::CaptureStdout();
    ASSERT_EQ(GUI_Init(), 0);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(SUI_createRenderSurface(), nullptr);
    drawScene();

    // Pending show events are dropped first, so the event checked below is the one raised by this
    // flush.
    SDL_FlushEvent(SUI_EVENT_SHOW_RECT);
    SUI_flush(0, 0, 480, 272);
    SDL_Event event;
    bool shown = false;
    // Polls for at most 100 rounds and stops once a show event has been handled.
    for (int i = 0; i < 100 && !shown; ++i) {
        while (SDL_PollEvent(&event)) {
            if (event.type == SUI_EVENT_SHOW_RECT) {
                EXPECT_EQ(SUI_readRectEvent(event).width, 480u);
                SUI_showDirtyRect(window, windowSurface, mainRenderer);
                shown = true;
            }
        }
    }
    ASSERT_TRUE(shown);
    // Reads the window pixel at a fixed offset from (x, y) and packs it as red | green << 8 | blue
    // << 16, the layout of the low 24 bits of a frame buffer word, so the two compare directly.
    auto windowPixel = [&](int x, int y) {
        Uint32 v = 0;
        const auto* row = static_cast<const uint8_t*>(windowSurface->pixels) + (747 + y) * windowSurface->pitch;
        std::memcpy(&v, row + (712 + x) * windowSurface->format->BytesPerPixel, windowSurface->format->BytesPerPixel);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(v, windowSurface->format, &r, &g, &b);
        return static_cast<unsigned>(r | g << 8 | b << 16);
    };
    // The sample points cover the corners, the shapes, the overlay, a bitmap and the text box.
    const int points[][2] = {{0, 0}, {10, 10}, {60, 5}, {320, 20}, {250, 62}, {400, 100}, {479, 271}, {240, 200}};
    for (const auto& p : points) {
        EXPECT_EQ(windowPixel(p[0], p[1]), SUI_getFrameBuffer0()[p[1] * 480 + p[0]] & 0xFFFFFF) << p[0] << "," << p[1];
    }
    const unsigned before = windowPixel(10, 10);
    // Brightness 0 must darken the shown window, so the red byte at (10, 10) must drop below its
    // earlier value; 1000 afterwards sets the brightness back.
    SUI_dimScreen(0);
    SUI_flush(0, 0, 480, 272);
    while (SDL_PollEvent(&event)) {
        if (event.type == SUI_EVENT_SHOW_RECT) {
            SUI_showDirtyRect(window, windowSurface, mainRenderer);
        }
    }
    EXPECT_LT(windowPixel(10, 10) & 0xFF, before & 0xFF);
    SUI_dimScreen(1000);

    const char* shot = "display_scene.png";
    SUI_saveScreenShot(shot);
    const std::vector<unsigned char> pixels = readPng(shot);
    ASSERT_EQ(pixels.size(), size_t{480} * 272 * 3);
    // One row is 480 pixels × 3 bytes = 1440 bytes, the same stride as the PNG data.
    unsigned char row[1440];
    // Each row read back from the screen must equal the matching row of the saved file, so the
    // screenshot holds exactly what the screen holds.
    for (unsigned y = 0; y < 272; ++y) {
        SUI_GetScreenRow(y, 0, 480, row, sizeof row);
        ASSERT_EQ(0, std::memcmp(row, pixels.data() + y * 1440, 1440)) << y;
    }
    const char* update = std::getenv("SIMBRA_UPDATE_REFERENCE");
    // With the variable set to exactly "1", the reference is overwritten before the comparison, so
    // in that run the reference comes from this same screen.
    if (update != nullptr && std::string(update) == "1") {
        SUI_saveScreenShot(SCENE_REFERENCE);
    }
    const std::vector<unsigned char> reference = readPng(SCENE_REFERENCE);
    ASSERT_FALSE(reference.empty()) << "no reference picture at " << SCENE_REFERENCE;
    EXPECT_TRUE(reference == pixels) << "the scene differs from " << SCENE_REFERENCE << "; see " << shot;

    // Teardown runs in the reverse order of setup: GUI, frame buffers, renderer, window, then SDL.
    GUI_TEST_Shutdown();
    SUI_destroyFrameBufferSurfaces();
    SDL_DestroyRenderer(mainRenderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

} // namespace
