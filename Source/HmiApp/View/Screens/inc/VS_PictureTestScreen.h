#ifndef VS_PICTURE_TEST_SCREEN_H
#define VS_PICTURE_TEST_SCREEN_H

#include "AbstractScreen.h"
#include "Rect.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {
class PictureTestScreenModel;
} // namespace Screen
} // namespace Model

namespace View {
namespace Screen {

// Seven test patterns over the whole display, the main-menu column included; the wheel
// turns through them and wraps at both ends.
class PictureTestScreen : public AbstractScreen
{
public:
    static const Core::Entities::Rect screenRect;
    static constexpr uint32_t firstContent = 1;
    static constexpr uint32_t lastContent = 7;

    explicit PictureTestScreen(Core::Gui::AbstractWidget* parent);

    void setScreenModel(Model::Screen::PictureTestScreenModel* model);
    uint32_t getContentNo() const { return contentNo; }

    void paintEvent(LCD_RECT* rect) override;
    void userEvent(Core::Application::Event& event) override;

private:
    uint32_t contentNo;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif
