/*
 * Shows a submenu: a headline with an icon, an optional breadcrumb and a title, above four fixed
 * item slots that show a window onto the model's entries. Only entries whose activation state is
 * visible are bound. boundPositions maps each slot to its entry, firstBoundModelPosition and
 * lastBoundModelPosition mark the window's edges, and selectedIndex names the selected slot. The
 * wheel moves the selection and shifts the window at its ends. state holds the entry to select
 * once the model is complete, and Enter runs the selected entry's action.
 */
#include "VS_SubMenuScreen.h"

#include "FontManager.h"
#include "GUI.h"
#include "INavigationSeam.h"
#include "MS_SubMenuScreenModel.h"
#include "NavigationService.h"
#include "RH_StyleManager.h"
#include "RH_UidlAction.h"
#include "VE_SubMenuItem.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Application::Event;
using Core::Entities::Point;
using Core::Entities::Rect;
using Model::Screen::SubMenuScreenModel;
using Service::ResourceHandling::StyleManager;
using Service::ResourceHandling::UidlAction;
using Key = Event::KeyEventData;

const Rect SubMenuScreen::subMenuRect(69, 0, 411, 272);
const Rect SubMenuScreen::subMenuListRect(8, 32, 246, 241);
// Four slots 51 high at y 14, 67, 120 and 173, so two rows lie between neighbours.
const Rect SubMenuScreen::subMenuItemRects[maxNumberOfSubMenuItems] = {Rect(0, 14, 238, 51), Rect(0, 67, 238, 51),
                                                                       Rect(0, 120, 238, 51), Rect(0, 173, 238, 51)};
const Rect SubMenuScreen::headlineRect(0, 0, 411, 30);
const Rect SubMenuScreen::headlineOutlineRect(0, 30, 411, 30);
const Point SubMenuScreen::iconPosition(0, 0);

// Every index and position starts at -1, meaning no slot bound and no selection.
SubMenuScreen::SubMenuScreen(AbstractWidget* parent, bool initialConfigurationPending)
    : AbstractScreen(subMenuRect, parent), scrollHint(subMenuListRect, this), items(), boundPositions(),
      selectedIndex(-1), firstBoundModelPosition(-1), lastBoundModelPosition(-1), state(0), lblHeadline(nullptr),
      iconPositionRightAligned(0, rightAlignedIconTop), initialConfigurationPending(initialConfigurationPending)
{
    init();
}

// The model may be gone already (the navigation deletes it first): nothing here reaches it.
SubMenuScreen::~SubMenuScreen()
{
    // The slots were created with new in init and are deleted here.
    for (SubMenuItem*& item : items) {
        delete item;
        item = nullptr;
    }
}

void SubMenuScreen::init()
{
    imgIcon.setParent(this);
    imgBreadcrumbIcon.setParent(this);
    lblHeadline.setParent(this);
    lblHeadline.setFont(2, Core::Font::FontManager::FS_Bold);
    const unsigned background = StyleManager::getInstance().getColor(backgroundColor);
    setBackgroundColor(background);
    enableAutofillBackground();
    scrollHint.setBackgroundColor(background);
    scrollHint.setVisible(true);
    // Every slot gets a hidden item, parented to the scroll hint widget, and no bound position.
    for (int8_t slot = 0; slot < maxNumberOfSubMenuItems; ++slot) {
        items[slot] = new SubMenuItem(subMenuItemRects[slot], &scrollHint);
        items[slot]->setVisible(false);
        boundPositions[slot] = -1;
    }
    setVisible(true);
}

SubMenuScreenModel* SubMenuScreen::getModel() const
{
    return static_cast<SubMenuScreenModel*>(getAbstractScreenModel());
}

bool SubMenuScreen::isComplete() const
{
    const SubMenuScreenModel* model = getModel();
    // Complete only once the model exists, has created all item models and is no longer pending;
    // layout and state updates wait for this.
    if (model == nullptr || !model->hasCreatedAllItemModels()) {
        return false;
    }
    const Model::Screen::AbstractScreenModel& screen = *model;
    return !screen.isPending();
}

// ---- Model ----

void SubMenuScreen::setModel(SubMenuScreenModel* model)
{
    setAbstractScreenModel(model);
    clear();
    if (model == nullptr) {
        return;
    }
    lblHeadline.setText(model->getScreenTitle());
    imgIcon.setFilename(model->getIcon());
    const int16_t iconWidth = static_cast<int16_t>(imgIcon.getSize().width());
    // Example: an icon 30 wide and rightPadding 8 put the right-aligned icon at x 411 - 30 - 8 =
    // 373.
    iconPositionRightAligned =
        Point(static_cast<int16_t>(headlineRect.width() - iconWidth - rightPadding), rightAlignedIconTop);
    int16_t left = 0;
    // While the initial configuration is pending, the icon sits at the right and the title starts
    // at 0; otherwise the icon is at the left and the title starts after breadcrumbWidth.
    if (initialConfigurationPending) {
        imgIcon.setPosition(iconPositionRightAligned);
    } else {
        imgIcon.setPosition(iconPosition);
        left = breadcrumbWidth;
    }
    // Below the top level a breadcrumb icon is added, and the title moves right by another
    // breadcrumbWidth.
    if (model->getSubMenuLevel() != 0) {
        imgBreadcrumbIcon.setFilename(
            StyleManager::getInstance().getImageToDefinition(StyleManager::SubMenuBreadcrumb));
        imgBreadcrumbIcon.setPosition(initialConfigurationPending ? Point(0, rightAlignedIconTop)
                                                                  : Point(breadcrumbWidth, 0));
        left = static_cast<int16_t>(left + breadcrumbWidth);
    }
    // The title is as wide as the headline less rightPadding and its left edge.
    lblHeadline.setRect(Rect(left, headlineRect.y(), static_cast<int16_t>(headlineRect.width() - rightPadding - left),
                             headlineRect.height()));
    // An incomplete model is laid out only by a later LayoutEvent.
    if (isComplete()) {
        modelEvent(Core::Gui::LayoutEvent);
    }
}

void SubMenuScreen::modelEvent(Core::Gui::ModelEventType_enum event)
{
    if (event != Core::Gui::LayoutEvent) {
        AbstractScreen::modelEvent(event);
        return;
    }
    // A layout event re-binds the slots and re-applies the stored state before the info box is
    // refreshed.
    updateScreenState();
    updateInfoBox(InfoBoxAutoUpdate);
}

// ---- Entries and slots ----

int32_t SubMenuScreen::entryCount() const
{
    const SubMenuScreenModel* model = getModel();
    return model != nullptr ? static_cast<int32_t>(model->getItemModels().size()) : 0;
}

bool SubMenuScreen::isVisibleEntry(int32_t position) const
{
    if (position < 0 || position >= entryCount()) {
        return false;
    }
    // Positions out of range count as hidden, so callers may pass -1 or entryCount.
    return getModel()->getItemModels()[static_cast<size_t>(position)]->isActivationStateVisible();
}

int32_t SubMenuScreen::getPreviousModelPosition(int32_t position) const
{
    for (int32_t i = position - 1; i >= 0; --i) {
        if (isVisibleEntry(i)) {
            return i;
        }
    }
    // If no visible entry lies before it, position itself comes back; callers compare against it
    // to detect the end.
    return position;
}

int32_t SubMenuScreen::getNextModelPosition(int32_t position) const
{
    for (int32_t i = position + 1; i < entryCount(); ++i) {
        if (isVisibleEntry(i)) {
            return i;
        }
    }
    // Likewise, position comes back when no visible entry follows it.
    return position;
}

void SubMenuScreen::clear()
{
    for (int8_t slot = 0; slot < maxNumberOfSubMenuItems; ++slot) {
        // Only bound entries within range are unlinked from their widget.
        if (boundPositions[slot] >= 0 && boundPositions[slot] < entryCount()) {
            getModel()->getItemModels()[static_cast<size_t>(boundPositions[slot])]->setWidget(nullptr);
        }
        items[slot]->setVisible(false);
        items[slot]->setModel(nullptr);
        boundPositions[slot] = -1;
    }
    // Stale bounds would let the wheel scroll over entries no longer bound.
    firstBoundModelPosition = -1;
    lastBoundModelPosition = -1;
}

void SubMenuScreen::bind(int8_t slot, int32_t position)
{
    SubMenuItemModel* entry = getModel()->getItemModels()[static_cast<size_t>(position)];
    // The caller must pass a position within the item list. A window with fewer bound slots than
    // four leaves lastBoundModelPosition at -1.
    items[slot]->setModel(entry);
    items[slot]->setVisible(true);
    boundPositions[slot] = position;
    if (slot == 0) {
        firstBoundModelPosition = position;
    }
    if (slot == maxNumberOfSubMenuItems - 1) {
        lastBoundModelPosition = position;
    }
}

void SubMenuScreen::rebindFromFirst(int32_t first)
{
    clear();
    int8_t slot = 0;
    // Fills slots top down from the first visible entry at or after first; for example, entries 0
    // to 5 with entry 2 hidden and first 1 bind 1, 3, 4 and 5.
    for (int32_t i = first < 0 ? 0 : first; i < entryCount() && slot < maxNumberOfSubMenuItems; ++i) {
        if (isVisibleEntry(i)) {
            bind(slot, i);
            ++slot;
        }
    }
}

void SubMenuScreen::rebindFromLast(int32_t last)
{
    // entryCount includes hidden entries, and a list no longer than the slots is never rebound
    // from the end.
    if (entryCount() <= maxNumberOfSubMenuItems) {
        return;
    }
    clear();
    int8_t slot = maxNumberOfSubMenuItems - 1;
    // Fills slots bottom up from last, clamped to the last entry; for example, 6 visible entries
    // and last 5 bind 2, 3, 4 and 5.
    for (int32_t i = last < entryCount() ? last : entryCount() - 1; i >= 0 && slot >= 0; --i) {
        if (isVisibleEntry(i)) {
            bind(slot, i);
            --slot;
        }
    }
}

// ---- Selection and scrolling ----

int32_t SubMenuScreen::selectedPosition() const
{
    // -1 when no slot is selected.
    return selectedIndex >= 0 ? boundPositions[selectedIndex] : -1;
}

Model::Element::SubMenuItemModel* SubMenuScreen::getSelectedModel() const
{
    const int32_t position = selectedPosition();
    if (position < 0 || position >= entryCount()) {
        return nullptr;
    }
    return getModel()->getItemModels()[static_cast<size_t>(position)];
}

void SubMenuScreen::select(int8_t slot)
{
    for (int8_t i = 0; i < maxNumberOfSubMenuItems; ++i) {
        items[i]->setSelected(i == slot);
    }
    // Passing -1 deselects every item.
    selectedIndex = slot;
}

void SubMenuScreen::updateScreenState()
{
    if (!isComplete()) {
        return;
    }
    // A stored state past the end falls back to the first entry.
    if (state >= entryCount()) {
        state = 0;
    }
    // Starts at the top and scrolls down until the stored entry is selected; with 6 visible
    // entries and state 5, three steps reach slot 3, then two more shift the window to entries 2
    // to 5.
    rebindFromFirst(0);
    if (boundPositions[0] >= 0) {
        select(0);
    } else {
        select(-1);
    }
    // A hidden stored entry never matches, so scrolling stops at the last visible entry.
    while (selectedPosition() >= 0 && selectedPosition() != state && canScrollDown()) {
        scrollDown();
    }
    updateScrollHints();
}

bool SubMenuScreen::canScrollDown() const
{
    const int32_t position = selectedPosition();
    // True while a visible entry follows the selected one.
    return position >= 0 && getNextModelPosition(position) != position;
}

bool SubMenuScreen::canScrollUp() const
{
    // True when the selection is below slot 0 or the last slot holds an entry beyond position 0;
    // scrollUp does nothing if no earlier visible entry exists.
    return lastBoundModelPosition > 0 || selectedIndex >= 1;
}

void SubMenuScreen::scrollUp()
{
    if (selectedIndex == 0) {
        // At the top slot the window moves up by one visible entry and the selection stays on slot
        // 0.
        const int32_t previous = getPreviousModelPosition(firstBoundModelPosition);
        if (previous != firstBoundModelPosition) {
            rebindFromFirst(previous);
            select(0);
        }
    } else if (selectedIndex > 0) {
        select(static_cast<int8_t>(selectedIndex - 1));
    }
    updateScrollHints();
}

void SubMenuScreen::scrollDown()
{
    if (selectedIndex == maxNumberOfSubMenuItems - 1) {
        const int32_t next = getNextModelPosition(lastBoundModelPosition);
        if (next != lastBoundModelPosition) {
            // At the bottom slot the window is rebound so the next visible entry fills the last
            // slot, and the selection stays there.
            rebindFromLast(next);
            select(selectedIndex);
        }
    } else if (selectedIndex >= 0 && boundPositions[selectedIndex + 1] >= 0) {
        select(static_cast<int8_t>(selectedIndex + 1));
    }
    updateScrollHints();
}

// A list that shrank to the frame (an activation hid entries) drops its hints and bar.
void SubMenuScreen::updateScrollHints()
{
    int32_t visible = 0;
    int32_t beforeSelected = 0;
    const int32_t selected = selectedPosition();
    for (int32_t i = 0; i < entryCount(); ++i) {
        if (isVisibleEntry(i)) {
            ++visible;
            if (selected >= 0 && i < selected) {
                ++beforeSelected;
            }
        }
    }
    // Hints and bar appear only when visible entries outnumber the slots; for example, 7 visible
    // entries with entry 4 selected and entries 0 to 3 visible give a maximum of 7 and a value of
    // 4.
    if (visible > maxNumberOfSubMenuItems) {
        scrollHint.setScrollUp(firstBoundModelPosition >= 0 &&
                               getPreviousModelPosition(firstBoundModelPosition) != firstBoundModelPosition);
        scrollHint.setScrollDown(lastBoundModelPosition >= 0 &&
                                 getNextModelPosition(lastBoundModelPosition) != lastBoundModelPosition);
        scrollHint.setScrollBarMaxValue(static_cast<uint16_t>(visible));
        scrollHint.setScrollBarValue(static_cast<uint16_t>(beforeSelected));
    } else {
        scrollHint.setScrollUp(false);
        scrollHint.setScrollDown(false);
    }
    scrollHint.update();
}

// ---- State ----

uint16_t SubMenuScreen::getScreenState() const
{
    const int32_t position = selectedPosition();
    // With no selection the reported state is 0.
    return position >= 0 ? static_cast<uint16_t>(position) : 0;
}

void SubMenuScreen::setScreenState(uint16_t newState)
{
    state = newState;
    // Applied at once if the model is complete; otherwise the state waits for the layout event.
    updateScreenState();
    updateInfoBox(InfoBoxAutoUpdate);
}

void SubMenuScreen::clearSelection()
{
    if (selectedIndex >= 0) {
        items[selectedIndex]->setSelected(false);
    }
    selectedIndex = -1;
    // Resetting the state rebinds from the top, so with a complete model slot 0 ends up selected
    // again.
    setScreenState(0);
}

// A disabled entry shows its enabled info text too.
Model::Widget::InfoBoxModel* SubMenuScreen::getInfoBoxModel()
{
    SubMenuItemModel* selected = getSelectedModel();
    if (selected != nullptr) {
        Model::Widget::InfoBoxModel* info = selected->getInfoBoxModel();
        // An info model with an error falls back to the screen's own info box.
        if (info != nullptr && !info->hasError()) {
            info->setStringDataTypeUsage(Model::Widget::InfoBoxModel::StringDataUsageEnabled);
            return info;
        }
    }
    return AbstractScreen::getInfoBoxModel();
}

// ---- Looks ----

void SubMenuScreen::setEnabled(bool enable)
{
    imgBreadcrumbIcon.setState(enable ? Core::Gui::Enabled : Core::Gui::Disabled);
    // The headline icon stays enabled during the initial configuration even while the screen is
    // disabled.
    imgIcon.setState(enable || initialConfigurationPending ? Core::Gui::Enabled : Core::Gui::Disabled);
    AbstractScreen::setEnabled(enable);
    scrollHint.update();
    for (SubMenuItem* item : items) {
        item->update();
    }
}

void SubMenuScreen::focusEvent(bool hasFocus)
{
    if (selectedIndex >= 0) {
        // The selected item is repainted so its look follows the focus.
        items[selectedIndex]->update();
    }
    AbstractScreen::focusEvent(hasFocus);
}

void SubMenuScreen::paintEvent(LCD_RECT*)
{
    // Without a model nothing is drawn, not even the headline.
    if (getModel() == nullptr) {
        return;
    }
    const StyleManager& style = StyleManager::getInstance();
    const bool enabled = isEnabled();
    const GUI_COLOR headlineBackground = style.getColor(headlineBackgroundColor);
    GUI_SetColor(headlineBackground);
    GUI_FillRect(headlineRect.x(), headlineRect.y(), headlineRect.x() + headlineRect.width() - 1,
                 headlineRect.y() + headlineRect.height() - 1);
    GUI_SetColor(style.getColor(headlineOutlineColor));
    // The outline is drawn on row 30, right below the fill that ends at row 29.
    GUI_DrawHLine(headlineOutlineRect.y(), headlineOutlineRect.x(),
                  headlineOutlineRect.x() + headlineOutlineRect.width() - 1);
    imgIcon.paint();
    if (getModel()->getSubMenuLevel() != 0) {
        imgBreadcrumbIcon.paint();
    }
    GUI_SetBkColor(headlineBackground);
    lblHeadline.setTextColor(style.getColor(enabled ? headlineTextColorEnabled : headlineTextColorDisabled));
    lblHeadline.paint();
}

// ---- Keys ----

void SubMenuScreen::userEvent(Event& event)
{
    if (event.getType() != Event::KeyReleaseEvent) {
        AbstractScreen::userEvent(event);
        return;
    }
    switch (event.keyEventData.keyType) {
    case Key::Enter:
        event.accept();
        enterKey();
        break;
    case Key::Back:
        event.accept();
        // The selection is cleared before the navigation, which may delete this screen and its
        // model.
        clearSelection();
        INavigationSeam::get().navigateBack();
        break;
    case Key::WheelLeft:
        event.accept();
        if (canScrollUp()) {
            // Each step refreshes the info box for the new selection; at either end the key is
            // still accepted but nothing moves.
            scrollUp();
            updateInfoBox(InfoBoxAutoUpdate);
        }
        break;
    case Key::WheelRight:
        event.accept();
        if (canScrollDown()) {
            scrollDown();
            updateInfoBox(InfoBoxAutoUpdate);
        }
        break;
    default:
        AbstractScreen::userEvent(event);
        break;
    }
}

// The navigation deletes this screen, its model and the entry whose action runs: the
// action runs from a copy, and nothing is touched after it.
void SubMenuScreen::enterKey()
{
    SubMenuItemModel* selected = getSelectedModel();
    // With no selection or a disabled entry, Enter does nothing, though the key is already
    // accepted.
    if (selected == nullptr || !selected->isActivationStateEnabled()) {
        return;
    }
    const UidlAction action = *selected->getUidlAction();
    // Non-navigation actions run first, then at most one navigation action; without one, the
    // current screen is redrawn instead.
    action.executeNoneNavigationActions();
    if (action.hasNavigationAction()) {
        action.executeNavigationAction();
    } else {
        NavigationService::getInstance()->redrawScreen();
    }
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi
