#ifndef ABSTRACT_LIST_H
#define ABSTRACT_LIST_H

// The scrolling-list element: a selection and a window of visible rows over the items
// of a model, painted through the two delegates of each concrete list.

#include "AbstractListItem.h"
#include "AbstractListModel.h"
#include "GuiElement.h"
#include "Rect.h"
#include "Size.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Gui {

class AbstractList : public GuiElement
{
public:
    static constexpr uint16_t defaultItemHeight = 29;

    AbstractList();

    void setRect(const Entities::Rect& newRect) override;
    // Returns the size of the row area; (0, 0) without a model.
    Entities::Size paint() override;

    void setListModel(AbstractListModel* m);
    AbstractListModel* getListModel() const;
    Entities::Rect getRect() const;
    void setRows(const uint16_t& n);
    uint16_t getRows() const;
    void setItemHeight(const uint16_t& height);
    uint16_t getItemHeight() const;
    uint16_t getNumberOfItems() const;
    uint16_t getSelectedItemIndex() const;

    void reset();
    void selectTopItem();
    void selectBottomItem();
    bool canScrollUp() const;
    bool canScrollDown() const;
    void scrollUp();
    void scrollDown();
    void scrolltoCheckedItem();

protected:
    // Draws frame and background; returns the rectangle left for the rows.
    virtual Entities::Rect listWidgetDelegate(const Entities::Rect& listRect) = 0;
    virtual void listItemDelegate(const Entities::Rect& itemRect, const uint16_t& index, const bool& selected,
                                  const AbstractListItem& item) = 0;

    AbstractListModel* model;
    Entities::Rect rect;
    uint16_t itemHeight;
    uint16_t absSelectedItemIndex;
    uint16_t listTopEntryIndex;
    uint16_t numOfRows;
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif
