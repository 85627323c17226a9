/*
 * Shows one image named by its model over the whole screen area, with no info pane. A released
 * Enter or Back goes back through leaveOnEnterOrBack, and every other event goes to
 * AbstractScreen. The filename is read only in setScreenModel, so a changed image name shows only
 * after the model is set again.
 */
#include "VS_FullScreenImageTest.h"

#include "CO_Event.h"
#include "MS_FullScreenImageTestModel.h"
#include "VS_FullDisplayScreen.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Application::Event;
using Core::Entities::Rect;

// A 480 by 272 rectangle at the origin, used as this screen's own area.
const Rect FullScreenImageTest::screenRect(0, 0, 480, 272);

FullScreenImageTest::FullScreenImageTest(Core::Gui::AbstractWidget* parent)
    : AbstractScreen(screenRect, parent), image()
{
    image.setParent(this);
    // The info pane would cover the image's bottom-right corner.
    setInfoPaneVisible(false);
    setVisible(true);
}

void FullScreenImageTest::setScreenModel(Model::Screen::FullScreenImageTestModel* model)
{
    setAbstractScreenModel(model);
    if (model != nullptr) {
        image.setFilename(model->getImageName());
    }
}

void FullScreenImageTest::paintEvent(LCD_RECT*)
{
    // No base paint runs, so the image is the only thing drawn.
    image.paint();
}

void FullScreenImageTest::userEvent(Event& event)
{
    if (!leaveOnEnterOrBack(event)) {
        AbstractScreen::userEvent(event);
    }
}

Model::Widget::InfoBoxModel* FullScreenImageTest::getInfoBoxModel()
{
    return nullptr;
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi
