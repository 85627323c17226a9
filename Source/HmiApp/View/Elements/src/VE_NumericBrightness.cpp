/*
 * Numeric element with a slider below the value, which applies the display brightness while it is
 * being edited. The first wheel turn records the starting brightness. Each turn then applies the
 * stepped value at once, and Back or the context key restores the recorded value. Enter keeps the
 * new value and clears the record.
 */
#include "VE_NumericBrightness.h"

#include "ME_NumericModel.h"
#include "OH_OutputHandler.h"

namespace Hmi {
namespace App {
namespace View {
namespace Element {

using Core::Application::Event;
using Core::Entities::Rect;
using Model::Element::EditorElementModel;
using Service::OutputHandling::OutputHandler;

const Rect NumericBrightness::sliderRect(0, 0, 190, 36);

NumericBrightness::NumericBrightness(const Rect& rect, Core::Gui::AbstractWidget* parent) : Numeric(rect, parent)
{
    slider.setRect(sliderRect);
}

void NumericBrightness::setModel(EditorElementModel* model)
{
    const bool accepted = model != nullptr && model->getType() == EditorElementModel::TypeNumericBrightness;
    Numeric::setModel(accepted ? model : nullptr);
    // Set after the model so the bounds come from the new parameter.
    setSliderBoundaries(slider);
}

int16_t NumericBrightness::getPreferredHeightForWidth(int16_t width)
{
    // Adds the slider and its spacing to Numeric's height.
    return static_cast<int16_t>(Numeric::getPreferredHeightForWidth(width) + sliderRect.height() + sliderSpacing);
}

void NumericBrightness::paintEvent(LCD_RECT* rect)
{
    Numeric::paintEvent(rect);
    paintSlider(slider, sliderRect, sliderSpacing);
}

void NumericBrightness::userEvent(Event& event)
{
    const bool isKey = event.getType() == Event::KeyReleaseEvent;
    const Event::KeyEventData::KeyType_enum key = event.keyEventData.keyType;
    const bool isWheel = isKey && (key == Event::KeyEventData::WheelLeft || key == Event::KeyEventData::WheelRight);
    // A zero initialBrightness means nothing is recorded, so only the first turn records the
    // value, taken before Numeric steps it.
    if (isWheel && getModel() != nullptr && initialBrightness == 0) {
        initialBrightness = static_cast<uint8_t>(getModel()->getParameterValue().asUInt());
    }

    Numeric::userEvent(event);

    if (!isKey) {
        return;
    }
    OutputHandler& output = OutputHandler::getInstance();
    if (isWheel && getModel() != nullptr) {
        // The value has already been stepped by Numeric::userEvent, so the new value is applied.
        output.setCommonBrightness(static_cast<uint16_t>(getModel()->getParameterValue().asUInt()));
    } else if (key == Event::KeyEventData::Back || key == Event::KeyEventData::ContextMenu) {
        // Restores only when a starting value was recorded.
        if (initialBrightness != 0) {
            output.setCommonBrightness(initialBrightness);
        }
    } else if (key == Event::KeyEventData::Enter) {
        // Confirming keeps the new brightness and ends the record.
        initialBrightness = 0;
    }
}

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi
