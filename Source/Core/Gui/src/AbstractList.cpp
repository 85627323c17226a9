/*
 * Keeps a scrolling selection over an item model: an absolute selected index, the index of the top
 * row shown, and a row count capped by the model's item count and, at each paint, by how many rows
 * of itemHeight fit the area. Scrolling moves the selection one item at a time and drags the top
 * row along only when the selection leaves the shown window. paint asks listWidgetDelegate for the
 * area and calls listItemDelegate once per shown row, so the model and setRows must come before
 * painting.
 */
#include "AbstractList.h"

#include <algorithm>
#include <cassert>

namespace Hmi {
namespace Core {
namespace Gui {

AbstractList::AbstractList()
    : model(nullptr), rect(), itemHeight(defaultItemHeight), absSelectedItemIndex(0), listTopEntryIndex(0), numOfRows(0)
{}

void AbstractList::setRect(const Entities::Rect& newRect)
{
    rect = newRect;
}

Entities::Rect AbstractList::getRect() const
{
    return rect;
}

void AbstractList::setListModel(AbstractListModel* m)
{
    model = m;
    if (m != nullptr) {
        m->listGui = this;
        // Registers this list in the model and clamps the rows to its items; a null model leaves
        // the row count as it was.
        numOfRows = std::min(numOfRows, m->getNumberOfItems());
    }
}

AbstractListModel* AbstractList::getListModel() const
{
    return model;
}

void AbstractList::setRows(const uint16_t& n)
{
    // With a model the request is clamped to its items: asking for 8 rows of a 5-item model keeps
    // 5.
    numOfRows = model != nullptr ? std::min(n, model->getNumberOfItems()) : n;
}

uint16_t AbstractList::getRows() const
{
    return numOfRows;
}

void AbstractList::setItemHeight(const uint16_t& height)
{
    // The row count divides by it.
    assert(height != 0);
    itemHeight = height;
}

uint16_t AbstractList::getItemHeight() const
{
    return itemHeight;
}

uint16_t AbstractList::getNumberOfItems() const
{
    return model != nullptr ? model->getNumberOfItems() : 0;
}

uint16_t AbstractList::getSelectedItemIndex() const
{
    return absSelectedItemIndex;
}

// ---- Scrolling ----

void AbstractList::reset()
{
    absSelectedItemIndex = 0;
    listTopEntryIndex = 0;
}

void AbstractList::selectTopItem()
{
    reset();
}

void AbstractList::selectBottomItem()
{
    const int n = getNumberOfItems();
    // An empty model has no bottom item to name.
    if (n == 0) {
        reset();
        return;
    }
    absSelectedItemIndex = static_cast<uint16_t>(n - 1);
    // In int: every 16-bit count fits, so a model of more than 32767 items keeps its
    // bottom row in view.
    listTopEntryIndex = static_cast<uint16_t>(std::max(0, n - static_cast<int>(numOfRows)));
}

bool AbstractList::canScrollUp() const
{
    return listTopEntryIndex != 0;
}

bool AbstractList::canScrollDown() const
{
    if (model == nullptr) {
        return false;
    }
    // In int arithmetic: top 14, 5 rows and 20 items give 18 < 19, true; top 15 gives 19 < 19,
    // false.
    return listTopEntryIndex + numOfRows - 1 < getNumberOfItems() - 1;
}

void AbstractList::scrollUp()
{
    if (absSelectedItemIndex == 0) {
        return;
    }
    --absSelectedItemIndex;
    if (absSelectedItemIndex < listTopEntryIndex) {
        --listTopEntryIndex;
    }
}

void AbstractList::scrollDown()
{
    // The bound is int, so an empty model gives -1 and nothing moves.
    if (absSelectedItemIndex >= getNumberOfItems() - 1) {
        return;
    }
    ++absSelectedItemIndex;
    // Example: top 0, 5 rows, and the selection reaching 5 moves the top to 1.
    if (listTopEntryIndex + numOfRows <= absSelectedItemIndex) {
        ++listTopEntryIndex;
    }
}

void AbstractList::scrolltoCheckedItem()
{
    const uint16_t n = getNumberOfItems();
    // Only the first checked item counts; with none, or with no model, the position is left
    // unchanged.
    for (uint16_t i = 0; i < n; ++i) {
        if (model->getItem(i).isChecked) {
            // Step by step, so the top row follows as it would for the user's turns.
            reset();
            while (absSelectedItemIndex < i) {
                scrollDown();
            }
            return;
        }
    }
}

// ---- Painting ----

Entities::Size AbstractList::paint()
{
    if (model == nullptr) {
        return Entities::Size(0, 0);
    }
    const Entities::Rect area = listWidgetDelegate(rect);
    Entities::Rect row(area);
    row.setHeight(static_cast<int16_t>(itemHeight));

    const uint16_t n = model->getNumberOfItems();
    // A negative area height counts as 0, and 130 pixels at itemHeight 40 give 3. The row count is
    // only ever lowered here, so a later larger area needs setRows again.
    const uint16_t capacity = static_cast<uint16_t>(std::max<int16_t>(0, area.height()) / itemHeight);
    numOfRows = std::min(numOfRows, capacity);

    for (int i = listTopEntryIndex; i < n && i < listTopEntryIndex + numOfRows; ++i) {
        const uint16_t index = static_cast<uint16_t>(i);
        listItemDelegate(row, index, index == absSelectedItemIndex, model->getItem(index));
        row.setY(static_cast<int16_t>(row.y() + itemHeight));
    }
    return Entities::Size(area.width(), area.height());
}

} // namespace Gui
} // namespace Core
} // namespace Hmi
