#ifndef VS_HOME_LOCK_SCREEN_H
#define VS_HOME_LOCK_SCREEN_H

#include "Image.h"
#include "Rect.h"
#include "VS_EditorScreen.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {
class HomeLockScreenModel;
} // namespace Screen
} // namespace Model

namespace View {
namespace Screen {

// What the locked keys show: a full overlay with the lock's picture in its top right corner
// and neither info box nor context hint.
class HomeLockScreen : public EditorScreen
{
public:
    static const Core::Entities::Rect layoutArea;
    static constexpr uint16_t maxNumberOfElements = 2;
    static constexpr int16_t topPadding = 2;
    static constexpr int16_t rightPadding = 8;

    explicit HomeLockScreen(Core::Gui::AbstractWidget* parent);

    void setScreenModel(Model::Screen::HomeLockScreenModel* model);
    void paintEvent(LCD_RECT* rect) override;
    Model::Widget::InfoBoxModel* getInfoBoxModel() override { return nullptr; }
    Model::Widget::ContextModel* getContextHintModel() override { return nullptr; }

    const Core::Gui::Image& getImageIcon() const { return imageIcon; }

private:
    Core::Gui::Image imageIcon;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif
