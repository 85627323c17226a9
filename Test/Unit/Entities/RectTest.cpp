/*
 * Tests Rect built from a position and a size with inclusive corners, where right = x + w - 1, but
 * a width or height of 1 or less keeps that edge on its start and reports an extent of 0.
 * Table-driven cases cover the readers, the null test and the edge setters, which leave an edge
 * unchanged if it would cross its opposite edge. They also cover adjust(), which additionally
 * leaves an edge unchanged if it would go below 0 or above 32767.
 */
#include "Rect.h"

#include <gtest/gtest.h>

using Hmi::Core::Entities::Point;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Entities::Size;

namespace {

struct Corners
{
    int16_t left, top, right, bottom;
};

// Checks all four inclusive corners; every table below goes through it.
void expectCorners(const Rect& r, const Corners& c)
{
    EXPECT_EQ(r.left(), c.left);
    EXPECT_EQ(r.top(), c.top);
    EXPECT_EQ(r.right(), c.right);
    EXPECT_EQ(r.bottom(), c.bottom);
}

struct BuildCase
{
    int16_t x, y, w, h;
    Corners corners;
    int16_t width, height;
};

TEST(Rect, BuiltFromSizeKeepsInclusiveCornersAndCollapsesSmallExtents)
{
    // (5,5,-3,2) collapses to the single column 5 with width 0, while height 2 gives bottom 5+2-1
    // = 6; (-20,-10,30,5) gives right -20+30-1 = 9 and bottom -10+5-1 = -6.
    const BuildCase cases[] = {
        {0, 0, 10, 10, {0, 0, 9, 9}, 10, 10},
        {5, 5, 1, 1, {5, 5, 5, 5}, 0, 0},
        {5, 5, 0, 0, {5, 5, 5, 5}, 0, 0},
        {5, 5, -3, 2, {5, 5, 5, 6}, 0, 2},
        {-20, -10, 30, 5, {-20, -10, 9, -6}, 30, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        const Rect r(c.x, c.y, c.w, c.h);
        expectCorners(r, c.corners);
        EXPECT_EQ(r.width(), c.width);
        EXPECT_EQ(r.height(), c.height);
        const Rect fromParts(Point(c.x, c.y), Size(c.w, c.h));
        expectCorners(fromParts, c.corners);
        // size() reports the same extents as width() and height(), including a collapsed 0.
        EXPECT_EQ(r.size(), Size(c.width, c.height));
    }
}

TEST(Rect, ReadersAndNull)
{
    const Rect r(3, 4, 10, 20);
    EXPECT_EQ(r.x(), 3);
    EXPECT_EQ(r.y(), 4);
    // x1 and y1 are the inclusive right and bottom: 3+10-1 = 12 and 4+20-1 = 23.
    EXPECT_EQ(r.x1(), 12);
    EXPECT_EQ(r.y1(), 23);
    EXPECT_EQ(r.upperLeftCorner().x(), 3);
    EXPECT_EQ(r.upperLeftCorner().y(), 4);
    EXPECT_FALSE(r.isNull());
    EXPECT_TRUE(Rect().isNull());
    // A 1x1 request at the origin collapses to equal corners at 0: null.
    EXPECT_TRUE(Rect(0, 0, 1, 1).isNull());
}

struct EditCase
{
    const char* name;
    // The table's captureless lambdas convert to this plain function pointer.
    void (*edit)(Rect&);
    Corners expected;
};

TEST(Rect, EdgeEditsKeepTheRectangleOrdered)
{
    // Every case starts from Rect(5, 5, 6, 6): corners 5,5 .. 10,10.
    const EditCase cases[] = {
        {"setX moves both edges", [](Rect& r) { r.setX(100); }, {100, 5, 105, 10}},
        {"setY moves both edges", [](Rect& r) { r.setY(-5); }, {5, -5, 10, 0}},
        {"setLeft past right refused", [](Rect& r) { r.setLeft(20); }, {5, 5, 10, 10}},
        {"setLeft onto right taken", [](Rect& r) { r.setLeft(10); }, {10, 5, 10, 10}},
        {"setTop past bottom refused", [](Rect& r) { r.setTop(11); }, {5, 5, 10, 10}},
        {"setRight before left refused", [](Rect& r) { r.setRight(3); }, {5, 5, 10, 10}},
        {"setRight taken", [](Rect& r) { r.setRight(30); }, {5, 5, 30, 10}},
        {"setBottom before top refused", [](Rect& r) { r.setBottom(4); }, {5, 5, 10, 10}},
        {"setWidth", [](Rect& r) { r.setWidth(20); }, {5, 5, 24, 10}},
        {"setWidth 0", [](Rect& r) { r.setWidth(0); }, {5, 5, 5, 10}},
        {"setWidth negative", [](Rect& r) { r.setWidth(-4); }, {5, 5, 5, 10}},
        {"setHeight", [](Rect& r) { r.setHeight(2); }, {5, 5, 10, 6}},
        {"setSize", [](Rect& r) { r.setSize(Size(3, 0)); }, {5, 5, 7, 5}},
        {"adjust grows all edges", [](Rect& r) { r.adjust(-2, -3, 4, 5); }, {3, 2, 14, 15}},
        {"adjust left below 0 refused", [](Rect& r) { r.adjust(-10, 0, 0, 0); }, {5, 5, 10, 10}},
        {"adjust right below 0 refused", [](Rect& r) { r.adjust(0, 0, -20, 0); }, {5, 5, 10, 10}},
        {"adjust right above 32767 refused", [](Rect& r) { r.adjust(0, 0, 32760, 0); }, {5, 5, 10, 10}},
        {"adjust left past new right refused", [](Rect& r) { r.adjust(8, 0, -3, 0); }, {5, 5, 7, 10}},
        {"adjust top onto bottom taken", [](Rect& r) { r.adjust(0, 5, 0, 0); }, {5, 10, 10, 10}},
    };
    // adjust() treats each edge on its own: in adjust(8,0,-3,0) the right edge moves to 7, and the
    // new left edge 13 is then refused against it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rectangle per case, corners 5,5 .. 10,10, so edits never carry over between
        // cases.
        Rect r(5, 5, 6, 6);
        c.edit(r);
        expectCorners(r, c.expected);
    }
}

TEST(Rect, SetRectCopiesCorners)
{
    Rect r;
    // Rect(1,2,3,4) has corners 1,2 .. 3,5, and setRect takes them over unchanged.
    r.setRect(Rect(1, 2, 3, 4));
    expectCorners(r, {1, 2, 3, 5});
}

} // namespace
