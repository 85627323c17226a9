#ifndef VS_PICTURE_SCREEN_H
#define VS_PICTURE_SCREEN_H

#include "Image.h"
#include "OverlayScreen.h"
#include "Rect.h"

#include <cstddef>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {
class PictureScreenModel;
} // namespace Screen
} // namespace Model

namespace View {
namespace Screen {

// A gallery of the package's images, one at a time; the wheel turns through them and
// wraps at both ends.
class PictureScreen : public OverlayScreen
{
public:
    static const Core::Entities::Rect titleRect;
    static const Core::Entities::Rect iconRect;

    explicit PictureScreen(Core::Gui::AbstractWidget* parent);

    void setScreenModel(Model::Screen::PictureScreenModel* model);
    Model::Screen::PictureScreenModel* getScreenModel() const;
    size_t getCurrentImagePath() const { return currentImagePath; }
    const Core::Gui::Image& getIcon() const { return icon; }

    void paintEvent(LCD_RECT* rect) override;
    void userEvent(Core::Application::Event& event) override;
    Model::Widget::InfoBoxModel* getInfoBoxModel() override;

private:
    void showImage(size_t position);

    size_t currentImagePath;
    Core::Gui::Image icon;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif
