/*
 * Runs one table of float pairs through the five comparison helpers, using machine epsilon as the
 * tolerance. Each row names the expected result of equal, greater, less, greater-or-equal and
 * less-or-equal. The rows cover values one step apart, zero on either side, a relative tolerance
 * near one million, and NaN, which fails every comparison.
 */
#include "CO_FloatUtility.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

using Hmi::Core::Container::FloatUtility;

namespace {

constexpr float eps = FLT_EPSILON;
const float nan = std::numeric_limits<float>::quiet_NaN();

struct FloatCase
{
    float a, b;
    bool equal, greater, less, greaterOrEqual, lessOrEqual;
};

TEST(FloatUtility, ComparisonsWithMachineEpsilon)
{
    // 1.0000001f rounds to the float one step above 1.0, so the first pair differs by exactly eps
    // and is still expected equal; near 1.0e6 one float step is 0.0625, so that pair is also one
    // step apart.
    const FloatCase cases[] = {
        {1.0f, 1.0000001f, true, false, false, true, true},
        {1.0f, 1.0f, true, false, false, true, true},
        {2.0f, 1.0f, false, true, false, true, false},
        {1.0f, 2.0f, false, false, true, false, true},
        // A zero divisor gives an infinite quotient, which counts as a difference.
        {0.0f, 1.0f, false, false, true, false, true},
        {1.0f, 0.0f, false, true, false, true, false},
        {0.0f, 0.0f, true, false, false, true, true},
        // Relative test: large values a few ulps apart are equal.
        {1.0e6f, 1.0e6f + 0.0625f, true, false, false, true, true},
        {-3.0f, -2.0f, false, false, true, false, true},
        // NaN is never equal and never ordered.
        {nan, 1.0f, false, false, false, false, false},
        {1.0f, nan, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        // Prints the pair on failure so the failing row can be found.
        SCOPED_TRACE(::testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(FloatUtility::isEqualTo(c.a, c.b, eps), c.equal);
        EXPECT_EQ(FloatUtility::isGreaterThan(c.a, c.b, eps), c.greater);
        EXPECT_EQ(FloatUtility::isLessThan(c.a, c.b, eps), c.less);
        EXPECT_EQ(FloatUtility::isGreaterOrEqualThan(c.a, c.b, eps), c.greaterOrEqual);
        EXPECT_EQ(FloatUtility::isLessOrEqualThan(c.a, c.b, eps), c.lessOrEqual);
    }
}

} // namespace
