/*
 * Shows a numeric parameter below the title: the value in a framed label, with the unit in a label
 * to its right. The framed box is sized from the parameter's pre- and post-decimal digit counts
 * and is resized on each paint, because the pre-decimal count is refreshed from the range. Wheel
 * keys step the value through the model, and other keys go on to the screen. Subclasses use the
 * slider helpers to place and drive a slider below the box.
 */
#include "VE_Numeric.h"

#include "CO_DataContainer.h"
#include "LO_Locale.h"
#include "ME_NumericModel.h"
#include "PS_ExtendedParameter.h"
#include "RH_StyleManager.h"

namespace Hmi {
namespace App {
namespace View {
namespace Element {

using Core::Application::Event;
using Core::Entities::Rect;
using Core::Entities::Size;
using Core::Localization::Locale;
using Model::Element::EditorElementModel;
using Model::Element::NumericModel;
using Service::ParameterService::ExtendedParameter;
using Service::ResourceHandling::StyleManager;

namespace {

// Lists the model types this element accepts.
bool isNumericType(EditorElementModel::ElementType_enum type)
{
    switch (type) {
    case EditorElementModel::TypeNumeric:
    case EditorElementModel::TypeNumericSlider:
    case EditorElementModel::TypeNumericBrightness:
    case EditorElementModel::TypeNumericHomeBargraph:
    case EditorElementModel::TypeNumericHomeDigit:
        return true;
    default:
        return false;
    }
}

} // namespace

Numeric::Numeric(const Rect& rect, Core::Gui::AbstractWidget* parent)
    : EditorElement(rect, parent), lblFramedText(), lblText(nullptr)
{
    lblFramedText.setParent(this);
    lblFramedText.setFont(3, Core::Font::FontManager::FS_Bold);
    lblFramedText.setAlignment(Core::Gui::AlignCenter);
    lblFramedText.setTextLeftMargin(textMargin);
    lblFramedText.setTextRightMargin(textMargin);
    lblText.setParent(this);
    lblText.setFont(3, Core::Font::FontManager::FS_Bold);
    setBackgroundColor(StyleManager::getInstance().getColor(backgroundColorEnabled));
    // Without a model the element still shows an empty box of the smallest size.
    lblFramedText.setRect(Rect(Core::Entities::Point(0, 0), lblFramedText.calculateSize("")));
}

void Numeric::setModel(EditorElementModel* model)
{
    // A model of any other type detaches the element.
    EditorElement::setModel(model != nullptr && isNumericType(model->getType()) ? model : nullptr);
    if (getModel() != nullptr) {
        // The box is placed at the left edge, under the title.
        calculateTextRectangles(0, static_cast<int16_t>(getPaintYTitleOffset()));
    }
}

NumericModel* Numeric::getNumericModel() const
{
    // setModel attaches numeric models only.
    return static_cast<NumericModel*>(getModel());
}

int16_t Numeric::getPreferredHeightForWidth(int16_t)
{
    if (getModel() == nullptr) {
        return 0;
    }
    // The title offset plus the framed box's height.
    return static_cast<int16_t>(getPaintYTitleOffset() + lblFramedText.getHeight());
}

Size Numeric::calculateParameterViewSize(const ExtendedParameter& parameter)
{
    // A sample of zeros sized by the digit counts; for example, 3 pre- and 2 post-decimal places
    // give "000", the locale's decimal point, then "00".
    std::string sample(parameter.getPreDecimalPlaces(), '0');
    const uint8_t postDecimalPlaces = parameter.getPostDecimalPlaces();
    if (postDecimalPlaces > 0) {
        sample += Locale::getInstance().getDecimalPoint();
        sample.append(postDecimalPlaces, '0');
    }
    return lblFramedText.calculateSize(sample.c_str());
}

void Numeric::calculateTextRectangles(int16_t x, int16_t y)
{
    const Size box = calculateParameterViewSize(getNumericModel()->getParameter());
    lblFramedText.setRect(Rect(x, y, box.width(), box.height()));
    const Rect content = lblFramedText.getContentRectangle();
    // The unit label starts textUnitSpace past the content's right edge, with the same y and
    // height and a fixed width.
    lblText.setRect(Rect(static_cast<int16_t>(content.x() + content.width() + textUnitSpace), content.y(),
                         static_cast<int16_t>(unitRectangleWidth), content.height()));
}

void Numeric::calculateTextRectangles(int16_t y)
{
    const Size box = calculateParameterViewSize(getNumericModel()->getParameter());
    // Centres the box; for example, an element 240 wide with a box 100 wide gives x 70.
    calculateTextRectangles(static_cast<int16_t>((getWidth() - box.width()) / 2), y);
}

bool Numeric::isValueEnabled() const
{
    const EditorElementModel* model = getModel();
    return model != nullptr && model->isActivationStateEnabled() && isEnabled();
}

void Numeric::userEvent(Event& event)
{
    NumericModel* model = getNumericModel();
    if (!event.isAccepted() && model != nullptr && event.getType() == Event::KeyReleaseEvent) {
        const Event::KeyEventData& key = event.keyEventData;
        // A fast turn steps by its tick count, a normal one by 1.
        const uint16_t count = key.fastEvent ? key.ticks : 1;
        if (key.keyType == Event::KeyEventData::WheelLeft) {
            model->decrementValue(key.fastEvent, count);
        } else if (key.keyType == Event::KeyEventData::WheelRight) {
            model->incrementValue(key.fastEvent, count);
        }
        // The event is repainted but not accepted, so it still reaches the base widget below.
        update();
    }
    // Enter, Back and the context key are the screen's.
    if (!event.isAccepted()) {
        AbstractWidget::userEvent(event);
    }
}

void Numeric::paintEvent(LCD_RECT* rect)
{
    valueText.clear();
    unitText.clear();
    NumericModel* model = getNumericModel();
    if (model != nullptr) {
        ExtendedParameter& parameter = model->getParameter();
        // Refreshes the pre-decimal count from the range before the box is sized.
        parameter.updatePredecimalPlaces(parameter.getMinValue(), parameter.getMaxValue());
        calculateTextRectangles(0, static_cast<int16_t>(getPaintYTitleOffset()));
        const Locale& locale = Locale::getInstance();
        unitText = locale.getLocalizedUnitString(parameter.getUnitClass());
        // A pending value shows as empty, but the unit is still shown.
        if (!parameter.isPending()) {
            valueText = locale.getLocalizedValueString(parameter.getValue(), parameter.getPostDecimalPlaces(),
                                                       parameter.getUnitIdent(), parameter.getUnitClass());
        }
    }
    const bool enabled = isValueEnabled();
    const StyleManager& style = StyleManager::getInstance();
    const GUI_COLOR textColor = style.getColor(enabled ? textColorEnabled : textColorDisabled);
    lblFramedText.setTextColor(textColor);
    lblText.setTextColor(textColor);
    setBackgroundColor(style.getColor(enabled ? backgroundColorEnabled : backgroundColorDisabled));

    EditorElement::paintEvent(rect);
    lblFramedText.setText(valueText.c_str());
    // The frame shows as selected only while the value is enabled.
    lblFramedText.setSelected(isSelected() && enabled);
    lblFramedText.paint();
    lblText.setText(unitText.c_str());
    lblText.paint();
}

void Numeric::setSliderBoundaries(View::Widget::Slider& slider)
{
    if (getModel() != nullptr) {
        const ExtendedParameter& parameter = getNumericModel()->getParameter();
        // The slider bounds are the parameter's limits as integers; without a model the slider is
        // left unchanged.
        slider.setBoundaries(parameter.getMinValue().asInt(), parameter.getMaxValue().asInt());
    }
}

void Numeric::paintSlider(View::Widget::Slider& slider, const Rect& sliderRect, uint16_t spacing)
{
    if (getModel() == nullptr) {
        return;
    }
    // The qualified call uses Numeric's own height, so a subclass's larger height is not counted;
    // the slider sits spacing pixels below the box.
    const int16_t y = static_cast<int16_t>(Numeric::getPreferredHeightForWidth(getWidth()) + spacing);
    slider.setRect(Rect(sliderRect.x(), y, sliderRect.width(), sliderRect.height()));
    slider.setSelected(isSelected() && isValueEnabled());
    slider.setValue(getNumericModel()->getParameterValue().asInt());
    slider.paint();
}

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi
