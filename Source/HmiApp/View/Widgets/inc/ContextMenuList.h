/*
 * Declares the context menu's list: an AbstractList whose rows are drawn through a single label
 * into a frame, with an arrow image beneath that points at the context key. The AbstractList base
 * calls listWidgetDelegate for the rectangle the rows use and listItemDelegate once per row. Each
 * row's colour depends on focus, enabled state and whether its row is odd or even. getPreferedSize
 * reports a size the owner uses to place the list.
 */
#ifndef CONTEXT_MENU_LIST_H
#define CONTEXT_MENU_LIST_H

#include "AbstractList.h"
#include "Image.h"
#include "Label.h"
#include "Rect.h"
#include "Size.h"
#include "StyleColors.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Widget {

// The list of the context menu: framed rows above the arrow that points at the
// context key.
class ContextMenuList : public Core::Gui::AbstractList
{
public:
    using ColorDefinition_enum = Core::Gui::StyleColors::ColorDefinition_enum;

    // Frame and arrow sizes in pixels; the arrow sits at a fixed x position rather than following
    // the list's width.
    static constexpr int16_t frameWidth = 2;
    static constexpr int16_t arrowDimensions = 9;
    static constexpr int16_t arrowXPosition = 391;
    static constexpr ColorDefinition_enum listFrameColor = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum listFrameBottomOutlineColor = Core::Gui::StyleColors::COLOR_16;
    // Colours come in enabled and disabled pairs: the focused row takes its own pair, the others
    // alternate between the odd and even backgrounds.
    static constexpr ColorDefinition_enum itemBkFocusedColorEnabled = Core::Gui::StyleColors::COLOR_10;
    static constexpr ColorDefinition_enum itemBkFocusedColorDisabled = Core::Gui::StyleColors::COLOR_27;
    static constexpr ColorDefinition_enum itemBkOddRowColorEnabled = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum itemBkOddRowColorDisabled = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum itemBkEvenRowColorEnabled = Core::Gui::StyleColors::COLOR_6;
    static constexpr ColorDefinition_enum itemBkEvenRowColorDisabled = Core::Gui::StyleColors::COLOR_6;
    static constexpr ColorDefinition_enum itemTextFocusedColorEnabled = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum itemTextFocusedColorDisabled = Core::Gui::StyleColors::COLOR_28;
    static constexpr ColorDefinition_enum itemTextColorEnabled = Core::Gui::StyleColors::COLOR_1;
    static constexpr ColorDefinition_enum itemTextColorDisabled = Core::Gui::StyleColors::COLOR_25;
    static constexpr int16_t textSpacing = 10;
    // Lower and upper bounds for the list's width in pixels.
    static constexpr int16_t menuListMinWidth = 115;
    static constexpr int16_t menuListMaxWidth = 240;

    ContextMenuList();
    ~ContextMenuList() override = default;

    void setParent(Core::Gui::AbstractWidget* widget) override;
    Core::Entities::Size getPreferedSize();

protected:
    Core::Entities::Rect listWidgetDelegate(const Core::Entities::Rect& rect) override;
    void listItemDelegate(const Core::Entities::Rect& rect, const uint16_t& row, const bool& focused,
                          const Core::Gui::AbstractListItem& item) override;

private:
    int16_t arrowHeight() const;

    // One label shared by all rows rather than one per item.
    Core::Gui::Label itemLabel;
    Core::Gui::Image arrowImage;
};

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi

#endif
