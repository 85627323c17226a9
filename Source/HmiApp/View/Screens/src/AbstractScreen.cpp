#include "AbstractScreen.h"

#include "MS_AbstractScreenModel.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

namespace {
// Right of the main-menu column, the full height of the display.
const Core::Entities::Rect screenRect(69, 0, 411, 272);
} // namespace

AbstractScreen::AbstractScreen(Core::Gui::AbstractWidget* parent) : AbstractWidget(screenRect, parent) {}

void AbstractScreen::setScreenModel(Model::Screen::AbstractScreenModel* model)
{
    screenModel = model;
    setAbstractModel(model);
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi
