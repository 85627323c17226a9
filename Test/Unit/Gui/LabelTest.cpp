/*
 * Paints Labels with the GUI recorder running and reads the drawn characters back. The checks
 * cover where text lands, how it is cut, what an empty text paints, and which dynamic content
 * handler the label observes. They also cover the parent update and text size simulation. paint
 * keeps the Size the label returns in lastSize.
 */
#include "Label.h"

#include "AbstractWidget.h"
#include "DynamicText.h"
#include "FontManager.h"
#include "GuiTestSupport.h"
#include "TextWidgetFakes.h"

#include <string>
#include <vector>

using namespace GuiTest;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Entities::Size;
using Hmi::Core::Font::FontManager;
using Hmi::Core::Gui::AbstractWidget;
using Hmi::Core::Gui::Alignment_enum;
using Hmi::Core::Gui::DynamicText;
using Hmi::Core::Gui::Label;

namespace {

class LabelTest : public FontKitTest
{
protected:
    std::vector<DrawnChar> paint(Label& label)
    {
        GUI_REC_Start();
        // Kept for the tests that check the painted size.
        lastSize = label.paint();
        GUI_REC_Stop();
        return drawnChars(GUI_REC_GetText());
    }

    Size lastSize;
};

struct PlacementCase
{
    Alignment_enum alignment;
    const char* text;
    int top;
    int left;
};

// A 40-high label with margin 2 around a 20-high line: inner height 36.
TEST_F(LabelTest, placesTheTextBlockByTheCentreAndBottomBits)
{
    // Inner box 96 x 36 from y 2: AlignHCenter centres a 20-high line vertically, 2 + (36 - 20) /
    // 2 = 10, AlignBottom puts it at 2 + 36 - 20 = 18, and with both bits the centre wins.
    const PlacementCase cases[] = {
        {Hmi::Core::Gui::AlignHCenter, "\\f2 A", 10, 2},
        {Hmi::Core::Gui::AlignBottom, "\\f2 A", 18, 2},
        // Bit 64 places the line in the middle of the row, (96 - 10) / 2 + 1, not the block.
        {Hmi::Core::Gui::AlignVCenter, "\\f2 A", 2, 46},
        {Hmi::Core::Gui::AlignHCenter | Hmi::Core::Gui::AlignBottom, "\\f2 A", 10, 2},
        // Taller than the inner height: from the top whatever the alignment.
        {Hmi::Core::Gui::AlignHCenter, "\\f2 A\\line B", 2, 2},
        {Hmi::Core::Gui::AlignBottom, "\\f2 A\\line B", 2, 2},
    };
    // Two 20-high lines make 40, over the 36-pixel inner height, so the last two cases start at
    // the top.
    for (const PlacementCase& c : cases) {
        Label label(Rect(0, 100, 100, 40), nullptr);
        label.setTextMargin(2);
        label.setAlignment(c.alignment);
        label.setText(c.text);
        const std::vector<DrawnChar> chars = paint(label);
        ASSERT_FALSE(chars.empty()) << c.text;
        EXPECT_EQ(100 + c.top, chars[0].y) << c.text << " alignment " << c.alignment;
        EXPECT_EQ(c.left, chars[0].x) << c.text;
    }
}

TEST_F(LabelTest, defaultCutsWithDotsAndCentresVertically)
{
    Label label(Rect(0, 0, 60, 30), nullptr);
    label.setText("abcdefghijkl");
    const std::vector<DrawnChar> chars = paint(label);
    // Nine glyphs of 6 are 54, within the 60-pixel width.
    EXPECT_EQ("abcdef...", drawnText(chars));
    EXPECT_EQ(9, chars[0].y); // (30 - 12) / 2
}

TEST_F(LabelTest, paintsNothingWithoutText)
{
    Label label(Rect(0, 0, 60, 30), nullptr);
    EXPECT_TRUE(paint(label).empty());
    // With no text, paint returns Size(0, 0).
    EXPECT_EQ(Size(0, 0), lastSize);
    label.setText("");
    EXPECT_TRUE(paint(label).empty());
    label.setText("a");
    EXPECT_EQ("a", drawnText(paint(label)));
    label.clearText();
    EXPECT_TRUE(paint(label).empty());
}

TEST_F(LabelTest, observesOnlyTheHandlerOfItsCurrentText)
{
    std::vector<std::string> log;
    DynamicText first;
    first.setText("v=\\arg1");
    // Owned by first; both DynamicText objects outlive the label in the inner block.
    auto* firstHandler = new FakeDynamicHandler("12", &log);
    first.setDynamicContentHandler(firstHandler);
    DynamicText second;
    second.setText("w");
    auto* secondHandler = new FakeDynamicHandler("12", &log);
    second.setDynamicContentHandler(secondHandler);
    {
        Label label(Rect(0, 0, 100, 30), nullptr);
        label.setText(&first);
        EXPECT_EQ("v=12", drawnText(paint(label)));
        // After painting, the label observes its text's handler.
        EXPECT_EQ(&label, firstHandler->observer);
        label.setText(&second);
        EXPECT_EQ(nullptr, firstHandler->observer);
        EXPECT_EQ(&label, secondHandler->observer);
        // Switching text detaches the old handler before observing the new one.
        EXPECT_EQ((std::vector<std::string>{"observed", "detached", "observed"}), log);
        label.setText(static_cast<DynamicText*>(nullptr));
        EXPECT_EQ(nullptr, secondHandler->observer);
        EXPECT_TRUE(paint(label).empty());
        label.setText(&first);
        // A plain text replaces the dynamic one and its handler.
        label.setText("plain");
        EXPECT_EQ(nullptr, firstHandler->observer);
        label.setText(&second);
    }
    // A label that goes leaves no pointer to itself behind.
    EXPECT_EQ(nullptr, secondHandler->observer);
}

TEST_F(LabelTest, contentChangeRepaintsTheParent)
{
    Label orphan(Rect(0, 0, 10, 10), nullptr);
    // With no parent the call must return without effect.
    orphan.textureDynamicContentChanged();
    CountingWidget widget;
    Label label(Rect(0, 0, 10, 10), &widget);
    label.setParent(&widget);
    label.textureDynamicContentChanged();
    // A parented label asks its parent for exactly one update.
    EXPECT_EQ(1, widget.updates);
}

TEST_F(LabelTest, simulatesWithoutChangingWhatItShows)
{
    Label label(Rect(0, 0, 100, 30), nullptr);
    label.setText("ab");
    // 6 per glyph and a 12-high line: "abcd" is 24 x 12.
    EXPECT_EQ(Size(24, 12), label.simulateTextSize("abcd"));
    EXPECT_EQ(Size(0, 0), label.simulateTextSize(static_cast<DynamicText*>(nullptr)));
    DynamicText dynamic;
    dynamic.setText("abc");
    EXPECT_EQ(Size(18, 12), label.simulateTextSize(&dynamic));
    // The given width 10 is kept, and two 12-high lines make 24.
    EXPECT_EQ(Size(10, 24), label.simulateTextHeight(10, "a\\line b"));
    // Simulating leaves the painted text unchanged.
    EXPECT_EQ("ab", drawnText(paint(label)));
}

} // namespace
