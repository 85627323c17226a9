/*
 * Tests AbstractWidget on top of the window manager, using WidgetFixture's TestWidget. TestWidget
 * records each hook call in a log that takeLog returns and clears. The tests cover parent, child
 * and position queries, which come from the window tree, and what destruction reports to the
 * parent. They also cover the visible, enabled, selected and size-policy flags and which changes
 * reach the parent or cause an update. The rest covers model binding, how focus and application
 * messages are routed, and painting with autofill and the flush hook. WM_Activate and GUI_Exec
 * make the window manager handle pending invalidations and paint, so painting tests call them
 * before checking the log or pixels.
 */
#include "AbstractModel.h"
#include "GuiElement.h"
#include "WidgetFixture.h"

#include "WM.h"

#include <memory>

namespace {

using namespace WidgetTesting;
using Hmi::Core::Application::Event;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Gui::AbstractWidget;

using AbstractWidgetTree = WidgetTest;

TEST_F(AbstractWidgetTree, ParentsPositionsAndChildrenComeFromTheWindowTree)
{
    TestWidget screen("S", Rect(69, 0, 411, 272), nullptr);
    TestWidget a("A", Rect(10, 20, 100, 50), &screen);
    TestWidget b("B", Rect(200, 20, 100, 50), &screen);
    TestWidget inner("I", Rect(5, 5, 10, 10), &a);

    EXPECT_EQ(screen.getParent(), nullptr);
    EXPECT_EQ(screen.getX(), screen.getDesktopX());
    // A top-level widget's own position equals its desktop position.
    EXPECT_EQ(screen.getX(), 69);
    EXPECT_EQ(a.getParent(), &screen);
    // The desktop x adds up the parents: 69 + 10 + 5 = 84.
    EXPECT_EQ(inner.getDesktopX(), 84);
    EXPECT_EQ(inner.getX(), 5);
    EXPECT_EQ(inner.getDesktopRect().x(), 84);
    EXPECT_EQ(inner.getDesktopRect().width(), 10);

    EXPECT_TRUE(screen.hasChilds());
    EXPECT_FALSE(inner.hasChilds());
    // Children come in the window manager's order. After raise, a comes after b, so b is first.
    EXPECT_EQ(screen.getFirstChild(), &a);
    EXPECT_EQ(screen.getNextChild(&a), &b);
    EXPECT_EQ(screen.getNextChild(&b), nullptr);
    EXPECT_EQ(screen.getNextChild(nullptr), nullptr);
    a.raise();
    EXPECT_EQ(screen.getFirstChild(), &b);

    EXPECT_FALSE(screen.isChildFocused());
    inner.setFocus(true, AbstractWidget::UNKNOWN);
    EXPECT_TRUE(inner.isFocused());
    EXPECT_TRUE(screen.isChildFocused());
    EXPECT_TRUE(a.isChildFocused());
    EXPECT_FALSE(b.isChildFocused());
    inner.setFocus(false, AbstractWidget::UNKNOWN); // focus moves only to another window
    EXPECT_TRUE(inner.isFocused());

    // Re-parenting moves the window and takes the new parent's colours.
    b.setBackgroundColor(0x112233);
    inner.setParent(&b);
    EXPECT_EQ(inner.getParent(), &b);
    // The widget's desktop x now adds up through b: 69 + 200 + 5 = 274.
    EXPECT_EQ(inner.getDesktopX(), 69 + 200 + 5);
    EXPECT_TRUE(inner.isBackgroundColorSet());
    EXPECT_EQ(inner.getBackgroundColor(), 0x112233u);
}

TEST_F(AbstractWidgetTree, DestructionTellsTheParentUnlessItsWindowIsGone)
{
    TestWidget screen("S", Rect(0, 0, 100, 100), nullptr);
    auto child = std::make_unique<TestWidget>("C", Rect(0, 0, 10, 10), &screen);
    const GUI_HWIN window = child->getHandle();
    child.reset();
    // Destroying a child tells its parent exactly once, and the child's window is gone, so the
    // window manager gives parent 0.
    EXPECT_EQ(takeLog(), "S.childDeleted(C)");
    EXPECT_EQ(WM_GetParent(window), 0);

    auto top = std::make_unique<TestWidget>("T", Rect(0, 0, 100, 100), nullptr);
    auto orphan = std::make_unique<TestWidget>("O", Rect(0, 0, 10, 10), top.get());
    // With top's window deleted first, orphan has no parent. Destroying both afterwards logs
    // nothing.
    WM_DeleteWindow(top->getHandle()); // an ancestor's window goes first
    EXPECT_EQ(orphan->getParent(), nullptr);
    orphan.reset();
    top.reset();
    EXPECT_EQ(takeLog(), "");
}

using AbstractWidgetFlags = WidgetTest;

TEST_F(AbstractWidgetFlags, VisibilityFollowsAncestorsAndAlwaysTellsTheParent)
{
    TestWidget parent("P", Rect(0, 0, 100, 100), nullptr);
    TestWidget child("C", Rect(0, 0, 10, 10), &parent);
    // New widgets start hidden. A widget counts as visible only while every ancestor is visible
    // too.
    EXPECT_FALSE(child.isVisible());
    child.setVisible(true);
    EXPECT_FALSE(child.isVisible()); // the parent is still hidden
    parent.setVisible(true);
    EXPECT_TRUE(child.isVisible());
    EXPECT_EQ(takeLog(), "P.childShown(C)");

    WM_Activate();
    GUI_Exec();
    takeLog();
    child.setVisible(true);
    // Showing a widget that is already shown changes nothing in the window manager, but the parent
    // is still told.
    EXPECT_EQ(GUI_Exec(), 0); // nothing changed in the window manager
    EXPECT_EQ(takeLog(), "P.childShown(C)");
    child.setVisible(false);
    EXPECT_EQ(takeLog(), "P.childHidden(C)");
    EXPECT_FALSE(child.isVisible());
}

TEST_F(AbstractWidgetFlags, EnabledAndSelectedUpdateOnlyOnChangeWhileVisible)
{
    TestWidget parent("P", Rect(0, 0, 100, 100), nullptr);
    TestWidget child("C", Rect(0, 0, 10, 10), &parent);
    EXPECT_TRUE(child.isEnabled());
    parent.setEnabled(false); // hidden: no update
    EXPECT_FALSE(child.isEnabled());
    child.setEnabled(false); // already false in effect: the own bit stays
    parent.setEnabled(true);
    EXPECT_TRUE(child.isEnabled());
    // While hidden, none of these changes logged an update.
    EXPECT_EQ(takeLog(), "");

    parent.setVisible(true);
    child.setVisible(true);
    takeLog();
    child.setSelected(true);
    child.setSelected(true);
    EXPECT_TRUE(child.isSelected());
    child.setEnabled(false);
    child.setEnabled(false);
    // Repeating a value logs nothing. Each real change logs one update.
    EXPECT_EQ(takeLog(), "C.update C.update");
}

TEST_F(AbstractWidgetFlags, SizePolicyChangesReachTheParent)
{
    TestWidget parent("P", Rect(0, 0, 100, 100), nullptr);
    TestWidget child("C", Rect(0, 0, 10, 10), &parent);
    EXPECT_EQ(child.getSizePolicy(), Hmi::Core::Gui::PreferredSize);
    child.setSizePolicy(Hmi::Core::Gui::PreferredSize);
    child.setSizePolicy(Hmi::Core::Gui::ExpandingSize);
    // Setting the policy it already has is not reported. Only the change to ExpandingSize reaches
    // the parent.
    EXPECT_EQ(takeLog(), "P.childPolicy(C)");
    // Both preferred-size queries give -1 for this widget.
    EXPECT_EQ(child.getPreferredHeightForWidth(50), -1);
    EXPECT_EQ(child.getPreferredWidthForHeight(50), -1);
}

TEST_F(AbstractWidgetFlags, ModelIsBoundOnceAndNeverTold)
{
    TestWidget w("W", Rect(0, 0, 10, 10), nullptr);
    Hmi::App::Model::Widget::AbstractModel model;
    w.setAbstractModel(&model);
    w.setAbstractModel(&model);
    EXPECT_EQ(w.getAbstractModel(), &model);
    // Binding the same model a second time logs no further update.
    EXPECT_EQ(takeLog(), "W.update");

    model.sendModelEvent(Hmi::Core::Gui::SelectionChanged);
    model.updateWidget(); // hidden: no update
    // The model event reaches the widget's hook even while the widget is hidden. updateWidget, by
    // contrast, logs nothing then.
    EXPECT_EQ(takeLog(), "W.model5");
    w.setVisible(true);
    model.updateWidget();
    EXPECT_EQ(takeLog(), "W.update");

    w.setAbstractModel(nullptr);
    EXPECT_EQ(w.getAbstractModel(), nullptr);
    // Unbinding logs an update. A model with no widget can still send events and update without
    // setting an error.
    EXPECT_EQ(takeLog(), "W.update");
    Hmi::App::Model::Widget::AbstractModel lone;
    lone.sendModelEvent(Hmi::Core::Gui::UpdateEvent);
    lone.updateWidget();
    EXPECT_FALSE(lone.hasError());
    lone.setError(HMI_FAILURE_UNDEFINED);
    EXPECT_EQ(lone.getError(), HMI_FAILURE_UNDEFINED);
    lone.clearError();
    EXPECT_FALSE(lone.hasError());
}

using AbstractWidgetCallback = WidgetTest;

TEST_F(AbstractWidgetCallback, SizeFocusAndApplicationMessagesReachTheHooks)
{
    TestWidget parent("P", Rect(0, 0, 100, 100), nullptr);
    TestWidget child("C", Rect(0, 0, 10, 10), &parent);

    child.resize(20, 10);
    child.resize(Hmi::Core::Entities::Size(20, 10));
    // Resizing to the size the widget already has logs nothing. The first resize logs the widget's
    // hook and then the parent's childResized.
    EXPECT_EQ(takeLog(), "C.resize P.childResized(C)");

    parent.setFocus(true, AbstractWidget::MAINMENU);
    child.setFocus(true, AbstractWidget::DIALOG);
    // Focusing the child takes focus from the parent: first the parent's focusOut, then the
    // child's focusIn.
    EXPECT_EQ(takeLog(), "P.focusIn P.focusOut C.focusIn");
    WM_MESSAGE focus{};
    focus.MsgId = WM_SET_FOCUS;
    focus.Data.v = 1;
    WM_SendMessage(child.getHandle(), &focus);
    // The widget sets Data.v to 0 to accept the focus.
    EXPECT_EQ(focus.Data.v, 0); // accepted
    takeLog();

    // Application events: handled on a copy; acceptance only decides default processing.
    for (bool accept : {false, true}) {
        child.acceptEvents = accept;
        Event ev(Event::KeyReleaseEvent);
        ev.keyEventData.keyType = Event::KeyEventData::Back;
        WM_MESSAGE msg{};
        msg.MsgId = Hmi::Core::Gui::ApplicationEventMessage;
        msg.Data.p = &ev;
        WM_SendMessage(child.getHandle(), &msg);
        EXPECT_FALSE(ev.isAccepted());
        EXPECT_EQ(child.lastEvent.keyEventData.keyType, Event::KeyEventData::Back);
        // Data.p stays pointing at the event when the widget accepts it, and is set to null when
        // it does not.
        EXPECT_EQ(msg.Data.p, accept ? static_cast<void*>(&ev) : nullptr) << accept;
        EXPECT_EQ(takeLog(), "C.user2");
    }
}

TEST_F(AbstractWidgetCallback, PaintFillsAutoBackgroundSetsColoursAndFlushesTheWholeWindow)
{
    // Static storage lets the captureless lambda, which has to convert to a plain function
    // pointer, write to the vector.
    static std::vector<unsigned> flushed;
    flushed.clear();
    AbstractWidget::setFlushHook([](unsigned x, unsigned y, unsigned w, unsigned h) { flushed = {x, y, w, h}; });

    TestWidget screen("S", Rect(69, 0, 411, 272), nullptr);
    screen.setVisible(true);
    screen.setForegroundColor(0x0000FF);
    GUI_SetColor(0);
    screen.enableAutofillBackground();
    WM_Activate();
    GUI_Exec();
    EXPECT_EQ(takeLog(), "S.paint");
    EXPECT_EQ(screen.paintFg, 0x0000FFu);
    // After painting, the whole window is flushed as x, y, width, height.
    EXPECT_EQ(flushed, (std::vector<unsigned>{69, 0, 411, 272}));

    // Autofill needs a background colour; the test widget itself paints nothing then.
    EXPECT_EQ(color(479, 271), 0u);
    screen.setBackgroundColor(0x00FF00);
    GUI_SetBkColor(0);
    screen.disableAutofillBackground();
    screen.update();
    GUI_Exec();
    EXPECT_EQ(screen.paintBk, 0x00FF00u);
    // Both corners of the window are green, and the pixel just to its left at x 68 is not.
    EXPECT_EQ(color(69, 0), 0x00FF00u);
    EXPECT_EQ(color(479, 271), 0x00FF00u);
    EXPECT_EQ(color(68, 0), 0u);

    // A window reaching past the left edge is flushed from the edge.
    TestWidget wide("W", Rect(-10, 5, 30, 20), nullptr);
    wide.setVisible(true);
    GUI_Exec();
    // The window starts at x -10 and is 30 wide, so the flush starts at 0 and is 20 wide.
    EXPECT_EQ(flushed, (std::vector<unsigned>{0, 5, 20, 20}));
    // Clearing the hook stops later tests from writing to the static vector.
    AbstractWidget::setFlushHook(nullptr);
}

TEST_F(AbstractWidgetCallback, UpdateAllInvalidatesTheWidgetsScreenRectangle)
{
    TestWidget column("Col", Rect(0, 0, 69, 272), nullptr);
    TestWidget screen("S", Rect(69, 0, 411, 272), nullptr);
    column.setVisible(true);
    screen.setVisible(true);
    WM_Activate();
    GUI_Exec();
    takeLog();
    screen.updateAll();
    GUI_Exec();
    // Only S is painted again. The column beside it is left alone.
    EXPECT_EQ(takeLog(), "S.paint");
}

using GuiElementTest = WidgetTest;

TEST_F(GuiElementTest, StartsEnabledWithoutParentAndCopiesBothFields)
{
    // A minimal concrete element that overrides the two members the tests need.
    struct Element : Hmi::Core::Gui::GuiElement
    {
        void setRect(const Rect&) override {}
        Hmi::Core::Entities::Size paint() override { return Hmi::Core::Entities::Size(1, 2); }
    };
    TestWidget owner("O", Rect(0, 0, 10, 10), nullptr);
    Element e;
    EXPECT_EQ(e.getParent(), nullptr);
    EXPECT_EQ(e.getState(), Hmi::Core::Gui::Enabled);
    e.setParent(&owner);
    e.setState(Hmi::Core::Gui::SelectedDisabled);
    // The copy keeps both the parent and the state.
    Element copy(e);
    EXPECT_EQ(copy.getParent(), &owner);
    EXPECT_EQ(copy.getState(), Hmi::Core::Gui::SelectedDisabled);
}

} // namespace
