/*
 * Declares an editor element that stacks a title text box and an info text box above a bar filled
 * to the model's percentage. The rectangles of both boxes and the preferred size are kept as
 * members and exposed through getters, and textBoxHeight measures one box. Colours come in enabled
 * and disabled pairs only, with no selected variant.
 */
#ifndef VE_PROGRESS_BAR_ELEMENT_H
#define VE_PROGRESS_BAR_ELEMENT_H

#include "Rect.h"
#include "Size.h"
#include "StyleColors.h"
#include "TextBox.h"
#include "VE_EditorElement.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Element {

// A title, an info text and a horizontal bar filled to the model's percentage.
class ProgressBarElement : public EditorElement
{
public:
    using ColorDefinition_enum = Core::Gui::StyleColors::ColorDefinition_enum;

    // Sizes in pixels. The text width of 207 is the element's 211 less the left and right text
    // paddings of 2 each.
    static constexpr int16_t PROGRESSBAR_ELEMENT_WIDTH = 211;
    static constexpr int16_t PROGRESSBAR_ELEMENT_TOP_PADDING = 1;
    static constexpr int16_t PROGRESSBAR_ELEMENT_BOTTOM_PADDING = 1;
    static constexpr int16_t PROGRESSBAR_ELEMENT_MARGIN = 1;
    static constexpr int16_t PROGRESSBAR_TEXT_LEFT_PADDING = 2;
    static constexpr int16_t PROGRESSBAR_TEXT_RIGHT_PADDING = 2;
    static constexpr int16_t PROGRESSBAR_TEXT_WIDTH = 207;
    static constexpr int16_t PROGRESSBAR_TEXT_MIN_HEIGHT = 15;
    static constexpr int16_t PROGRESSBAR_BAR_HEIGHT = 17;
    static constexpr ColorDefinition_enum labelTextColorEnabled = Core::Gui::StyleColors::COLOR_1;
    static constexpr ColorDefinition_enum labelTextColorDisabled = Core::Gui::StyleColors::COLOR_54;
    static constexpr ColorDefinition_enum progressInfoTextColorEnabled = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum progressInfoTextColorDisabled = Core::Gui::StyleColors::COLOR_53;
    static constexpr ColorDefinition_enum progressBackgroundColorEnabled = Core::Gui::StyleColors::COLOR_30;
    static constexpr ColorDefinition_enum progressBackgroundColorDisabled = Core::Gui::StyleColors::COLOR_53;
    static constexpr ColorDefinition_enum progressForegroundColorEnabled = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum progressForegroundColorDisabled = Core::Gui::StyleColors::COLOR_55;

    ProgressBarElement(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);

    int16_t getPreferredHeightForWidth(int16_t width) override;
    void paintEvent(LCD_RECT* rect) override;
    // There is no userEvent override here, so key events go to the base element.
    void modelEvent(Core::Gui::ModelEventType_enum type) override;
    void setModel(EditorElementModel* model) override;

    // These return references to members, so they stay valid only as long as the element lives.
    const Core::Entities::Rect& getTitleBoxRect() const { return titleBoxRect; }
    const Core::Entities::Rect& getInfoBoxRect() const { return infoBoxRect; }
    Core::Entities::Size getPreferredSize() const { return preferredSize; }

private:
    Core::Gui::TextBox titleTextBox;
    Core::Entities::Rect titleBoxRect;
    Core::Gui::TextBox infoTextBox;
    Core::Entities::Rect infoBoxRect;
    Core::Entities::Size preferredSize;

    // Takes the box by non-const reference, so measuring may set up the box.
    int16_t textBoxHeight(Core::Gui::TextBox& box);
};

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

#endif
