// Clearing and the plain primitives. Shapes are cut into horizontal spans so that
// work stays within the target whatever the coordinates.

#include "GUI_Private.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace GuiKit {

namespace {

// Keeps API coordinates in the 16-bit range the callers use, so no sum can overflow.
int c16(int v)
{
    return std::clamp(v, -32768, 32767);
}

// Clamps the window coordinates, shifts them by the window origin and fills the inclusive
// rectangle.
void fillWindowRect(int x0, int y0, int x1, int y1, GUI_COLOR c, int drawMode)
{
    fillScreenRect(windowToScreen(c16(x0), c16(y0), c16(x1), c16(y1)), c, drawMode);
}

// Floor square root. The double estimate is corrected in both directions because it can be off
// near perfect squares for large v. For example, 24 gives an estimate of 4, which stays 4 because
// 16 <= 24 < 25. Zero or negative input gives 0.
int64_t isqrt(int64_t v)
{
    if (v <= 0) {
        return 0;
    }
    int64_t r = static_cast<int64_t>(__builtin_sqrt(static_cast<double>(v)));
    while (r * r > v) {
        --r;
    }
    while ((r + 1) * (r + 1) <= v) {
        ++r;
    }
    return r;
}

// Rectangle with rounded corners: the pixels within r of the core (x0 + r .. x1 - r, y0 + r .. y1 - r).
struct RoundedRect
{
    // makeRounded has already clamped r to at most half the smaller side.
    int x0, y0, x1, y1, r;
    bool empty() const { return x1 < x0 || y1 < y0; }

    // Columns of row y that belong to the shape; false when none.
    bool span(int y, int& left, int& right) const
    {
        if (empty() || y < y0 || y > y1) {
            return false;
        }
        // dy is the row's vertical distance beyond the core and is zero inside it. k is how far
        // the row reaches past the core horizontally. For example, with a 10x10 shape at the
        // origin and r=3, row 0 gives dy=3 and k=0, so the span is 3..6.
        const int64_t dy = std::max({int64_t{y0 + r} - y, int64_t{y} - (y1 - r), int64_t{0}});
        const int64_t rr = int64_t{r} * r;
        if (dy * dy > rr) {
            return false;
        }
        const int64_t k = isqrt(rr - dy * dy);
        left = static_cast<int>(std::max<int64_t>(x0, x0 + r - k));
        right = static_cast<int>(std::min<int64_t>(x1, x1 - r + k));
        return left <= right;
    }
};

// Clamps the radius to [0, min(w,h)/2]. For example, a 10x4 rectangle asked for r=5 gets 2, and an
// empty rectangle gets 0.
RoundedRect makeRounded(int x0, int y0, int x1, int y1, int r)
{
    const int w = x1 - x0 + 1;
    const int h = y1 - y0 + 1;
    return RoundedRect{x0, y0, x1, y1, std::clamp(r, 0, std::max(0, std::min(w, h) / 2))};
}

// Rows of the shape that can reach the target, in window coordinates.
bool visibleRows(int y0, int y1, int& first, int& last)
{
    // Trims the row range to the target's vertical bounds, translated into window coordinates, so
    // the loops never step through rows that cannot land on the target. Clipping is not considered
    // here.
    Target* t = currentTarget();
    if (t == nullptr) {
        return false;
    }
    const Rect b = t->bounds();
    first = std::max(y0, b.y0 - context().orgY);
    last = std::min(y1, b.y1 - context().orgY);
    return first <= last;
}

} // namespace

} // namespace GuiKit

using namespace GuiKit;

