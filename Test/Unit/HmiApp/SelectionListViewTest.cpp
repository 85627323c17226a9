/*
 * Puts single selection and localisation list views on models built from five fixture elements,
 * then checks what they paint and how they answer keys. The checks cover reserved height, scroll
 * hints and bar, row colours, hint placement, text cut-off, Enter handling, and rows that appear
 * once entry conditions are answered. SetUp writes the demo style and hint images into the
 * temporary volume, loads the elements, presets parameter values and activates the window manager.
 * model builds an element's model under a recording parent, and view puts a full-width widget on
 * it sized to its preferred height. paint runs one GUI_Exec under the recorder, and the pixel
 * helpers read the screen back.
 */
#include "ListFixture.h"

#include "CO_Event.h"
#include "GUI.h"
#include "GuiTestSupport.h"
#include "Image.h"
#include "ME_LocalizationListModel.h"
#include "ME_SingleSelectionListModel.h"
#include "RH_StyleManager.h"
#include "RecordingModel.h"
#include "VE_LocalizationList.h"
#include "VE_SingleSelectionList.h"
#include "WM.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ListFixture;
using namespace UIDL;
using Hmi::App::Model::Element::EditorElementModel;
using Hmi::App::Model::Element::LocalizationListModel;
using Hmi::App::Model::Element::SingleSelectionListModel;
using Hmi::App::View::Element::LocalizationList;
using Hmi::App::View::Element::SelectionListView;
using Hmi::App::View::Element::SingleSelectionList;
using Hmi::Core::Application::Event;
using Hmi::Core::Container::DataContainer;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Gui::StyleColors;
using Hmi::Service::ResourceHandling::StyleManager;

constexpr int16_t ViewWidth = 300;

// The elements of the fixture file, in this order.
enum Element
{
    Titled,      // five entries, three rows; entry 1 has an action, entry 3 is disabled
    AllRows,     // the same without title, five rows
    Conditioned, // five entries, three rows; entries 1 to 3 wait for the condition parameter
    UnitsAsList, // the unit texts as a selection list
    Units        // the unit list
};

// Every entry gets an info text. Conditioned lists put entries 1 to 3 behind the condition
// parameter. The others give entry 1 a navigation to 4 and disable entry 3.
MsgPackWriter fiveEntryList(bool title, uint32_t rows, bool conditioned)
{
    std::vector<MsgPackWriter> maps;
    for (uint32_t n = 0; n < 5; ++n) {
        UidlEntry e = entry(n, n);
        e.u(KeyTInfo, InfoText);
        if (conditioned && n >= 1 && n <= 3) {
            e.value(KeyActivation, conditionActivation());
        } else if (!conditioned && n == 1) {
            e.value(KeyAction, navigateAction(4));
        } else if (!conditioned && n == 3) {
            e.value(KeyActivation, fixedActivation(KeyEnable, false));
        }
        maps.push_back(e.build());
    }
    UidlEntry list = listElement("list", ListParam, rows);
    if (title) {
        list.u(KeyTTitle, TitleText);
    }
    return list.value(KeyEntries, entries(maps)).build();
}

// The unit texts, the first replaced by a text too long for a row.
MsgPackWriter unitTexts(const std::string& type, uint32_t parameterId)
{
    std::vector<MsgPackWriter> maps;
    for (uint32_t n = 0; n < 4; ++n) {
        maps.push_back(UidlEntry().u(KeyTName, n == 0 ? LongText : UnitText + n).u(KeyValue, n).build());
    }
    return listElement(type, parameterId, 2).value(KeyEntries, entries(maps)).build();
}

Event key(Event::KeyEventData::KeyType_enum type)
{
    Event e(Event::KeyReleaseEvent);
    e.keyEventData.keyType = type;
    return e;
}

// The corners of a cleared rectangle and its background colour, as the recorder prints them.
struct Box
{
    int x0, y0, x1, y1;
    unsigned bk;
};

// The row backgrounds cleared, in painting order.
std::vector<Box> rowBoxes(const std::string& record)
{
    std::vector<Box> boxes;
    for (const std::string& call : GuiTest::calls(record, "GUI_ClearRect")) {
        Box b{};
        int orgX = 0, orgY = 0;
        unsigned fg = 0;
        // Only calls that carry all eight fields count. The foreground colour is read just to get
        // past it and is then dropped.
        if (std::sscanf(call.c_str(), "%d,%d,%d,%d org=%d,%d fg=0x%X bk=0x%X", &b.x0, &b.y0, &b.x1, &b.y1, &orgX, &orgY,
                        &fg, &b.bk) == 8) {
            boxes.push_back(b);
        }
    }
    return boxes;
}

class SelectionListViewTest : public ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        const std::string style = GuiTest::demoFile("DemoFull.sty");
        ASSERT_FALSE(style.empty()) << "demo style missing";
        volume.writeFile("\\style.sty", style);
        ASSERT_TRUE(StyleManager::getInstance().setFilename("\\style.sty"));
        // Each of the four hint images in four prefixed variants, sixteen files in all.
        for (const char* image : {"sl_up.dta", "sl_down.dta", "sl_action.dta", "sl_select.dta"}) {
            for (const char* prefix : {"", "dis_", "sel_", "seldis_"}) {
                const std::string name = std::string(prefix) + image;
                volume.writeFile("\\resources\\" + name, GuiTest::demoFile(name));
            }
        }
        GuiTest::installTitleFonts();
        load({fiveEntryList(true, 3, false), fiveEntryList(false, 5, false), fiveEntryList(false, 3, true),
              unitTexts("list", ListParam), unitTexts("unit_list", UnitSetParam)});
        // Value 2 ticks entry 2 at the start, and condition 1 shows the conditioned entries once
        // it is answered.
        handler.setValue(ListParam, DataContainer(DataContainer::UInt16, 2));
        handler.setValue(ConditionParam, DataContainer(DataContainer::UInt16, 1));
        WM_Activate();
    }
    void TearDown() override
    {
        // Views go before the models they point at, and the style is closed after both.
        views.clear();
        models.clear();
        StyleManager::getInstance().close();
        ListTest::TearDown();
    }

    EditorElementModel& model(Element element)
    {
        // Units alone is built as a localisation list of the unit type. Every other element,
        // UnitsAsList included, becomes a single selection list.
        if (element == Units) {
            models.emplace_back(
                new LocalizationListModel(position(element), &parent, LocalizationListModel::LocalizationTypeUnit));
        } else {
            models.emplace_back(new SingleSelectionListModel(position(element), &parent));
        }
        dispatch();
        return *models.back();
    }
    template <typename View> View& view(EditorElementModel& m, int16_t y = 0)
    {
        // The height of 10 is only a start. The view is bound to its model first, since the
        // preferred height depends on it, and then resized.
        View* v = new View(Rect(0, y, ViewWidth, 10), nullptr);
        views.emplace_back(v);
        v->setModel(&m);
        v->resize(ViewWidth, v->getPreferredHeightForWidth(ViewWidth));
        v->setVisible(true);
        return *v;
    }
    static std::string paint()
    {
        GUI_REC_Start();
        GUI_Exec();
        GUI_REC_Stop();
        return GUI_REC_GetText();
    }
    static unsigned styleColor(StyleColors::ColorDefinition_enum c) { return StyleManager::getInstance().getColor(c); }
    static Hmi::Core::Entities::Size imageSize(StyleManager::ImageDefinition_enum slot)
    {
        Hmi::Core::Gui::Image image(StyleManager::getInstance().getImageToDefinition(slot));
        return image.getImageSize();
    }
    // Pixels of the box that differ from the colour given.
    static int pixelsOtherThan(int x0, int y0, int x1, int y1, unsigned colorValue)
    {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Only the low 24 bits of the given colour take part, so a high byte in a style
                // colour does not count as a difference.
                n += color(x, y) != (colorValue & 0xFFFFFF) ? 1 : 0;
            }
        }
        return n;
    }
    // The colour of the characters drawn in the row.
    static std::vector<unsigned> textColors(const std::string& record, const Box& row)
    {
        std::vector<unsigned> colors;
        for (const GuiTest::DrawnChar& c : GuiTest::drawnChars(record)) {
            // Characters outside the row's vertical span are skipped, and a run in one colour
            // counts once, so a row in a single colour yields one value.
            if (c.y >= row.y0 && c.y <= row.y1 && (colors.empty() || colors.back() != c.fg)) {
                colors.push_back(c.fg);
            }
        }
        return colors;
    }

    RecordingModel parent;
    std::vector<std::unique_ptr<EditorElementModel>> models;
    std::vector<std::unique_ptr<SelectionListView>> views;
};

