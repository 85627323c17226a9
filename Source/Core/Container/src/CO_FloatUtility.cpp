/*
 * Compares floats with a tolerance epsilon used both as an absolute margin and as a margin
 * relative to the operands. Equality holds when the difference is within epsilon or within epsilon
 * times the larger magnitude. The ordered tests need a strict order plus a relative gap above
 * epsilon, and the or-equal forms also accept equality. NaN makes every ordered test false.
 */
#include "CO_FloatUtility.h"

#include <algorithm>
#include <cmath>

namespace Hmi {
namespace Core {
namespace Container {

namespace {

// |numerator / denominator| > epsilon, where a zero denominator gives an infinite
// quotient (above any epsilon) unless the numerator is 0 as well.
bool relativeDifferenceExceeds(float numerator, float denominator, float epsilon)
{
    if (denominator == 0.0f) {
        return numerator != 0.0f;
    }
    const float quotient = numerator / denominator;
    return std::fabs(quotient) > epsilon;
}

bool eitherIsNaN(float a, float b)
{
    return std::isnan(a) || std::isnan(b);
}

} // namespace

bool FloatUtility::isEqualTo(float a, float b, float epsilon)
{
    const float difference = std::fabs(a - b);
    // Example with epsilon 0.01: 1000 and 1005 differ by 5, which is above 0.01 but below 1005 ×
    // 0.01 = 10.05, so they are equal. NaN fails both tests.
    if (difference <= epsilon) {
        return true;
    }
    return difference <= std::max(std::fabs(a), std::fabs(b)) * epsilon;
}

bool FloatUtility::isGreaterThan(float a, float b, float epsilon)
{
    if (eitherIsNaN(a, b)) {
        return false;
    }
    return a > b && relativeDifferenceExceeds(a - b, b, epsilon);
}

bool FloatUtility::isLessThan(float a, float b, float epsilon)
{
    if (eitherIsNaN(a, b)) {
        return false;
    }
    return b > a && relativeDifferenceExceeds(b - a, a, epsilon);
}

bool FloatUtility::isGreaterOrEqualThan(float a, float b, float epsilon)
{
    if (eitherIsNaN(a, b)) {
        return false;
    }
    return (a >= b && relativeDifferenceExceeds(b - a, a, epsilon)) || isEqualTo(a, b, epsilon);
}

bool FloatUtility::isLessOrEqualThan(float a, float b, float epsilon)
{
    if (eitherIsNaN(a, b)) {
        return false;
    }
    return (b >= a && relativeDifferenceExceeds(b - a, a, epsilon)) || isEqualTo(a, b, epsilon);
}

} // namespace Container
} // namespace Core
} // namespace Hmi
