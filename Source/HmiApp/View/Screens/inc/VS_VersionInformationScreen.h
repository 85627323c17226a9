#ifndef VS_VERSION_INFORMATION_SCREEN_H
#define VS_VERSION_INFORMATION_SCREEN_H

#include "OverlayScreen.h"
#include "Rect.h"
#include "TextBox.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {
class VersionInformationScreenModel;
} // namespace Screen
} // namespace Model

namespace View {
namespace Screen {

// The version page: one text box over a full overlay; any of Enter and Back leaves it.
class VersionInformationScreen : public OverlayScreen
{
public:
    static const Core::Entities::Rect titleRect;
    static const Core::Entities::Rect textRect;

    explicit VersionInformationScreen(Core::Gui::AbstractWidget* parent);

    void setScreenModel(Model::Screen::VersionInformationScreenModel* model);
    Model::Screen::VersionInformationScreenModel* getScreenModel() const;

    void paintEvent(LCD_RECT* rect) override;
    void userEvent(Core::Application::Event& event) override;
    Model::Widget::InfoBoxModel* getInfoBoxModel() override;

private:
    Core::Gui::TextBox textBox;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif
