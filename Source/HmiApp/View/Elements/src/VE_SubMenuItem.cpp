/*
 * Draws a sub-menu row: a title, an indented info line and, if the model asks for one, a
 * navigation arrow, all at fixed positions. Its look depends on three states. It is enabled when
 * both the widget and the model's activation state allow it, it may be selected, and the screen
 * two parents up may have focus. paintEvent clears the row, picks colours from these states, draws
 * a border when selected, fills the inside and paints the labels and the arrow. paintNavigateHint
 * uses the same state rules to pick the arrow image.
 */
#include "VE_SubMenuItem.h"

#include "FontManager.h"
#include "GUI.h"
#include "RH_StyleManager.h"

namespace Hmi {
namespace App {
namespace View {
namespace Element {

using Core::Entities::Point;
using Core::Entities::Rect;
using Service::ResourceHandling::StyleManager;

// The title row sits above the info line. The info line is indented 9 pixels further in and ends
// at the same right edge, at x 221, just left of the arrow at x 224.
const Rect SubMenuItem::titleRect(9, 8, 212, 18);
const Rect SubMenuItem::infoLineRect(18, 26, 203, 18);
const Point SubMenuItem::navHintPosition(224, 21);

SubMenuItem::SubMenuItem(const Rect& rect, Core::Gui::AbstractWidget* parent)
    : EditorElement(rect, parent), lblInfoLine(nullptr)
{
    navHintImage.setParent(this);
    navHintImage.setFilename(StyleManager::getInstance().getImageToDefinition(StyleManager::SubMenuItemNavigationHint));
    navHintImage.setPosition(navHintPosition);
    lblTitle.setRect(titleRect);
    lblInfoLine.setParent(this);
    lblInfoLine.setRect(infoLineRect);
    lblInfoLine.setFont(1, Core::Font::FontManager::FS_Normal);
}

void SubMenuItem::setModel(EditorElementModel* model)
{
    EditorElement::setModel(model);
    // The base gets the model first. A model of the wrong kind, or none, clears both labels.
    if (model == nullptr || model->getType() != EditorElementModel::TypeSubMenuItem) {
        lblTitle.clearText();
        lblInfoLine.clearText();
        return;
    }
    lblInfoLine.setText(static_cast<SubMenuItemModel*>(model)->getInfoLine());
}

SubMenuItem::SubMenuItemModel* SubMenuItem::getModel() const
{
    return static_cast<SubMenuItemModel*>(EditorElement::getModel());
}

int16_t SubMenuItem::getPreferredHeightForWidth(int16_t)
{
    // Keeps its current height whatever the width, so the layout does not resize the row.
    return static_cast<int16_t>(getHeight());
}

bool SubMenuItem::isEnabled() const
{
    const SubMenuItemModel* model = getModel();
    // With no model the row always counts as disabled.
    return model != nullptr && AbstractWidget::isEnabled() && model->isActivationStateEnabled();
}

// The slot's parent is the list frame, whose parent is the screen.
bool SubMenuItem::isScreenFocused() const
{
    const AbstractWidget* frame = getParent();
    const AbstractWidget* screen = frame != nullptr ? frame->getParent() : nullptr;
    return screen != nullptr && screen->isFocused();
}

void SubMenuItem::paintEvent(LCD_RECT*)
{
    if (getModel() == nullptr) {
        return;
    }
    const AbstractWidget* parent = getParent();
    if (parent != nullptr && parent->isBackgroundColorSet()) {
        GUI_SetBkColor(parent->getBackgroundColor());
    }
    // Clears with the parent's background, if it has one, before drawing anything.
    GUI_Clear();
    const bool enabled = isEnabled();
    const bool selected = isSelected();
    const bool focused = isScreenFocused();
    // A selected row on a screen without focus keeps the enabled colours. A disabled row shows its
    // selection whatever the focus.
    Colors colors = enabledColors;
    if (!enabled) {
        colors = selected ? selectedDisabledColors : disabledColors;
    } else if (selected && focused) {
        colors = selectedColors;
    }
    const StyleManager& style = StyleManager::getInstance();
    const GUI_COLOR text = style.getColor(colors.text);
    const GUI_COLOR background = style.getColor(colors.background);
    const int right = getWidth() - 1;
    const int bottom = getHeight() - 1;
    // The border is drawn in the text colour. The fill below it leaves focusBorderWidth pixels, so
    // the border stays visible.
    if (selected && (focused || !enabled)) {
        GUI_SetColor(text);
        GUI_DrawRoundedFrame(0, 0, right, bottom, 0, focusBorderWidth);
    }
    GUI_SetColor(background);
    GUI_FillRect(focusBorderWidth, focusBorderWidth, right - focusBorderWidth, bottom - focusBorderWidth);
    // The fill colour is stored as the widget background and set as the drawing background, so the
    // labels are drawn on it.
    setBackgroundColor(background);
    GUI_SetBkColor(background);
    lblTitle.setTextColor(text);
    lblTitle.paint();
    lblInfoLine.setTextColor(text);
    lblInfoLine.paint();
    paintNavigateHint();
}

void SubMenuItem::paintNavigateHint()
{
    const SubMenuItemModel* model = getModel();
    // With no model, or no sub-menu navigation, no arrow is drawn.
    if (model == nullptr || !model->hasSubMenuNavigation()) {
        return;
    }
    const bool selected = isSelected();
    // Same state choice as the colours in paintEvent, so the arrow matches the text.
    Core::Gui::GuiState_enum state = Core::Gui::Enabled;
    if (!isEnabled()) {
        state = selected ? Core::Gui::SelectedDisabled : Core::Gui::Disabled;
    } else if (selected && isScreenFocused()) {
        state = Core::Gui::Selected;
    }
    navHintImage.setState(state);
    navHintImage.paint(navHintPosition.x(), navHintPosition.y());
}

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi
