// Anti-aliased shapes: 4 x 4 samples a pixel at (x + (2i + 1) / 8, y + (2j + 1) / 8);
// n samples inside mix the colour in n / 16. Sample positions are kept in eighths of
// a pixel so the inside tests are exact integer arithmetic where they can be.

#include "GUI_Private.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace GuiKit {

namespace {

int c16(int v)
{
    return std::clamp(v, -32768, 32767);
}

// Calls f(x, y) for every pixel of the window rectangle that can reach the target.
template <typename F> void forTargetPixels(int x0, int y0, int x1, int y1, F f)
{
    Target* t = currentTarget();
    if (t == nullptr) {
        return;
    }
    const Context& c = context();
    const Rect b = t->bounds();
    const int fx = std::max(x0, b.x0 - c.orgX);
    const int lx = std::min(x1, b.x1 - c.orgX);
    const int fy = std::max(y0, b.y0 - c.orgY);
    const int ly = std::min(y1, b.y1 - c.orgY);
    for (int y = fy; y <= ly; ++y) {
        for (int x = fx; x <= lx; ++x) {
            f(x, y);
        }
    }
}

// Counts the samples of pixel (x, y) for which inside(sx, sy) holds, sx/sy in eighths.
template <typename Inside> unsigned countSamples(int x, int y, Inside inside)
{
    unsigned n = 0;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            n += inside(int64_t{x} * 8 + 2 * i + 1, int64_t{y} * 8 + 2 * j + 1) ? 1 : 0;
        }
    }
    return n;
}

void mixWindowPixel(int x, int y, unsigned n)
{
    const Context& c = context();
    mixScreenPixel(x + c.orgX, y + c.orgY, c.color, n, 16);
}

// Distance (in eighths, squared) from a sample to the rectangle of pixel centres.
int64_t distSqToCore(int64_t sx, int64_t sy, int64_t cx0, int64_t cy0, int64_t cx1, int64_t cy1)
{
    const int64_t dx = std::max({cx0 - sx, sx - cx1, int64_t{0}});
    const int64_t dy = std::max({cy0 - sy, sy - cy1, int64_t{0}});
    return dx * dx + dy * dy;
}

bool angleInRange(double angle, double a0, double a1)
{
    const double span = a1 - a0;
    if (span >= 360.0) {
        return true;
    }
    if (span < 0.0) {
        return false;
    }
    double rel = std::fmod(angle - a0, 360.0);
    if (rel < 0.0) {
        rel += 360.0;
    }
    return rel <= span;
}

} // namespace

} // namespace GuiKit

using namespace GuiKit;

extern "C" {

void GUI_AA_FillCircle(int x0, int y0, int r)
{
    Lock lock;
    recordCall("GUI_AA_FillCircle", "%d,%d,%d", x0, y0, r);
    if (r < 0) {
        return;
    }
    x0 = c16(x0);
    y0 = c16(y0);
    r = std::min(r, 65535);
    const int64_t cx = int64_t{x0} * 8 + 4;
    const int64_t cy = int64_t{y0} * 8 + 4;
    const int64_t rad = int64_t{r} * 8 + 4;
    auto inside = [&](int64_t sx, int64_t sy) { return (sx - cx) * (sx - cx) + (sy - cy) * (sy - cy) <= rad * rad; };
    forTargetPixels(x0 - r, y0 - r, x0 + r, y0 + r,
                    [&](int x, int y) { mixWindowPixel(x, y, countSamples(x, y, inside)); });
}

void GUI_AA_DrawArc(int x0, int y0, int rx, int ry, int a0, int a1)
{
    Lock lock;
    recordCall("GUI_AA_DrawArc", "%d,%d,%d,%d,%d,%d", x0, y0, rx, ry, a0, a1);
    if (rx < 0 || ry < 0) {
        return;
    }
    x0 = c16(x0);
    y0 = c16(y0);
    rx = std::min(rx, 65535);
    ry = std::min(ry, 65535);
    const double cx = x0 + 0.5;
    const double cy = y0 + 0.5;
    const double ox = rx + 0.5;
    const double oy = ry + 0.5;
    const double ix = rx - 0.5;
    const double iy = ry - 0.5;
    auto inside = [&](int64_t sx8, int64_t sy8) {
        const double dx = static_cast<double>(sx8) / 8.0 - cx;
        const double dy = static_cast<double>(sy8) / 8.0 - cy;
        if ((dx * dx) / (ox * ox) + (dy * dy) / (oy * oy) > 1.0) {
            return false;
        }
        if (ix > 0.0 && iy > 0.0 && (dx * dx) / (ix * ix) + (dy * dy) / (iy * iy) < 1.0) {
            return false;
        }
        // Screen y grows downwards; the angles count with y up.
        const double angle = std::atan2(-dy, dx) * 180.0 / M_PI;
        return angleInRange(angle, a0, a1);
    };
    forTargetPixels(x0 - rx - 1, y0 - ry - 1, x0 + rx + 1, y0 + ry + 1,
                    [&](int x, int y) { mixWindowPixel(x, y, countSamples(x, y, inside)); });
}

void GUI_AA_FillRoundedRect(int x0, int y0, int x1, int y1, int r)
{
    Lock lock;
    recordCall("GUI_AA_FillRoundedRect", "%d,%d,%d,%d,%d", x0, y0, x1, y1, r);
    x0 = c16(x0);
    y0 = c16(y0);
    x1 = c16(x1);
    y1 = c16(y1);
    if (x1 < x0 || y1 < y0) {
        return;
    }
    r = std::clamp(r, 0, std::min(x1 - x0 + 1, y1 - y0 + 1) / 2);
    if (r == 0) {
        // The sample rule would cut the corner samples; without a radius it is the plain rectangle.
        const Context& c = context();
        fillScreenRect(windowToScreen(x0, y0, x1, y1), c.color, GUI_DRAWMODE_NORMAL);
        return;
    }
    const int64_t cx0 = int64_t{x0 + r} * 8 + 4;
    const int64_t cy0 = int64_t{y0 + r} * 8 + 4;
    const int64_t cx1 = int64_t{x1 - r} * 8 + 4;
    const int64_t cy1 = int64_t{y1 - r} * 8 + 4;
    const int64_t rad = int64_t{r} * 8 + 4;
    auto inside = [&](int64_t sx, int64_t sy) { return distSqToCore(sx, sy, cx0, cy0, cx1, cy1) <= rad * rad; };
    forTargetPixels(x0, y0, x1, y1, [&](int x, int y) { mixWindowPixel(x, y, countSamples(x, y, inside)); });
}

} // extern "C"
