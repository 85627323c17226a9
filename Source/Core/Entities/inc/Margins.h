#ifndef MARGINS_H
#define MARGINS_H

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Entities {

// Space kept free inside a layout's edges, in pixels.
class Margins
{
public:
    Margins() = default;

    int16_t getLeft() const { return left; }
    int16_t getRight() const { return right; }
    int16_t getTop() const { return top; }
    int16_t getBottom() const { return bottom; }

private:
    int16_t left = 0;
    int16_t right = 0;
    int16_t top = 0;
    int16_t bottom = 0;
};

} // namespace Entities
} // namespace Core
} // namespace Hmi

#endif
