/*
 * Implements Rect over inclusive corners in 16-bit arithmetic that wraps. Width and height come
 * from the corners through extent, where equal corners count as 0. The constructors and setSize
 * pull a far corner that lands before its near corner back onto it. The edge setters and adjust
 * refuse moves that would cross, while setX and setY shift both corners together.
 */
#include "Rect.h"

namespace Hmi {
namespace Core {
namespace Entities {

namespace {

// Coordinates wrap in 16 bits like the device's own arithmetic.
int16_t add16(int a, int b)
{
    // The sum is taken in int and cast through uint16_t, so it wraps modulo 65536: on
    // two's-complement targets, 32767 + 1 gives -32768.
    return static_cast<int16_t>(static_cast<uint16_t>(a + b));
}

int16_t extent(int16_t from, int16_t to)
{
    // For from 10 and to 19 the span is 9 and the extent is 10. Equal corners give 0, never 1.
    const int16_t span = add16(to, -from);
    return span != 0 ? add16(span, 1) : 0;
}

int16_t farEdge(int16_t from, int16_t length)
{
    // For from 10 and length 5 the far edge is 14. A length of 0 leaves it on the near edge.
    return length != 0 ? add16(from, length - 1) : from;
}

bool inCoordinateRange(int value)
{
    return value >= 0 && value <= INT16_MAX;
}

} // namespace

Rect::Rect(const Point& position, const Size& size) : Rect(position.x(), position.y(), size.width(), size.height()) {}

// A width of 0 puts x01 at x - 1, which handleSettingZeroDimensions moves back to x; Rect(10, 10,
// 0, 5) covers x 10..10 and y 10..14.
Rect::Rect(const int16_t& x, const int16_t& y, const int16_t& width, const int16_t& height)
    : x00(x), y00(y), x01(add16(x, width - 1)), y01(add16(y, height - 1))
{
    handleSettingZeroDimensions();
}

int16_t Rect::width() const
{
    return extent(x00, x01);
}

int16_t Rect::height() const
{
    return extent(y00, y01);
}

void Rect::setX(const int16_t& x)
{
    // The delta wraps the same way as the corners, so width and height stay as they were.
    const int16_t delta = add16(x, -x00);
    x00 = x;
    x01 = add16(x01, delta);
}

void Rect::setY(const int16_t& y)
{
    const int16_t delta = add16(y, -y00);
    y00 = y;
    y01 = add16(y01, delta);
}

void Rect::setLeft(const int16_t& l)
{
    // l equal to x01 is accepted and leaves an extent of 0.
    if (l <= x01) {
        x00 = l;
    }
}

void Rect::setTop(const int16_t& t)
{
    if (t <= y01) {
        y00 = t;
    }
}

void Rect::setRight(const int16_t& r)
{
    if (r >= x00) {
        x01 = r;
    }
}

void Rect::setBottom(const int16_t& b)
{
    if (b >= y00) {
        y01 = b;
    }
}

void Rect::setWidth(const int16_t& w)
{
    x01 = farEdge(x00, w);
    // A negative width clamps to extent 0: for x00 5 and w -3, farEdge gives 5 + (-4) = 1, which
    // is below 5, so x01 becomes 5.
    if (x01 < x00) {
        x01 = x00;
    }
}

void Rect::setHeight(const int16_t& h)
{
    y01 = farEdge(y00, h);
    if (y01 < y00) {
        y01 = y00;
    }
}

void Rect::setSize(const Size& s)
{
    setWidth(s.width());
    setHeight(s.height());
    handleSettingZeroDimensions();
}

void Rect::adjust(const int16_t& dx0, const int16_t& dy0, const int16_t& dx1, const int16_t& dy1)
{
    // The far edges move first, so the tests on left and top use the new right and bottom. The
    // sums are in int, so leaving the range is caught rather than wrapped. For x 10..20,
    // adjust(15, 0, -8, 0) sets right to 12 and then refuses left 25.
    const int right = x01 + dx1;
    if (inCoordinateRange(right)) {
        x01 = static_cast<int16_t>(right);
    }
    const int bottom = y01 + dy1;
    if (inCoordinateRange(bottom)) {
        y01 = static_cast<int16_t>(bottom);
    }
    const int left = x00 + dx0;
    if (inCoordinateRange(left) && left <= x01) {
        x00 = static_cast<int16_t>(left);
    }
    const int top = y00 + dy0;
    if (inCoordinateRange(top) && top <= y01) {
        y00 = static_cast<int16_t>(top);
    }
}

void Rect::handleSettingZeroDimensions()
{
    if (x01 < x00) {
        x01 = x00;
    }
    if (y01 < y00) {
        y01 = y00;
    }
}

} // namespace Entities
} // namespace Core
} // namespace Hmi
