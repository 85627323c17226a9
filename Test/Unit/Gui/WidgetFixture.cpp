/*
 * Keeps one process-wide text log that every overridden TestWidget hook appends to, and a table of
 * widget names keyed by address so a parent's notification can name its child. Each entry is
 * "name.hook", or "name.hook(child)", followed by a space, which takeLog trims, so two paints read
 * "C.paint S.paint". WidgetTest restarts the GUI kit before each test and hides its start-up
 * output. It then fills every frame-buffer pixel with 0xFF000000, whose colour bits are zero, and
 * empties both the log and the name table.
 */
#include "WidgetFixture.h"

#include "WM.h"

#include <algorithm>
#include <map>

namespace WidgetTesting {

std::string& log()
{
    static std::string text;
    return text;
}

// Names by address: a child being destroyed is no longer a TestWidget when its parent hears of it.
std::map<const Hmi::Core::Gui::AbstractWidget*, std::string>& names()
{
    static std::map<const Hmi::Core::Gui::AbstractWidget*, std::string> table;
    return table;
}

std::string takeLog()
{
    std::string out;
    // The swap hands the text over and leaves the shared log empty for the next step.
    out.swap(log());
    if (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

TestWidget::TestWidget(const std::string& n, const Hmi::Core::Entities::Rect& rect, AbstractWidget* parent)
    : AbstractWidget(rect, parent), name(n)
{
    // Entries are never erased here, so a later widget at the same address overwrites the name;
    // SetUp clears the table between tests.
    names()[this] = n;
}

void TestWidget::add(const std::string& what, const AbstractWidget* child)
{
    log() += name + "." + what;
    if (child != nullptr) {
        // A child that was never registered gets an empty entry, which shows as "()".
        log() += "(" + names()[child] + ")";
    }
    log() += " ";
}

void TestWidget::update()
{
    add("update");
    AbstractWidget::update();
}

void TestWidget::paintEvent(LCD_RECT*)
{
    add("paint");
    // The colours are recorded before this method changes the background, so tests see what the
    // caller left in force.
    paintFg = GUI_GetColor();
    paintBk = GUI_GetBkColor();
    // Without a set background colour the widget draws nothing, and only the log shows the paint.
    if (isBackgroundColorSet()) {
        GUI_SetBkColor(getBackgroundColor());
        GUI_Clear();
    }
}

void TestWidget::resizeEvent()
{
    add("resize");
}

void TestWidget::focusEvent(bool gained)
{
    add(gained ? "focusIn" : "focusOut");
}

void TestWidget::modelEvent(Hmi::Core::Gui::ModelEventType_enum type)
{
    add("model" + std::to_string(type));
}

void TestWidget::userEvent(Hmi::Core::Application::Event& event)
{
    add("user" + std::to_string(event.getType()));
    // The copy lets a test check the delivered key type after the call returns.
    lastEvent = event;
    if (changeColorOnKey && event.getType() == Hmi::Core::Application::Event::KeyReleaseEvent) {
        setBackgroundColor(keyColor);
        // This goes through the override, so the log shows "update" after the "user" entry.
        update();
    }
    // Otherwise the event is left unaccepted.
    if (acceptEvents) {
        event.accept();
    }
}

void TestWidget::resizeToParentEvent(AbstractWidget* child)
{
    add("childResized", child);
}
void TestWidget::showToParentEvent(AbstractWidget* child)
{
    add("childShown", child);
}
void TestWidget::hideToParentEvent(AbstractWidget* child)
{
    add("childHidden", child);
}
void TestWidget::deleteToParentEvent(AbstractWidget* child)
{
    add("childDeleted", child);
}
void TestWidget::sizePolicyToParentEvent(AbstractWidget* child)
{
    add("childPolicy", child);
}

void WidgetTest::SetUp()
{
    GUI_TEST_Shutdown();
    // The capture is read and thrown away so that GUI_Init's printing stays out of the test
    // output.
    testing::internal::CaptureStdout();
    ASSERT_EQ(GUI_Init(), 0);
    testing::internal::GetCapturedStdout();
    unsigned* fb = SUI_getFrameBuffer0();
    std::fill(fb, fb + SUI_FRAMEBUFFER_PIXELS, 0xFF000000u);
    SUI_takeDirtyRecord();
    log().clear();
    names().clear();
}

void WidgetTest::TearDown()
{
    GUI_TEST_Shutdown();
    // The log is cleared again so that text written during teardown cannot reach the next test's
    // first takeLog.
    log().clear();
}

} // namespace WidgetTesting
