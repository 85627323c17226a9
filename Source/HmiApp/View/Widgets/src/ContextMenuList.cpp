/*
 * Draws a context menu as a framed list with an arrow image under the frame, and each row as a
 * centred bold label on a coloured background. getPreferedSize sizes the menu from the row count
 * and the widest item name. listWidgetDelegate paints the frame and arrow and returns the inner
 * rectangle where the rows go, and listItemDelegate then paints each row into that area. One label
 * and one arrow image are reused for every row, and setParent moves them along with the list.
 */
#include "ContextMenuList.h"

#include "FontManager.h"
#include "GUI.h"
#include "MW_ListEntry.h"
#include "RH_StyleManager.h"

#include <algorithm>

namespace Hmi {
namespace App {
namespace View {
namespace Widget {

using Core::Entities::Rect;
using Core::Entities::Size;
using Service::ResourceHandling::StyleManager;

namespace {

// Turns a style colour id into the raw colour value that the GUI drawing calls take, looked up
// through the StyleManager singleton.
uint32_t styleColor(Core::Gui::StyleColors::ColorDefinition_enum color)
{
    return StyleManager::getInstance().getColor(color);
}

} // namespace

// The label is built without a parent and only gets one through setParent, so setParent must run
// before anything is painted.
ContextMenuList::ContextMenuList() : AbstractList(), itemLabel(nullptr)
{
    itemLabel.setFont(1, Core::Font::FontManager::FS_Bold);
    itemLabel.setAlignment(Core::Gui::AlignCenter);
    arrowImage.setFilename(StyleManager::getInstance().getImageToDefinition(StyleManager::ContextMenuArrow));
}

// The label and the arrow go to the same widget as the list, so they paint into the list's window.
void ContextMenuList::setParent(Core::Gui::AbstractWidget* widget)
{
    AbstractList::setParent(widget);
    itemLabel.setParent(widget);
    arrowImage.setParent(widget);
}

int16_t ContextMenuList::arrowHeight() const
{
    return arrowImage.getImageSize().height();
}

Size ContextMenuList::getPreferedSize()
{
    // Height is rows times item height, plus the arrow strip, plus 4; for example 4 rows of 30
    // with a 10 px arrow give 134.
    const int16_t height = static_cast<int16_t>(getRows() * getItemHeight() + arrowHeight() + 4);
    // Without a model there are no names to measure, so the widest allowed width is used.
    if (model == nullptr) {
        return Size(menuListMaxWidth, height);
    }
    int widest = 0;
    const uint16_t count = model->getNumberOfItems();
    for (uint16_t row = 0; row < count; ++row) {
        const char* name = model->getItem(row).itemName;
        // A null name is measured as an empty string, so it adds nothing to the width.
        widest = std::max<int>(widest, itemLabel.simulateTextSize(name != nullptr ? name : "").width());
    }
    // Adds 24 px to the widest text, then keeps the result between the minimum and maximum menu
    // widths; for example 50 px of text gives 74, unless the minimum is larger.
    const int width = std::clamp<int>(widest + 24, menuListMinWidth, menuListMaxWidth);
    return Size(static_cast<int16_t>(width), height);
}

Rect ContextMenuList::listWidgetDelegate(const Rect& rect)
{
    const int16_t arrow = arrowHeight();
    // The frame ends above the arrow strip, which takes the bottom arrowHeight() pixels of rect.
    const int bottom = rect.y1() - arrow;
    GUI_SetColor(styleColor(listFrameColor));
    GUI_DrawRoundedFrame(rect.x(), rect.y(), rect.x1(), bottom, 0, frameWidth);
    GUI_SetColor(styleColor(listFrameBottomOutlineColor));
    GUI_DrawLine(rect.x(), bottom, rect.x1(), bottom);
    // The arrow sits at the fixed x arrowXPosition, with its top at the bottom of rect minus its
    // own height.
    arrowImage.setPosition(arrowXPosition, static_cast<int16_t>(rect.y() + rect.height() - arrow));
    arrowImage.paint();
    Rect items = rect;
    // Rows get the area inside the frame width on every side, with the arrow strip also removed at
    // the bottom, so a row never paints over the frame or the arrow.
    items.adjust(frameWidth, frameWidth, -frameWidth, static_cast<int16_t>(-(frameWidth + arrow)));
    return items;
}

void ContextMenuList::listItemDelegate(const Rect& rect, const uint16_t& row, const bool& focused,
                                       const Core::Gui::AbstractListItem& item)
{
    // Rows past the model's end are plain items, always enabled.
    const auto* entry = dynamic_cast<const Model::Widget::ListEntry*>(&item);
    const bool enabled = entry == nullptr || entry->isActivationStateEnabled();
    ColorDefinition_enum background;
    // Focus comes before the odd/even striping; within each case a disabled entry takes the
    // Disabled variant of the colour.
    if (focused) {
        background = enabled ? itemBkFocusedColorEnabled : itemBkFocusedColorDisabled;
    } else if (row % 2 != 0) {
        background = enabled ? itemBkOddRowColorEnabled : itemBkOddRowColorDisabled;
    } else {
        background = enabled ? itemBkEvenRowColorEnabled : itemBkEvenRowColorDisabled;
    }
    const ColorDefinition_enum text = focused ? (enabled ? itemTextFocusedColorEnabled : itemTextFocusedColorDisabled)
                                              : (enabled ? itemTextColorEnabled : itemTextColorDisabled);
    GUI_SetBkColor(styleColor(background));
    // The row is cleared to its background first, so text from the row last painted into this spot
    // does not show through.
    GUI_ClearRect(rect.x(), rect.y(), rect.x1(), rect.y1());
    // The shared label is set up again for each row (rect, text, colour) before it paints, so no
    // settings carry over from the previous row.
    itemLabel.setRect(rect);
    itemLabel.setText(item.itemName != nullptr ? item.itemName : "");
    itemLabel.setTextColor(styleColor(text));
    itemLabel.paint();
}

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi
