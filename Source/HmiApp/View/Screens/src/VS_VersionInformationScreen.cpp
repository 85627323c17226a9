/*
 * Sets up the version-information screen: a full-display text screen with fixed title and text
 * rectangles and a hidden info pane, whose page text is read from the attached model each time it
 * is asked for.
 */
#include "VS_VersionInformationScreen.h"

#include "MS_VersionInformationScreenModel.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Entities::Rect;

const Rect VersionInformationScreen::titleRect(27, 8, 366, 24);
// Wider than the overlay body: the window clips it.
const Rect VersionInformationScreen::textRect(27, 50, 430, 160);

VersionInformationScreen::VersionInformationScreen(Core::Gui::AbstractWidget* parent)
    : FullDisplayTextScreen(textRect, parent)
{
    setTitleRect(titleRect);
    setInfoPaneVisible(false);
    setVisible(true);
}

void VersionInformationScreen::setScreenModel(Model::Screen::VersionInformationScreenModel* model)
{
    setAbstractScreenModel(model);
}

Model::Screen::VersionInformationScreenModel* VersionInformationScreen::getScreenModel() const
{
    // Downcasts the stored abstract model, which setScreenModel fills with a
    // VersionInformationScreenModel pointer.
    return static_cast<Model::Screen::VersionInformationScreenModel*>(getAbstractScreenModel());
}

const char* VersionInformationScreen::getPageText() const
{
    Model::Screen::VersionInformationScreenModel* model = getScreenModel();
    // Gives null while no model is attached.
    return model != nullptr ? model->getText() : nullptr;
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi
