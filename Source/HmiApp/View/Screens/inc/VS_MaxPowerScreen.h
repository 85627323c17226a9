#ifndef VS_MAX_POWER_SCREEN_H
#define VS_MAX_POWER_SCREEN_H

#include "Rect.h"
#include "VS_FullDisplayScreen.h"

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
class MaxPowerScreen : public FullDisplayTextScreen
{
public:
    static const Core::Entities::Rect textRect;

    explicit MaxPowerScreen(Core::Gui::AbstractWidget* parent);

    void setScreenModel(Model::Screen::MaxPowerScreenModel* model);
    Model::Screen::MaxPowerScreenModel* getScreenModel() const;

protected:
    const char* getPageText() const override;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif
