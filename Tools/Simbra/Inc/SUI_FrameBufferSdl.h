#ifndef SUI_FRAMEBUFFERSDL_H
#define SUI_FRAMEBUFFERSDL_H

// The window side of frame buffer 0: its SDL surfaces and the handlers of the two user
// events that the window loop dispatches.

#include "SUI_FrameBuffer.h"

#include <SDL.h>

// The display's place in the window.
constexpr int SUI_VIEW_X = 712;
constexpr int SUI_VIEW_Y = 747;

// Frame-buffer surface over frame buffer 0 (with its software renderer), cleared to
// red 255, green 240, blue 240; installs the flush notifier that pushes event 0x8001.
SDL_Surface* SUI_createFrameBufferSurface();
SDL_Renderer* SUI_getFrameBufferRenderer();
// Render surface over the render buffer, same format.
SDL_Surface* SUI_createRenderSurface();
void SUI_destroyFrameBufferSurfaces();

// Builds and reads the 28-byte record of events 0x8000 and 0x8001.
SDL_Event SUI_makeRectEvent(const SUI_DrawRectEvent& record);
SUI_DrawRectEvent SUI_readRectEvent(const SDL_Event& event);

// Event 0x8001: copies the dirty part of the frame buffer into the window surface at the
// view's place, dims it, and updates the window.
void SUI_showDirtyRect(SDL_Window* window, SDL_Surface* windowSurface, SDL_Renderer* mainRenderer);
// Event 0x8000: fills its rectangle of the frame buffer.
void SUI_fillRectEvent(const SDL_Event& event);

#endif
