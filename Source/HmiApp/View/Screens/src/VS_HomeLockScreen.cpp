/*
 * An editor screen in the full overlay that adds one icon from its model, placed at the top right
 * and drawn greyed while the screen is disabled.
 */
#include "VS_HomeLockScreen.h"

#include "MS_HomeLockScreenModel.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Entities::Rect;

const Rect HomeLockScreen::layoutArea(27, 56, 217, 202);

HomeLockScreen::HomeLockScreen(Core::Gui::AbstractWidget* parent)
    : EditorScreen(FullOverlay, layoutArea, maxNumberOfElements, parent), imageIcon()
{
    imageIcon.setParent(this);
    setVisible(true);
}

void HomeLockScreen::setScreenModel(Model::Screen::HomeLockScreenModel* model)
{
    EditorScreen::setScreenModel(model);
    if (model == nullptr) {
        // Without a model the icon gets no file, so it shows no stale image.
        imageIcon.setFilename(nullptr);
        return;
    }
    imageIcon.setFilename(model->getImageFilename());
    // x is the screen width less the icon width and rightPadding; for example, width 240, icon 32
    // and padding 8 give x 200.
    imageIcon.setPosition(static_cast<int16_t>(getWidth() - imageIcon.getSize().width() - rightPadding), topPadding);
}

void HomeLockScreen::paintEvent(LCD_RECT* rect)
{
    EditorScreen::paintEvent(rect);
    // The state follows isEnabled on every paint, so enabling or disabling needs no extra call.
    imageIcon.setState(isEnabled() ? Core::Gui::Enabled : Core::Gui::Disabled);
    imageIcon.paint();
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi
