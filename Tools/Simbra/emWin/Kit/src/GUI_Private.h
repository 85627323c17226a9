#ifndef GUI_PRIVATE_H
#define GUI_PRIVATE_H

// Kit internals shared by the kit's sources (and the window manager): the drawing
// context, the current target, clipping and the pixel pipeline. Everything here runs
// with the GUI lock held.

#include "GUI.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace GuiKit {

struct Rect
{
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0 || y1 < y0; }
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
Rect intersect(const Rect& a, const Rect& b);
using ClipRegion = std::vector<Rect>;

// What primitives draw on: the display or a memory device. Coordinates are screen
// coordinates already cut to bounds(); colours are GUI_COLOR values drawn opaque.
class Target
{
public:
    virtual ~Target() = default;
    virtual Rect bounds() const = 0;
    virtual void putPixel(int x, int y, GUI_COLOR c) = 0;
    virtual GUI_COLOR getPixel(int x, int y) const = 0;
    virtual void fillRect(const Rect& r, GUI_COLOR c) = 0;
    // p points at the pixel for (r.x0, r.y0) of 32-bit alpha pixels, rows bytesPerLine apart.
    virtual void blendAlpha32(const Rect& r, const uint8_t* p, int bytesPerLine) = 0;
    // The pixels of row y (indexed by x) where the kit may write in place instead of a
    // call per pixel or per block, as 0x00RRGGBB under a top byte of OpaqueBits; null
    // where the target has no such memory.
    virtual uint32_t* directRow(int /*y*/) { return nullptr; }
    // Tells the target which pixels were written in place.
    virtual void directWritten(const Rect& /*r*/) {}
};

// The top byte of every pixel written in place.
constexpr uint32_t OpaqueBits = 0xFF000000u;

struct Context
{
    GUI_COLOR color = 0xFFFFFF;
    GUI_COLOR bkColor = 0x000000;
    int drawMode = GUI_DRAWMODE_NORMAL;
    int textMode = GUI_TM_NORMAL;
    int textStyle = GUI_TS_NORMAL;
    const GUI_FONT* font = nullptr;
    int dispX = 0, dispY = 0;     // text cursor, window coordinates
    GUI_MEMDEV_Handle memdev = 0; // selected memory device, 0 = the display
    int orgX = 0, orgY = 0;       // current window's origin, screen coordinates
    int winXSize = 0, winYSize = 0;
    ClipRegion clip; // screen coordinates
};

// Start state
bool started();
Context& context();
void resetContext();
Target* displayTarget(); // null while no display is configured
Target* currentTarget(); // null when nothing can be drawn
Rect displayRect();

// Display device (GUI_Display.cpp)
void resetDisplay();
bool displayValid();

// Memory devices (GUI_Memdev.cpp)
Target* memdevTarget(GUI_MEMDEV_Handle h);
void deleteAllMemdevs();
void setMemoryBudget(uint32_t bytes);

// For the window manager: select a window's geometry and visible region.
void setWindow(int orgX, int orgY, int xSize, int ySize, const ClipRegion& clip);
void selectDesktop();
// Window manager (GUI_WM.cpp): drops every window; a started kit gets a new desktop.
void resetWindows();

// Saves the whole context and restores it at scope end (around a paint).
class ContextSaver
{
public:
    ContextSaver() : saved_(context()) {}
    ~ContextSaver() { context() = saved_; }
    ContextSaver(const ContextSaver&) = delete;
    ContextSaver& operator=(const ContextSaver&) = delete;

private:
    Context saved_;
};

// Narrows the clip region to a screen rectangle until scope end.
class ClipNarrow
{
public:
    explicit ClipNarrow(const Rect& screenRect);
    ~ClipNarrow();
    ClipNarrow(const ClipNarrow&) = delete;
    ClipNarrow& operator=(const ClipNarrow&) = delete;

private:
    ClipRegion saved_;
};

// Scoped GUI lock.
class Lock
{
public:
    Lock() { GUI_Lock(); }
    ~Lock() { GUI_Unlock(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

// Pixel pipeline, screen coordinates, clipped to region and target.
bool visible(int x, int y);
void fillScreenRect(Rect r, GUI_COLOR c, int drawMode);
void setScreenPixel(int x, int y, GUI_COLOR c, int drawMode);
// out = (c * n + dst * (den - n) + den / 2) / den per channel.
void mixScreenPixel(int x, int y, GUI_COLOR c, unsigned n, unsigned den);
void invertScreenPixel(int x, int y);
void blendScreenAlpha32(int x, int y, int xSize, int ySize, const uint8_t* p, int bytesPerLine);
GUI_COLOR mix(GUI_COLOR fg, GUI_COLOR dst, unsigned n, unsigned den);

inline Rect windowToScreen(int x0, int y0, int x1, int y1)
{
    const Context& c = context();
    return Rect{x0 + c.orgX, y0 + c.orgY, x1 + c.orgX, y1 + c.orgY};
}

// Recording (GUI_Recording.cpp)
bool recording();
void record(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Appends " org=.. fg=.. bk=..\n" to a call line.
void recordCall(const char* name, const char* argFmt, ...) __attribute__((format(printf, 2, 3)));
void recordChar(uint16_t c, int x, int y);

// Bitmaps (GUI_Bitmap.cpp): one row of 32-bit alpha pixels at a window position.
void drawAlphaRow(int x, int y, const uint32_t* px, int n);
bool rowReachesTarget(int y);

// Text (GUI_Text.cpp)
void drawTextLine(const GUI_FONT* font, const char* s, int numBytes);

} // namespace GuiKit

#endif
