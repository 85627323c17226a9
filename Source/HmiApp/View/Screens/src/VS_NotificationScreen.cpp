/*
 * Shows a full-screen notification: title, an optional subtitle, an icon from the model, editor
 * elements placed by hand, and a rim around the screen. Every user event is accepted here; only a
 * released key that matches the model's trigger runs the model's action. layoutViews places the
 * element views itself inside layoutArea and logs when they run past its bottom or when more than
 * maxLayoutElements are visible.
 */
#include "VS_NotificationScreen.h"

#include "GUI.h"
#include "LogManager.h"
#include "MS_NotificationScreenModel.h"
#include "RH_StyleManager.h"
#include "VE_EditorElement.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Application::Event;
using Core::Entities::Rect;
using Model::Screen::NotificationScreenModel;
using Service::ResourceHandling::StyleManager;
using Key = Event::KeyEventData;

const Rect NotificationScreen::layoutArea(60, 70, 360, 194);
const Rect NotificationScreen::titleRect(70, 12, 380, 26);
const Rect NotificationScreen::titleNoSubTitleRect(70, 21, 380, 26);
const Rect NotificationScreen::subTitleRect(70, 40, 380, 20);
const Rect NotificationScreen::iconRect(20, 19, 33, 32);

NotificationScreen::NotificationScreen(Core::Gui::AbstractWidget* parent)
    : EditorScreen(FullScreen, layoutArea, maxNumberOfElements, backgroundColor, titleColor, subtitleColor, parent),
      icon()
{
    setOverlayBackgroundColor(backgroundColor, backgroundColor);
    // Overlay and layout share one colour, and title and subtitle colours are the same whether
    // enabled or disabled.
    setLayoutBackgroundColor(backgroundColor, backgroundColor);
    setTitleColor(titleColor, titleColor);
    setSubTitleColor(subtitleColor, subtitleColor);
    setTitleFont(titleFont, Core::Font::FontManager::FS_Bold);
    setSubTitleFont(subtitleFont, Core::Font::FontManager::FS_Normal);
    enableAutofillBackground();
    setTitleRect(titleRect);
    setSubTitleRect(subTitleRect);
    icon.setParent(this);
    icon.setRect(iconRect);
    setInfoPaneVisible(false);
    setVisible(true);
}

void NotificationScreen::setScreenModel(NotificationScreenModel* model)
{
    EditorScreen::setScreenModel(model);
    // Refresh is switched on before the null check, so it is on even without a model.
    enableParameterRefresh(true);
    if (model == nullptr) {
        icon.setFilename(nullptr);
        return;
    }
    icon.setFilename(model->getIcon());
    icon.setPosition(iconRect.x(), iconRect.y());
    // Without a valid subtitle the title moves from y 12 down to y 21.
    if (!model->getScreenSubTitle()->isValid()) {
        setTitleRect(titleNoSubTitleRect);
    }
}

NotificationScreenModel* NotificationScreen::getNotificationScreenModel() const
{
    return static_cast<NotificationScreenModel*>(getScreenModel());
}

// The views stay children of the screen and are placed by hand: the first large at the
// top, the second of two at the area's bottom.
void NotificationScreen::layoutViews()
{
    // Empties the layout widget, so only the moves below decide where the views are.
    layoutWidget->removeAllChilds();
    // The last row inside the area: 70 + 194 - 1 = 263.
    const int16_t areaBottom = static_cast<int16_t>(layoutArea.y() + layoutArea.height() - 1);
    int visible = 0;
    int16_t lastBottom = 0;
    for (size_t i = 0; i < elementViewList.size(); ++i) {
        EditorElement* view = elementViewList[i];
        const Model::Element::EditorElementModel* model = view->getModel();
        // The first view gets heightLayoutArea1 and every later one heightLayoutArea2.
        const int16_t height = i == 0 ? heightLayoutArea1 : heightLayoutArea2;
        view->resize(layoutArea.width(), height);
        // Visibility and enabled state follow the model's activation state; a view without a model
        // is hidden and disabled.
        view->setVisible(model != nullptr && model->isActivationStateVisible());
        view->setEnabled(model != nullptr && model->isActivationStateEnabled());
        if (!view->isVisible()) {
            // Hidden views are parked at the area's top left and do not advance visible or
            // lastBottom.
            view->move(static_cast<uint16_t>(layoutArea.x()), static_cast<uint16_t>(layoutArea.y()));
            continue;
        }
        int16_t y = layoutArea.y();
        // With exactly two views and the first one visible, the second goes to the bottom at y =
        // areaBottom - height, for example 263 - 60 = 203 for a height of 60; if the first is
        // hidden, the second takes the top instead.
        if (visible == 1 && elementViewList.size() == 2) {
            y = static_cast<int16_t>(areaBottom - height);
        } else if (visible > 0) {
            // Any other later visible view starts editorElementSpacing below the previous view's
            // last row.
            y = static_cast<int16_t>(lastBottom + editorElementSpacing);
        }
        view->move(static_cast<uint16_t>(layoutArea.x()), static_cast<uint16_t>(y));
        // lastBottom is the last row this view covers.
        lastBottom = static_cast<int16_t>(y + height - 1);
        ++visible;
    }
    const unsigned long screenId = static_cast<unsigned long>(getScreenModel()->getScreenId());
    // With no visible view, lastBottom stays 0 and nothing is logged.
    if (lastBottom > areaBottom) {
        HMI_LOG(LOG_LEVEL_WARNING, "Editor paints outside of layout area; Screen-Id: %lu", screenId);
        HMI_LOG(LOG_LEVEL_SIMBRA, "Editor paints outside of layout area; Screen-Id: %lu", screenId);
    }
    if (visible > maxLayoutElements) {
        HMI_LOG(LOG_LEVEL_WARNING, "Editor layouts more elements than max defined; Screen-Id: %lu", screenId);
        HMI_LOG(LOG_LEVEL_SIMBRA, "Editor layout more elements than max defined; Screen-Id: %lu", screenId);
    }
}

bool NotificationScreen::isTriggeredBy(const Event& event) const
{
    // A key that does not match the trigger, and any trigger value not listed, give false.
    switch (getNotificationScreenModel()->getTrigger()) {
    case NotificationScreenModel::Any:
        return true;
    case NotificationScreenModel::ShortBack:
        return event.keyEventData.keyType == Key::Back;
    case NotificationScreenModel::LongBack:
        return event.keyEventData.keyType == Key::LongBack;
    default:
        return false;
    }
}

// The actions may close this screen: accept first, touch nothing after them.
void NotificationScreen::userEvent(Event& event)
{
    // Every event counts as handled, whether or not the action runs.
    event.accept();
    if (event.getType() == Event::KeyReleaseEvent && getNotificationScreenModel() != nullptr && isTriggeredBy(event)) {
        getNotificationScreenModel()->executeUidlAction();
    }
}

void NotificationScreen::paintEvent(LCD_RECT* rect)
{
    EditorScreen::paintEvent(rect);
    if (icon.isValid()) {
        icon.paint();
    }
    GUI_SetColor(StyleManager::getInstance().getColor(screenRimColor));
    // A rim screenRimWidth thick around the whole screen with square corners, drawn last so it
    // lies over everything.
    GUI_DrawRoundedFrame(0, 0, screenWidth - 1, screenHeight - 1, 0, screenRimWidth);
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi
