/*
 * Shows the model's help text in a scrolling text box on a full overlay, with a scroll bar colour
 * and hint images taken from the style manager. The text is set once, in setScreenModel. The wheel
 * scrolls it, and Enter or Back go back through leaveOnEnterOrBack. Every other event, wheel keys
 * included, still reaches AbstractScreen. Returning null switches off both the info box and the
 * context hint.
 */
#include "VS_HelpScreen.h"

#include "CO_Event.h"
#include "MS_HelpScreenModel.h"
#include "VS_FullDisplayScreen.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Application::Event;
using Core::Entities::Rect;
using Service::ResourceHandling::StyleManager;
using Key = Event::KeyEventData;

const Rect HelpScreen::textRect(27, 8, 380, 256);

HelpScreen::HelpScreen(Core::Gui::AbstractWidget* parent)
    : OverlayScreen(FullOverlay, overlayColor, defaultLblTitleColorEnabled, defaultLblSubtitleColorEnabled, parent),
      textBox(new Core::Gui::ScrollTextBox(textRect, this))
{
    StyleManager& style = StyleManager::getInstance();
    setOverlayBackgroundColor(overlayColor, overlayColor);
    textBox->setScrollBarColor(style.getColor(scrollBarColor));
    textBox->setScrollUpHintImage(style.getImageToDefinition(scrollUpHintDefinition));
    textBox->setScrollDownHintImage(style.getImageToDefinition(scrollDownHintDefinition));
    textBox->setUseScrollHints(true);
    textBox->setVisible(true);
    setInfoPaneVisible(false);
    setVisible(true);
}

HelpScreen::~HelpScreen() = default;

void HelpScreen::setScreenModel(Model::Screen::HelpScreenModel* model)
{
    setAbstractScreenModel(model);
    // A null model leaves the text that was set before.
    if (model != nullptr && textBox) {
        textBox->setText(model->getHelpText());
    }
}

Model::Screen::HelpScreenModel* HelpScreen::getScreenModel() const
{
    // The cast holds only if the model was set through setScreenModel with a HelpScreenModel.
    return static_cast<Model::Screen::HelpScreenModel*>(getAbstractScreenModel());
}

void HelpScreen::setEnabled(bool enable)
{
    // Scroll hints show only while the screen is enabled, so a disabled help screen shows no
    // arrows.
    textBox->setScrollHintsVisible(enable);
    OverlayScreen::setEnabled(enable);
}

// The text box paints itself.
void HelpScreen::paintEvent(LCD_RECT* rect)
{
    OverlayScreen::paintEvent(rect);
}

// The wheel repaints only when the text moved, so the first and last page cost nothing.
void HelpScreen::userEvent(Event& event)
{
    if (leaveOnEnterOrBack(event)) {
        return;
    }
    if (event.getType() == Event::KeyReleaseEvent) {
        switch (event.keyEventData.keyType) {
        case Key::WheelLeft:
            // scrollUp reports whether the text moved; only then are the screen and the text box
            // marked for repaint.
            if (textBox->scrollUp()) {
                update();
                textBox->update();
            }
            break;
        case Key::WheelRight:
            if (textBox->scrollDown()) {
                update();
                textBox->update();
            }
            break;
        default:
            break;
        }
    }
    // Wheel keys are not accepted above, so the base still sees them.
    AbstractScreen::userEvent(event);
}

Model::Widget::InfoBoxModel* HelpScreen::getInfoBoxModel()
{
    return nullptr;
}

Model::Widget::ContextModel* HelpScreen::getContextHintModel()
{
    return nullptr;
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi
