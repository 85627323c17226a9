/*
 * Checks the kit's antialiased drawing by geometry instead of stored images: each pixel of a
 * filled circle or an arc is classed by how far its square lies from the centre, rounded
 * rectangles are compared with plain ones, and clipping at the display edge is confirmed with
 * beyondDisplayUntouched.
 */
#include "KitFixture.h"

#include <cmath>

namespace {

class KitAA : public KitTest
{
};

// Nearest and farthest distance of a pixel square from a point.
void squareDistances(int x, int y, double cx, double cy, double& nearest, double& farthest)
{
    // Distance along x from the point to the span x..x+1, zero when the point lies inside it;
    // x=120 with cx=100.5 gives 19.5.
    const double nx = std::max({x - cx, cx - (x + 1), 0.0});
    const double ny = std::max({y - cy, cy - (y + 1), 0.0});
    // Takes whichever pixel edge is further away on each axis, so hypot gives the distance to the
    // far corner.
    const double fx = std::max(std::fabs(x - cx), std::fabs(x + 1 - cx));
    const double fy = std::max(std::fabs(y - cy), std::fabs(y + 1 - cy));
    nearest = std::hypot(nx, ny);
    farthest = std::hypot(fx, fy);
}

TEST_F(KitAA, FilledCircleHasASolidInsideAMixedEdgeAndFourfoldSymmetry)
{
    GUI_SetColor(0xFFFFFF);
    const int cx = 100;
    const int cy = 100;
    GUI_AA_FillCircle(cx, cy, 20);
    int mixed = 0;
    for (int y = cy - 25; y <= cy + 25; ++y) {
        for (int x = cx - 25; x <= cx + 25; ++x) {
            double nearest = 0;
            double farthest = 0;
            // Pixel centres sit at +0.5, so the circle's centre is the centre of pixel (100,100).
            squareDistances(x, y, cx + 0.5, cy + 0.5, nearest, farthest);
            const unsigned c = color(x, y);
            // A pixel whose far corner lies inside 20.3 is fully covered and must be pure white;
            // pixels wholly beyond 20.5, or more than 21 from the centre on an axis, stay
            // untouched. Anything between may blend.
            if (farthest < 20.5 - 0.2) {
                ASSERT_EQ(c, 0xFFFFFFu) << x << "," << y;
            } else if (nearest > 20.5 || std::abs(x - cx) > 21 || std::abs(y - cy) > 21) {
                ASSERT_EQ(pixel(x, y), Background) << x << "," << y;
            }
            if (c != 0 && c != 0xFFFFFF) {
                ++mixed;
                // White blended over black is grey, so the two low channels of a mixed pixel must
                // match.
                EXPECT_EQ(c & 0xFF, (c >> 8) & 0xFF);
            }
            // Mirror images about the centre column and the centre row must have the same colour.
            const int mx = 2 * cx - x;
            const int my = 2 * cy - y;
            ASSERT_EQ(c, color(mx, y)) << x << "," << y;
            ASSERT_EQ(c, color(x, my)) << x << "," << y;
        }
    }
    EXPECT_GT(mixed, 20);
    EXPECT_EQ(color(cx - 20, cy), 0xFFFFFFu);
    EXPECT_EQ(color(cx + 20, cy), 0xFFFFFFu);
}

TEST_F(KitAA, QuarterArcStaysInTheTopLeftQuadrantAndMeetsItsLines)
{
    GUI_SetColor(0xFFFFFF);
    const int cx = 100;
    const int cy = 100;
    // 90 to 180 degrees is the top-left quarter, so every changed pixel lies at or left of and
    // above the centre, within 1.5 of radius 20.
    GUI_AA_DrawArc(cx, cy, 20, 20, 90, 180);
    const PixelSet changed = changedPixels();
    ASSERT_FALSE(changed.empty());
    for (auto p : changed) {
        EXPECT_LE(p.first, cx);
        EXPECT_LE(p.second, cy);
        const double d = std::hypot(p.first + 0.5 - (cx + 0.5), p.second + 0.5 - (cy + 0.5));
        EXPECT_NEAR(d, 20.0, 1.5) << p.first << "," << p.second;
    }
    EXPECT_NE(pixel(cx, cy - 20), Background);
    EXPECT_NE(pixel(cx - 20, cy), Background);
    EXPECT_NE(pixel(cx - 14, cy - 14), Background);
}

TEST_F(KitAA, RoundedRectWithoutRadiusIsThePlainRectangle)
{
    GUI_SetColor(0x336699);
    GUI_AA_FillRoundedRect(5, 6, 40, 30, 0);
    EXPECT_EQ(changedPixels(), rectPixels(5, 6, 40, 30));
    EXPECT_EQ(color(40, 30), 0x336699u);
}

TEST_F(KitAA, RoundedRectCornersAreMixedAndClippedAtTheEdge)
{
    GUI_SetColor(0xFFFFFF);
    // y 300 lies beyond the 272-row display, so the bottom is clipped; the radius-3 corner leaves
    // (10,260) unpainted and (10,261) partly covered.
    GUI_AA_FillRoundedRect(10, 260, 60, 300, 3);
    EXPECT_EQ(pixel(10, 260), Background);
    const unsigned corner = color(10, 261);
    EXPECT_TRUE(corner != 0 && corner != 0xFFFFFF) << std::hex << corner;
    EXPECT_EQ(color(13, 260), 0xFFFFFFu);
    EXPECT_EQ(color(35, 271), 0xFFFFFFu);
    EXPECT_TRUE(beyondDisplayUntouched());
}

} // namespace
