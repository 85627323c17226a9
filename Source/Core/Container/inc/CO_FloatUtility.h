#ifndef CO_FLOAT_UTILITY_H
#define CO_FLOAT_UTILITY_H

namespace Hmi {
namespace Core {
namespace Container {

// Comparisons of single-precision values that tolerate rounding noise. Callers
// pass the single-precision machine epsilon. The ordering tests are false when
// either operand is NaN.
class FloatUtility
{
public:
    static bool isEqualTo(float a, float b, float epsilon);
    static bool isGreaterThan(float a, float b, float epsilon);
    static bool isLessThan(float a, float b, float epsilon);
    static bool isGreaterOrEqualThan(float a, float b, float epsilon);
    static bool isLessOrEqualThan(float a, float b, float epsilon);
};

} // namespace Container
} // namespace Core
} // namespace Hmi

#endif
