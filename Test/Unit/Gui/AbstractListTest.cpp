/*
 * Tests AbstractList's selection and scrolling, and how it lays out rows when painting. It uses a
 * vector-backed model and a list subclass that records each row drawn. Each ScrollCase runs a
 * string of step letters and checks after every step that the selection stays within the visible
 * rows. It then checks the final selection, the top row, the row count and both scroll flags. The
 * paint tests check the row rectangles, how the row count is lowered to fit the area and the item
 * count, and that nothing is drawn without a model.
 */
#include "AbstractList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Hmi::Core::Entities::Rect;
using Hmi::Core::Entities::Size;
using namespace Hmi::Core::Gui;

class NumberModel : public AbstractListModel
{
public:
    explicit NumberModel(uint16_t n, int checked = -1) : items(n)
    {
        if (checked >= 0) {
            items[static_cast<size_t>(checked)].isChecked = true;
        }
    }
    // at() checks the index, so any request past the end throws and fails the test.
    AbstractListItem& getItem(const uint16_t& index) override { return items.at(index); }
    uint16_t getNumberOfItems() override { return static_cast<uint16_t>(items.size()); }
    // listGui is set by setListModel, as the scrolling test checks.
    AbstractList* shownBy() const { return listGui; }

    std::vector<AbstractListItem> items;
};

struct Row
{
    Rect rect;
    uint16_t index;
    bool selected;
};

// Gives its rectangle inset by a 2-pixel frame to the rows and records every row drawn.
class RecordingList : public AbstractList
{
public:
    uint16_t top() const { return listTopEntryIndex; }
    std::vector<Row> rows;

protected:
    Rect listWidgetDelegate(const Rect& listRect) override
    {
        // Cleared on every call, so rows holds only the rows drawn after the latest call.
        rows.clear();
        return Rect(static_cast<int16_t>(listRect.x() + 2), static_cast<int16_t>(listRect.y() + 2),
                    static_cast<int16_t>(listRect.width() - 4), static_cast<int16_t>(listRect.height() - 4));
    }
    void listItemDelegate(const Rect& itemRect, const uint16_t& index, const bool& selected,
                          const AbstractListItem&) override
    {
        rows.push_back({itemRect, index, selected});
    }
};

struct ScrollCase
{
    const char* name;
    uint16_t items;
    int checked;
    uint16_t rows;
    // D scrollDown, U scrollUp, B selectBottomItem, T selectTopItem, C scrolltoCheckedItem
    const char* steps;
    uint16_t selected, top, rowsAfter;
    bool canUp, canDown;
};

// Examples with 10 items and 4 rows. Four downs move the selection to 4 and the top to 1, so item
// 4 is the last visible row. Bottom selects 9 with top 6 = 10 - 4. Going to checked item 7 gives
// top 4, so 7 is the bottom row. With 3 items the rows drop to 3. With 40000 items and 3 rows,
// bottom gives top 39997, beyond the range of a signed 16-bit count.
const ScrollCase scrollCases[] = {
    {"DownPastTheLastRow", 10, -1, 4, "DDDD", 4, 1, 4, true, true},
    {"BackUpToTheTop", 10, -1, 4, "DDDDUUUU", 0, 0, 4, false, true},
    {"UpAtTheFirstItem", 10, -1, 4, "U", 0, 0, 4, false, true},
    {"DownAtTheLastItem", 10, -1, 4, "BD", 9, 6, 4, true, false},
    {"TopFiveCanStillScrollDown", 10, -1, 4, "BUUUU", 5, 5, 4, true, true},
    {"BackToTop", 10, -1, 4, "BT", 0, 0, 4, false, true},
    {"BottomOfAShortList", 3, -1, 4, "B", 2, 0, 3, false, false},
    {"ToTheCheckedItem", 10, 7, 4, "C", 7, 4, 4, true, true},
    {"CheckedItemInTheFirstRows", 10, 2, 4, "DDDDDC", 2, 0, 4, false, true},
    {"NothingChecked", 10, -1, 4, "DDDDDC", 5, 2, 4, true, true},
    {"EmptyModel", 0, -1, 4, "BDUC", 0, 0, 0, false, false},
    {"BottomOfMoreThanASigned16BitCount", 40000, -1, 3, "B", 39999, 39997, 3, true, false},
};

class ListScrolling : public ::testing::TestWithParam<ScrollCase>
{
};

TEST_P(ListScrolling, SelectionAndTopRow)
{
    const ScrollCase& c = GetParam();
    NumberModel model(c.items, c.checked);
    RecordingList list;
    list.setRows(c.rows);
    list.setListModel(&model);
    EXPECT_EQ(model.shownBy(), &list);
    for (const char* s = c.steps; *s != '\0'; ++s) {
        switch (*s) {
        case 'D':
            list.scrollDown();
            break;
        case 'U':
            list.scrollUp();
            break;
        case 'B':
            list.selectBottomItem();
            break;
        case 'T':
            list.selectTopItem();
            break;
        case 'C':
            list.scrolltoCheckedItem();
            break;
        }
        // The selection stays inside the visible rows.
        if (c.items > 0) {
            EXPECT_LE(list.top(), list.getSelectedItemIndex());
            EXPECT_LT(list.getSelectedItemIndex(), list.top() + list.getRows());
        }
    }
    EXPECT_EQ(list.getSelectedItemIndex(), c.selected);
    EXPECT_EQ(list.top(), c.top);
    EXPECT_EQ(list.getRows(), c.rowsAfter);
    EXPECT_EQ(list.canScrollUp(), c.canUp);
    EXPECT_EQ(list.canScrollDown(), c.canDown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListScrolling, ::testing::ValuesIn(scrollCases),
                         [](const ::testing::TestParamInfo<ScrollCase>& info) { return info.param.name; });

TEST(ListPaint, TenItemsScrolledToTheCheckedOneShowTheSliceAroundIt)
{
    NumberModel model(10, 7);
    RecordingList list;
    // The height is 4 * 29 + 4, so the 2-pixel frame leaves room for exactly four rows of 29
    // pixels.
    list.setRect(Rect(10, 20, 200, 4 * 29 + 4));
    list.setListModel(&model);
    list.setRows(4);
    list.scrolltoCheckedItem();

    // The returned size is the inner row area: 200 - 4 by 120 - 4.
    EXPECT_EQ(list.paint(), Size(196, 116));
    ASSERT_EQ(list.rows.size(), 4u);
    for (uint16_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.rows[i].index, 4 + i);
        // Checked item 7 is the last of the shown slice 4 to 7, so only row 3 is drawn selected.
        EXPECT_EQ(list.rows[i].selected, i == 3);
        EXPECT_EQ(list.rows[i].rect.x(), 12);
        EXPECT_EQ(list.rows[i].rect.y(), 22 + 29 * i);
        EXPECT_EQ(list.rows[i].rect.width(), 196);
        EXPECT_EQ(list.rows[i].rect.height(), 29);
    }
}

TEST(ListPaint, RowsAreLoweredToWhatTheRowAreaHolds)
{
    NumberModel model(10);
    RecordingList list;
    list.setRect(Rect(0, 0, 100, 104)); // row area 100 high: three rows of 29
    list.setListModel(&model);
    // Four rows are asked for, but 100 / 29 leaves room for only 3.
    list.setRows(4);
    list.paint();
    EXPECT_EQ(list.rows.size(), 3u);
    EXPECT_EQ(list.getRows(), 3);

    list.setRows(20); // never more rows than items
    EXPECT_EQ(list.getRows(), 10);
    // With 10-pixel rows, all ten items fit in 100 pixels, and the last row starts at y 2 + 9 *
    // 10.
    list.setItemHeight(10);
    list.paint();
    EXPECT_EQ(list.rows.size(), 10u);
    EXPECT_EQ(list.rows.back().rect.y(), 2 + 9 * 10);
}

TEST(ListPaint, WithoutAModelNothingIsPainted)
{
    NumberModel model(10);
    RecordingList list;
    list.setRect(Rect(0, 0, 100, 104));
    list.setRows(4);
    list.setListModel(&model);
    // Setting a null model takes the model away again. The list then reports no items, draws
    // nothing and cannot scroll.
    list.setListModel(nullptr);
    EXPECT_EQ(list.getListModel(), nullptr);
    EXPECT_EQ(list.paint(), Size(0, 0));
    EXPECT_TRUE(list.rows.empty());
    EXPECT_EQ(list.getNumberOfItems(), 0);
    EXPECT_FALSE(list.canScrollDown());
}

} // namespace
