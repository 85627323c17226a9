#include "VS_StatusScreen.h"

#include "CO_Event.h"
#include "INavigationSeam.h"
#include "MS_StatusScreenModel.h"
#include "RH_StyleManager.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Application::Event;
using Core::Entities::Rect;
using Key = Event::KeyEventData;

const Rect StatusScreen::layoutArea(27, 56, 217, 202);
const Rect StatusScreen::titleRect(27, 8, 297, 24);
const Rect StatusScreen::subTitleRect(27, 34, 148, 20);

StatusScreen::StatusScreen(Core::Gui::AbstractWidget* parent)
    : EditorScreen(FullContent, layoutArea, maxNumberOfElements, backgroundColorEnabled, titleColor, subtitleColor,
                   parent)
{
    setOverlayBackgroundColor(backgroundColorEnabled, backgroundColorDisabled);
    setTitleColor(titleColor, titleColor);
    setSubTitleColor(subtitleColor, subtitleColor);
    setLayoutBackgroundColor(backgroundColorEnabled, backgroundColorDisabled);
    setTitleRect(titleRect);
    setSubTitleRect(subTitleRect);
    enableAutofillBackground();
    setVisible(true);
}

void StatusScreen::setScreenModel(Model::Screen::StatusScreenModel* model)
{
    EditorScreen::setScreenModel(model);
    enableParameterRefresh(true);
}

// A navigation may delete this screen: accept first, touch nothing after it.
void StatusScreen::userEvent(Event& event)
{
    if (event.getType() == Event::KeyReleaseEvent &&
        (event.keyEventData.keyType == Key::Enter || event.keyEventData.keyType == Key::Back)) {
        event.accept();
        INavigationSeam::get().navigateBack();
        return;
    }
    AbstractScreen::userEvent(event);
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi
