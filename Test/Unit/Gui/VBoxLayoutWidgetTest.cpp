/*
 * Checks how VBoxLayoutWidget stacks its children. Parameterized cases cover sizes, positions and
 * log lines for one layout pass, across size policies, preferred heights, alignment and hidden
 * children. Further tests cover re-layout after child changes, the spacing and enable switches,
 * removing and deleting children, and how visibility and enabled state pass to children. Child
 * returns a fixed preferred height for any width and counts its destructions in a static counter,
 * which tests reset before counting.
 */
#include "VBoxLayoutWidget.h"

#include "LogCapture.h"
#include "Margins.h"
#include "WidgetFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace WidgetTesting;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Gui::AbstractWidget;
using Hmi::Core::Gui::Alignment_enum;
using Hmi::Core::Gui::SizePolicy_enum;
using Hmi::Core::Gui::VBoxLayoutWidget;
using namespace Hmi::Core::Gui;

// A child with a preferred height (-1: none) that counts its destructions.
class Child : public AbstractWidget
{
public:
    // Every child starts visible with the given policy; its own size is used only where the layout
    // keeps it.
    Child(int16_t w, int16_t h, int16_t preferred = -1, SizePolicy_enum policy = PreferredSize)
        : AbstractWidget(Rect(0, 0, w, h), nullptr), preferred(preferred)
    {
        setSizePolicy(policy);
        setVisible(true);
    }
    // Counts destructions across all children, so a test must reset the counter before it relies
    // on the count.
    ~Child() override { ++destroyed; }

    // The width is ignored, so the same height is reported for any width.
    int16_t getPreferredHeightForWidth(int16_t) override { return preferred; }
    void paintEvent(LCD_RECT*) override
    {
        // Clears only when a background colour is set, so children without one paint nothing.
        if (isBackgroundColorSet()) {
            GUI_SetBkColor(getBackgroundColor());
            GUI_Clear();
        }
    }

    int16_t preferred;
    static int destroyed;
};
int Child::destroyed = 0;

struct ChildSpec
{
    SizePolicy_enum policy;
    int16_t width, height, preferred;
    bool visible;
};

struct Placed
{
    int16_t x, y, w, h;
};

struct GeometryCase
{
    const char* name;
    int16_t boxWidth, boxHeight;
    Alignment_enum alignment;
    std::vector<ChildSpec> children;
    std::vector<Placed> expected;
    // Each expected entry must occur, as a substring, in the captured line at the same position,
    // and the counts must match.
    std::vector<std::string> logs; // every line of one layout, in order
};

// Combines the bits, so a case states both a horizontal and a vertical choice; AlignTop alone
// leaves the horizontal placement centred.
const Alignment_enum LeftTop = static_cast<Alignment_enum>(AlignLeft | AlignTop);

// Each message appears as a warning and as a simbra line; "too small" appears as an error and as a
// simbra line.
const std::string WidthWarning = " WARN: Editor width bigger than available layout width\n";
const std::string WidthSimbra = " SIMB: Editor width bigger than available layout width\n";
const std::string OverflowWarning = " WARN: Editor paints outside of layout area\n";
const std::string OverflowSimbra = " SIMB: Editor paints outside of layout area\n";
const std::string TooSmallSimbra = " SIMB: Layout area width to small for widget\n";

// Visible children are 8 apart and get the full width unless fixed. Two expanding children share
// the rest after their preferred heights, rounded down: 200 - 8 - 50 - 61 = 81, 40 each, giving 90
// and 101. The screen-sized case gives its expanding child 272 - 40 - 50 - 16 = 166. A hidden
// child is sized but not moved and takes no space. Fixed, centred gives (400 - 150) / 2 = 125.
// Overflow: 111 + 8 + 111 = 230 > 200.
const GeometryCase geometryCases[] = {
    {"TwoPreferred",
     400,
     200,
     LeftTop,
     {{PreferredSize, 10, 10, 50, true}, {PreferredSize, 10, 10, 60, true}},
     {{0, 0, 400, 50}, {0, 58, 400, 60}},
     {}},
    {"SecondExpands",
     400,
     200,
     LeftTop,
     {{PreferredSize, 10, 10, 50, true}, {ExpandingSize, 10, 10, 60, true}},
     {{0, 0, 400, 50}, {0, 58, 400, 142}},
     {}},
    {"TwoExpandShareTheRestRoundedDown",
     400,
     200,
     LeftTop,
     {{ExpandingSize, 10, 10, 50, true}, {ExpandingSize, 10, 10, 61, true}},
     {{0, 0, 400, 90}, {0, 98, 400, 101}},
     {}},
    {"NoPreferenceKeepsHeight",
     400,
     200,
     LeftTop,
     {{PreferredSize, 10, 33, -1, true}, {FixedSize, 120, 20, 70, true}},
     {{0, 0, 400, 33}, {0, 41, 120, 20}},
     {}},
    {"HiddenChildTakesNoSpace",
     400,
     200,
     LeftTop,
     {{PreferredSize, 10, 10, 50, true}, {PreferredSize, 10, 10, 40, false}, {PreferredSize, 10, 10, 60, true}},
     {{0, 0, 400, 50}, {0, 0, 400, 40}, {0, 58, 400, 60}},
     {}},
    {"ScreenSizedFixedExpandingPreferred",
     480,
     272,
     LeftTop,
     {{FixedSize, 200, 40, 99, true}, {ExpandingSize, 10, 10, 30, true}, {PreferredSize, 10, 10, 50, true}},
     {{0, 0, 200, 40}, {0, 48, 480, 166}, {0, 222, 480, 50}},
     {}},
    {"FixedRightAligned",
     400,
     200,
     static_cast<Alignment_enum>(AlignRight | AlignTop),
     {{FixedSize, 150, 40, -1, true}},
     {{250, 0, 150, 40}},
     {}},
    {"FixedCentred", 400, 200, AlignTop, {{FixedSize, 150, 40, -1, true}}, {{125, 0, 150, 40}}, {}},
    {"FixedWiderThanBox",
     400,
     200,
     LeftTop,
     {{FixedSize, 500, 40, -1, true}},
     {{0, 0, 500, 40}},
     {WidthWarning, WidthSimbra, "ERR: Layout area width to small for widget", TooSmallSimbra}},
    {"OverflowIsLoggedOnce",
     400,
     200,
     LeftTop,
     {{PreferredSize, 10, 10, 111, true}, {ExpandingSize, 10, 10, 111, true}},
     {{0, 0, 400, 111}, {0, 119, 400, 111}},
     {OverflowWarning, OverflowSimbra}},
};

class VBoxGeometry : public WidgetTest, public ::testing::WithParamInterface<GeometryCase>
{
};

TEST_P(VBoxGeometry, SizesAndPositions)
{
    const GeometryCase& c = GetParam();
    TestWidget screen("S", Rect(0, 0, 480, 272), nullptr); // hidden while the box is filled
    auto* box = new VBoxLayoutWidget(Rect(0, 0, c.boxWidth, c.boxHeight), &screen);
    box->setAlignment(c.alignment);
    std::vector<Child*> children;
    for (const ChildSpec& wanted : c.children) {
        auto* child = new Child(wanted.width, wanted.height, wanted.preferred, wanted.policy);
        box->addChild(child);
        child->setVisible(wanted.visible);
        children.push_back(child);
    }
    // The screen becomes visible only after every child is added.
    screen.setVisible(true);

    // Capture starts just before the layout pass, so only that pass's log lines are counted.
    LogCapture logs;
    box->update();

    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(children[i]->getX(), c.expected[i].x);
        EXPECT_EQ(children[i]->getY(), c.expected[i].y);
        EXPECT_EQ(children[i]->getWidth(), c.expected[i].w);
        EXPECT_EQ(children[i]->getHeight(), c.expected[i].h);
    }
    const std::vector<std::string> lines = logs.lines();
    ASSERT_EQ(lines.size(), c.logs.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].find(c.logs[i]), std::string::npos) << lines[i];
    }
    // Deleting the box also destroys the children it lists, so none are deleted one by one.
    delete box;
}

INSTANTIATE_TEST_SUITE_P(Cases, VBoxGeometry, ::testing::ValuesIn(geometryCases),
                         [](const ::testing::TestParamInfo<GeometryCase>& info) { return info.param.name; });

using VBoxLayout = WidgetTest;

// Three children 50, 60 and 40 high stacked in a visible 400 x 200 box.
struct Stack
{
    // The default 8 spacing puts the tops at 0, 50 + 8 = 58 and 58 + 60 + 8 = 126.
    explicit Stack(AbstractWidget* screen) : box(new VBoxLayoutWidget(Rect(0, 0, 400, 200), screen))
    {
        for (int16_t h : {50, 60, 40}) {
            auto* c = new Child(10, 10, h);
            box->addChild(c);
            children.push_back(c);
        }
    }
    std::vector<int16_t> tops() const
    {
        std::vector<int16_t> y;
        for (Child* c : children) {
            y.push_back(c->getY());
        }
        return y;
    }
    VBoxLayoutWidget* box;
    std::vector<Child*> children;
};

TEST_F(VBoxLayout, ChildChangesLayTheBoxOutAgain)
{
    TestWidget screen("S", Rect(0, 0, 480, 272), nullptr);
    screen.setVisible(true);
    Stack s(&screen);
    EXPECT_EQ(s.tops(), (std::vector<int16_t>{0, 58, 126}));
    EXPECT_EQ(s.children[0]->getParent(), s.box);

    // Hiding the first child lays out again at once: the others close up to 0 and 60 + 8 = 68.
    s.children[0]->setVisible(false);
    EXPECT_EQ(s.tops(), (std::vector<int16_t>{0, 0, 68}));
    s.children[0]->setVisible(true);
    EXPECT_EQ(s.tops(), (std::vector<int16_t>{0, 58, 126}));

    // A fixed child keeps the size it is given; the resize message moves the rest.
    s.children[1]->setSizePolicy(FixedSize);
    s.children[1]->resize(400, 90);
    // The fixed child keeps 90, so the last one moves to 58 + 90 + 8 = 156.
    EXPECT_EQ(s.tops(), (std::vector<int16_t>{0, 58, 156}));

    s.children[2]->setSizePolicy(ExpandingSize);
    // Switching to expanding lays out again, and the last child takes what is left below its top:
    // 200 - 156 = 44.
    EXPECT_EQ(s.children[2]->getHeight(), 200 - 156);

    s.box->setSpacing(0);
    // Without spacing the tops are 0, 50 and 50 + 90 = 140.
    EXPECT_EQ(s.tops(), (std::vector<int16_t>{0, 50, 140}));

    // Switched off, nothing moves until the next change with layouting on.
    s.box->setLayoutEnabled(false);
    s.children[0]->setVisible(false);
    EXPECT_EQ(s.tops(), (std::vector<int16_t>{0, 50, 140}));
    s.box->setLayoutEnabled(true);
    s.box->update();
    // Switching layout on alone does not lay out; the explicit update does. The hidden child stays
    // at 0, then come 0 and 90.
    EXPECT_EQ(s.tops(), (std::vector<int16_t>{0, 0, 90}));
    delete s.box;
}

TEST_F(VBoxLayout, RemovedChildrenGoBackToTheLayoutsParentAndTheRestCloseUp)
{
    TestWidget screen("S", Rect(0, 0, 480, 272), nullptr);
    screen.setVisible(true);
    Stack s(&screen);
    Child::destroyed = 0;

    s.box->removeChild(s.children[0]);
    EXPECT_EQ(s.box->getCount(), 2);
    // A removed child gets the box's parent as its parent and is no longer found in the box.
    EXPECT_EQ(s.children[0]->getParent(), &screen);
    EXPECT_EQ(s.box->getIndexOf(s.children[0]), -1);
    EXPECT_EQ(s.children[1]->getY(), 58);
    // Taking a child out does not lay out; the next change does.
    s.box->update();
    EXPECT_EQ(s.children[1]->getY(), 0);
    EXPECT_EQ(s.children[2]->getY(), 68);

    // Deleted elsewhere, a child leaves the list itself.
    delete s.children[1];
    // Destroying a listed child removes it from the box and lays out again, so the survivor moves
    // up to 0 right away.
    EXPECT_EQ(s.box->getCount(), 1);
    EXPECT_EQ(s.box->getChildAt(0), s.children[2]);
    EXPECT_EQ(s.children[2]->getY(), 0);

    s.box->removeAllChilds();
    EXPECT_TRUE(s.box->isEmpty());
    // removeAllChilds gives the children back to the screen without destroying them, so the
    // counter stays at 1 from the delete above.
    EXPECT_EQ(s.children[2]->getParent(), &screen);
    // On an empty box, taking index 0 or reading index -1 gives null.
    EXPECT_EQ(s.box->takeChildAt(0), nullptr);
    EXPECT_EQ(s.box->getChildAt(-1), nullptr);
    EXPECT_EQ(Child::destroyed, 1);

    // Only listed children go with the box.
    s.box->addChild(s.children[2]);
    delete s.box;
    // Only the re-added child is destroyed with the box; children[0] still belongs to the screen,
    // so the test deletes it.
    EXPECT_EQ(Child::destroyed, 2);
    EXPECT_EQ(s.children[0]->getParent(), &screen);
    delete s.children[0];
}

TEST_F(VBoxLayout, VisibilityGoesToEveryChild)
{
    TestWidget screen("S", Rect(0, 0, 480, 272), nullptr);
    screen.setVisible(true);
    Stack s(&screen);
    // Hiding or showing the box sets the same visibility on each child.
    s.box->setVisible(false);
    for (Child* c : s.children) {
        EXPECT_FALSE(c->isVisible());
    }
    s.box->setVisible(true);
    for (Child* c : s.children) {
        EXPECT_TRUE(c->isVisible());
    }
    delete s.box;
}

TEST_F(VBoxLayout, EnablingFollowsTheBoxesEffectiveState)
{
    struct Step
    {
        bool parentEnabled;
        bool boxValue;
        bool childBitAfter;
    };
    // The box's own bit never changes; its children's bits change only when the
    // box's effective state differs from the value.
    const Step steps[] = {
        {true, false, false}, // enabled box disabled: children's bits cleared
        {true, true, false},  // effective value already true: nothing happens
        {false, true, true},  // parent disabled: the box passes true on
        {true, true, true},
    };
    TestWidget screen("S", Rect(0, 0, 480, 272), nullptr);
    screen.setVisible(true);
    Stack s(&screen);
    for (const Step& step : steps) {
        screen.setEnabled(step.parentEnabled);
        s.box->setEnabled(step.boxValue);
        // The box reports the parent's state whatever value it was given, and turns enabled again
        // as soon as the screen is re-enabled.
        EXPECT_EQ(s.box->isEnabled(), step.parentEnabled);
        // The screen is re-enabled after each step, so every step starts from an enabled parent.
        screen.setEnabled(true);
        EXPECT_TRUE(s.box->isEnabled());
        for (Child* c : s.children) {
            EXPECT_EQ(c->isEnabled(), step.childBitAfter);
        }
    }
    delete s.box;
}

} // namespace
