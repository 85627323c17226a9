#ifndef VS_MAX_POWER_SCREEN_H
#define VS_MAX_POWER_SCREEN_H

#include "OverlayScreen.h"
#include "Rect.h"
#include "TextBox.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {
class MaxPowerScreenModel;
} // namespace Screen
} // namespace Model

namespace View {
namespace Screen {

// The text shown while the unit runs at maximum power consumption.
class MaxPowerScreen : public OverlayScreen
{
public:
    static const Core::Entities::Rect textRect;

    explicit MaxPowerScreen(Core::Gui::AbstractWidget* parent);

    void setScreenModel(Model::Screen::MaxPowerScreenModel* model);
    Model::Screen::MaxPowerScreenModel* getScreenModel() const;

    void paintEvent(LCD_RECT* rect) override;
    void userEvent(Core::Application::Event& event) override;
    Model::Widget::InfoBoxModel* getInfoBoxModel() override;

private:
    Core::Gui::TextBox textBox;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif
