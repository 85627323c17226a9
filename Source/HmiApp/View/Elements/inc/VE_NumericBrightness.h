#ifndef VE_NUMERIC_BRIGHTNESS_H
#define VE_NUMERIC_BRIGHTNESS_H

#include "Slider.h"
#include "VE_Numeric.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Element {

// The display brightness with a slider: every step is shown at once, and leaving the
// element without confirming it puts back the brightness it started from.
class NumericBrightness : public Numeric
{
public:
    static const Core::Entities::Rect sliderRect;
    static constexpr uint16_t sliderSpacing = 6;

    NumericBrightness(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);
    ~NumericBrightness() override = default;

    int16_t getPreferredHeightForWidth(int16_t width) override;
    void paintEvent(LCD_RECT* rect) override;
    void userEvent(Core::Application::Event& event) override;
    void setModel(Model::Element::EditorElementModel* model) override;

private:
    // 0: nothing remembered, so a start brightness of 0 is never put back.
    uint8_t initialBrightness = 0;
    View::Widget::Slider slider;
};

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

#endif
