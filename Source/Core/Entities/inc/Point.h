#ifndef POINT_H
#define POINT_H

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Entities {

// A display position in pixels.
class Point
{
public:
    Point() = default;
    Point(const int16_t& x, const int16_t& y) : x_pos(x), y_pos(y) {}

    int16_t x() const { return x_pos; }
    int16_t y() const { return y_pos; }
    int16_t getX() const { return x_pos; }
    int16_t getY() const { return y_pos; }
    void setY(const int16_t& y) { y_pos = y; }

private:
    int16_t x_pos = 0;
    int16_t y_pos = 0;
};

} // namespace Entities
} // namespace Core
} // namespace Hmi

#endif
