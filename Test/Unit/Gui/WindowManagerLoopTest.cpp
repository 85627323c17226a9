// Widgets on the real application loop: a key release reaches the focused widget, its
// repaint reaches the headless window, and the screenshot matches the reviewed
// reference picture. SIMBRA_UPDATE_REFERENCE=1 writes a new reference.

#include "AppLoopRunner.h"
#include "WidgetFixture.h"
#include "WindowManager.h"

#include "APP_Application.h"
#include "GUI.h"
#include "SUI_FrameBufferSdl.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace WidgetTesting;
using Hmi::Core::Application::Application;
using Hmi::Core::Application::ApplicationNotifier;
using Hmi::Core::Application::Event;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Gui::AbstractWidget;

// The colours are kept in the kit's layout, which windowColor rebuilds as r | g << 8 | b << 16.
// For example, ScreenColor 0x803000 is red 0x00, green 0x30 and blue 0x80.
constexpr GUI_COLOR ColumnColor = 0x606060;
constexpr GUI_COLOR ScreenColor = 0x803000;
constexpr GUI_COLOR ChildColor = 0x2020E0;
constexpr GUI_COLOR KeyColor = 0x30C030;

// main fills this once; showFlushes and windowColor read it.
struct Display
{
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

Display& display()
{
    static Display d;
    return d;
}

// One window manager serves the whole process; main hands it to AppLoopRunner::start before the
// tests run.
Hmi::Core::Gui::WindowManager& windowManager()
{
    static Hmi::Core::Gui::WindowManager wm;
    return wm;
}

// Builds the widgets on "AppTask", where they live.
class Builder : public ApplicationNotifier
{
public:
    void event(Event&) override
    {
        // Widths add up to the 480-pixel line: the column covers x 0..68 and the screen covers x
        // 69..479. The child sits at (20,20) inside the screen, which is absolute x 89, where the
        // test looks for ChildColor.
        column = std::make_unique<TestWidget>("Column", Rect(0, 0, 69, 272), nullptr);
        column->setBackgroundColor(ColumnColor);
        screen = std::make_unique<TestWidget>("Screen", Rect(69, 0, 411, 272), nullptr);
        screen->setBackgroundColor(ScreenColor);
        child = std::make_unique<TestWidget>("Child", Rect(20, 20, 100, 50), screen.get());
        child->setBackgroundColor(ChildColor);
        screen->changeColorOnKey = true;
        screen->keyColor = KeyColor;
        for (AbstractWidget* w :
             {static_cast<AbstractWidget*>(column.get()), static_cast<AbstractWidget*>(screen.get()),
              static_cast<AbstractWidget*>(child.get())}) {
            w->setVisible(true);
        }
        // Focus on the screen makes the later key release reach its userEvent, which switches it
        // to KeyColor.
        screen->setFocus(true, AbstractWidget::UNKNOWN);
        // The window manager paints only once it is activated; the forced complete repaint then
        // paints every widget in the first pass.
        Application::getInstance().getWindowManager()->activate();
        Application::getInstance().getWindowManager()->forceCompleteRepaint();
    }

    // The widgets are held here so that Destroyer can release them on the same task that built
    // them.
    std::unique_ptr<TestWidget> column, screen, child;
};

unsigned frameBufferColor(int x, int y)
{
    // The lock keeps this read from interleaving with painting on the application task.
    GUI_Lock();
    const unsigned v = SUI_getFrameBuffer0()[y * 480 + x] & 0xFFFFFF;
    GUI_Unlock();
    return v;
}

// Handles the flush events the paint pushed; false when none came.
bool showFlushes()
{
    bool shown = false;
    SDL_Event event;
    // Up to 100 pump rounds are tried. Every event queued in a round is consumed, and the loop
    // stops after the first round that handled a show-rect event.
    for (int i = 0; i < 100 && !shown; ++i) {
        SDL_PumpEvents();
        while (SDL_PollEvent(&event)) {
            if (event.type == SUI_EVENT_SHOW_RECT) {
                SUI_showDirtyRect(display().window, display().surface, display().renderer);
                shown = true;
            }
        }
    }
    return shown;
}

unsigned windowColor(int x, int y)
{
    SDL_Surface* s = display().surface;
    Uint32 v = 0;
    // The frame-buffer picture sits at (SUI_VIEW_X, SUI_VIEW_Y) inside the larger window surface,
    // so both coordinates are offset.
    const auto* row = static_cast<const uint8_t*>(s->pixels) + (SUI_VIEW_Y + y) * s->pitch;
    std::memcpy(&v, row + (SUI_VIEW_X + x) * s->format->BytesPerPixel, s->format->BytesPerPixel);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    // The channels are packed back into the same layout as the colour constants so they can be
    // compared directly.
    return static_cast<unsigned>(r | g << 8 | b << 16);
}

std::vector<unsigned char> readPng(const char* name)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<unsigned char> pixels;
    // The result is empty when the file is missing, is not 480x272, or fails to decode; otherwise
    // it holds 3 bytes per pixel.
    if (png_image_begin_read_from_file(&image, name)) {
        image.format = PNG_FORMAT_RGB;
        pixels.resize(PNG_IMAGE_SIZE(image));
        if (image.width != 480 || image.height != 272 ||
            !png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
            pixels.clear();
        }
    }
    return pixels;
}

TEST(WindowManagerLoop, KeyReleaseRepaintsTheFocusedWidgetIntoTheWindow)
{
    Builder builder;
    ApplicationNotifier::postEvent(&builder, Event(Event::SignalEvent));
    // Nothing is checked until the loop has run the Builder and everything it queued.
    ASSERT_TRUE(AppLoopRunner::drain());
    // The window surface only changes when a flush event is handled, so this must succeed before
    // any windowColor check.
    ASSERT_TRUE(showFlushes());
    EXPECT_EQ(windowColor(68, 0), ColumnColor);
    EXPECT_EQ(windowColor(69, 0), ScreenColor);
    EXPECT_EQ(windowColor(479, 271), ScreenColor);
    EXPECT_EQ(windowColor(89, 20), ChildColor);

    Event key(Event::KeyReleaseEvent);
    key.keyEventData.keyType = Event::KeyEventData::Enter;
    key.keyEventData.fastEvent = false;
    key.keyEventData.ticks = 0;
    Application::getInstance().postEvent(key);
    ASSERT_TRUE(AppLoopRunner::drain());
    // The frame buffer already holds the new colour before any flush; the window is checked only
    // after showFlushes.
    EXPECT_EQ(frameBufferColor(479, 271), KeyColor);
    EXPECT_EQ(frameBufferColor(89, 20), ChildColor);
    EXPECT_EQ(frameBufferColor(0, 0), ColumnColor);
    ASSERT_TRUE(showFlushes());
    EXPECT_EQ(windowColor(479, 271), KeyColor); // the window's last column and row
    EXPECT_EQ(windowColor(479, 0), KeyColor);
    // x 69 is the screen's first column and x 68 the column widget's last, so the repaint stayed
    // inside the focused screen.
    EXPECT_EQ(windowColor(69, 271), KeyColor);
    EXPECT_EQ(windowColor(68, 271), ColumnColor);

    const char* shot = "widget_loop.png";
    SUI_saveScreenShot(shot);
    const char* update = std::getenv("SIMBRA_UPDATE_REFERENCE");
    // Only the exact value "1" rewrites the reference. It is written before it is read, so the
    // comparison below then matches the new shot.
    if (update != nullptr && std::string(update) == "1") {
        SUI_saveScreenShot(LOOP_REFERENCE);
    }
    const std::vector<unsigned char> reference = readPng(LOOP_REFERENCE);
    ASSERT_FALSE(reference.empty()) << "no reference picture at " << LOOP_REFERENCE;
    // Whole RGB buffers are compared, so a single differing pixel fails the test.
    EXPECT_TRUE(reference == readPng(shot)) << "the picture differs from " << LOOP_REFERENCE << "; see " << shot;

    // The widgets go on the task that owns them.
    class Destroyer : public ApplicationNotifier
    {
    public:
        explicit Destroyer(Builder& b) : builder(b) {}
        void event(Event&) override
        {
            // The child is released before its parent screen.
            builder.child.reset();
            builder.screen.reset();
            builder.column.reset();
        }
        Builder& builder;
    } destroyer(builder);
    // Draining before returning matters because Destroyer and Builder are locals: the event must
    // run while both still exist.
    ApplicationNotifier::postEvent(&destroyer, Event(Event::SignalEvent));
    ASSERT_TRUE(AppLoopRunner::drain());
}

} // namespace

// "AppTask" stays blocked on its queue after the test, so the process ends with _exit.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        _exit(1);
    }
    Display& d = display();
    // The window stays hidden and borderless; only its surface is read.
    d.window = SDL_CreateWindow("Simbra", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1920, 2018,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    d.surface = d.window != nullptr ? SDL_GetWindowSurface(d.window) : nullptr;
    d.renderer = d.surface != nullptr ? SDL_CreateSoftwareRenderer(d.surface) : nullptr;
    // The frame-buffer surface is created before GUI_Init, and the render surface is created after
    // it succeeds.
    if (d.renderer == nullptr || SUI_createFrameBufferSurface() == nullptr) {
        std::fprintf(stderr, "window: %s\n", SDL_GetError());
        _exit(1);
    }
    testing::internal::CaptureStdout();
    const int init = GUI_Init();
    testing::internal::GetCapturedStdout();
    if (init != 0 || SUI_createRenderSurface() == nullptr) {
        _exit(1);
    }
    // The hook and the loop are in place before any test posts work, so the first paint already
    // goes through SUI_flush.
    AbstractWidget::setFlushHook(SUI_flush);
    AppLoopRunner::start(&windowManager());
    const int status = RUN_ALL_TESTS();
    // _exit skips stdio's own flushing at exit, so buffered test output is flushed by hand first.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}
