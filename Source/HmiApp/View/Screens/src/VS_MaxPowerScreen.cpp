/*
 * A full display text screen whose page text comes from its model's getTText.
 * FullDisplayTextScreen paints that text in a 217 by 196 box at 27,56 and handles going back on
 * Enter or Back.
 */
#include "VS_MaxPowerScreen.h"

#include "MS_MaxPowerScreenModel.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Entities::Rect;

const Rect MaxPowerScreen::textRect(27, 56, 217, 196);

MaxPowerScreen::MaxPowerScreen(Core::Gui::AbstractWidget* parent) : FullDisplayTextScreen(textRect, parent)
{
    setVisible(true);
}

void MaxPowerScreen::setScreenModel(Model::Screen::MaxPowerScreenModel* model)
{
    setAbstractScreenModel(model);
}

Model::Screen::MaxPowerScreenModel* MaxPowerScreen::getScreenModel() const
{
    return static_cast<Model::Screen::MaxPowerScreenModel*>(getAbstractScreenModel());
}

const char* MaxPowerScreen::getPageText() const
{
    Model::Screen::MaxPowerScreenModel* model = getScreenModel();
    // With no model this returns null, and the base then paints no text.
    return model != nullptr ? model->getTText() : nullptr;
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi
