#ifndef VE_NUMERIC_H
#define VE_NUMERIC_H

#include "Label.h"
#include "SelectionFrame.h"
#include "Slider.h"
#include "StyleColors.h"
#include "VE_EditorElement.h"

#include <cstdint>
#include <string>

namespace Hmi {
namespace Service {
namespace ParameterService {
class ExtendedParameter;
} // namespace ParameterService
} // namespace Service

namespace App {
namespace Model {
namespace Element {
class NumericModel;
} // namespace Element
} // namespace Model

namespace View {
namespace Element {

// A parameter value in a framed box with its unit to the right; the wheel changes it.
// The box is sized for the widest value of the parameter, so the unit never moves.
class Numeric : public EditorElement
{
public:
    using ColorDefinition_enum = Core::Gui::StyleColors::ColorDefinition_enum;

    static constexpr ColorDefinition_enum backgroundColorEnabled = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum backgroundColorDisabled = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum textColorEnabled = Core::Gui::StyleColors::COLOR_10;
    static constexpr ColorDefinition_enum textColorDisabled = Core::Gui::StyleColors::COLOR_27;
    static constexpr uint16_t textMargin = 3;
    static constexpr uint16_t textUnitSpace = 5;
    static constexpr uint16_t unitRectangleWidth = 150;

    Numeric(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);
    ~Numeric() override = default;

    int16_t getPreferredHeightForWidth(int16_t width) override;
    void paintEvent(LCD_RECT* rect) override;
    void userEvent(Core::Application::Event& event) override;
    void setModel(Model::Element::EditorElementModel* model) override;

protected:
    Model::Element::NumericModel* getNumericModel() const;
    Core::Entities::Size calculateParameterViewSize(const Service::ParameterService::ExtendedParameter& parameter);
    void calculateTextRectangles(int16_t x, int16_t y);
    // The box centred in the element's width.
    void calculateTextRectangles(int16_t y);
    bool isValueEnabled() const;
    // The slider variants: a slider below the box, at the parameter's limits.
    void setSliderBoundaries(View::Widget::Slider& slider);
    void paintSlider(View::Widget::Slider& slider, const Core::Entities::Rect& sliderRect, uint16_t spacing);

    View::Widget::FramedTextLabel lblFramedText;
    Core::Gui::Label lblText;

private:
    // The labels borrow their texts, which therefore live here.
    std::string valueText;
    std::string unitText;
};

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

#endif
