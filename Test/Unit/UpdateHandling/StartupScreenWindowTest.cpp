/*
 * Runs BootService's start-up screen against the real SUI window, using SDL's dummy video driver
 * so no display is needed. Suite setup gives the program a path in a fresh temporary directory,
 * starts SUI once with its stdout swallowed and installs SUI_flush as the widget flush hook;
 * teardown undoes these in reverse. The test expects painting to queue a show-rect event covering
 * the 480x272 screen and, after dispatching, every pixel of that window region to match frame
 * buffer 0.
 */
#include "AbstractWidget.h"
#include "SUI_FrameBuffer.h"
#include "SimbraArguments.h"
#include "Simbra_ui.h"
#include "TempVolume.h"
#include "UH_BootService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace Hmi::Service::UpdateHandling;
namespace fs = std::filesystem;

namespace {

// The start-up screen in the real window under SDL's dummy driver: what it paints
// must reach the window without any other flush.
class StartupScreenWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The driver must be chosen before SUI_init creates the window.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // mkdtemp fills in the XXXXXX in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/simbra_startup_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        programDir = pattern;
        std::string program = (programDir / "simbra").string();
        char* argv[] = {program.data()};
        Simbra::SimbraArguments::getInstance()->setArguments(1, argv);
        // SUI_init's console output is captured and dropped.
        testing::internal::CaptureStdout();
        SUI_init();
        testing::internal::GetCapturedStdout();
        Hmi::Core::Gui::AbstractWidget::setFlushHook(SUI_flush);
    }

    static void TearDownTestSuite()
    {
        // The hook is removed first so that nothing calls SUI_flush after SUI_deinit.
        Hmi::Core::Gui::AbstractWidget::setFlushHook(nullptr);
        SUI_deinit();
        fs::remove_all(programDir);
    }

    static void dispatchPending()
    {
        SDL_Event quit{};
        // The quit event goes last in the queue, behind every event already pending, so the
        // dispatch loop handles those first.
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        SUI_runEventDispatching();
    }

    static SDL_Color windowPixel(int x, int y)
    {
        SDL_Surface* s = SUI_getGraphicsContext().mainSurface;
        Uint32 value = 0;
        // The pixel is found at y rows of pitch bytes plus x pixels of BytesPerPixel bytes, and
        // only that many bytes are copied into the zeroed value.
        std::memcpy(&value, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                    s->format->BytesPerPixel);
        SDL_Color c{};
        SDL_GetRGB(value, s->format, &c.r, &c.g, &c.b);
        return c;
    }

    static fs::path programDir;
};

fs::path StartupScreenWindowTest::programDir;

TEST_F(StartupScreenWindowTest, PaintedScreenIsShownInTheWindow)
{
    TempVolume volume;
    volume.makeDirectory("\\settings");
    BootService& boot = BootService::getInstance();
    boot.initialize();
    // Show-rect events left from earlier are dropped, so the first one peeked comes from this
    // screen.
    SDL_FlushEvent(SUI_EVENT_SHOW_RECT);
    boot.showScreen();
    boot.setBootState(BootStates::CacheFiles);
    boot.setStateProgress(1, 2);

    SDL_Event events[8];
    // Peeking leaves the events queued, so dispatchPending still handles them.
    const int queued = SDL_PeepEvents(events, 8, SDL_PEEKEVENT, SUI_EVENT_SHOW_RECT, SUI_EVENT_SHOW_RECT);
    ASSERT_GE(queued, 1);
    SUI_DrawRectEvent first;
    std::memcpy(&first, &events[0], sizeof first);
    EXPECT_EQ(0u, first.xPos);
    EXPECT_EQ(0u, first.yPos);
    EXPECT_EQ(480u, first.width);
    EXPECT_EQ(272u, first.height);

    dispatchPending();
    const unsigned* frame = SUI_getFrameBuffer0();
    size_t differing = 0;
    for (int y = 0; y < 272; ++y) {
        for (int x = 0; x < 480; ++x) {
            // The frame buffer keeps red in the low byte, then green, then blue, and the test
            // takes the screen to sit at (712, 747) in the window.
            const unsigned stored = frame[y * 480 + x];
            const SDL_Color shown = windowPixel(712 + x, 747 + y);
            differing +=
                shown.r != (stored & 0xFF) || shown.g != ((stored >> 8) & 0xFF) || shown.b != ((stored >> 16) & 0xFF)
                ? 1
                : 0;
        }
    }
    EXPECT_EQ(0u, differing);
    EXPECT_EQ(0xF6, windowPixel(712 + 364, 747 + 230).r) << "the bar's background";
    boot.hideScreen();
}

} // namespace
