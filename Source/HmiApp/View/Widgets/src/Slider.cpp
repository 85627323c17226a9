/*
 * A horizontal slider made of two images, a bar and a handle. setRect works out the pixel range
 * for the handle's left edge, from xMin to xMin plus bar width minus handle width. setBoundaries
 * sets the value range, and updateOffsetPerStep turns both into pixels per value unit. setValue
 * stores the value as an offset from the minimum, and paint places the handle by that offset.
 */
#include "Slider.h"

#include "LogManager.h"

namespace Hmi {
namespace App {
namespace View {
namespace Widget {

using Core::Entities::Rect;
using Core::Entities::Size;
using Service::ResourceHandling::StyleManager;

Slider::Slider()
{
    StyleManager& style = StyleManager::getInstance();
    // Only the filenames are set here; positions come from setRect.
    sliderBarBkg.setFilename(style.getImageToDefinition(sliderBarImageDefinition));
    sliderHandle.setFilename(style.getImageToDefinition(sliderHandleImageDefinition));
}

void Slider::setParent(Core::Gui::AbstractWidget* widget)
{
    sliderBarBkg.setParent(widget);
    sliderHandle.setParent(widget);
    GuiElement::setParent(widget);
}

void Slider::setRect(const Rect& value)
{
    rect = value;
    const Size bar = sliderBarBkg.getImageSize();
    const Size handle = sliderHandle.getImageSize();
    // An undersized rect is only logged; the layout still goes ahead with it.
    if (rect.width() < bar.width()) {
        HMI_LOG(LOG_LEVEL_WARNING, "Width of slider element is %d, but must be at least %d", rect.width(), bar.width());
    }
    if (rect.height() < handle.height()) {
        HMI_LOG(LOG_LEVEL_WARNING, "Height of slider element is %d, but must be at least %d", rect.height(),
                handle.height());
    }
    sliderHandle.setRect(Rect(rect.x(), rect.y(), handle.width(), handle.height()));
    // xMin is the handle's x, which setRect has just placed at rect.x().
    xMin = static_cast<uint16_t>(sliderHandle.getRect().x());
    // For example bar 200, handle 20 and xMin 10 give xMax 190.
    xMax = static_cast<uint16_t>(xMin + bar.width() - handle.width());
    updateOffsetPerStep();
}

void Slider::setBoundaries(const int32_t& min, const int32_t& max)
{
    // Limits are taken only when max is greater than min; otherwise the call is ignored and the
    // old limits stay.
    if (max > min) {
        minValue = min;
        maxValue = max;
        updateOffsetPerStep();
    }
}

void Slider::setValue(const int32_t& value)
{
    // An out-of-range value is dropped, and the slider keeps its previous value.
    if (value > maxValue || value < minValue) {
        return;
    }
    // Stored as a 64-bit offset from the minimum, so the difference cannot overflow; for example
    // min -50 and value 0 store 50.
    currentValue = static_cast<int64_t>(value) - minValue;
}

// Recomputed whenever the pixels or the limits change, so a slider never paints from
// a stale or unset scale.
void Slider::updateOffsetPerStep()
{
    // The range is computed in 64 bits, so max minus min cannot overflow int32.
    const int64_t range = static_cast<int64_t>(maxValue) - minValue;
    const int32_t pixels = static_cast<int32_t>(xMax) - static_cast<int32_t>(xMin);
    // A range that is not positive is treated as 1. For example 180 px over a range of 100 gives
    // 1.8 px per step.
    xOffsetPerStep = static_cast<float>(pixels) / static_cast<float>(range > 0 ? range : 1);
}

// Through a signed integer first: a float that does not fit an unsigned type has no
// defined conversion. A negative offset wraps and so ends at the right edge.
uint16_t Slider::handleOffset() const
{
    const float position = static_cast<float>(xMin) + static_cast<float>(currentValue) * xOffsetPerStep;
    const uint16_t h = static_cast<uint16_t>(static_cast<int32_t>(position));
    // The handle is kept from going past xMax.
    return h > xMax ? xMax : h;
}

Size Slider::paint()
{
    // Selected shows both images as Enabled, unselected as Disabled.
    const Core::Gui::GuiState_enum look = selected ? Core::Gui::Enabled : Core::Gui::Disabled;
    sliderBarBkg.setState(look);
    sliderHandle.setState(look);

    const Size bar = sliderBarBkg.getImageSize();
    const Size handle = sliderHandle.getImageSize();
    // The bar is centred vertically on the handle: a 20 px handle and an 8 px bar put the bar 6 px
    // down.
    const int16_t barY = static_cast<int16_t>(rect.y() + (handle.height() - bar.height()) / 2);
    const int16_t handleX = static_cast<int16_t>(rect.x() + handleOffset());
    sliderBarBkg.paint(rect.x(), barY);
    sliderHandle.paint(handleX, rect.y());
    // Returns an empty size, not the painted extent.
    return Size();
}

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi
