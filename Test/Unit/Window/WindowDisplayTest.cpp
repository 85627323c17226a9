/*
 * Exercises the real SDL window under the dummy video driver, opened once for the whole suite.
 * Setup writes a temporary program folder whose only picture is the background, points the program
 * arguments into it and starts SUI with its output captured. Tests draw or push SDL events, run
 * the loop through dispatchPending and read pixels back from the main surface.
 */
#include "Simbra_ui.h"

#include "SUI_FrameBuffer.h"
#include "SimbraArguments.h"
#include "FH_FailureHandler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The real window under SDL's dummy driver, with a skin of one picture: the background.
class WindowDisplayTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Set before SUI_init so SDL opens no real display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        char pattern[] = "/tmp/simbra_window_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        programDir = pattern;
        fs::create_directory(programDir / "images");
        // Its fill colour 10, 20, 200 is what the first test reads back.
        SDL_Surface* background = SDL_CreateRGBSurfaceWithFormat(0, 1920, 2018, 32, SDL_PIXELFORMAT_RGB888);
        SDL_FillRect(background, nullptr, SDL_MapRGB(background->format, 10, 20, 200));
        SDL_SaveBMP(background, (programDir / "images/background_large.bmp").c_str());
        SDL_FreeSurface(background);

        std::string program = (programDir / "simbra").string();
        // The tests expect SUI_init to load images/ from beside this program path.
        char* argv[] = {program.data()};
        Simbra::SimbraArguments::getInstance()->setArguments(1, argv);
        // Kept so a test can check which pictures SUI_init reported missing.
        testing::internal::CaptureStdout();
        SUI_init();
        initOutput = testing::internal::GetCapturedStdout();
    }

    static void TearDownTestSuite()
    {
        SUI_deinit();
        fs::remove_all(programDir);
    }

    // Handles what is queued so far, then the quit behind it ends the loop.
    static void dispatchPending()
    {
        // SDL's queue is first in, first out, so everything pushed earlier is handled before this
        // quit ends SUI_runEventDispatching.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        SUI_runEventDispatching();
    }

    static SDL_Color windowPixel(int x, int y)
    {
        SDL_Surface* s = SUI_getGraphicsContext().mainSurface;
        Uint32 value = 0;
        // Rows are pitch bytes apart, padding included; only BytesPerPixel bytes fill the zeroed
        // value.
        std::memcpy(&value, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                    s->format->BytesPerPixel);
        SDL_Color c{};
        SDL_GetRGB(value, s->format, &c.r, &c.g, &c.b);
        return c;
    }

    static void click(int x, int y)
    {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
        }
    }

    static fs::path programDir;
    static std::string initOutput;
};

fs::path WindowDisplayTest::programDir;
std::string WindowDisplayTest::initOutput;

TEST_F(WindowDisplayTest, SkinIsDrawnAndMissingPicturesAreOnlyReported)
{
    const SDL_Color skin = windowPixel(100, 100);
    EXPECT_EQ(skin.r, 10);
    EXPECT_EQ(skin.g, 20);
    EXPECT_EQ(skin.b, 200);
    // A missing button picture is only printed; the existing background is never named.
    EXPECT_NE(initOutput.find("Failed to draw image images/button_wheel_ok_normal.bmp, bitmap could not be loaded."),
              std::string::npos)
        << initOutput;
    EXPECT_EQ(initOutput.find("images/background_large.bmp"), std::string::npos) << initOutput;
}

TEST_F(WindowDisplayTest, FlushedRectangleAppearsAtTheDisplayOffsetAndDims)
{
    SUI_fillRect(10, 20, 30, 40, 0xFF0000FF);
    SUI_flush(10, 20, 30, 40);
    dispatchPending();
    // The display sits at (712, 747): frame buffer point (10, 20) shows at (722, 767), and the
    // rectangle's last pixel at 10 + 29, 20 + 39.
    const SDL_Color inside = windowPixel(712 + 10, 747 + 20);
    const SDL_Color corner = windowPixel(712 + 39, 747 + 59);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.g, 0);
    EXPECT_EQ(inside.b, 0);
    EXPECT_EQ(corner.r, 255);
    EXPECT_NE(windowPixel(712 + 40, 747 + 20).r, 255) << "only the flushed rectangle is copied";

    // Level 0 dims the copied display; level 1000 brings the full red back.
    SUI_dimScreen(0);
    dispatchPending();
    // 255 * (255 - 136) / 255 + 30 * 136 / 255, within rounding.
    EXPECT_NEAR(windowPixel(712 + 10, 747 + 20).r, 135, 2);
    EXPECT_NEAR(windowPixel(712 + 10, 747 + 20).b, 16, 2);

    SUI_dimScreen(1000);
    dispatchPending();
    EXPECT_EQ(windowPixel(712 + 10, 747 + 20).r, 255);
}

TEST_F(WindowDisplayTest, FailureButtonsReportThroughTheLoop)
{
    using Hmi::Service::FailureHandling::FailureEntry;
    using Hmi::Service::FailureHandling::FailureHandler;
    FailureHandler& handler = FailureHandler::getInstance();
    const FailureHandler::FailureInfo warning = {559, FailureEntry::FailureLocationLocal};
    const FailureHandler::FailureInfo error = {404, FailureEntry::FailureLocationLocal};
    testing::internal::CaptureStdout();
    // Centres of the failure buttons, 150 by 50 at (676, 1159) and (676, 1214); the second pair of
    // clicks clears what the first raised.
    click(676 + 75, 1159 + 25);
    click(676 + 75, 1214 + 25);
    dispatchPending();
    EXPECT_GE(handler.getIndexOfWarning(warning), 0);
    EXPECT_GE(handler.getIndexOfError(error), 0);
    click(676 + 75, 1159 + 25);
    click(676 + 75, 1214 + 25);
    dispatchPending();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(handler.getIndexOfWarning(warning), -1);
    EXPECT_EQ(handler.getIndexOfError(error), -1);
}

TEST_F(WindowDisplayTest, EscapeEndsTheLoop)
{
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&escape);
    SDL_PushEvent(&quit);
    SUI_runEventDispatching();
    SDL_Event leftOver{};
    // Polling also removes the quit, so no later dispatch meets it.
    ASSERT_EQ(SDL_PollEvent(&leftOver), 1) << "Escape ended the loop before the quit behind it";
    EXPECT_EQ(leftOver.type, SDL_QUIT);
}

} // namespace
