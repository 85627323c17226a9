#ifndef VS_HELP_SCREEN_DYNAMIC_H
#define VS_HELP_SCREEN_DYNAMIC_H

#include "OverlayScreen.h"
#include "Rect.h"
#include "TextBox.h"

#include <memory>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {
class HelpScreenDynamicModel;
} // namespace Screen
} // namespace Model

namespace View {
namespace Screen {

// A help text with live parameter values, painted by the screen itself.
class HelpScreenDynamic : public OverlayScreen
{
public:
    static constexpr ColorDefinition_enum overlayColor = Core::Gui::StyleColors::COLOR_3;
    static const Core::Entities::Rect textRect;

    explicit HelpScreenDynamic(Core::Gui::AbstractWidget* parent);
    ~HelpScreenDynamic() override;

    void setScreenModel(Model::Screen::HelpScreenDynamicModel* model);
    Model::Screen::HelpScreenDynamicModel* getScreenModel() const;

    void paintEvent(LCD_RECT* rect) override;
    void userEvent(Core::Application::Event& event) override;
    Model::Widget::InfoBoxModel* getInfoBoxModel() override;
    Model::Widget::ContextModel* getContextHintModel() override;

private:
    std::unique_ptr<Core::Gui::TextBox> textBox;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif
