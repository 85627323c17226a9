// Start, lock, drawing context and the pixel pipeline every primitive goes through.

#include "GUI_Private.h"
#include "GUI_Test.h"
#include "GUI_X.h"

#include <algorithm>
#include <atomic>

namespace GuiKit {

namespace {

// Stays false until GUI_Init has checked the display, and goes false again on shutdown. While it
// is false, currentTarget returns null, so every drawing call does nothing.
bool kitStarted = false;
// One drawing context shared by every caller. The public setters and getters below read and write
// it only while holding Lock.
Context ctx;

// Recursive per thread: only the outermost level takes the host mutex.
std::atomic<unsigned> lockOwner{0};
// Nesting depth of the owning task. Only the thread whose id is in lockOwner changes it, so it is
// a plain counter rather than an atomic.
unsigned lockCount = 0;

// Asked on every lock and unlock, most of them nested inside a drawing call: kept here, not
// asked of the host each time.
unsigned taskId()
{
    // Zero marks an id not yet fetched from the host, so the host is asked once per thread.
    thread_local unsigned id = 0;
    if (id == 0) {
        id = GUI_X_GetTaskId();
    }
    return id;
}

} // namespace

Rect intersect(const Rect& a, const Rect& b)
{
    // Corners are inclusive and the result can be empty when the inputs do not overlap, so callers
    // test empty(). For example, {0,0,9,9} and {5,5,20,20} give {5,5,9,9}, while {0,0,3,3} and
    // {5,5,9,9} give {5,5,3,3}, which is empty.
    return Rect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool started()
{
    return kitStarted;
}
Context& context()
{
    return ctx;
}

// Gives the context its default values, sets the default font and makes the whole display both the
// window and the clip. GUI_Init calls it only after the display has passed its check.
void resetContext()
{
    ctx = Context{};
    ctx.font = &GUI_Font16B_ASCII;
    selectDesktop();
}

// The window size comes from the inclusive display rectangle. For example, a 480x272 display gives
// d = {0,0,479,271}, so winXSize is 480 and winYSize is 272, and the clip is that single
// rectangle.
void selectDesktop()
{
    const Rect d = displayRect();
    ctx.orgX = 0;
    ctx.orgY = 0;
    ctx.winXSize = d.x1 + 1;
    ctx.winYSize = d.y1 + 1;
    ctx.clip.assign(1, d);
}

// The clip is later intersected with screen-space rectangles in fillScreenRect and visible, so the
// caller must give it in screen coordinates, not window coordinates.
void setWindow(int orgX, int orgY, int xSize, int ySize, const ClipRegion& clip)
{
    ctx.orgX = orgX;
    ctx.orgY = orgY;
    ctx.winXSize = xSize;
    ctx.winYSize = ySize;
    ctx.clip = clip;
}

// Returns the selected memory device when its handle resolves. It falls back to the display when
// the handle does not resolve, and returns null before start or while the display configuration is
// invalid.
Target* currentTarget()
{
    if (!kitStarted) {
        return nullptr;
    }
    if (ctx.memdev != 0) {
        if (Target* t = memdevTarget(ctx.memdev)) {
            return t;
        }
    }
    return displayTarget();
}

// Scoped narrowing: each saved clip rectangle is cut to screenRect, and pieces that become empty
// are dropped. An empty result blocks all drawing. The destructor puts the saved region back, so
// nested instances must end in reverse order.
ClipNarrow::ClipNarrow(const Rect& screenRect) : saved_(ctx.clip)
{
    ClipRegion narrowed;
    for (const Rect& r : saved_) {
        const Rect cut = intersect(r, screenRect);
        if (!cut.empty()) {
            narrowed.push_back(cut);
        }
    }
    ctx.clip = narrowed;
}

ClipNarrow::~ClipNarrow()
{
    ctx.clip = saved_;
}

// A pixel is drawn only if it lies inside the target's bounds and inside at least one clip
// rectangle.
bool visible(int x, int y)
{
    Target* t = currentTarget();
    if (t == nullptr || !t->bounds().contains(x, y)) {
        return false;
    }
    for (const Rect& r : ctx.clip) {
        if (r.contains(x, y)) {
            return true;
        }
    }
    return false;
}

// Blends each of the low three bytes as (f*n + d*(den-n) + den/2)/den, rounding to nearest; the
// top byte comes out zero. For example, f=255, d=0, n=1, den=2 gives (255+0+1)/2 = 128. The
// callers here pass 0 < n < den.
GUI_COLOR mix(GUI_COLOR fg, GUI_COLOR dst, unsigned n, unsigned den)
{
    GUI_COLOR out = 0;
    for (unsigned shift = 0; shift < 24; shift += 8) {
        const unsigned f = (fg >> shift) & 0xFFu;
        const unsigned d = (dst >> shift) & 0xFFu;
        out |= static_cast<GUI_COLOR>((f * n + d * (den - n) + den / 2) / den) << shift;
    }
    return out;
}

// Cuts the rectangle to the target's bounds and then to each clip rectangle, filling each visible
// piece. In XOR mode the colour is ignored and the existing pixels are inverted one by one; every
// other mode goes through the target's own fillRect.
void fillScreenRect(Rect r, GUI_COLOR c, int drawMode)
{
    Target* t = currentTarget();
    if (t == nullptr || r.empty()) {
        return;
    }
    r = intersect(r, t->bounds());
    // Only 24 colour bits are stored; the top byte is cleared.
    c &= 0xFFFFFFu;
    for (const Rect& clip : ctx.clip) {
        const Rect v = intersect(r, clip);
        if (v.empty()) {
            continue;
        }
        if (drawMode == GUI_DRAWMODE_XOR) {
            for (int y = v.y0; y <= v.y1; ++y) {
                for (int x = v.x0; x <= v.x1; ++x) {
                    t->putPixel(x, y, t->getPixel(x, y) ^ 0xFFFFFFu);
                }
            }
        } else {
            t->fillRect(v, c);
        }
    }
}

// Coordinates are in screen space; callers add the window origin themselves.
void setScreenPixel(int x, int y, GUI_COLOR c, int drawMode)
{
    if (!visible(x, y)) {
        return;
    }
    Target* t = currentTarget();
    if (drawMode == GUI_DRAWMODE_XOR) {
        t->putPixel(x, y, t->getPixel(x, y) ^ 0xFFFFFFu);
    } else {
        t->putPixel(x, y, c & 0xFFFFFFu);
    }
}

// n out of den is the pixel's coverage. Zero leaves the pixel untouched, and n >= den writes the
// colour opaque without reading the destination.
void mixScreenPixel(int x, int y, GUI_COLOR c, unsigned n, unsigned den)
{
    if (n == 0 || !visible(x, y)) {
        return;
    }
    Target* t = currentTarget();
    if (n >= den) {
        t->putPixel(x, y, c & 0xFFFFFFu);
    } else {
        t->putPixel(x, y, mix(c, t->getPixel(x, y), n, den));
    }
}

void invertScreenPixel(int x, int y)
{
    if (visible(x, y)) {
        Target* t = currentTarget();
        t->putPixel(x, y, t->getPixel(x, y) ^ 0xFFFFFFu);
    }
}

// p addresses the source pixel for (x,y), at 4 bytes per pixel. For each visible piece the pointer
// is moved to that piece's first pixel. For example, x=10, y=20 and a piece starting at (12,25)
// give p + 5*bytesPerLine + 8.
void blendScreenAlpha32(int x, int y, int xSize, int ySize, const uint8_t* p, int bytesPerLine)
{
    Target* t = currentTarget();
    if (t == nullptr || xSize <= 0 || ySize <= 0) {
        return;
    }
    const Rect whole = intersect(Rect{x, y, x + xSize - 1, y + ySize - 1}, t->bounds());
    for (const Rect& clip : ctx.clip) {
        const Rect v = intersect(whole, clip);
        if (v.empty()) {
            continue;
        }
        const uint8_t* first = p + static_cast<ptrdiff_t>(v.y0 - y) * bytesPerLine + (v.x0 - x) * 4;
        t->blendAlpha32(v, first, bytesPerLine);
    }
}

} // namespace GuiKit

using namespace GuiKit;

extern "C" {

// A task that already owns the lock only raises the count. Any other task blocks in the host lock
// before it records itself as owner.
void GUI_Lock(void)
{
    const unsigned me = taskId();
    if (lockOwner.load() == me) {
        ++lockCount;
        return;
    }
    GUI_X_Lock();
    lockOwner.store(me);
    lockCount = 1;
}

// Calls from a task that does not own the lock are ignored. The host lock is released only when
// the outermost level ends.
void GUI_Unlock(void)
{
    if (lockOwner.load() != taskId()) {
        return;
    }
    if (--lockCount == 0) {
        lockOwner.store(0);
        GUI_X_Unlock();
    }
}

// Returns 1 when the host configuration leaves the display invalid and 0 on success. kitStarted is
// cleared before the host hooks run, so nothing draws while the layer is being filled in through
// the LCD_ calls. The windows are reset once here and again after the context exists.
int GUI_Init(void)
{
    Lock lock;
    deleteAllMemdevs();
    resetDisplay();
    kitStarted = false;
    resetWindows();
    setMemoryBudget(0);
    GUI_X_Config();
    LCD_X_Config();
    GUI_X_InitOS();
    GUI_X_Init();
    if (!displayValid()) {
        return 1;
    }
    // The controller is initialised only once the layer configuration is complete.
    LCD_X_DisplayDriver(0, LCD_X_INITCONTROLLER, nullptr);
    kitStarted = true;
    resetContext();
    resetWindows();
    return 0;
}

// Tears down the same state as GUI_Init does before configuring, and zeroes the context, which
// leaves the font null until the next GUI_Init.
void GUI_TEST_Shutdown(void)
{
    Lock lock;
    deleteAllMemdevs();
    resetDisplay();
    setMemoryBudget(0);
    kitStarted = false;
    resetWindows();
    ctx = Context{};
}

// There is a single layer, and it always sits at the origin.
void GUI_GetLayerPosEx(unsigned, int* pxPos, int* pyPos)
{
    if (pxPos != nullptr) {
        *pxPos = 0;
    }
    if (pyPos != nullptr) {
        *pyPos = 0;
    }
}

GUI_COLOR GUI_SetColor(GUI_COLOR Color)
{
    Lock lock;
    const GUI_COLOR old = ctx.color;
    // Stored with the top byte cleared; the previous colour is returned.
    ctx.color = Color & 0xFFFFFFu;
    return old;
}

GUI_COLOR GUI_GetColor(void)
{
    Lock lock;
    return ctx.color;
}

GUI_COLOR GUI_SetBkColor(GUI_COLOR Color)
{
    Lock lock;
    const GUI_COLOR old = ctx.bkColor;
    ctx.bkColor = Color & 0xFFFFFFu;
    return old;
}

GUI_COLOR GUI_GetBkColor(void)
{
    Lock lock;
    return ctx.bkColor;
}

int GUI_SetDrawMode(int DrawMode)
{
    Lock lock;
    const int old = ctx.drawMode;
    ctx.drawMode = DrawMode;
    return old;
}

int GUI_GetDrawMode(void)
{
    Lock lock;
    return ctx.drawMode;
}

// With 32-bit 8888 colour, an index and a colour are the same value.
GUI_COLOR GUI_Index2Color(uint32_t Index)
{
    return Index;
}
uint32_t GUI_Color2Index(GUI_COLOR Color)
{
    return Color;
}

int GUI_GetDispPosX(void)
{
    Lock lock;
    return ctx.dispX;
}

int GUI_GetDispPosY(void)
{
    Lock lock;
    return ctx.dispY;
}

// The position is stored as given, with no clamping or check against the window.
void GUI_GotoXY(int x, int y)
{
    Lock lock;
    ctx.dispX = x;
    ctx.dispY = y;
}

} // extern "C"
