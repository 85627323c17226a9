/*
 * Provides leaveOnEnterOrBack, a key handler that several screens call first in their userEvent to
 * go back on a released Enter or Back key. It also provides FullDisplayTextScreen, a full overlay
 * that, on each paint, puts the page text from a subclass's getPageText into its text box.
 */
#include "VS_FullDisplayScreen.h"

#include "CO_Event.h"
#include "INavigationSeam.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Application::Event;
using Key = Event::KeyEventData;

// Accept first: the navigation may delete the screen that got the event.
bool leaveOnEnterOrBack(Event& event)
{
    // Only the release counts, so the press of the same key is ignored here; every other event
    // returns false and the caller passes it on.
    if (event.getType() == Event::KeyReleaseEvent &&
        (event.keyEventData.keyType == Key::Enter || event.keyEventData.keyType == Key::Back)) {
        event.accept();
        INavigationSeam::get().navigateBack();
        return true;
    }
    return false;
}

FullDisplayTextScreen::FullDisplayTextScreen(const Core::Entities::Rect& textRect, Core::Gui::AbstractWidget* parent)
    : OverlayScreen(FullOverlay, parent), textBox(textRect, this)
{}

void FullDisplayTextScreen::paintEvent(LCD_RECT* rect)
{
    OverlayScreen::paintEvent(rect);
    // A null page text leaves the text box unpainted, so only the overlay is drawn.
    const char* text = getPageText();
    if (text != nullptr) {
        textBox.setText(text);
        textBox.paint();
    }
}

void FullDisplayTextScreen::userEvent(Event& event)
{
    if (!leaveOnEnterOrBack(event)) {
        AbstractScreen::userEvent(event);
    }
}

Model::Widget::InfoBoxModel* FullDisplayTextScreen::getInfoBoxModel()
{
    return nullptr;
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi
