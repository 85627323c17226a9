#ifndef VS_FULL_DISPLAY_SCREEN_H
#define VS_FULL_DISPLAY_SCREEN_H

#include "OverlayScreen.h"
#include "Rect.h"
#include "TextBox.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

// The full-display pages (debug, version, maximum power, the image test) close on Enter
// and on Back alike. True when the event closed the page: the navigation may have deleted
// the screen, so the caller must not touch it afterwards.
bool leaveOnEnterOrBack(Core::Application::Event& event);

// A page of text over a full overlay. The text is asked for at every paint, so each model
// update shows at once.
class FullDisplayTextScreen : public OverlayScreen
{
public:
    void paintEvent(LCD_RECT* rect) override;
    void userEvent(Core::Application::Event& event) override;
    Model::Widget::InfoBoxModel* getInfoBoxModel() override;

protected:
    FullDisplayTextScreen(const Core::Entities::Rect& textRect, Core::Gui::AbstractWidget* parent);
    // The model's text; nullptr while there is no model.
    virtual const char* getPageText() const = 0;

private:
    Core::Gui::TextBox textBox;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif
