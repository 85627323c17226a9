/*
 * A debug page that shows the model's text in a FullDisplayTextScreen, with its own title rect and
 * no info pane.
 */
#include "VS_DebugInformationScreen.h"

#include "MS_DebugInformationScreenModel.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Entities::Rect;

const Rect DebugInformationScreen::titleRect(27, 8, 366, 24);
// Wider than the overlay body: the window clips it.
const Rect DebugInformationScreen::textRect(27, 50, 430, 260);

DebugInformationScreen::DebugInformationScreen(Core::Gui::AbstractWidget* parent)
    : FullDisplayTextScreen(textRect, parent)
{
    // The info pane is hidden and the screen is visible right after construction.
    setTitleRect(titleRect);
    setInfoPaneVisible(false);
    setVisible(true);
}

void DebugInformationScreen::setScreenModel(Model::Screen::DebugInformationScreenModel* model)
{
    setAbstractScreenModel(model);
}

Model::Screen::DebugInformationScreenModel* DebugInformationScreen::getScreenModel() const
{
    return static_cast<Model::Screen::DebugInformationScreenModel*>(getAbstractScreenModel());
}

const char* DebugInformationScreen::getPageText() const
{
    Model::Screen::DebugInformationScreenModel* model = getScreenModel();
    // Null when no model is set.
    return model != nullptr ? model->getText() : nullptr;
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi
