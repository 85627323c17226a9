/*
 * Checks TextBox and TextBoxWidget: word wrapping from the box's top-left corner, preferred size
 * and height for a width, a parent repaint held back until a timer tick, and the widget's
 * background fill. TextBox is painted directly while recording, and the widget through GUI_Exec.
 */
#include "TextBox.h"

#include "DynamicText.h"
#include "FontManager.h"
#include "GuiTestSupport.h"
#include "TextWidgetFakes.h"
#include "WM.h"

#include <string>

using namespace GuiTest;
using Hmi::Core::Application::Event;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Entities::Size;
using Hmi::Core::Font::FontManager;
using Hmi::Core::Gui::DynamicText;
using Hmi::Core::Gui::TextBox;
using Hmi::Core::Gui::TextBoxWidget;

namespace {

class TextBoxTest : public FontKitTest
{
};

TEST_F(TextBoxTest, wrapsWordsFromTheTopLeft)
{
    // "aaa bbb ccc" is 11 × 6 = 66 wide, more than 60, so it wraps after "bbb". The space at the
    // wrap is not drawn, and chars[7] ('c') starts the second line at y 20 + 12 = 32.
    TextBox box(Rect(10, 20, 60, 100), nullptr);
    box.setText("aaa bbb ccc");
    GUI_REC_Start();
    box.paint();
    GUI_REC_Stop();
    const std::vector<DrawnChar> chars = drawnChars(GUI_REC_GetText());
    ASSERT_EQ("aaa bbbccc", drawnText(chars));
    EXPECT_EQ(10, chars[0].x);
    EXPECT_EQ(20, chars[0].y);
    EXPECT_EQ(32, chars[7].y);
    // Unwrapped, the preferred size is 66 wide and one 12-high line. At width 30 the words take
    // three lines: 3 × 12 = 36.
    EXPECT_EQ(Size(66, 12), box.getPreferredSize());
    EXPECT_EQ(36, box.getPreferredHeight(30));
}

TEST_F(TextBoxTest, repaintsTheParentOnceATickForManyChanges)
{
    CountingWidget parent;
    DynamicText text;
    text.setText("v=\\arg1");
    auto* handler = new FakeDynamicHandler;
    text.setDynamicContentHandler(handler);
    TextBox box(Rect(0, 0, 60, 30), &parent);
    box.setText(&text);
    ASSERT_EQ(&box, handler->observer);
    for (int i = 0; i < 10; ++i) {
        // Ten changes in a row only mark the box; the parent is not updated until a timer event
        // arrives.
        handler->observer->textureDynamicContentChanged();
    }
    EXPECT_EQ(0, parent.updates);
    Event tick(Event::TimerEvent);
    box.event(tick);
    EXPECT_EQ(1, parent.updates);
    // A second tick with no new change does not repaint again.
    box.event(tick);
    EXPECT_EQ(1, parent.updates);
    Event other(Event::KeyReleaseEvent);
    handler->observer->textureDynamicContentChanged();
    // A pending change is not flushed by a non-timer event.
    box.event(other);
    EXPECT_EQ(1, parent.updates);

    // Clearing the text also detaches the box from the handler.
    box.clearText();
    EXPECT_EQ(nullptr, handler->observer);
}

TEST_F(TextBoxTest, widgetFillsItsBackgroundBehindTheText)
{
    TextBoxWidget widget(Rect(100, 50, 80, 40), nullptr);
    widget.setBackgroundColor(0x0000FF);
    widget.setTextColor(0xFFFFFF);
    widget.setText("ab");
    // The base flag stays unset after setBackgroundColor, yet the paint still fills with the
    // colour, as the checks below show.
    EXPECT_FALSE(widget.isBackgroundColorSet());
    WM_Activate();
    GUI_REC_Start();
    GUI_Exec();
    GUI_REC_Stop();
    const std::string record = GUI_REC_GetText();
    const auto fills = calls(record, "GUI_FillRect");
    ASSERT_FALSE(fills.empty());
    // The fill covers the whole 80 × 40 widget in window coordinates, 0,0 to 79,39, with its
    // origin at the widget's screen position 100,50.
    EXPECT_EQ(0u, fills[0].rfind("0,0,79,39 org=100,50", 0)) << fills[0];
    EXPECT_EQ("ab", drawnText(drawnChars(record)));
    EXPECT_EQ(0x0000FFu, color(100, 50));
}

} // namespace
