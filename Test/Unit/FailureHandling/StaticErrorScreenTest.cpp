// The static error screen on the kit's real frame buffer: the picture against a
// reviewed reference, every character of the message inside the text rectangle, and
// the window's life beside the widgets.
// SIMBRA_UPDATE_REFERENCE=1 writes a new reference (after a deliberate rule change).

#include "AbstractWidget.h"
#include "FH_StaticErrorScreen.h"
#include "FontManager.h"
#include "KitFixture.h"
#include "MemoryManager.h"
#include "SifFontWriter.h"
#include "TempVolume.h"
#include "WM.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Hmi::Core::Font::FontManager;
using Hmi::Core::Gui::AbstractWidget;
using Hmi::Core::Memory::MemoryManager;
using Hmi::Service::FailureHandling::StaticErrorScreen;

const char* const MESSAGE_2403 =
    "W584: Internal failure in HMI module occured (2403)\nAutomatic restart of HMI module follows...\n\nIf the "
    "failure occurs repeatedly\n1. check availability of software update\n2. contact service\n3. replace HMI "
    "module\n\nNote that the basic pump function is not affected by this HMI failure.";

// Each call of recordFlush appends its four arguments, so the vector holds flattened x, y, w, h
// groups, one group per flush; SetUp empties it before each test.
std::vector<unsigned> flushes;

void recordFlush(unsigned x, unsigned y, unsigned w, unsigned h)
{
    flushes.insert(flushes.end(), {x, y, w, h});
}

// Returns the decoded RGB pixels of a PNG only if the picture is exactly 480 by 272; any read
// failure or other size gives an empty vector, which the caller treats as a missing reference. The
// format is set between begin and finish because the finish step converts to whatever format is
// set at that point.
std::vector<unsigned char> readPng(const std::string& name)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<unsigned char> pixels;
    if (png_image_begin_read_from_file(&image, name.c_str())) {
        image.format = PNG_FORMAT_RGB;
        pixels.resize(PNG_IMAGE_SIZE(image));
        if (image.width != 480 || image.height != 272 ||
            !png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
            pixels.clear();
        }
    }
    return pixels;
}

// The display as screenshot bytes (B, G, R per pixel), read through the host's row reader.
std::vector<unsigned char> screen()
{
    // 480 × 272 × 3 = 391680 bytes; row r starts at r × 1440.
    std::vector<unsigned char> bytes(480 * 272 * 3);
    for (unsigned row = 0; row < 272; ++row) {
        SUI_GetScreenRow(row, 0, 480, &bytes[row * 480 * 3], 480 * 3);
    }
    return bytes;
}

// Byte offset (y × 480 + x) × 3; the last pixel (479, 271) starts at 130559 × 3 = 391677, the
// final three bytes of the buffer.
const unsigned char* at(const std::vector<unsigned char>& bytes, int x, int y)
{
    return &bytes[(y * 480 + x) * 3];
}

struct DrawnChar
{
    unsigned code;
    int x;
};

// Keeps only recorded lines of the form "GUI_DispChar c=0x.. x,y", in order, and drops every other
// line; y is parsed so the whole pattern must match, but only the code and x are kept.
std::vector<DrawnChar> drawnChars(const char* recording)
{
    std::vector<DrawnChar> chars;
    std::istringstream lines(recording);
    std::string line;
    while (std::getline(lines, line)) {
        unsigned code = 0;
        int x = 0;
        int y = 0;
        if (std::sscanf(line.c_str(), "GUI_DispChar c=0x%x %d,%d", &code, &x, &y) == 3) {
            chars.push_back({code, x});
        }
    }
    return chars;
}

// Counts only the direct children of the desktop window, walking sibling links until handle 0.
int windowsOnDesktop()
{
    int n = 0;
    for (WM_HWIN h = WM_GetFirstChild(WM_GetDesktopWindow()); h != 0; h = WM_GetNextSibling(h)) {
        ++n;
    }
    return n;
}

// Paints a fixed picture on WM_PAINT: a cleared background and a small filled square in the
// top-left corner. Every other message is ignored, so the window gets no default handling.
void paintGreen(WM_MESSAGE* msg)
{
    if (msg->MsgId == WM_PAINT) {
        GUI_SetBkColor(0x00A000);
        GUI_Clear();
        GUI_SetColor(0);
        GUI_FillRect(0, 0, 10, 10);
    }
}

class StaticErrorScreenTest : public KitTest
{
protected:
    // The base fixture comes first; fonts are then unloaded so the error screen falls back to the
    // built-in font unless a test loads one itself.
    void SetUp() override
    {
        KitTest::SetUp();
        FontManager::getInstance().unloadAllFonts();
        flushes.clear();
        AbstractWidget::setFlushHook(recordFlush);
    }

    void TearDown() override
    {
        // The error window is hidden first so it cannot stay on the desktop into the next test.
        // The hook is removed before the kit itself is torn down.
        StaticErrorScreen::hideErrorScreen();
        AbstractWidget::setFlushHook(nullptr);
        FontManager::getInstance().unloadAllFonts();
        MemoryManager::getInstance()->clear();
        KitTest::TearDown();
    }
};

TEST_F(StaticErrorScreenTest, TheWholeMessageIsReadableInTheBuiltInFont)
{
    // The recording turns every drawing call made by the show into text lines, which drawnChars
    // parses below.
    GUI_REC_Start();
    StaticErrorScreen::showGeneralErrorScreen(2403);
    GUI_REC_Stop();
    // Exactly one flush is expected, and its arguments must be these.
    EXPECT_EQ(flushes, (std::vector<unsigned>{0, 0, 1000, 1000}));
    EXPECT_EQ(GUI_GetFont(), &GUI_Font16B_ASCII);

    // Spaces and newlines are left out on both sides, so the check compares only visible
    // characters in order, wherever the lines happen to break.
    std::string expected;
    for (const char* p = MESSAGE_2403; *p != '\0'; ++p) {
        if (*p != ' ' && *p != '\n') {
            expected += *p;
        }
    }
    std::string drawn;
    int outside = 0;
    for (const DrawnChar& c : drawnChars(GUI_REC_GetText())) {
        if (c.code == ' ') {
            continue;
        }
        drawn += static_cast<char>(c.code);
        // A character counts as inside when its left edge is at least 15 and its right edge (x
        // plus its advance) is at most 466. For example, x = 460 with an advance of 6 ends at 466
        // and is inside; with an advance of 7 it is outside.
        const bool inside = c.x >= 15 && c.x + GUI_GetCharDistX(static_cast<uint16_t>(c.code)) <= 466;
        outside += inside ? 0 : 1;
        EXPECT_TRUE(inside) << static_cast<char>(c.code) << " at x " << c.x;
    }
    EXPECT_EQ(drawn, expected) << "every character, in order";
    EXPECT_EQ(outside, 0);

    // Each of the four corner pixels must hold the same three background bytes.
    const std::vector<unsigned char> bytes = screen();
    for (const auto& corner :
         {std::make_pair(0, 0), std::make_pair(479, 0), std::make_pair(0, 271), std::make_pair(479, 271)}) {
        EXPECT_EQ(std::memcmp(at(bytes, corner.first, corner.second), "\xEE\xC4\x61", 3), 0);
    }
    // No black pixel may appear outside the rectangle from x 15 to 465 and y 15 to 257.
    int blackOutside = 0;
    for (int y = 0; y < 272; ++y) {
        for (int x = 0; x < 480; ++x) {
            const bool black = std::memcmp(at(bytes, x, y), "\0\0\0", 3) == 0;
            blackOutside += black && (x < 15 || x > 465 || y < 15 || y > 257) ? 1 : 0;
        }
    }
    EXPECT_EQ(blackOutside, 0);

    const std::string shot = "static_error_screen.png";
    // The screenshot is always written, so a failing comparison leaves a picture to inspect.
    SUI_saveScreenShot(shot.c_str());
    const char* update = std::getenv("SIMBRA_UPDATE_REFERENCE");
    // Only the exact value "1" overwrites the reference with this run's picture, and the
    // comparison below then passes against it.
    if (update != nullptr && std::string(update) == "1") {
        SUI_saveScreenShot(ERROR_SCREEN_REFERENCE);
    }
    const std::vector<unsigned char> reference = readPng(ERROR_SCREEN_REFERENCE);
    // ASSERT ends the test here, so a missing or wrongly sized reference is reported once rather
    // than as a pixel difference.
    ASSERT_FALSE(reference.empty()) << "no reference picture at " << ERROR_SCREEN_REFERENCE;
    // Decoded pixels are compared, not file bytes, so a different PNG encoding of the same picture
    // still matches.
    EXPECT_TRUE(reference == readPng(shot))
        << "the picture differs from " << ERROR_SCREEN_REFERENCE << "; see " << shot;
}

TEST_F(StaticErrorScreenTest, TheWindowCoversTheWidgetsUntilItIsHidden)
{
    // A full-screen child of the desktop stands in for the widgets. Its picture is taken as the
    // baseline that must come back after the hide.
    const WM_HWIN widget = WM_CreateWindowAsChild(0, 0, 480, 272, WM_GetDesktopWindow(), 0, paintGreen, 0);
    WM_ShowWindow(widget);
    WM_Activate();
    GUI_Exec();
    const std::vector<unsigned char> widgets = screen();

    // A hide before any show must leave only the widget window on the desktop.
    StaticErrorScreen::hideErrorScreen();
    EXPECT_EQ(windowsOnDesktop(), 1) << "hiding without a screen does nothing";

    // WM_SelectWindow returns the previous selection, so getting the widget back shows that the
    // show restored the selection it found.
    WM_SelectWindow(widget);
    StaticErrorScreen::showGeneralErrorScreen(2403);
    EXPECT_EQ(WM_SelectWindow(widget), widget) << "the selection is given back";
    const std::vector<unsigned char> error = screen();
    // Repainting everything beneath leaves the screen unchanged, so the error window stays on top
    // of the widgets.
    WM_InvalidateWindow(WM_GetDesktopWindow());
    GUI_Exec();
    EXPECT_TRUE(screen() == error) << "the widgets repaint beneath it";

    // A different code changes the picture but must not add a window.
    StaticErrorScreen::showGeneralErrorScreen(2700);
    EXPECT_EQ(windowsOnDesktop(), 2) << "a second show draws into the same window";
    EXPECT_FALSE(screen() == error);

    StaticErrorScreen::hideErrorScreen();
    GUI_Exec();
    EXPECT_EQ(windowsOnDesktop(), 1);
    EXPECT_TRUE(screen() == widgets);

    // The error window made after the hide must give the same picture as the first one.
    StaticErrorScreen::showGeneralErrorScreen(2403);
    EXPECT_EQ(windowsOnDesktop(), 2) << "a show after the hide makes a new window";
    EXPECT_TRUE(screen() == error);
    // Only the widget is deleted here; TearDown hides the error window.
    WM_DeleteWindow(widget);
}

TEST_F(StaticErrorScreenTest, TheBoldFontTwoIsUsedWhenLoaded)
{
    TempVolume volume;
    // The font file comes from SIMBRA_DEMO_DIR when it is set, otherwise from ../demo relative to
    // the working directory. An empty read stops the test at the ASSERT.
    const char* dir = std::getenv("SIMBRA_DEMO_DIR");
    const std::string font =
        readHostFile(std::string(dir != nullptr ? dir : "../demo") + "/full/simbra_update_source/Files/f2b.sif");
    ASSERT_FALSE(font.empty());
    volume.makeDirectory("\\resources");
    volume.writeFile("\\resources\\f2b.sif", font);
    // The font is loaded from the test volume into slot 2 in bold. The show must then select
    // exactly that font in place of the built-in one.
    ASSERT_TRUE(FontManager::getInstance().loadFontFile("\\resources\\f2b.sif", 2, FontManager::FS_Bold));

    StaticErrorScreen::showGeneralErrorScreen(2403);
    EXPECT_EQ(GUI_GetFont(), FontManager::getInstance().getFontInfo(2, FontManager::FS_Bold));
}

} // namespace
