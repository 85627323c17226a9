#ifndef VW_SUB_MENU_SCROLL_HINT_H
#define VW_SUB_MENU_SCROLL_HINT_H

#include "AbstractWidget.h"
#include "Image.h"
#include "Point.h"
#include "Rect.h"
#include "ScrollBar.h"
#include "StyleColors.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Widget {

// The frame of a sub-menu's list: holds the entry slots and shows, for a list longer
// than the frame, where the visible part lies.
class SubMenuScrollHint : public Core::Gui::AbstractWidget
{
public:
    static const Core::Entities::Rect scrollBarRect;
    static const Core::Entities::Point scrollUpHintPosition;
    static const Core::Entities::Point scrollDownHintPosition;
    static constexpr Core::Gui::StyleColors::ColorDefinition_enum scrollBarColor = Core::Gui::StyleColors::COLOR_21;
    static constexpr uint16_t scrollBarStretchFactor = 4;

    SubMenuScrollHint(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);

    void setScrollUp(bool on) { scrollUp = on; }
    void setScrollDown(bool on) { scrollDown = on; }
    bool isScrollUp() const { return scrollUp; }
    bool isScrollDown() const { return scrollDown; }
    void setScrollBarMaxValue(uint16_t value) { scrollBar.setMaxValue(value); }
    void setScrollBarValue(uint16_t value) { scrollBar.setValue(value); }
    uint16_t getScrollBarMaxValue() const { return scrollBar.getMaxValue(); }
    uint16_t getScrollBarValue() const { return scrollBar.getValue(); }

    void paintEvent(LCD_RECT* rect) override;

private:
    Core::Gui::Image scrollUpImage;
    Core::Gui::Image scrollDownImage;
    ScrollBar scrollBar;
    bool scrollUp;
    bool scrollDown;
};

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi

#endif
