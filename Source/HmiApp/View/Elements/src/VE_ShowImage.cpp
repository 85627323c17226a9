/*
 * Shows one image file from an image or home-image model, centred in the element. setModel turns a
 * model of any other kind into null, then applies the model's size policy and file name. For a
 * fixed size policy it also resizes the widget to the image width and to the title offset plus the
 * image height. With no model the preferred height is 0 and no image is painted.
 */
#include "VE_ShowImage.h"

#include "ME_ShowImageModel.h"

namespace Hmi {
namespace App {
namespace View {
namespace Element {

using Core::Entities::Rect;
using Model::Element::ShowImageModel;

ShowImage::ShowImage(const Rect& rect, Core::Gui::AbstractWidget* parent) : EditorElement(rect, parent), image()
{
    image.setParent(this);
}

void ShowImage::setModel(EditorElementModel* model)
{
    if (model != nullptr && model->getType() != EditorElementModel::TypeImage &&
        model->getType() != EditorElementModel::TypeHomeImage) {
        // Clearing the model here lets the code below treat a wrong kind exactly like no model.
        model = nullptr;
    }
    EditorElement::setModel(model);
    if (model == nullptr) {
        return;
    }
    const ShowImageModel& imageModel = *static_cast<const ShowImageModel*>(model);
    setSizePolicy(imageModel.getSizePolicy());
    image.setFilename(imageModel.getImage());
    // A layout keeps a fixed widget at its own size: without one the picture has no room.
    if (imageModel.getSizePolicy() == Core::Gui::FixedSize) {
        resize(image.getImageSize().width(), getPreferredHeightForWidth(0));
    }
}

int16_t ShowImage::getPreferredHeightForWidth(int16_t)
{
    if (getModel() == nullptr) {
        return 0;
    }
    return static_cast<int16_t>(getPaintYTitleOffset() + image.getImageSize().height());
}

void ShowImage::paintEvent(LCD_RECT* rect)
{
    EditorElement::paintEvent(rect);
    if (getModel() == nullptr) {
        return;
    }
    const Core::Entities::Size size = image.getImageSize();
    // Centred in the whole widget, title area included. An image larger than the widget gets
    // negative offsets and is cut on both sides.
    image.paint(static_cast<int16_t>((getWidth() - size.width()) / 2),
                static_cast<int16_t>((getHeight() - size.height()) / 2));
}

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi
