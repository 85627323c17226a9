#ifndef RECT_H
#define RECT_H

#include "Point.h"
#include "Size.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Entities {

// A rectangle with inclusive corners, as the GUI kit takes them. Equal corners
// mean an extent of 0, so an extent of exactly 1 pixel cannot be expressed.
class Rect
{
public:
    Rect() = default;
    Rect(const Rect& other) = default;
    Rect& operator=(const Rect& other) = default;
    Rect(const Point& position, const Size& size);
    Rect(const int16_t& x, const int16_t& y, const int16_t& width, const int16_t& height);

    int16_t x() const { return x00; }
    int16_t y() const { return y00; }
    int16_t left() const { return x00; }
    int16_t top() const { return y00; }
    int16_t x1() const { return x01; }
    int16_t y1() const { return y01; }
    int16_t right() const { return x01; }
    int16_t bottom() const { return y01; }
    int16_t width() const;
    int16_t height() const;
    Size size() const { return Size(width(), height()); }
    Point upperLeftCorner() const { return Point(x00, y00); }
    bool isNull() const { return x00 == 0 && y00 == 0 && x01 == 0 && y01 == 0; }

    void setRect(const Rect& other) { *this = other; }

    // Move the rectangle; its extent stays.
    void setX(const int16_t& x);
    void setY(const int16_t& y);

    // Move one edge; refused when it would cross the opposite edge.
    void setLeft(const int16_t& l);
    void setTop(const int16_t& t);
    void setRight(const int16_t& r);
    void setBottom(const int16_t& b);

    void setWidth(const int16_t& w);
    void setHeight(const int16_t& h);
    void setSize(const Size& s);

    // Moves the edges by the deltas; an edge that would leave 0..32767 (or cross
    // its opposite edge, for left and top) keeps its place.
    void adjust(const int16_t& dx0, const int16_t& dy0, const int16_t& dx1, const int16_t& dy1);

private:
    void handleSettingZeroDimensions();

    int16_t x00 = 0;
    int16_t y00 = 0;
    int16_t x01 = 0;
    int16_t y01 = 0;
};

} // namespace Entities
} // namespace Core
} // namespace Hmi

#endif
