#include "VS_MaxPowerScreen.h"

#include "CO_Event.h"
#include "INavigationSeam.h"
#include "MS_MaxPowerScreenModel.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Application::Event;
using Core::Entities::Rect;
using Key = Event::KeyEventData;

const Rect MaxPowerScreen::textRect(27, 56, 217, 196);

MaxPowerScreen::MaxPowerScreen(Core::Gui::AbstractWidget* parent)
    : OverlayScreen(FullOverlay, parent), textBox(textRect, this)
{
    setVisible(true);
}

void MaxPowerScreen::setScreenModel(Model::Screen::MaxPowerScreenModel* model)
{
    setAbstractScreenModel(model);
}

Model::Screen::MaxPowerScreenModel* MaxPowerScreen::getScreenModel() const
{
    return static_cast<Model::Screen::MaxPowerScreenModel*>(getAbstractScreenModel());
}

void MaxPowerScreen::paintEvent(LCD_RECT* rect)
{
    OverlayScreen::paintEvent(rect);
    Model::Screen::MaxPowerScreenModel* model = getScreenModel();
    if (model != nullptr) {
        textBox.setText(model->getTText());
        textBox.paint();
    }
}

// A navigation may delete this screen: accept first, touch nothing after it.
void MaxPowerScreen::userEvent(Event& event)
{
    if (event.getType() == Event::KeyReleaseEvent &&
        (event.keyEventData.keyType == Key::Enter || event.keyEventData.keyType == Key::Back)) {
        event.accept();
        INavigationSeam::get().navigateBack();
        return;
    }
    AbstractScreen::userEvent(event);
}

Model::Widget::InfoBoxModel* MaxPowerScreen::getInfoBoxModel()
{
    return nullptr;
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi
