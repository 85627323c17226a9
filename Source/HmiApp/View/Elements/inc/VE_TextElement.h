/*
 * Declares an editor element that shows one UIDL text in a text box, word-wrapped to the element's
 * width inside fixed paddings, in one of two colours by enabled state.
 */
#ifndef VE_TEXT_ELEMENT_H
#define VE_TEXT_ELEMENT_H

#include "StyleColors.h"
#include "TextBox.h"
#include "VE_EditorElement.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Element {

// A text of the UIDL, word-wrapped in the element's width.
class TextElement : public EditorElement
{
public:
    // The paddings take 14 px of the width (12 + 2) and 10 px of the height (8 + 2) away from the
    // text.
    static constexpr int16_t textPaddingLeft = 12;
    static constexpr int16_t textPaddingRight = 2;
    static constexpr int16_t textPaddingTop = 8;
    static constexpr int16_t textPaddingBottom = 2;
    static constexpr Core::Gui::StyleColors::ColorDefinition_enum TextColorEnabled = Core::Gui::StyleColors::COLOR_1;
    static constexpr Core::Gui::StyleColors::ColorDefinition_enum TextColorDisabled = Core::Gui::StyleColors::COLOR_3;

    TextElement(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);

    int16_t getPreferredHeightForWidth(int16_t width) override;
    void paintEvent(LCD_RECT* rect) override;
    void userEvent(Core::Application::Event& event) override;
    void setModel(EditorElementModel* model) override;

private:
    Core::Gui::TextBox textBox;
};

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

#endif
