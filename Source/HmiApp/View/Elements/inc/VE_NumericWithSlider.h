#ifndef VE_NUMERIC_WITH_SLIDER_H
#define VE_NUMERIC_WITH_SLIDER_H

#include "Slider.h"
#include "VE_Numeric.h"

namespace Hmi {
namespace App {
namespace View {
namespace Element {

// The numeric element with a slider below its box.
class NumericWithSlider : public Numeric
{
public:
    static const Core::Entities::Rect sliderRect;
    static constexpr uint16_t sliderSpacing = 6;

    NumericWithSlider(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);
    ~NumericWithSlider() override = default;

    int16_t getPreferredHeightForWidth(int16_t width) override;
    void paintEvent(LCD_RECT* rect) override;
    void setModel(Model::Element::EditorElementModel* model) override;

private:
    View::Widget::Slider slider;
};

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

#endif