extern "C" {

// Always fills in normal mode with the background colour, whatever the draw mode is. Clipping
// still applies.
void GUI_Clear(void)
{
    Lock lock;
    recordCall("GUI_Clear", " ");
    const Context& c = context();
    fillScreenRect(windowToScreen(0, 0, c.winXSize - 1, c.winYSize - 1), c.bkColor, GUI_DRAWMODE_NORMAL);
}

void GUI_ClearRect(int x0, int y0, int x1, int y1)
{
    Lock lock;
    recordCall("GUI_ClearRect", "%d,%d,%d,%d", x0, y0, x1, y1);
    fillWindowRect(x0, y0, x1, y1, context().bkColor, GUI_DRAWMODE_NORMAL);
}

void GUI_FillRect(int x0, int y0, int x1, int y1)
{
    Lock lock;
    recordCall("GUI_FillRect", "%d,%d,%d,%d", x0, y0, x1, y1);
    fillWindowRect(x0, y0, x1, y1, context().color, context().drawMode);
}

// The four edges are disjoint fills, so XOR mode inverts each frame pixel exactly once. The bottom
// row is drawn only when it differs from the top, and the sides cover only the rows between them.
// For example, a rectangle two rows high gets no side fills.
void GUI_DrawRect(int x0, int y0, int x1, int y1)
{
    Lock lock;
    recordCall("GUI_DrawRect", "%d,%d,%d,%d", x0, y0, x1, y1);
    if (x1 < x0 || y1 < y0) {
        return;
    }
    const GUI_COLOR c = context().color;
    const int mode = context().drawMode;
    fillWindowRect(x0, y0, x1, y0, c, mode);
    if (y1 > y0) {
        fillWindowRect(x0, y1, x1, y1, c, mode);
    }
    if (y1 - y0 >= 2) {
        fillWindowRect(x0, y0 + 1, x0, y1 - 1, c, mode);
        if (x1 > x0) {
            fillWindowRect(x1, y0 + 1, x1, y1 - 1, c, mode);
        }
    }
}

void GUI_DrawPixel(int x, int y)
{
    Lock lock;
    recordCall("GUI_DrawPixel", "%d,%d", x, y);
    const Context& c = context();
    // The coordinates are clamped first, then shifted by the window origin into screen space.
    setScreenPixel(c16(x) + c.orgX, c16(y) + c.orgY, c.color, c.drawMode);
}

void GUI_DrawHLine(int y, int x0, int x1)
{
    Lock lock;
    recordCall("GUI_DrawHLine", "%d,%d,%d", y, x0, x1);
    fillWindowRect(x0, y, x1, y, context().color, context().drawMode);
}

void GUI_DrawVLine(int x, int y0, int y1)
{
    Lock lock;
    recordCall("GUI_DrawVLine", "%d,%d,%d", x, y0, y1);
    fillWindowRect(x, y0, x, y1, context().color, context().drawMode);
}

// An integer line through all octants that includes both endpoints and sets each pixel once.
void GUI_DrawLine(int x0, int y0, int x1, int y1)
{
    Lock lock;
    recordCall("GUI_DrawLine", "%d,%d,%d,%d", x0, y0, x1, y1);
    const Context& c = context();
    int x = c16(x0) + c.orgX;
    int y = c16(y0) + c.orgY;
    const int xe = c16(x1) + c.orgX;
    const int ye = c16(y1) + c.orgY;
    const int dx = std::abs(xe - x);
    // dy is kept negative so that err = dx + dy tracks the error for both axes in one sum.
    const int dy = -std::abs(ye - y);
    const int sx = x < xe ? 1 : -1;
    const int sy = y < ye ? 1 : -1;
    int err = dx + dy;
    while (true) {
        setScreenPixel(x, y, c.color, c.drawMode);
        if (x == xe && y == ye) {
            break;
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void GUI_FillRoundedRect(int x0, int y0, int x1, int y1, int r)
{
    Lock lock;
    recordCall("GUI_FillRoundedRect", "%d,%d,%d,%d,%d", x0, y0, x1, y1, r);
    const RoundedRect rr = makeRounded(c16(x0), c16(y0), c16(x1), c16(y1), r);
    int first = 0;
    int last = 0;
    if (rr.empty() || !visibleRows(rr.y0, rr.y1, first, last)) {
        return;
    }
    const Context& c = context();
    // Rows between the corners are one rectangle.
    const int midTop = std::max(first, rr.y0 + rr.r);
    const int midBottom = std::min(last, rr.y1 - rr.r);
    if (midTop <= midBottom) {
        fillWindowRect(rr.x0, midTop, rr.x1, midBottom, c.color, c.drawMode);
    }
    for (int y = first; y <= last; ++y) {
        if (y >= midTop && y <= midBottom) {
            continue;
        }
        int left = 0;
        int right = 0;
        if (rr.span(y, left, right)) {
            fillWindowRect(left, y, right, y, c.color, c.drawMode);
        }
    }
}

void GUI_DrawRoundedFrame(int x0, int y0, int x1, int y1, int r, int w)
{
    Lock lock;
    recordCall("GUI_DrawRoundedFrame", "%d,%d,%d,%d,%d,%d", x0, y0, x1, y1, r, w);
    if (w <= 0) {
        return;
    }
    x0 = c16(x0);
    y0 = c16(y0);
    x1 = c16(x1);
    y1 = c16(y1);
    // Keeping w within this bound stops x0 + w and x1 - w from overflowing after the 16-bit clamp.
    w = std::min(w, 65536);
    const RoundedRect outer = makeRounded(x0, y0, x1, y1, r);
    // Shrinking the radius by w keeps the frame equally thick around the corners.
    const RoundedRect inner = makeRounded(x0 + w, y0 + w, x1 - w, y1 - w, std::max(outer.r - w, 0));
    int first = 0;
    int last = 0;
    if (outer.empty() || !visibleRows(outer.y0, outer.y1, first, last)) {
        return;
    }
    const Context& c = context();
    for (int y = first; y <= last; ++y) {
        int ol = 0;
        int orr = 0;
        if (!outer.span(y, ol, orr)) {
            continue;
        }
        int il = 0;
        int ir = 0;
        // Where the inner shape has a span, only the two side pieces outside it are filled. Rows
        // above or below the inner shape are filled across the whole outer span.
        if (inner.span(y, il, ir)) {
            fillWindowRect(ol, y, il - 1, y, c.color, c.drawMode);
            fillWindowRect(ir + 1, y, orr, y, c.color, c.drawMode);
        } else {
            fillWindowRect(ol, y, orr, y, c.color, c.drawMode);
        }
    }
}

} // extern "C"
