#ifndef SCROLL_BAR_H
#define SCROLL_BAR_H

#include "GuiElement.h"
#include "Rect.h"
#include "Size.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Widget {

// A 2-pixel thumb in a track, placed by a value among maxValue positions; one thumb
// covers stretchFactor positions.
class ScrollBar : public Core::Gui::GuiElement
{
public:
    static constexpr Core::Gui::Color defaultScrollBarColor = 1;
    static constexpr uint16_t scrollBarWidth = 2;
    static constexpr uint16_t scrollBarMinLen = 36;

    ScrollBar();

    void setRect(const Core::Entities::Rect& rect) override;
    Core::Entities::Rect getRect() const;
    void setBarColor(const unsigned& color);
    void setMaxValue(uint16_t value);
    uint16_t getMaxValue() const;
    void setValue(uint16_t value);
    uint16_t getValue() const;
    void setStretchFactor(uint16_t factor);
    uint16_t getStretchFactor() const;
    // The thumb's right column and bottom row.
    Core::Entities::Size paint() override;

private:
    void calculatePaintXOffset();
    void calculatePaintYOffset();

    Core::Entities::Rect rect;
    uint16_t maxValue;
    uint16_t currentValue;
    uint16_t stretchFactor;
    Core::Gui::Color barColor;
    uint16_t xPaintOffset;
    uint16_t yPaintOffset;
    uint16_t paintBarHeight;
    bool yOffsetCalcPending;
};

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi

#endif
