/*
 * A Button coloured from a three-entry style table that styleType selects. Only the enabled and
 * disabled colours are used: each paint sets font, background, text colour and image state from
 * whether the widget is enabled, then leaves the drawing to Button::paintEvent.
 */
#include "VW_IndicatorButton.h"

#include "RH_StyleManager.h"

namespace Hmi {
namespace App {
namespace View {
namespace Widget {

using Core::Font::FontManager;
using Core::Gui::StyleColors;
using Service::ResourceHandling::StyleManager;

// The selected colours are kept for the row's shape only: an indicator is never drawn
// in them.
const Core::Gui::Button::ButtonStyle_struct IndicatorButton::styles[] = {
    {1, FontManager::FS_Bold, StyleColors::COLOR_2, StyleColors::COLOR_40, StyleColors::COLOR_2, StyleColors::COLOR_40,
     StyleColors::COLOR_1, StyleColors::COLOR_9, StyleColors::COLOR_1, StyleColors::COLOR_9, StyleColors::COLOR_1},
    {1, FontManager::FS_Bold, StyleColors::COLOR_13, StyleColors::COLOR_42, StyleColors::COLOR_13,
     StyleColors::COLOR_42, StyleColors::COLOR_2, StyleColors::COLOR_1, StyleColors::COLOR_2, StyleColors::COLOR_1,
     StyleColors::COLOR_2},
    {1, FontManager::FS_Bold, StyleColors::COLOR_44, StyleColors::COLOR_43, StyleColors::COLOR_44,
     StyleColors::COLOR_43, StyleColors::COLOR_2, StyleColors::COLOR_1, StyleColors::COLOR_2, StyleColors::COLOR_1,
     StyleColors::COLOR_2},
};

IndicatorButton::IndicatorButton(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent)
    : Button(rect, parent), styleType(DefaultStyle)
{
    setMarginX(marginX);
    setSpacing(spacing);
    setFrameSize(frameSize);
}

void IndicatorButton::setButtonStyle(ButtonStyleType_enum style)
{
    // Only stores the style; it shows at the next paint, and this call does not request a repaint.
    styleType = style;
}

void IndicatorButton::paintEvent(LCD_RECT* rect)
{
    // styleType indexes the three-entry table, so it must stay within those three rows.
    const ButtonStyle_struct& style = styles[styleType];
    const StyleManager& manager = StyleManager::getInstance();
    setFont(static_cast<uint8_t>(style.fontNumber), style.fontStyle);
    // Only whether the widget is enabled decides the look; no model is consulted.
    if (isEnabled()) {
        setBackgroundColor(manager.getColor(style.enabledBgColor));
        setTextColor(manager.getColor(style.enabledTextColor));
        getImage().setState(Core::Gui::Enabled);
    } else {
        setBackgroundColor(manager.getColor(style.disabledBgColor));
        setTextColor(manager.getColor(style.disabledTextColor));
        getImage().setState(Core::Gui::Disabled);
    }
    // The frame colour comes from the style's selected frame colour in both branches.
    setFrameColor(manager.getColor(style.selectedFrameColor));
    Button::paintEvent(rect);
}

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi
