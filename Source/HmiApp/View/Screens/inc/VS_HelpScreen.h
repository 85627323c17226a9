/*
 * Declares the help overlay: a ScrollTextBox, owned through a unique_ptr and placed in textRect,
 * with up and down scroll hint images and its own scroll bar colour. It overrides setEnabled,
 * paintEvent and userEvent, and returns its own info box and context hint models.
 */
#ifndef VS_HELP_SCREEN_H
#define VS_HELP_SCREEN_H

#include "OverlayScreen.h"
#include "RH_StyleManager.h"
#include "Rect.h"
#include "ScrollTextBox.h"

#include <memory>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {
class HelpScreenModel;
} // namespace Screen
} // namespace Model

namespace View {
namespace Screen {

// A long help text over the screen it explains, scrolled page by page with the wheel.
class HelpScreen : public OverlayScreen
{
public:
    using ImageDefinition_enum = Service::ResourceHandling::StyleManager::ImageDefinition_enum;

    static constexpr ColorDefinition_enum overlayColor = Core::Gui::StyleColors::COLOR_3;
    static constexpr ColorDefinition_enum scrollBarColor = Core::Gui::StyleColors::COLOR_21;
    static const Core::Entities::Rect textRect;
    // Image ids that the StyleManager resolves to the scroll hint pictures.
    static constexpr ImageDefinition_enum scrollUpHintDefinition =
        Service::ResourceHandling::StyleManager::HelpPageScrollUpHint;
    static constexpr ImageDefinition_enum scrollDownHintDefinition =
        Service::ResourceHandling::StyleManager::HelpPageScrollDownHint;

    explicit HelpScreen(Core::Gui::AbstractWidget* parent);
    ~HelpScreen() override;

    void setScreenModel(Model::Screen::HelpScreenModel* model);
    Model::Screen::HelpScreenModel* getScreenModel() const;

    void setEnabled(bool enable) override;
    void paintEvent(LCD_RECT* rect) override;
    void userEvent(Core::Application::Event& event) override;
    Model::Widget::InfoBoxModel* getInfoBoxModel() override;
    Model::Widget::ContextModel* getContextHintModel() override;

    // Returns the raw pointer that the unique_ptr owns. It is valid only as long as this screen
    // exists, and it is nullptr while the unique_ptr is empty.
    Core::Gui::ScrollTextBox* getTextBox() const { return textBox.get(); }

private:
    std::unique_ptr<Core::Gui::ScrollTextBox> textBox;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif
