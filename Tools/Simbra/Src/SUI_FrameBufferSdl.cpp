// Window side of frame buffer 0. Runs on the window thread, which never takes the GUI
// lock; a shown area may mix old and new pixels until the next flush.

#include "SUI_FrameBufferSdl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Owned here: created by the functions below and released together in
// SUI_destroyFrameBufferSurfaces.
SDL_Surface* frameBufferSurface = nullptr;
SDL_Renderer* frameBufferRenderer = nullptr;
SDL_Surface* renderSurface32 = nullptr;

// From low byte to high these are red, green, blue and alpha, matching the order SUI_GetScreenRow
// reads.
constexpr Uint32 RedMask = 0x000000FF;
constexpr Uint32 GreenMask = 0x0000FF00;
constexpr Uint32 BlueMask = 0x00FF0000;
constexpr Uint32 AlphaMask = 0xFF000000;

SDL_Surface* surfaceOver(unsigned* pixels)
{
    // SDL_CreateRGBSurfaceFrom wraps the given buffer without copying it, so drawing into the
    // buffer changes the surface directly.
    return SDL_CreateRGBSurfaceFrom(pixels, SUI_DISPLAY_WIDTH, SUI_DISPLAY_HEIGHT, 32, SUI_DISPLAY_WIDTH * 4, RedMask,
                                    GreenMask, BlueMask, AlphaMask);
}

// Installed as the flush notifier and called on the drawing thread. SDL_PushEvent can be called
// from there, and the window thread later takes the event. The colour field is unused here and set
// to 0.
void pushShowEvent(unsigned x, unsigned y, unsigned width, unsigned height)
{
    SUI_DrawRectEvent record{SUI_EVENT_SHOW_RECT, SDL_GetTicks(), x, y, width, height, 0};
    SDL_Event event = SUI_makeRectEvent(record);
    SDL_PushEvent(&event);
}

// The benchmarks time the start-up to the first frame on the same clock as their own.
void probeFirstFrame()
{
    // The static flag limits the probe to the first shown frame, even when the variable is not
    // set.
    static bool shown = false;
    if (shown) {
        return;
    }
    shown = true;
    if (std::getenv("SIMBRA_BENCH_PROBE") == nullptr) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Prints the CLOCK_MONOTONIC time in nanoseconds.
    std::fprintf(stderr, "SIMBRA_PROBE first_frame %lld\n",
                 static_cast<long long>(now.tv_sec) * 1000000000LL + static_cast<long long>(now.tv_nsec));
    std::fflush(stderr);
}

} // namespace

SDL_Surface* SUI_createFrameBufferSurface()
{
    frameBufferSurface = surfaceOver(SUI_getFrameBuffer0());
    if (frameBufferSurface == nullptr) {
        return nullptr;
    }
    // With no blending, a blit copies the pixels as they are instead of mixing them by alpha.
    SDL_SetSurfaceBlendMode(frameBufferSurface, SDL_BLENDMODE_NONE);
    frameBufferRenderer = SDL_CreateSoftwareRenderer(frameBufferSurface);
    SDL_FillRect(frameBufferSurface, nullptr, SDL_MapRGBA(frameBufferSurface->format, 255, 240, 240, 255));
    // Installed last, so no show event is pushed before the surface exists.
    SUI_setFlushNotifier(pushShowEvent);
    return frameBufferSurface;
}

SDL_Renderer* SUI_getFrameBufferRenderer()
{
    return frameBufferRenderer;
}

SDL_Surface* SUI_createRenderSurface()
{
    renderSurface32 = surfaceOver(SUI_getRenderBuffer());
    return renderSurface32;
}

void SUI_destroyFrameBufferSurfaces()
{
    // The notifier is cleared first so the drawing thread stops pushing events. SDL_FreeSurface
    // accepts null, and the renderer is destroyed before the surface it draws on.
    SUI_setFlushNotifier(nullptr);
    if (frameBufferRenderer != nullptr) {
        SDL_DestroyRenderer(frameBufferRenderer);
    }
    SDL_FreeSurface(frameBufferSurface);
    SDL_FreeSurface(renderSurface32);
    frameBufferRenderer = nullptr;
    frameBufferSurface = nullptr;
    renderSurface32 = nullptr;
}

SDL_Event SUI_makeRectEvent(const SUI_DrawRectEvent& record)
{
    static_assert(sizeof(SUI_DrawRectEvent) <= sizeof(SDL_Event), "the record fits an event");
    SDL_Event event;
    // Zeroing first keeps the bytes beyond the record defined. The record's leading field becomes
    // the event type that SDL reads.
    std::memset(&event, 0, sizeof event);
    std::memcpy(&event, &record, sizeof record);
    return event;
}

SUI_DrawRectEvent SUI_readRectEvent(const SDL_Event& event)
{
    SUI_DrawRectEvent record;
    std::memcpy(&record, &event, sizeof record);
    return record;
}

void SUI_showDirtyRect(SDL_Window* window, SDL_Surface* windowSurface, SDL_Renderer* mainRenderer)
{
    // Taking the record clears the dirty flag even when nothing is shown below.
    const SUI_DirtyRecord record = SUI_takeDirtyRecord();
    SUI_Rect cut{};
    if (frameBufferSurface == nullptr || windowSurface == nullptr || !SUI_cutToDisplay(record.rect, &cut)) {
        return;
    }
    SDL_Rect src{static_cast<int>(cut.x), static_cast<int>(cut.y), static_cast<int>(cut.w), static_cast<int>(cut.h)};
    SDL_Rect dst{SUI_VIEW_X + src.x, SUI_VIEW_Y + src.y, src.w, src.h};
    // The display is placed at SUI_VIEW_X, SUI_VIEW_Y in the window, so the same offset is added
    // to the destination.
    SDL_BlitSurface(frameBufferSurface, &src, windowSurface, &dst);
    const uint8_t dimming = SUI_getDimmingFactor();
    if (dimming != 0 && mainRenderer != nullptr) {
        SDL_SetRenderDrawBlendMode(mainRenderer, SDL_BLENDMODE_BLEND);
        // The overlay is dark grey with the dimming factor as alpha, drawn only over the area just
        // blitted.
        SDL_SetRenderDrawColor(mainRenderer, 30, 30, 30, dimming);
        dst = SDL_Rect{SUI_VIEW_X + src.x, SUI_VIEW_Y + src.y, src.w, src.h};
        SDL_RenderFillRect(mainRenderer, &dst);
        SDL_RenderPresent(mainRenderer);
    }
    if (window != nullptr) {
        SDL_UpdateWindowSurface(window);
    }
    probeFirstFrame();
}

void SUI_fillRectEvent(const SDL_Event& event)
{
    const SUI_DrawRectEvent record = SUI_readRectEvent(event);
    if (frameBufferRenderer == nullptr) {
        return;
    }
    const uint32_t c = record.color32;
    // The channels come from the low byte upward, red, green, blue and alpha, the same order as
    // the frame buffer pixels.
    SDL_SetRenderDrawColor(frameBufferRenderer, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, (c >> 24) & 0xFF);
    const SDL_Rect r{static_cast<int>(record.xPos), static_cast<int>(record.yPos), static_cast<int>(record.width),
                     static_cast<int>(record.height)};
    SDL_RenderFillRect(frameBufferRenderer, &r);
    SDL_RenderPresent(frameBufferRenderer);
}
