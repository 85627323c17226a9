/*
 * Draws a two-pixel-wide scroll bar thumb inside a track rect, placed for a value from 0 to
 * maxValue. The horizontal offset is recomputed when the rect is set. The thumb's height and
 * vertical offset are recomputed lazily in paint, after the rect, maximum or value has changed.
 */
#include "ScrollBar.h"

#include "GUI.h"

namespace Hmi {
namespace App {
namespace View {
namespace Widget {

using Core::Entities::Rect;
using Core::Entities::Size;

ScrollBar::ScrollBar()
    : GuiElement(), rect(), maxValue(1), currentValue(0), stretchFactor(1), barColor(defaultScrollBarColor),
      xPaintOffset(0), yPaintOffset(0), paintBarHeight(scrollBarMinLen), yOffsetCalcPending(true)
{}

void ScrollBar::setRect(const Rect& r)
{
    rect = r;
    calculatePaintXOffset();
    yOffsetCalcPending = true;
}

Rect ScrollBar::getRect() const
{
    return rect;
}

void ScrollBar::setBarColor(const unsigned& color)
{
    barColor = color;
}

void ScrollBar::setMaxValue(uint16_t value)
{
    // Zero is raised to 1 so calculatePaintYOffset never divides by zero; the value is clamped to
    // the new maximum.
    maxValue = value != 0 ? value : 1;
    if (maxValue < currentValue) {
        currentValue = maxValue;
    }
    yOffsetCalcPending = true;
}

uint16_t ScrollBar::getMaxValue() const
{
    return maxValue;
}

void ScrollBar::setValue(uint16_t value)
{
    currentValue = value < maxValue ? value : maxValue;
    yOffsetCalcPending = true;
}

uint16_t ScrollBar::getValue() const
{
    return currentValue;
}

void ScrollBar::setStretchFactor(uint16_t factor)
{
    stretchFactor = factor != 0 ? factor : 1;
}

uint16_t ScrollBar::getStretchFactor() const
{
    return stretchFactor;
}

void ScrollBar::calculatePaintXOffset()
{
    // Centres the bar: a width of 8 gives an offset of 2, so the bar covers columns 2 and 3.
    xPaintOffset = static_cast<uint16_t>((rect.width() - 3) / 2);
}

void ScrollBar::calculatePaintYOffset()
{
    const int trackHeight = rect.height();
    // stretchFactor counts only while it is below maxValue. With track 100, maxValue 5 and stretch
    // 2, the thumb is 40 rows and 60 rows are free; the divisor is 4, so value 3 gives offset 45
    // and value 4 gives 60, the bottom.
    const int s = stretchFactor < maxValue ? stretchFactor : 1;
    int thumb = s * trackHeight / maxValue;
    if (thumb <= scrollBarMinLen - 1) {
        thumb = scrollBarMinLen;
    } else if (thumb > trackHeight) {
        thumb = trackHeight;
    }
    // A track shorter than the shortest thumb is filled by it rather than overflowed.
    if (thumb > trackHeight) {
        thumb = trackHeight;
    }
    const int freeRows = trackHeight - thumb;
    const int divisor = maxValue <= 1 ? 2 : maxValue - 1;
    paintBarHeight = static_cast<uint16_t>(thumb);
    // The value may equal the maximum, one more than the last position: the thumb
    // still ends at the bottom of the track rather than below it.
    const int offset = currentValue * freeRows / divisor;
    yPaintOffset = static_cast<uint16_t>(offset < freeRows ? offset : freeRows);
    yOffsetCalcPending = false;
}

Size ScrollBar::paint()
{
    if (yOffsetCalcPending) {
        calculatePaintYOffset();
    }
    const int x = rect.left() + static_cast<int16_t>(xPaintOffset);
    const int y = rect.top() + yPaintOffset;
    const int y2 = y + paintBarHeight;
    GUI_SetColor(barColor);
    GUI_FillRect(x, y, x + 1, y2);
    // Returns the bar's right and bottom coordinates, not its width and height.
    return Size(static_cast<int16_t>(x + 1), static_cast<int16_t>(y2));
}

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi
