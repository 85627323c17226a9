/*
 * Home-screen image element: it accepts only home-image models and paints either the model's
 * image, centred, or an off-state text that fills the element. It adds the external-control hint
 * when the set point comes from outside. Enabled colours need both the model's activation and the
 * widget to be enabled.
 */
#include "VE_HomeImage.h"

#include "FontManager.h"
#include "Image.h"
#include "RH_StyleManager.h"
#include "VE_ExternalControlHint.h"

namespace Hmi {
namespace App {
namespace View {
namespace Element {

using Core::Entities::Rect;
using Service::ResourceHandling::StyleManager;

HomeImage::HomeImage(const Rect& rect, Core::Gui::AbstractWidget* parent)
    : ShowImage(rect, parent), offStateText(nullptr), externalControlHintText(nullptr)
{
    offStateText.setParent(this);
    offStateText.setFont(5, Core::Font::FontManager::FS_Bold);
    offStateText.setAlignment(Core::Gui::AlignCenter);
    offStateText.setText(offStateStr);
    externalControlHintText.setParent(this);
}

void HomeImage::setModel(EditorElementModel* model)
{
    // A model of another type is ignored and the current model stays; null still passes and
    // detaches the model.
    if (model != nullptr && model->getType() != EditorElementModel::TypeHomeImage) {
        return;
    }
    ShowImage::setModel(model);
}

HomeImage::HomeImageModel* HomeImage::getHomeModel() const
{
    // setModel attaches home image models only.
    return static_cast<HomeImageModel*>(getModel());
}

void HomeImage::paintEvent(LCD_RECT* rect)
{
    // The base clears the element and draws the title first.
    EditorElement::paintEvent(rect);
    HomeImageModel* model = getHomeModel();
    if (model == nullptr) {
        return;
    }
    const StyleManager& style = StyleManager::getInstance();
    const bool enabled = model->isActivationStateEnabled() && isEnabled();
    if (!model->isStateOffActive()) {
        Core::Gui::Image picture = getImage();
        // The image state follows only the widget's enabled flag, while the text colours also
        // depend on the model's activation.
        picture.setState(isEnabled() ? Core::Gui::Enabled : Core::Gui::Disabled);
        const Core::Entities::Size size = picture.getImageSize();
        // Centred; for example, an element 240 wide with an image 100 wide places the image at x
        // 70.
        picture.paint(static_cast<int16_t>((getWidth() - size.width()) / 2),
                      static_cast<int16_t>((getHeight() - size.height()) / 2));
    } else {
        offStateText.setTextColor(
            style.getColor(enabled ? textColorOffStateStringEnabled : textColorOffStateStringDisabled));
        offStateText.setRect(Rect(0, 0, getWidth(), getHeight()));
        offStateText.paint();
    }
    // The hint is drawn on top of either the image or the off-state text.
    if (model->isSetPointSourceIdExternal()) {
        ExternalControlHint::paint(
            externalControlHintText, model->getExternalControlHintString(), getWidth(), getHeight(),
            style.getColor(enabled ? externalControlHintFrameColorEnabled : externalControlHintFrameColorDisabled),
            style.getColor(enabled ? textColorExternalControlHintEnabled : textColorExternalControlHintDisabled));
    }
}

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi
