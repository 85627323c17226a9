/*
 * Adds a slider below the numeric editor element. It takes only numeric-slider models and resets
 * the slider's bounds whenever the model changes. The slider has a fixed size, and its height plus
 * spacing is added to the numeric part's preferred height.
 */
#include "VE_NumericWithSlider.h"

#include "ME_EditorElementModel.h"

namespace Hmi {
namespace App {
namespace View {
namespace Element {

using Core::Entities::Rect;
using Model::Element::EditorElementModel;

const Rect NumericWithSlider::sliderRect(0, 0, 190, 36);

NumericWithSlider::NumericWithSlider(const Rect& rect, Core::Gui::AbstractWidget* parent) : Numeric(rect, parent)
{
    slider.setRect(sliderRect);
}

void NumericWithSlider::setModel(EditorElementModel* model)
{
    // Any other model, or none, reaches the base as null, so the element shows no value. The
    // slider bounds are still refreshed, so they match whichever model the base now holds.
    const bool accepted = model != nullptr && model->getType() == EditorElementModel::TypeNumericSlider;
    Numeric::setModel(accepted ? model : nullptr);
    setSliderBoundaries(slider);
}

int16_t NumericWithSlider::getPreferredHeightForWidth(int16_t width)
{
    // For example, if the numeric part wants 40 for this width, the result is 40 + 36 +
    // sliderSpacing, because the slider is 36 tall.
    return static_cast<int16_t>(Numeric::getPreferredHeightForWidth(width) + sliderRect.height() + sliderSpacing);
}

void NumericWithSlider::paintEvent(LCD_RECT* rect)
{
    Numeric::paintEvent(rect);
    paintSlider(slider, sliderRect, sliderSpacing);
}

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi
