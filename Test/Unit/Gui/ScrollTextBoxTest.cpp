/*
 * Checks how ScrollTextBox pages text: the page shown, what scrollUp and scrollDown return at
 * either end, a return to the first page when dynamic content changes, and how scroll hints and
 * the bar change the text width. Each test builds the box, makes it visible and calls paint().
 * paint() records what the window manager draws, and the recorded calls are parsed into drawn
 * characters or filtered by call name. TearDown unloads every font and clears the memory manager
 * before the kit's own teardown, so no test leaves fonts or pooled memory to the next.
 */
#include "ScrollTextBox.h"

#include "DynamicText.h"
#include "FontManager.h"
#include "GuiTestSupport.h"
#include "TextWidgetFakes.h"
#include "WM.h"
#include "MemoryManager.h"

#include <string>

using namespace GuiTest;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Font::FontManager;
using Hmi::Core::Gui::DynamicText;
using Hmi::Core::Gui::ScrollTextBox;

namespace {

// Lines "L0" to "L<n-1>", one per "\line".
std::string numberedLines(int n, const char* word = "L")
{
    // A break goes only between items, so numberedLines(3) gives "L0\line L1\line L2" with no
    // break before the first line; n = 0 gives an empty string.
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += (i == 0 ? "" : "\\line ") + std::string(word) + std::to_string(i);
    }
    return text;
}

class ScrollTextBoxTest : public KitTest
{
protected:
    void TearDown() override
    {
        FontManager::getInstance().unloadAllFonts();
        Hmi::Core::Memory::MemoryManager::getInstance()->clear();
        KitTest::TearDown();
    }

    // WM_Activate comes before the recording starts, so the record holds only the drawing GUI_Exec
    // does for pending invalid areas; the returned text is what drawnChars and calls parse.
    std::string paint()
    {
        WM_Activate();
        GUI_REC_Start();
        GUI_Exec();
        GUI_REC_Stop();
        return GUI_REC_GetText();
    }

    // Holds the files that installDemoFonts writes for the help-text test.
    TempVolume volume;
};

// Five 12-high lines fill a 60-high page: fifty lines are ten pages.
TEST_F(ScrollTextBoxTest, scrollsPageByPageAndReturnsToTheFirstOnAChange)
{
    installFonts();
    const std::string text = numberedLines(50);
    DynamicText dynamic;
    dynamic.setText(text);
    auto* handler = new FakeDynamicHandler;
    dynamic.setDynamicContentHandler(handler);
    ScrollTextBox box(Rect(0, 0, 200, 60), nullptr);
    box.setBackgroundColor(0x202020);
    box.setText(&dynamic);
    box.setVisible(true);
    // At the top of the text nothing lies above, so the first scrollUp fails and leaves the first
    // page in place.
    EXPECT_EQ("L0L1L2L3L4", drawnText(drawnChars(paint())));
    EXPECT_FALSE(box.scrollUp());
    for (int i = 1; i < 10; ++i) {
        EXPECT_TRUE(box.scrollDown()) << i;
    }
    EXPECT_FALSE(box.scrollDown());
    EXPECT_EQ("L45L46L47L48L49", drawnText(drawnChars(paint())));
    EXPECT_TRUE(box.scrollUp());
    EXPECT_EQ("L40L41L42L43L44", drawnText(drawnChars(paint())));

    ASSERT_EQ(&box, handler->observer);
    // A content change from the handler sends the box back to its first page, so canScrollUp turns
    // false and L0 to L4 are drawn again.
    handler->observer->textureDynamicContentChanged();
    EXPECT_FALSE(box.canScrollUp());
    EXPECT_EQ("L0L1L2L3L4", drawnText(drawnChars(paint())));

    // A null text detaches the box from the handler, and giving the text back re-registers it.
    box.setText(static_cast<DynamicText*>(nullptr));
    EXPECT_EQ(nullptr, handler->observer);
    box.setText(&dynamic);
}

TEST_F(ScrollTextBoxTest, hiddenHintsKeepTheNarrowerTextAndDrawNoBar)
{
    installFonts();
    const std::string text = numberedLines(20, "Word");
    // Both passes must draw the same words, because hidden hints still take their width from the
    // text.
    for (bool visible : {true, false}) {
        ScrollTextBox box(Rect(0, 0, 100, 60), nullptr);
        box.setBackgroundColor(0x202020);
        box.setUseScrollHints(true);
        box.setScrollHintsVisible(visible);
        box.setScrollUpHintImage("up.dta");
        box.setScrollDownHintImage("down.dta");
        box.setText(text.c_str());
        box.setVisible(true);
        // With five lines to a page, one step down shows Word5 to Word9.
        box.scrollDown();
        const std::string record = paint();
        // Missing hint images count 10 wide: the text keeps 100 - 20 = 80.
        EXPECT_EQ("Word5Word6Word7Word8Word9", drawnText(drawnChars(record))) << visible;
        const auto bars = calls(record, "GUI_FillRect");
        // The bar is a single GUI_FillRect when the hints are visible and none when they are
        // hidden.
        EXPECT_EQ(visible ? 1u : 0u, bars.size()) << record;
        if (visible) {
            // Track x = 79 + (20 - 12) / 2 + 10 = 93, rows 10 to 49 below and above the hints.
            EXPECT_EQ(0u, bars[0].rfind("93,", 0)) << bars[0];
        }
    }
}

TEST_F(ScrollTextBoxTest, tenPagesOfHelpTextWithBarAndHints)
{
    installDemoFonts(volume, {"help_up.dta", "help_down.dta"});
    std::string text = "\\b Help\\b0 \\par ";
    for (int i = 1; i <= 150; ++i) {
        text += "Paragraph " + std::to_string(i) + " explains one more setting of the pump, in words that wrap. ";
        if (i % 4 == 0) {
            text += "\\par ";
        }
    }
    ScrollTextBox box(Rect(0, 0, 480, 272), nullptr);
    box.setBackgroundColor(0xF6F6F6);
    box.setTextColor(0x33332B);
    box.setScrollBarColor(0x809A00);
    box.setUseScrollHints(true);
    box.setScrollUpHintImage("help_up.dta");
    box.setScrollDownHintImage("help_down.dta");
    box.setText(text.c_str());
    box.setVisible(true);
    // The first page counts as one, and each successful scrollDown adds another.
    int pages = 1;
    std::string record = paint();
    EXPECT_EQ(1u, calls(record, "GUI_DrawBitmap").size()) << "only the down hint on the first page";
    SUI_saveScreenShot("scroll_text_first_page.png");
    while (box.scrollDown()) {
        ++pages;
    }
    EXPECT_EQ(10, pages);
    record = paint();
    EXPECT_EQ(1u, calls(record, "GUI_DrawBitmap").size()) << "only the up hint on the last page";
    EXPECT_NE(std::string::npos, drawnText(drawnChars(record)).find("Paragraph 150 "));
    SUI_saveScreenShot("scroll_text_last_page.png");
}

} // namespace
