// Invalidation and repainting, clipping, the selected window and painting into a memory
// device.

#include "WmFixture.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

namespace {

// These are the fill colours of P, A and T.
constexpr GUI_COLOR ColorP = 0x0000C0;
constexpr GUI_COLOR ColorA = 0x00C000;
constexpr GUI_COLOR ColorT = 0xC00000;
// Marker is written straight into S's pixels, so any paint over S would show.
constexpr unsigned Marker = 0xFF123456;

// An opaque parent P with an opaque child A and a transparent child T lying partly over
// A, and a later opaque sibling S of P, without callback, overlapping P.
class WmScene : public WmTest
{
protected:
    // Builds the scene and paints it once. The log shows P, A and T each receiving three messages
    // in creation order, while S, which has no callback, receives none.
    void SetUp() override
    {
        WmTest::SetUp();
        p = make("P", 10, 10, 200, 140, 0, ColorP);                      // (10,10)-(209,149)
        a = make("A", 20, 20, 80, 60, p, ColorA);                        // (30,30)-(109,89)
        t = makeTransparent("T", 60, 40, 100, 60, p, ColorT);            // (70,50)-(169,109)
        s = WM_CreateWindowAsChild(150, 100, 100, 80, 0, 0, nullptr, 0); // (150,100)-(249,179)
        WM_ShowWindow(s);
        name(s, "S");
        EXPECT_EQ(exec(), 1);
        EXPECT_EQ(takeMessages(), "46 P 15 P 47 P 46 A 15 A 47 A 46 T 15 T 47 T");
        // S's whole area is marked after the first paint, and later passes must leave it
        // untouched.
        for (int y = 100; y <= 179; ++y) {
            for (int x = 150; x <= 249; ++x) {
                setPixel(x, y, Marker);
            }
        }
    }

