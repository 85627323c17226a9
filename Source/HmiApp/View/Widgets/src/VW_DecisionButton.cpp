/*
 * A Button bound to a ButtonModel, coloured from a two-entry style table that styleType selects.
 * setModel copies the model's text into the button. paintEvent picks background, text and image
 * state from the style according to activation and selection, then leaves the drawing to
 * Button::paintEvent.
 */
#include "VW_DecisionButton.h"

#include "RH_StyleManager.h"

namespace Hmi {
namespace App {
namespace View {
namespace Widget {

using Core::Font::FontManager;
using Core::Gui::StyleColors;
using Model::Widget::ButtonModel;
using Service::ResourceHandling::StyleManager;

// Each row gives a font number and style, then colour ids for the various enabled, disabled and
// selected states.
const Core::Gui::Button::ButtonStyle_struct DecisionButton::styles[2] = {
    {2, FontManager::FS_Bold, StyleColors::COLOR_3, StyleColors::COLOR_3, StyleColors::COLOR_10, StyleColors::COLOR_27,
     StyleColors::COLOR_1, StyleColors::COLOR_25, StyleColors::COLOR_2, StyleColors::COLOR_28, StyleColors::COLOR_4},
    {2, FontManager::FS_Bold, StyleColors::COLOR_3, StyleColors::COLOR_3, StyleColors::COLOR_15, StyleColors::COLOR_15,
     StyleColors::COLOR_1, StyleColors::COLOR_1, StyleColors::COLOR_2, StyleColors::COLOR_2, StyleColors::COLOR_4},
};

DecisionButton::DecisionButton(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent)
    : Button(rect, parent), styleType(EditorButtonStyle)
{
    setMarginX(marginX);
    setSpacing(spacing);
    setFrameSize(frameSize);
    setFrameContentSpacing(frameContentSpacing);
}

DecisionButton::~DecisionButton()
{
    // The model's link back to this widget is cleared here, so it does not keep pointing at a
    // destroyed button.
    if (ButtonModel* model = getModel()) {
        model->setWidget(nullptr);
    }
}

void DecisionButton::setModel(ButtonModel* model)
{
    setAbstractModel(model);
    if (model != nullptr) {
        // The text is copied once here; a later change to the model's text is not picked up by
        // this call.
        setText(model->getText());
    }
}

ButtonModel* DecisionButton::getModel() const
{
    return static_cast<ButtonModel*>(getAbstractModel());
}

void DecisionButton::paintEvent(LCD_RECT* rect)
{
    const ButtonModel* model = getModel();
    // With no model nothing is painted, not even the base button.
    if (model == nullptr) {
        return;
    }
    const ButtonStyle_struct& style = styles[styleType];
    // The font is set again on every paint from the current style.
    setFont(static_cast<uint8_t>(style.fontNumber), style.fontStyle);
    // Active needs both the widget to be enabled and the model's activation state to be enabled.
    const bool active = isEnabled() && model->isActivationStateEnabled();
    const bool selected = isSelected();
    StyleColors::ColorDefinition_enum background;
    StyleColors::ColorDefinition_enum text;
    Core::Gui::GuiState_enum state;
    if (active) {
        background = selected ? style.selectedEnabledBgColor : style.enabledBgColor;
        text = selected ? style.selectedEnabledTextColor : style.enabledTextColor;
        state = selected ? Core::Gui::Selected : Core::Gui::Enabled;
    } else {
        background = selected ? style.selectedDisabledBgColor : style.disabledBgColor;
        text = selected ? style.selectedDisabledTextColor : style.disabledTextColor;
        state = selected ? Core::Gui::SelectedDisabled : Core::Gui::Disabled;
    }
    const StyleManager& colors = StyleManager::getInstance();
    setBackgroundColor(colors.getColor(background));
    setTextColor(colors.getColor(text));
    getImage().setState(state);
    // The frame colour always comes from the style's selected frame colour, whatever the state.
    setFrameColor(colors.getColor(style.selectedFrameColor));
    Button::paintEvent(rect);
}

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi
