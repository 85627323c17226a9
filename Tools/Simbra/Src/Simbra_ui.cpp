// The window runs on the main thread. It never takes the GUI lock: the frame buffer's
// dirty record has its own mutex, and the dimming factor is atomic.

#include "Simbra_ui.h"

#include "APP_Application.h"
#include "GUI.h"
#include "SUI_FrameBufferSdl.h"
#include "SimbraArguments.h"
#include "SimbraWindowInput.h"

#include <SDL_ttf.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using Hmi::Core::Application::Event;

constexpr int WAIT_TIMEOUT_MS = 50;
constexpr Uint32 HEADLESS_POLL_PAUSE_MS = 10;

SIB_GraphicsContext context;
std::unique_ptr<Simbra::WindowInput> input;

void resetGraphicsContext()
{
    std::memset(&context, 0, sizeof(context));
    context.scaleFactor = 1.0f;
    context.viewRect = SUI_VIEW;
    context.foregroundColor = 0xFF000000;
    context.backgroundColor = 0xFFFFFFFF;
    context.transparentColor = 0;
    context.pixelWidth = 1;
    context.pixelHeight = 1;
    context.lineWidth = 1;
}

void openWindow()
{
    context.window = SDL_CreateWindow("Simbra", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                      static_cast<int>(SUI_WINDOW_WIDTH * context.scaleFactor),
                                      static_cast<int>(SUI_WINDOW_HEIGHT * context.scaleFactor),
                                      SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS);
    context.mainSurface = context.window ? SDL_GetWindowSurface(context.window) : nullptr;
    context.mainRenderer = context.mainSurface ? SDL_CreateSoftwareRenderer(context.mainSurface) : nullptr;
    if (context.mainRenderer == nullptr) {
        std::fprintf(stderr, "ERROR: Cannot create window (error: %s)\n", SDL_GetError());
        SUI_leave(1);
    }
    SDL_SetRenderDrawBlendMode(context.mainRenderer, SDL_BLENDMODE_BLEND);
}

void clearWindow()
{
    SDL_SetRenderDrawColor(context.mainRenderer, 30, 30, 30, 255);
    const SDL_Rect all{0, 0, SUI_WINDOW_WIDTH, SUI_WINDOW_HEIGHT};
    SDL_RenderFillRect(context.mainRenderer, &all);
    SDL_RenderPresent(context.mainRenderer);
    SDL_UpdateWindowSurface(context.window);
}

// The skin is loaded once; a missing picture is reported and left out.
void loadImage(Simbra::Image& image)
{
    const std::string path = Simbra::SimbraArguments::getInstance()->getBinaryDirectory() + "/" + image.fileName;
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (loaded == nullptr) {
        std::printf("%s:%d: Failed to draw image %s, bitmap could not be loaded.\n", __FILE__, __LINE__,
                    image.fileName);
        std::fflush(stdout);
        return;
    }
    image.surface = SDL_ConvertSurface(loaded, context.mainSurface->format, 0);
    SDL_FreeSurface(loaded);
}

void freeImage(Simbra::Image& image)
{
    SDL_FreeSurface(image.surface);
    image.surface = nullptr;
}

template <typename Action> void forEachSkinImage(Action action)
{
    action(input->backgroundImage());
    for (size_t i = 0; i < Simbra::BUTTON_COUNT; ++i) {
        action(input->button(i).imageNormal);
        action(input->button(i).imagePressed);
    }
}

void drawImage(const Simbra::Image& image)
{
    if (image.surface == nullptr) {
        return;
    }
    SDL_Rect target = image.rect;
    SDL_BlitScaled(image.surface, nullptr, context.mainSurface, &target);
    SDL_UpdateWindowSurface(context.window);
}

void drawSkin()
{
    drawImage(input->backgroundImage());
    for (size_t i = 0; i < Simbra::BUTTON_COUNT; ++i) {
        drawImage(input->button(i).imageNormal);
    }
}

Simbra::WindowInput::Hooks windowHooks()
{
    return Simbra::WindowInput::Hooks{
        [] { return SDL_GetTicks(); },
        [](const Hmi::Core::Application::Event& event) {
            Hmi::Core::Application::Application::getInstance().postEvent(event);
        },
        drawImage,
        [] { SDL_UpdateWindowSurface(context.window); },
        [] { SUI_showDirtyRect(context.window, context.mainSurface, context.mainRenderer); },
        [](const SDL_Event& event) { SUI_fillRectEvent(event); }};
}

} // namespace

// Tasks and timer threads may still be blocked: static destructors must not run.
void SUI_leave(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

void SUI_init()
{
    resetGraphicsContext();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "ERROR: Cannot initialise SDL library (error: %s)\n", SDL_GetError());
        SUI_leave(1);
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "ERROR: Cannot initialise TTF library (error: %s)\n", TTF_GetError());
        SUI_leave(1);
    }
    openWindow();
    context.surface = SUI_createFrameBufferSurface();
    context.renderer = SUI_getFrameBufferRenderer();
    clearWindow();

    input = std::make_unique<Simbra::WindowInput>(windowHooks(), context.scaleFactor);
    forEachSkinImage(loadImage);
    drawSkin();

    GUI_Init();
    GUI_SetBkColor(0xA9A9A9);
    GUI_ClearRect(0, 0, 480, 272);
    SUI_createRenderSurface();
}

// SDL waits for an event by polling every millisecond when its video driver cannot wait,
// as the headless ones cannot: a few percent of a core while idle. Headless, the window is
// seen by nobody and keys do not pass through it, so a longer pause between polls will do.
static bool videoDriverCannotWait()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

void SUI_runEventDispatching()
{
    SDL_Event event;
    const bool headless = videoDriverCannotWait();
    for (;;) {
        if (headless) {
            if (SDL_PollEvent(&event) == 0) {
                SDL_Delay(HEADLESS_POLL_PAUSE_MS);
                continue;
            }
        } else if (SDL_WaitEventTimeout(&event, WAIT_TIMEOUT_MS) == 0) {
            continue;
        }
        if (!input->handleEvent(event)) {
            return;
        }
    }
}

void SUI_deinit()
{
    if (input) {
        forEachSkinImage(freeImage);
        input.reset();
    }
    SUI_destroyFrameBufferSurfaces();
    if (context.mainRenderer != nullptr) {
        SDL_DestroyRenderer(context.mainRenderer);
    }
    if (context.window != nullptr) {
        SDL_DestroyWindow(context.window);
    }
    resetGraphicsContext();
    TTF_Quit();
    SDL_Quit();
}

SIB_GraphicsContext& SUI_getGraphicsContext()
{
    return context;
}
