#ifndef VW_INDICATOR_BUTTON_H
#define VW_INDICATOR_BUTTON_H

#include "Button.h"
#include "Rect.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Widget {

// A button that only shows a state: its colours follow the enabled state alone, and the
// frame marks it while it is enabled and selected.
class IndicatorButton : public Core::Gui::Button
{
public:
    enum ButtonStyleType_enum
    {
        DefaultStyle = 0,
        ErrorStyle = 1,
        WarningStyle = 2
    };

    static constexpr uint16_t frameSize = 2;
    static constexpr uint16_t marginX = 10;
    static constexpr uint16_t spacing = 6;
    static const ButtonStyle_struct styles[];

    IndicatorButton(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);

    void setButtonStyle(ButtonStyleType_enum style);
    ButtonStyleType_enum getButtonStyle() const { return styleType; }

    void paintEvent(LCD_RECT* rect) override;

private:
    ButtonStyleType_enum styleType;
};

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi

#endif
