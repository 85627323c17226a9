/*
 * Shows the model's list of images one at a time, under a title, on a full overlay without an info
 * pane. currentImagePath holds the index of the shown image. The wheel steps through the list with
 * wrap-around, Back goes back through the navigation, and the context menu key is swallowed. Other
 * events, and the wheel keys after their step, reach AbstractScreen.
 */
#include "VS_PictureScreen.h"

#include "CO_Event.h"
#include "INavigationSeam.h"
#include "MS_PictureScreenModel.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Application::Event;
using Core::Entities::Rect;
using Model::Screen::PictureScreenModel;
using Key = Event::KeyEventData;

const Rect PictureScreen::titleRect(27, 8, 385, 24);
// Larger than the window: the window clips the image.
const Rect PictureScreen::iconRect(25, 1, 486, 272);

PictureScreen::PictureScreen(Core::Gui::AbstractWidget* parent)
    : OverlayScreen(FullOverlay, parent), currentImagePath(0), icon()
{
    setTitleRect(titleRect);
    icon.setParent(this);
    icon.setRect(iconRect);
    setInfoPaneVisible(false);
    setVisible(true);
}

void PictureScreen::setScreenModel(PictureScreenModel* model)
{
    setAbstractScreenModel(model);
    // The index is reset before the empty check, so an empty list keeps no index from a former
    // model.
    currentImagePath = 0;
    if (model != nullptr && !model->getImages().empty()) {
        showImage(0);
    }
}

PictureScreenModel* PictureScreen::getScreenModel() const
{
    return static_cast<PictureScreenModel*>(getAbstractScreenModel());
}

void PictureScreen::showImage(size_t position)
{
    currentImagePath = position;
    // position must be below the image count; every caller shown checks that the list is not empty
    // and wraps the index into range first.
    icon.setFilename(getScreenModel()->getImages()[position].c_str());
    icon.setRect(iconRect);
}

void PictureScreen::paintEvent(LCD_RECT* rect)
{
    OverlayScreen::paintEvent(rect);
    // The icon is painted only while it is valid, on top of the overlay.
    if (icon.isValid()) {
        icon.paint();
    }
}

// A navigation may delete this screen: accept first, touch nothing after it.
void PictureScreen::userEvent(Event& event)
{
    PictureScreenModel* model = getScreenModel();
    if (event.getType() != Event::KeyReleaseEvent || model == nullptr) {
        AbstractScreen::userEvent(event);
        return;
    }
    const size_t count = model->getImages().size();
    switch (event.keyEventData.keyType) {
    case Key::ContextMenu:
        event.accept();
        return;
    case Key::Back:
        event.accept();
        INavigationSeam::get().navigateBack();
        return;
    case Key::WheelLeft:
        if (count != 0) {
            // Wraps around: from index 0 with 5 images, the left wheel shows index 4.
            showImage(currentImagePath == 0 ? count - 1 : currentImagePath - 1);
            update();
        }
        break;
    case Key::WheelRight:
        if (count != 0) {
            // From the last index, for example 4 of 5, the right wheel goes back to 0.
            showImage(currentImagePath + 1 >= count ? 0 : currentImagePath + 1);
            update();
        }
        break;
    default:
        break;
    }
    // Wheel keys reach the base without being accepted here.
    AbstractScreen::userEvent(event);
}

Model::Widget::InfoBoxModel* PictureScreen::getInfoBoxModel()
{
    return nullptr;
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi
