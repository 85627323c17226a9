#ifndef SUI_FRAMEBUFFER_H
#define SUI_FRAMEBUFFER_H

// Frame buffer 0 and what surrounds it: the linear driver's memory hooks, the dirty
// record, flushing, dimming and the read-out of display rows. No SDL here: the window
// side is told of flushes through the notifier.

#include <cstdint>

#include "GUIDRV_Lin.h"

constexpr unsigned SUI_DISPLAY_WIDTH = 480;
constexpr unsigned SUI_DISPLAY_HEIGHT = 272;
constexpr unsigned SUI_FRAMEBUFFER_PIXELS = 1044480;
constexpr unsigned SUI_RENDERBUFFER_PIXELS = 522240;

// Window user events and their 28-byte record.
constexpr uint32_t SUI_EVENT_FILL_RECT = 0x8000;
constexpr uint32_t SUI_EVENT_SHOW_RECT = 0x8001;
struct SUI_DrawRectEvent
{
    uint32_t type;
    uint32_t timestamp;
    uint32_t xPos;
    uint32_t yPos;
    uint32_t width;
    uint32_t height;
    uint32_t color32;
};
static_assert(sizeof(SUI_DrawRectEvent) == 28, "the event record is 28 bytes");

struct SUI_Rect
{
    uint32_t x, y, w, h;
};

// The dirty record as the window thread reads (and clears) it.
struct SUI_DirtyRecord
{
    bool dirty;
    SUI_Rect rect;
};

unsigned* SUI_getFrameBuffer0();
unsigned* SUI_getRenderBuffer();

void SUI_markDirty(unsigned x, unsigned y, unsigned width, unsigned height);
SUI_DirtyRecord SUI_takeDirtyRecord();
SUI_DirtyRecord SUI_peekDirtyRecord();
// The part of a record that lies on the display; false when nothing does.
bool SUI_cutToDisplay(const SUI_Rect& in, SUI_Rect* out);

// Called by SUI_flush with the flushed rectangle, on the flushing thread; default: nothing.
using SUI_FlushNotifier = void (*)(unsigned x, unsigned y, unsigned width, unsigned height);
void SUI_setFlushNotifier(SUI_FlushNotifier notifier);

void SUI_flush(unsigned x, unsigned y, unsigned width, unsigned height);
void SUI_fillRect(unsigned x, unsigned y, unsigned width, unsigned height, unsigned color32);
void SUI_draw32BPP(int x, int y, const unsigned* p, int xSize, int ySize, int BytesPerLine);
void SUI_dimScreen(unsigned permille);
uint8_t SUI_getDimmingFactor();
void SUI_GetScreenRow(unsigned row, unsigned x_offset, unsigned width, unsigned char* buffer, unsigned bufferSize);
// Writes the frame buffer as an 8-bit RGB PNG file (Simbra::writePngFile); false, with
// an ERROR line, when the picture was not written, and then a file at the path is as it was.
bool SUI_saveScreenShot(const char* fileName);

#endif
