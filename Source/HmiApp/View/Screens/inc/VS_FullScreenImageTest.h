#ifndef VS_FULL_SCREEN_IMAGE_TEST_H
#define VS_FULL_SCREEN_IMAGE_TEST_H

#include "AbstractScreen.h"
#include "Image.h"
#include "Rect.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {
class FullScreenImageTestModel;
} // namespace Screen
} // namespace Model

namespace View {
namespace Screen {

// One image over the whole display, the main-menu column included.
class FullScreenImageTest : public AbstractScreen
{
public:
    static const Core::Entities::Rect screenRect;

    explicit FullScreenImageTest(Core::Gui::AbstractWidget* parent);

    void setScreenModel(Model::Screen::FullScreenImageTestModel* model);
    const Core::Gui::Image& getImage() const { return image; }

    void paintEvent(LCD_RECT* rect) override;
    void userEvent(Core::Application::Event& event) override;
    Model::Widget::InfoBoxModel* getInfoBoxModel() override;

private:
    Core::Gui::Image image;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif
