#ifndef SIMBRA_UI_H
#define SIMBRA_UI_H

// The display unit's front panel in one window: the skin, the 480 x 272 display inside
// it, and the keys that clicks, the keyboard and the mouse wheel stand in for.

#include "SUI_FrameBufferSdl.h"

#include <SDL.h>

#include <cstdint>

struct SIB_GraphicsContext
{
    float scaleFactor;
    SDL_Window* window;
    SDL_Surface* mainSurface;
    SDL_Renderer* mainRenderer;
    SDL_Rect viewRect;
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    uint8_t dimmingFactor;
    uint32_t foregroundColor;
    uint32_t backgroundColor;
    uint32_t transparentColor;
    int pixelWidth;
    int pixelHeight;
    int lineWidth;
    int primType;
    SDL_Point points[1024];
    int16_t x[1024];
    int16_t y[1024];
    int pointCount;
};

// The display's place in the window as a rectangle.
constexpr SDL_Rect SUI_VIEW = {SUI_VIEW_X, SUI_VIEW_Y, static_cast<int>(SUI_DISPLAY_WIDTH),
                               static_cast<int>(SUI_DISPLAY_HEIGHT)};
constexpr int SUI_WINDOW_WIDTH = 1920;
constexpr int SUI_WINDOW_HEIGHT = 2018;

// Opens the window and sets up the display; ends the program with 1 when SDL or
// SDL_ttf cannot start.
void SUI_init();
// The window loop on the main thread; returns when the window is closed or on Escape.
void SUI_runEventDispatching();
void SUI_deinit();
// Ends the program with the status, output flushed and no static destructors run.
[[noreturn]] void SUI_leave(int status);

SIB_GraphicsContext& SUI_getGraphicsContext();

// The two failure buttons: each press toggles its pump failure.
void warningOneHandler();
void errorOneHandler();

#endif
