#ifndef SIZE_H
#define SIZE_H

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Entities {

// An extent in pixels. The orderings hold only when they hold for both dimensions,
// so two sizes can be neither smaller nor larger than each other.
class Size
{
public:
    Size() = default;
    Size(const int16_t& width, const int16_t& height) : w(width), h(height) {}
    Size(const Size& other) = default;
    Size& operator=(const Size& other) = default;

    int16_t width() const { return w; }
    int16_t height() const { return h; }
    void setWidth(const int16_t& width) { w = width; }
    void setHeight(const int16_t& height) { h = height; }
    void setDimensions(const int16_t& width, const int16_t& height)
    {
        w = width;
        h = height;
    }
    bool isNull() const { return w == 0 && h == 0; }

    bool operator==(const Size& o) const { return w == o.w && h == o.h; }
    bool operator!=(const Size& o) const { return w != o.w || h != o.h; }
    bool operator>(const Size& o) const { return h > o.h && w > o.w; }
    bool operator>=(const Size& o) const { return h >= o.h && w >= o.w; }
    bool operator<(const Size& o) const { return h < o.h && w < o.w; }
    bool operator<=(const Size& o) const { return h <= o.h && w <= o.w; }

private:
    int16_t w = 0;
    int16_t h = 0;
};

} // namespace Entities
} // namespace Core
} // namespace Hmi

#endif