TEST_F(SelectionListViewTest, ReservesTheHintSpaceAndScrollsWithHintsAndBar)
{
    const auto up = imageSize(StyleManager::SelectionListScrollUpHint);
    const auto down = imageSize(StyleManager::SelectionListScrollDownHint);
    ASSERT_GT(up.height(), 0);
    ASSERT_GT(down.height(), 0);
    SingleSelectionList& scrolling = view<SingleSelectionList>(model(Titled));
    // The height is title 20, three rows of 29, 2*3 and 2 more, the up hint, 8 and the down hint.
    // That is 20+87+6+2+8 = 123 plus both hint heights.
    EXPECT_EQ(scrolling.getPreferredHeightForWidth(ViewWidth),
              20 + 3 * 29 + 2 * 3 + 2 + up.height() + 8 + down.height());
    SingleSelectionList& still = view<SingleSelectionList>(model(AllRows), 200);
    // The list showing all five rows still reserves both hint spaces: 145+6+2+8 = 161 plus the
    // hints.
    EXPECT_EQ(still.getPreferredHeightForWidth(ViewWidth), 5 * 29 + 2 * 3 + 2 + up.height() + 8 + down.height());
    // Hidden so that its paint stays out of the records until it is compared below.
    still.setVisible(false);

    // The hints are centred in the width less the 8 pixels kept for the bar, that is (300-8-w)/2.
    const int hintX = (ViewWidth - 8 - down.width()) / 2;
    // The background is read from the rightmost column at the height where the up hint starts.
    const unsigned background = color(ViewWidth - 1, 20);
    const int bottom = scrolling.getPreferredHeightForWidth(ViewWidth) - 1;
    struct Step
    {
        int turnsRight;
        bool upHint, downHint;
    } steps[] = {{0, false, true}, {1, true, true}, {1, true, false}};
    std::string frameOfTheScrollingList;
    for (const Step& step : steps) {
        SCOPED_TRACE(scrolling.getSelectedItemIndex());
        for (int i = 0; i < step.turnsRight; ++i) {
            Event right = key(Event::KeyEventData::WheelRight);
            scrolling.injectUserEvent(right);
            // Each wheel turn is taken by the list.
            EXPECT_TRUE(right.isAccepted());
        }
        const std::string record = paint();
        EXPECT_EQ(pixelsOtherThan(hintX, 20, hintX + up.width() - 1, 20 + up.height() - 1, background) > 0,
                  step.upHint);
        EXPECT_EQ(pixelsOtherThan(hintX, bottom - down.height() + 1, hintX + down.width() - 1, bottom, background) > 0,
                  step.downHint);
        // The bar: a 2-pixel thumb in the track's columns 1 and 2, two pixels right of the frame.
        std::vector<std::string> bars;
        for (const std::string& fill : GuiTest::calls(record, "GUI_FillRect")) {
            char fg[24];
            std::snprintf(fg, sizeof fg, "fg=0x%08X", styleColor(StyleColors::COLOR_25));
            if (fill.find(fg) != std::string::npos) {
                bars.push_back(fill);
            }
        }
        // Exactly one fill is in the bar colour: the thumb.
        ASSERT_EQ(bars.size(), 1u);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_EQ(std::sscanf(bars[0].c_str(), "%d,%d,%d,%d", &x0, &y0, &x1, &y1), 4);
        // 300-8+2+1 = 295, and the thumb is two columns wide.
        EXPECT_EQ(x0, ViewWidth - 8 + 2 + 1);
        EXPECT_EQ(x1, x0 + 1);
        // Kept from the last step to compare with the list that shows no hints.
        frameOfTheScrollingList = GuiTest::calls(record, "GUI_DrawRoundedFrame").at(0);
    }

    // All rows shown: no hints, no bar, the frame where it is with them (less the title).
    scrolling.setVisible(false);
    // Moved to the top, where the scrolling list sits, so the two frames can be compared.
    still.move(0, 0);
    still.setVisible(true);
    const std::string record = paint();
    for (const std::string& fill : GuiTest::calls(record, "GUI_FillRect")) {
        char fg[24];
        std::snprintf(fg, sizeof fg, "fg=0x%08X", styleColor(StyleColors::COLOR_25));
        EXPECT_EQ(fill.find(fg), std::string::npos) << fill;
    }
    // Background for the still list's up-hint area, read at the top of the rightmost column.
    const unsigned stillBackground = color(ViewWidth - 1, 0);
    // No up hint is drawn in the space kept for it.
    EXPECT_EQ(pixelsOtherThan(hintX, 0, hintX + up.width() - 1, up.height() - 1, stillBackground), 0);
    int a[4] = {}, b[4] = {};
    ASSERT_EQ(std::sscanf(frameOfTheScrollingList.c_str(), "%d,%d,%d,%d", &a[0], &a[1], &a[2], &a[3]), 4);
    ASSERT_EQ(std::sscanf(GuiTest::calls(record, "GUI_DrawRoundedFrame").at(0).c_str(), "%d,%d,%d,%d", &b[0], &b[1],
                          &b[2], &b[3]),
              4);
    EXPECT_EQ(b[0], a[0]);
    // Same left and right edges, but 20 higher, since this list has no title.
    EXPECT_EQ(b[1], a[1] - 20);
    EXPECT_EQ(b[2], a[2]);
}

TEST_F(SelectionListViewTest, PaintsRowsByPositionSelectionAndActivation)
{
    SingleSelectionList& list = view<SingleSelectionList>(model(Titled));
    list.setSelected(true);
    const auto c = [](StyleColors::ColorDefinition_enum d) { return styleColor(d); };
    // A row's background and the single colour its text is drawn in.
    struct Row
    {
        unsigned bk;
        unsigned text;
    };
    struct Step
    {
        int turnsRight;
        std::vector<Row> rows;
    } steps[] = {
        // Entry 2 ticked and selected; entry 1 has an action.
        {0,
         {{c(StyleColors::COLOR_6), c(StyleColors::COLOR_1)},
          {c(StyleColors::COLOR_2), c(StyleColors::COLOR_1)},
          {c(StyleColors::COLOR_10), c(StyleColors::COLOR_2)}}},
        // The disabled entry 3 selected.
        {1,
         {{c(StyleColors::COLOR_2), c(StyleColors::COLOR_1)},
          {c(StyleColors::COLOR_6), c(StyleColors::COLOR_1)},
          {c(StyleColors::COLOR_27), c(StyleColors::COLOR_28)}}},
        // The disabled entry 3 not selected, an odd row.
        {1,
         {{c(StyleColors::COLOR_6), c(StyleColors::COLOR_1)},
          {c(StyleColors::COLOR_2), c(StyleColors::COLOR_25)},
          {c(StyleColors::COLOR_10), c(StyleColors::COLOR_2)}}},
    };
    std::vector<Box> firstRows;
    for (const Step& step : steps) {
        SCOPED_TRACE(list.getSelectedItemIndex());
        for (int i = 0; i < step.turnsRight; ++i) {
            Event right = key(Event::KeyEventData::WheelRight);
            list.injectUserEvent(right);
        }
        const std::string record = paint();
        const std::vector<Box> rows = rowBoxes(record);
        ASSERT_EQ(rows.size(), step.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            // Only the low 24 bits of the colours are compared.
            EXPECT_EQ(rows[i].bk & 0xFFFFFF, step.rows[i].bk & 0xFFFFFF);
            EXPECT_EQ(textColors(record, rows[i]), std::vector<unsigned>{step.rows[i].text});
            // Corners are inclusive, so each row is 29 pixels high.
            EXPECT_EQ(rows[i].y1 - rows[i].y0 + 1, 29);
        }
        // Only the first step's rows are kept for the hint checks below.
        if (firstRows.empty()) {
            firstRows = rows;
        }
    }
    // The hints of the first step, on a fresh list in its place: the action at the row's
    // left, the tick at the row's width less the hint box, measured from the widget's left.
    list.setVisible(false);
    // A fresh list starts with entry 2 ticked, as in the first step, and paints over the hidden
    // one.
    view<SingleSelectionList>(model(Titled));
    paint();
    const Box& action = firstRows[1];
    const Box& ticked = firstRows[2];
    // The hint box is 16 pixels wide, checked at x0 to x0+15 on the left and at width-16 to
    // width-1 on the right.
    const int width = ticked.x1 - ticked.x0 + 1;
    EXPECT_GT(pixelsOtherThan(action.x0, action.y0, action.x0 + 15, action.y1, action.bk), 0);
    EXPECT_EQ(pixelsOtherThan(width - 16, action.y0, width - 1, action.y1, action.bk), 0);
    EXPECT_GT(pixelsOtherThan(width - 16, ticked.y0, width - 1, ticked.y1, c(StyleColors::COLOR_6)), 0);
    // Row 0 has neither action nor tick, so its left hint box stays plain.
    EXPECT_EQ(pixelsOtherThan(ticked.x0, firstRows[0].y0, ticked.x0 + 15, firstRows[0].y1, firstRows[0].bk), 0);
}

TEST_F(SelectionListViewTest, TheLocalisationListGivesItsTextSixteenPixelsMore)
{
    struct Drawn
    {
        int first = -1;
        int last = -1;
        Box row{};
    };
    // Finds the first and last x of the characters drawn in the first row, together with that
    // row's box.
    const auto drawn = [](const std::string& record) {
        Drawn d;
        d.row = rowBoxes(record).at(0);
        for (const GuiTest::DrawnChar& c : GuiTest::drawnChars(record)) {
            if (c.y >= d.row.y0 && c.y <= d.row.y1) {
                d.first = d.first < 0 ? c.x : d.first;
                d.last = c.x;
            }
        }
        return d;
    };
    // Value 0 selects the long first entry in both lists.
    handler.setValue(ListParam, DataContainer(DataContainer::UInt16, 0));
    handler.setValue(UnitSetParam, DataContainer(DataContainer::UInt8, 0));
    // The same unit texts as a plain single selection list, for comparison.
    SingleSelectionList& list = view<SingleSelectionList>(model(UnitsAsList));
    const Drawn inList = drawn(paint());
    // Hidden so that only the localisation list paints next.
    list.setVisible(false);
    view<LocalizationList>(model(Units));
    const Drawn inUnits = drawn(paint());
    // The long first entry starts right of the hint box and is cut at the text's right
    // edge: 48 pixels in from the row's right end in the list, 32 in the localisation list.
    for (const Drawn& d : {inList, inUnits}) {
        // In both lists the text starts 16 pixels into the row, after the hint box.
        EXPECT_EQ(d.first, d.row.x0 + 16);
    }
    // Both views have the same place and width, so one row end serves both.
    const int rowEnd = inList.row.x1;
    // The last character starts within the 16 pixels before rowEnd-32 in the list, and before
    // rowEnd-16 in the localisation list, which gives 16 pixels more room.
    EXPECT_LE(inList.last, rowEnd - 32);
    EXPECT_GT(inList.last, rowEnd - 32 - 16);
    EXPECT_LE(inUnits.last, rowEnd - 16);
    EXPECT_GT(inUnits.last, rowEnd - 16 - 16);
}

TEST_F(SelectionListViewTest, EnterOnAnEntryThatCannotBeChosenEndsInTheList)
{
    SingleSelectionList& list = view<SingleSelectionList>(model(Titled));
    // Cast back to reach the parameter value and info boxes of the model just built.
    auto& m = static_cast<SingleSelectionListModel&>(*models.back());
    // Starting from entry 2, one turn left reaches entry 1, which is chosen, sets value 1 and
    // carries the navigation while the key stays unaccepted. Two turns right reach the disabled
    // entry 3, where the key is accepted and the value stays 1. One more reaches entry 4, which is
    // chosen with value 4.
    struct Step
    {
        int turnsRight; // from the selection before
        bool accepted;
        unsigned value;
        bool entryAction;
    } steps[] = {{-1, false, 1, true}, {2, true, 1, false}, {1, false, 4, false}};
    for (const Step& step : steps) {
        for (int i = 0; i < std::abs(step.turnsRight); ++i) {
            Event turn = key(step.turnsRight < 0 ? Event::KeyEventData::WheelLeft : Event::KeyEventData::WheelRight);
            list.injectUserEvent(turn);
        }
        SCOPED_TRACE(list.getSelectedItemIndex());
        Event enter = key(Event::KeyEventData::Enter);
        list.injectUserEvent(enter);
        EXPECT_EQ(enter.isAccepted(), step.accepted);
        EXPECT_EQ(m.getParameterValue().asUInt(), step.value);
        EXPECT_EQ(list.getElementUidlAction()->hasNavigationAction(), step.entryAction);
        // The element's info box follows the selected row.
        EXPECT_EQ(list.getElementInfoBoxModel(), m.getInfoBoxModelAt(list.getSelectedItemIndex()));
    }
}

// The view is made while the entry conditions still wait: the rows come with the answer.
TEST_F(SelectionListViewTest, RowsFollowEntriesThatBecomeVisibleLater)
{
    // Requests wait until answerAll, so the view is made while entries 1 to 3 are still
    // unanswered.
    handler.setMode(FakeParameterHandler::Deferred);
    EditorElementModel& m = model(Conditioned);
    SingleSelectionList& list = view<SingleSelectionList>(m);
    // Only entries 0 and 4 are visible yet, so there are two rows.
    EXPECT_EQ(list.getRows(), 2);
    handler.answerAll();
    dispatch();
    // The answers bring exactly one layout event to the parent.
    EXPECT_EQ(parent.count(Hmi::Core::Gui::LayoutEvent), 1u);
    // Three rows now, the element's row count, with all five entries visible.
    EXPECT_EQ(list.getRows(), 3);
    // The view's height still fits two rows until it is resized to the new preferred height.
    list.resize(ViewWidth, list.getPreferredHeightForWidth(ViewWidth));
    EXPECT_EQ(rowBoxes(paint()).size(), 3u);
}

} // namespace
