/*
 * Checks that Size orders only when both dimensions agree: a > b needs each dimension larger and a
 * >= b each at least as large. So 3x4 against 2x5 is neither greater, less nor equal, and 3x5
 * against 2x5 is only greater-or-equal. isNull holds only when width and height are both 0.
 */
#include "Size.h"

#include <gtest/gtest.h>

using Hmi::Core::Entities::Size;

namespace {

struct OrderCase
{
    Size a;
    Size b;
    // Expected result of each operator for a against b; != is checked as the negation of equal.
    bool greater, greaterOrEqual, less, lessOrEqual, equal;
};

TEST(Size, OrderingsNeedBothDimensions)
{
    const OrderCase cases[] = {
        {Size(3, 5), Size(2, 5), false, true, false, false, false},
        {Size(3, 6), Size(2, 5), true, true, false, false, false},
        {Size(2, 5), Size(3, 6), false, false, true, true, false},
        {Size(3, 4), Size(2, 5), false, false, false, false, false},
        {Size(2, 5), Size(2, 5), false, true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.a.width() << "x" << c.a.height() << " vs " << c.b.width() << "x" << c.b.height());
        EXPECT_EQ(c.a > c.b, c.greater);
        EXPECT_EQ(c.a >= c.b, c.greaterOrEqual);
        EXPECT_EQ(c.a < c.b, c.less);
        EXPECT_EQ(c.a <= c.b, c.lessOrEqual);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(Size, NullOnlyWhenBothDimensionsAreZero)
{
    EXPECT_TRUE(Size().isNull());
    EXPECT_FALSE(Size(0, 1).isNull());
    EXPECT_FALSE(Size(1, 0).isNull());
}

} // namespace