    WM_HWIN p = 0, a = 0, t = 0, s = 0;
};

TEST_F(WmScene, FirstPaintShowsEveryWindowWithTheTransparentFrameOverItsNeighbours)
{
    EXPECT_EQ(color(10, 10), ColorP);
    EXPECT_EQ(color(30, 30), ColorA);
    EXPECT_EQ(color(80, 60), ColorA);  // inside T's frame, over A
    EXPECT_EQ(color(130, 60), ColorP); // inside T's frame, over P
    EXPECT_EQ(color(70, 50), ColorT);
    EXPECT_EQ(color(169, 60), ColorT);
    EXPECT_EQ(color(5, 5), Background & 0xFFFFFF);
}

// Each case holds one change to the scene, the names of the windows painted afterwards in order,
// and pixels to check.
struct RepaintCase
{
    const char* what;
    std::function<void(WM_HWIN p, WM_HWIN a, WM_HWIN t, WM_HWIN s)> change;
    const char* painted;
    // Pixels afterwards: x, y, colour.
    std::vector<std::tuple<int, int, unsigned>> pixels;
};

class WmRepaint : public WmScene, public ::testing::WithParamInterface<RepaintCase>
{
};

TEST_P(WmRepaint, PaintsWhatTheChangeUncovers)
{
    // Applies the change, then runs one pass; takePainted gives the painted windows' names
    // separated by spaces.
    GetParam().change(p, a, t, s);
    exec();
    EXPECT_EQ(takePainted(), GetParam().painted);
    for (const auto& [x, y, c] : GetParam().pixels) {
        EXPECT_EQ(color(x, y), c) << x << "," << y;
    }
    // S has no callback and is never painted over: its directly drawn pixels stay.
    EXPECT_EQ(pixel(150, 100), Marker);
    EXPECT_EQ(pixel(200, 140), Marker);
}

// Invalidating A also repaints T, which lies transparently over part of A. Invalidating T repaints
// P and A first, since T shows them through. Invalidating S paints nothing because S has no
// callback.
const RepaintCase repaintCases[] = {
    {"invalidate A", [](WM_HWIN, WM_HWIN a, WM_HWIN, WM_HWIN) { WM_InvalidateWindow(a); }, "A T", {}},
    {"invalidate T", [](WM_HWIN, WM_HWIN, WM_HWIN t, WM_HWIN) { WM_InvalidateWindow(t); }, "P A T", {}},
    {"invalidate P", [](WM_HWIN p, WM_HWIN, WM_HWIN, WM_HWIN) { WM_InvalidateWindow(p); }, "P A T", {}},
    {"invalidate the desktop",
     [](WM_HWIN, WM_HWIN, WM_HWIN, WM_HWIN) { WM_InvalidateWindow(WM_GetDesktopWindow()); },
     "P A T",
     {}},
    {"invalidate S", [](WM_HWIN, WM_HWIN, WM_HWIN, WM_HWIN s) { WM_InvalidateWindow(s); }, "", {}},
    {"area inside A only",
     [](WM_HWIN, WM_HWIN, WM_HWIN, WM_HWIN) {
         // This 6x6 area lies inside A and clear of T's frame at (70,50)-(169,109), so only A is
         // painted.
         const GUI_RECT r{35, 35, 40, 40};
         WM_InvalidateArea(&r);
     },
     "A",
     {}},
    {"hide T",
     [](WM_HWIN, WM_HWIN, WM_HWIN t, WM_HWIN) { WM_HideWindow(t); },
     "P A",
     {{70, 50, ColorA}, {169, 60, ColorP}}},
    {"delete A",
     [](WM_HWIN, WM_HWIN a, WM_HWIN, WM_HWIN) { WM_DeleteWindow(a); },
     "P T",
     {{30, 30, ColorP}, {80, 60, ColorP}, {70, 60, ColorT}}},
    {"move A",
     [](WM_HWIN, WM_HWIN a, WM_HWIN, WM_HWIN) { WM_MoveChildTo(a, 0, 100); },
     "P A T",
     {{30, 30, ColorP}, {10, 110, ColorA}, {89, 149, ColorA}, {80, 60, ColorP}}},
    {"hide P",
     [](WM_HWIN p, WM_HWIN, WM_HWIN, WM_HWIN) { WM_HideWindow(p); },
     "",
     {{30, 30, ColorA}}}, // nothing beneath paints: the pixels stay
    {"hidden windows get nothing",
     [](WM_HWIN p, WM_HWIN, WM_HWIN, WM_HWIN) {
         WM_HideWindow(p);
         WM_InvalidateWindow(p);
         WM_InvalidateWindow(WM_GetDesktopWindow());
     },
     "",
     {}},
    {"bring A over T",
     [](WM_HWIN, WM_HWIN a, WM_HWIN, WM_HWIN) { WM_BringToTop(a); },
     "A",
     {{80, 60, ColorA}, {70, 50, ColorA}, {109, 50, ColorA}, {110, 50, ColorT}}},
    {"T made opaque", [](WM_HWIN, WM_HWIN, WM_HWIN t, WM_HWIN) { WM_SetTransState(t, 0); }, "T", {}},
};

// Names each test after its case text, with every non-alphanumeric character replaced by '_'.
INSTANTIATE_TEST_SUITE_P(Cases, WmRepaint, ::testing::ValuesIn(repaintCases), [](const auto& info) {
    std::string s = info.param.what;
    for (char& c : s) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return s;
});

using WmPaint = WmTest;

TEST_F(WmPaint, PaintIsClippedToTheVisibleRectangleInWindowCoordinates)
{
    // holder has no callback. C starts 5 pixels above and left of it, so only the part from
    // 100,100 to 124,124 is visible.
    const WM_HWIN holder = WM_CreateWindowAsChild(100, 100, 50, 40, 0, 0, nullptr, 0);
    WM_ShowWindow(holder);
    const WM_HWIN c = make("C", -5, -5, 30, 30, holder, 0x00FF00);
    const WM_HWIN d = make("D", 40, 30, 20, 10, holder, 0);
    std::vector<int> rect;
    behaviour(c).hook = [&](WM_MESSAGE* m) {
        if (m->MsgId == WM_PAINT) {
            const auto* r = static_cast<const GUI_RECT*>(m->Data.p);
            rect = {r->x0, r->y0, r->x1, r->y1};
            // The fill reaches far beyond C, so the changed pixels checked below show the
            // clipping.
            GUI_FillRect(-10, -10, 1000, 1000);
        }
    };
    behaviour(d).color = 0x0000FF;
    EXPECT_EQ(exec(), 1);
    // The rectangle passed with WM_PAINT is C's full 30x30 extent at its own origin 0,0.
    EXPECT_EQ(rect, (std::vector<int>{0, 0, 29, 29}));
    PixelSet expected = rectPixels(100, 100, 124, 124);
    const PixelSet dPixels = rectPixels(140, 130, 149, 139); // D cut by the holder's right and bottom edge
    expected.insert(dPixels.begin(), dPixels.end());
    EXPECT_EQ(changedPixels(), expected);
    EXPECT_EQ(color(140, 130), 0x0000FFu);
}

TEST_F(WmPaint, NothingBeforeActivationAndBoundedPassesAfter)
{
    const WM_HWIN a = make("A", 0, 0, 10, 10, 0, 0x0000FF);
    // Before WM_MULTIBUF_Enable, GUI_Exec returns 0 and draws nothing. The invalid area is kept,
    // and the first pass afterwards paints it.
    EXPECT_EQ(GUI_Exec(), 0);
    EXPECT_TRUE(changedPixels().empty());
    WM_MULTIBUF_Enable(1);
    EXPECT_EQ(exec(), 1); // the area kept from before
    EXPECT_EQ(color(0, 0), 0x0000FFu);
    EXPECT_EQ(exec(), 0);

    // A window that invalidates itself during every paint never runs out of work. Each pass paints
    // it four times, returns 1 and leaves the rest for the next pass.
    behaviour(a).hook = [](WM_MESSAGE* m) {
        if (m->MsgId == WM_PAINT) {
            WM_InvalidateWindow(m->hWin);
        }
    };
    WM_InvalidateWindow(a);
    takePainted();
    EXPECT_EQ(exec(), 1);
    EXPECT_EQ(takePainted(), "A A A A");
    EXPECT_EQ(exec(), 1); // the rest is left for the next call
    EXPECT_EQ(takePainted(), "A A A A");
}

TEST_F(WmPaint, PaintMessagesComeInOrderWithThePaintedWindowSelected)
{
    const WM_HWIN a = make("A", 69, 0, 411, 272, 0, 0x0000FF);
    std::vector<int> rect;
    behaviour(a).hook = [&](WM_MESSAGE* m) {
        if (m->MsgId == WM_POST_PAINT) {
            GUI_RECT r{};
            WM_GetWindowRect(&r);
            rect = {r.x0, r.y0, r.x1, r.y1};
        }
    };
    exec();
    EXPECT_EQ(takeMessages(), "46 A 15 A 47 A");
    // During WM_POST_PAINT the window rectangle is A's own, ending at 69 + 411 - 1 = 479. After
    // the pass the desktop is selected again, and its rectangle is the full display.
    EXPECT_EQ(rect, (std::vector<int>{69, 0, 479, 271}));
    GUI_RECT r{};
    WM_GetWindowRect(&r);
    EXPECT_EQ((std::vector<int>{r.x0, r.y0, r.x1, r.y1}), (std::vector<int>{0, 0, 479, 271}));
    EXPECT_TRUE(SUI_peekDirtyRecord().dirty);
}

using WmSelect = WmTest;

TEST_F(WmSelect, DrawingGoesIntoTheSelectedWindowEvenUnderAStayOnTopSibling)
{
    const WM_HWIN parent = WM_CreateWindowAsChild(400, 200, 100, 100, 0, 0, nullptr, 0);
    WM_ShowWindow(parent);
    const WM_HWIN w = WM_CreateWindowAsChild(10, 10, 100, 100, parent, 0, nullptr, 0); // cut by parent and display
    WM_ShowWindow(w);
    const WM_HWIN top = WM_CreateWindowAsChild(0, 0, 480, 272, 0, 0, nullptr, 0);
    WM_ShowWindow(top);
    WM_SetStayOnTop(top, 1);

    // w is selected even though a full-display stay-on-top window covers it. Drawing is clipped
    // only by the parent and the display, so the clear covers 410..479 by 210..271.
    EXPECT_EQ(WM_SelectWindow(w), WM_GetDesktopWindow());
    GUI_SetBkColor(0x00FF00);
    GUI_Clear();
    EXPECT_EQ(changedPixels(), rectPixels(410, 210, 479, 271));
    GUI_RECT r{};
    WM_GetWindowRect(&r);
    EXPECT_EQ((std::vector<int>{r.x0, r.y0, r.x1, r.y1}), (std::vector<int>{410, 210, 509, 309}));
    // A one-pixel fill at window position 0,0 lands on 410,210.
    GUI_FillRect(0, 0, 0, 0); // window coordinates
    EXPECT_EQ(color(410, 210), 0xFFFFFFu);

    // Once the parent is hidden, clearing in w changes nothing, so 420,220 keeps the earlier
    // green.
    WM_HideWindow(parent);
    GUI_SetBkColor(0xFF0000);
    GUI_Clear();
    EXPECT_EQ(color(420, 220), 0x00FF00u);

    // Deleting the selected window selects the desktop.
    WM_DeleteWindow(parent);
    // With the desktop selected, 0,0 is in display coordinates and takes the red background.
    GUI_ClearRect(0, 0, 0, 0);
    EXPECT_EQ(color(0, 0), 0xFF0000u);
    EXPECT_EQ(WM_SelectWindow(0), WM_GetDesktopWindow());
}

// A two-level tree: a screen at (69, 0) with a child crossing x 252 and a transparent one.
class WmMemdev : public WmTest
{
protected:
    void SetUp() override
    {
        WmTest::SetUp();
        // Screen spans x 69..479. Child spans x 219..318, so it crosses the memory device's right
        // edge at 252.
        screen = make("Screen", 69, 0, 411, 272, 0, 0x203040);
        make("Child", 150, 40, 100, 60, screen, 0x00C0C0);
        makeTransparent("Frame", 20, 120, 300, 100, screen, 0xC000C0);
        column = make("Column", 0, 0, 69, 272, 0, 0x808080);
    }

    WM_HWIN screen = 0;
    WM_HWIN column = 0;
};

TEST_F(WmMemdev, PaintWindowAndDescsFillsTheDeviceLikeTheDisplay)
{
    // The device covers x 69 to 252 at full height and so cuts Child.
    const GUI_MEMDEV_Handle dev = GUI_MEMDEV_Create(69, 0, 184, 272);
    ASSERT_NE(dev, 0);
    GUI_MEMDEV_Select(dev);
    WM_PaintWindowAndDescs(screen);
    GUI_MEMDEV_Select(0);
    EXPECT_EQ(takePainted(), "Screen Child Frame");
    // Drawing went only into the device; the display has no changed pixels.
    EXPECT_TRUE(changedPixels().empty());

    exec(); // the same tree on the display
    const auto* px = static_cast<const uint32_t*>(GUI_MEMDEV_GetDataPtr(dev));
    int differing = 0;
    for (int y = 0; y < 272; ++y) {
        for (int x = 69; x <= 252; ++x) {
            const uint32_t p = px[y * 184 + (x - 69)];
            // Swaps the low and high colour bytes of the device pixel so it can be compared with
            // color().
            const GUI_COLOR c = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
            differing += c != color(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);

    // Written from another window's paint, the device appears only inside that window.
    SUI_takeDirtyRecord();
    WM_DeleteWindow(screen);
    WM_DeleteWindow(column);
    exec();
    unsigned* fb = SUI_getFrameBuffer0();
    std::fill(fb, fb + Width * Height, Background);
    const WM_HWIN overlay = WM_CreateWindowAsChild(100, 20, 100, 100, 0, 0, callback, 0);
    behaviour(overlay).hook = [dev](WM_MESSAGE* m) {
        if (m->MsgId == WM_PAINT) {
            GUI_MEMDEV_Write(dev);
        }
    };
    behaviour(overlay).frameOnly = true;
    behaviour(overlay).color = 0x0000FF;
    WM_ShowWindow(overlay);
    exec();
    // The device covers x 69..252, but writing it from the overlay's paint is clipped to the
    // overlay's 100x100 rectangle.
    EXPECT_EQ(changedPixels(), rectPixels(100, 20, 199, 119));
    GUI_MEMDEV_Delete(dev);
}

TEST_F(WmMemdev, PaintWindowAndDescsLeavesInvalidAreaAndContextAlone)
{
    exec();
    takePainted();
    GUI_SetColor(0x123456);
    // Painting the tree directly sends its paint messages again, yet it keeps the current colour
    // and leaves no work behind: the next exec returns 0.
    WM_PaintWindowAndDescs(screen);
    EXPECT_EQ(takePainted(), "Screen Child Frame");
    EXPECT_EQ(GUI_GetColor(), 0x123456u);
    EXPECT_EQ(exec(), 0);
    WM_HideWindow(screen);
    exec();
    takePainted();
    // Once the screen is hidden, painting it directly paints nothing.
    WM_PaintWindowAndDescs(screen);
    EXPECT_EQ(takePainted(), "");
}

} // namespace

namespace {

// Overlapping invalidations make one area: a transparent window that draws onto what lies
// below (here with XOR) is painted once per pixel, not once per invalidation.
TEST_F(WmPaint, OverlappingInvalidationsPaintEachPixelOnce)
{
    const WM_HWIN under = make("U", 0, 0, 100, 50, 0, 0x000000);
    const WM_HWIN over = makeTransparent("T", 0, 0, 100, 50, 0, 0);
    behaviour(over).hook = [](WM_MESSAGE* m) {
        if (m->MsgId == WM_PAINT) {
            GUI_SetDrawMode(GUI_DRAWMODE_XOR);
            GUI_FillRect(0, 0, 99, 49);
            GUI_SetDrawMode(GUI_DRAWMODE_NORMAL);
        }
    };
    exec();
    (void)under;
    // The two rectangles overlap at x 40..59. XOR painted twice there would cancel out, so equal
    // colours at x 10, 50 and 90 show each pixel is painted once.
    const GUI_RECT left{0, 0, 59, 49};
    const GUI_RECT right{40, 0, 99, 49};
    WM_InvalidateArea(&left);
    WM_InvalidateArea(&right);
    exec();
    EXPECT_EQ(color(10, 10), color(50, 10)); // the overlap is painted as the rest
    EXPECT_EQ(color(50, 10), color(90, 10));
}

} // namespace
