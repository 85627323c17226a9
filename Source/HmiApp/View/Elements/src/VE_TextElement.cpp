/*
 * Shows a text model's text, wrapped in a padded text box. The preferred height is the wrapped
 * height at the width minus the side padding, plus the top and bottom padding. Each paint sets the
 * box's rectangle and its enabled or disabled colour again, so a resize takes effect on the next
 * paint.
 */
#include "VE_TextElement.h"

#include "ME_TextElementModel.h"
#include "RH_StyleManager.h"

namespace Hmi {
namespace App {
namespace View {
namespace Element {

using Core::Entities::Rect;

TextElement::TextElement(const Rect& rect, Core::Gui::AbstractWidget* parent)
    : EditorElement(rect, parent), textBox(this)
{
    // Takes the parent's background if one is set and turns on autofill, so the area around the
    // text shows it.
    if (parent != nullptr) {
        if (parent->isBackgroundColorSet()) {
            setBackgroundColor(parent->getBackgroundColor());
        }
        enableAutofillBackground();
    }
}

void TextElement::setModel(EditorElementModel* model)
{
    EditorElement::setModel(model);
    if (model != nullptr && model->getType() == EditorElementModel::TypeText) {
        textBox.setText(static_cast<Model::Element::TextElementModel*>(model)->getText());
    }
}

int16_t TextElement::getPreferredHeightForWidth(int16_t width)
{
    if (getModel() == nullptr) {
        return 0;
    }
    // For example, a width of 100 with 8 pixels of padding on each side wraps at 84. A width
    // smaller than the padding wraps at 0.
    const int16_t textWidth = static_cast<int16_t>(width - textPaddingLeft - textPaddingRight);
    return static_cast<int16_t>(textBox.getPreferredHeight(static_cast<uint16_t>(textWidth > 0 ? textWidth : 0)) +
                                textPaddingTop + textPaddingBottom);
}

void TextElement::userEvent(Core::Application::Event& event)
{
    // Passes straight to AbstractWidget, skipping the editor element's own key handling.
    AbstractWidget::userEvent(event);
}

void TextElement::paintEvent(LCD_RECT* rect)
{
    EditorElement::paintEvent(rect);
    // The box is set from the current size on each paint, so it always matches the widget after a
    // resize.
    textBox.setRect(Rect(textPaddingLeft, textPaddingTop,
                         static_cast<int16_t>(getWidth() - textPaddingLeft - textPaddingRight),
                         static_cast<int16_t>(getHeight() - textPaddingTop - textPaddingBottom)));
    textBox.setTextColor(Service::ResourceHandling::StyleManager::getInstance().getColor(
        isEnabled() ? TextColorEnabled : TextColorDisabled));
    textBox.paint();
}

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi
