#include "VS_DebugInformationScreen.h"

#include "CO_Event.h"
#include "INavigationSeam.h"
#include "MS_DebugInformationScreenModel.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Application::Event;
using Core::Entities::Rect;
using Key = Event::KeyEventData;

const Rect DebugInformationScreen::titleRect(27, 8, 366, 24);
// Wider than the overlay body: the window clips it.
const Rect DebugInformationScreen::textRect(27, 50, 430, 260);

DebugInformationScreen::DebugInformationScreen(Core::Gui::AbstractWidget* parent)
    : OverlayScreen(FullOverlay, parent), textBox(textRect, this)
{
    setTitleRect(titleRect);
    setInfoPaneVisible(false);
    setVisible(true);
}

void DebugInformationScreen::setScreenModel(Model::Screen::DebugInformationScreenModel* model)
{
    setAbstractScreenModel(model);
}

Model::Screen::DebugInformationScreenModel* DebugInformationScreen::getScreenModel() const
{
    return static_cast<Model::Screen::DebugInformationScreenModel*>(getAbstractScreenModel());
}

// Every model update repaints the screen, and with it the text is built again.
void DebugInformationScreen::paintEvent(LCD_RECT* rect)
{
    OverlayScreen::paintEvent(rect);
    Model::Screen::DebugInformationScreenModel* model = getScreenModel();
    if (model != nullptr) {
        textBox.setText(model->getText());
        textBox.paint();
    }
}

// A navigation may delete this screen: accept first, touch nothing after it.
void DebugInformationScreen::userEvent(Event& event)
{
    if (event.getType() == Event::KeyReleaseEvent &&
        (event.keyEventData.keyType == Key::Enter || event.keyEventData.keyType == Key::Back)) {
        event.accept();
        INavigationSeam::get().navigateBack();
        return;
    }
    AbstractScreen::userEvent(event);
}

Model::Widget::InfoBoxModel* DebugInformationScreen::getInfoBoxModel()
{
    return nullptr;
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi
