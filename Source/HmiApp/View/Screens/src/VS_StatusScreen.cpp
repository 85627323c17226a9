/*
 * An editor screen in the full content area with fixed title, subtitle and layout positions,
 * separate enabled and disabled background colours, and parameter refresh switched on for every
 * model. A released Enter or Back goes back through leaveOnEnterOrBack.
 */
#include "VS_StatusScreen.h"

#include "CO_Event.h"
#include "MS_StatusScreenModel.h"
#include "RH_StyleManager.h"
#include "VS_FullDisplayScreen.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Application::Event;
using Core::Entities::Rect;

const Rect StatusScreen::layoutArea(27, 56, 217, 202);
const Rect StatusScreen::titleRect(27, 8, 297, 24);
const Rect StatusScreen::subTitleRect(27, 34, 148, 20);

StatusScreen::StatusScreen(Core::Gui::AbstractWidget* parent)
    : EditorScreen(FullContent, layoutArea, maxNumberOfElements, backgroundColorEnabled, titleColor, subtitleColor,
                   parent)
{
    // Overlay and layout switch between the same enabled and disabled colours, while title and
    // subtitle keep one colour in both states.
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

void StatusScreen::userEvent(Event& event)
{
    // Other events go straight to AbstractScreen::userEvent, not through EditorScreen.
    if (!leaveOnEnterOrBack(event)) {
        AbstractScreen::userEvent(event);
    }
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi
