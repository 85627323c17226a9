/*
 * Draws the home screen: a headline bar with the model's icon and title, the editor layout below
 * it, and a rounded bottom area holding the model's bottom text. setScreenModel places the title
 * to the right of the icon and turns parameter refresh on. paintEvent draws the headline and the
 * bottom area directly, then lets the editor paint its elements. Focus and update events re-select
 * the editor element, and a layout event refreshes the info box.
 */
#include "VS_HomeScreen.h"

#include "FontManager.h"
#include "GUI.h"
#include "MS_HomeScreenModel.h"
#include "RH_StyleManager.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Entities::Rect;
using Model::Screen::HomeScreenModel;
using Service::ResourceHandling::StyleManager;

const Rect HomeScreen::layoutArea(10, 49, 236, 122);
// The headline band is 411 wide and 30 high at the top left; the title label is later narrowed to
// start right of the icon.
const Rect HomeScreen::headlineRect(0, 0, 411, 30);
// Reaches below the window: its lower corners are cut off at the last row.
const Rect HomeScreen::bottomAreaRect(10, 185, 236, 90);

HomeScreen::HomeScreen(Core::Gui::AbstractWidget* parent)
    : EditorScreen(FullBarContent, layoutArea, maxNumberOfElements, backgroundColor, titleColorEnabled,
                   defaultLblSubtitleColorEnabled, parent),
      imgIcon(), lblHeadline(nullptr), txtBottom(nullptr)
{
    setOverlayBackgroundColor(backgroundColor, backgroundColor);
    setTitleColor(titleColorEnabled, titleColorDisabled);
    imgIcon.setParent(this);
    lblHeadline.setParent(this);
    lblHeadline.setFont(2, Core::Font::FontManager::FS_Bold);
    txtBottom.setParent(this);
    txtBottom.setRect(bottomAreaRect);
    txtBottom.setTextMargin(bottomTextMargin);
    lblHeadline.setRect(headlineRect);
    setBackgroundColor(StyleManager::getInstance().getColor(backgroundColor));
    enableAutofillBackground();
    setLayoutBackgroundColor(editAreaColorEnabled, editAreaColorDisabled);
    setVisible(true);
}

HomeScreen::~HomeScreen() = default;

void HomeScreen::setScreenModel(HomeScreenModel* model)
{
    EditorScreen::setScreenModel(model);
    if (model == nullptr) {
        // Only the bottom text is cleared; the headline label and icon keep what the last model
        // set.
        txtBottom.clearText();
        return;
    }
    lblHeadline.setText(model->getScreenTitle());
    imgIcon.setFilename(model->getHeadlineIcon());
    imgIcon.setPosition(0, 0);
    // Example: an icon 30 wide gives the label x 30 and width 381, so the title starts right after
    // the icon.
    const int16_t iconWidth = static_cast<int16_t>(imgIcon.getSize().width());
    lblHeadline.setRect(Rect(iconWidth, headlineRect.y(), static_cast<int16_t>(headlineRect.width() - iconWidth),
                             headlineRect.height()));
    enableParameterRefresh(true);
}

HomeScreenModel* HomeScreen::getHomeScreenModel() const
{
    return static_cast<HomeScreenModel*>(getScreenModel());
}

// The home screen gives its element the wheel whenever it gets the focus, also back from
// the context menu.
void HomeScreen::setFocus(bool focus, FocusReason_enum reason)
{
    // Read before the base call, so a call that leaves the focus unchanged does not re-select.
    const bool hadFocus = isFocused();
    EditorScreen::setFocus(focus, reason);
    if (focus && isFocused() != hadFocus) {
        reSelect();
    }
}

void HomeScreen::focusEvent(bool hasFocus)
{
    if (!hasFocus) {
        // Losing focus deselects the current item before the base handles the change.
        deselectCurrentItem();
    }
    EditorScreen::focusEvent(hasFocus);
}

void HomeScreen::modelEvent(Core::Gui::ModelEventType_enum event)
{
    EditorScreen::modelEvent(event);
    if (event == Core::Gui::UpdateEvent) {
        // The element may have become selectable or not (external set point).
        if (isFocused() || !isEnabled()) {
            reSelect();
        }
    } else if (event == Core::Gui::LayoutEvent) {
        // After a layout event the info box is refreshed automatically.
        updateInfoBox(InfoBoxAutoUpdate);
    }
}

void HomeScreen::paintEvent(LCD_RECT* rect)
{
    const StyleManager& style = StyleManager::getInstance();
    const GUI_COLOR headlineBackground = style.getColor(headlineBackgroundColor);
    // GUI_FillRect takes inclusive corners, hence the minus one: the band covers 0,0 to 410,29.
    GUI_SetColor(headlineBackground);
    GUI_FillRect(headlineRect.x(), headlineRect.y(), headlineRect.x() + headlineRect.width() - 1,
                 headlineRect.y() + headlineRect.height() - 1);
    GUI_SetColor(style.getColor(headlineOutlineColor));
    GUI_DrawHLine(headlineOutlineY, headlineRect.x(), headlineRect.x() + headlineRect.width() - 1);
    // The label's text is drawn on the headline fill colour.
    GUI_SetBkColor(headlineBackground);
    lblHeadline.setTextColor(style.getColor(titleColorEnabled));
    lblHeadline.paint();
    imgIcon.paint();
    const GUI_COLOR bottomArea = style.getColor(bottomAreaColor);
    GUI_SetColor(bottomArea);
    // Inclusive corners 10,185 to 245,274 with corner radius bottomAreaRadius.
    GUI_AA_FillRoundedRect(bottomAreaRect.x(), bottomAreaRect.y(), bottomAreaRect.x() + bottomAreaRect.width() - 1,
                           bottomAreaRect.y() + bottomAreaRect.height() - 1, bottomAreaRadius);
    HomeScreenModel* model = getHomeScreenModel();
    // Without a model the bottom text is not painted, though the area still is.
    if (model != nullptr) {
        // The dynamic text again rather than its characters, as for the title.
        txtBottom.setText(model->getBottomText());
        GUI_SetBkColor(bottomArea);
        txtBottom.paint();
    }
    // The editor paints last, so its elements lie above what was drawn here.
    EditorScreen::paintEvent(rect);
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi
