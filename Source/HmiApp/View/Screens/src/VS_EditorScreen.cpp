/*
 * Edits a screen model's elements: one view is built per element model, the views are stacked in a
 * vertical layout widget, and one selection moves through the eligible ones. Enter lets the
 * selected element act, then saves it and moves on; past the last one, the screen runs every
 * enabled visible element's other actions and then one navigation action. Back lets the element
 * act, then moves the selection back or navigates back. Layout events lay the views out again and
 * repair the selection. elementViewList owns the views; the layout only arranges them, so clear
 * empties it before deleting them.
 */
#include "VS_EditorScreen.h"

#include "INavigationSeam.h"
#include "LogManager.h"
#include "MS_EditorScreenModel.h"
#include "NavigationService.h"
#include "RH_StyleManager.h"
#include "RH_UidlAction.h"
#include "VE_BacNet.h"
#include "VE_Decision.h"
#include "VE_EditorElement.h"
#include "VE_LocalizationList.h"
#include "VE_Numeric.h"
#include "VE_HomeImage.h"
#include "VE_NumericBrightness.h"
#include "VE_NumericHome.h"
#include "VE_NumericWithSlider.h"
#include "VE_SingleSelectionList.h"
#include "VE_ProgressBarElement.h"
#include "VE_ShowImage.h"
#include "VE_Spacer.h"
#include "VE_TextElement.h"

#include <cassert>
#include <new>

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Application::Event;
using Core::Entities::Rect;
using Model::Element::EditorElementModel;
using Model::Screen::EditorScreenModel;
using Service::ResourceHandling::StyleManager;
using Service::ResourceHandling::UidlAction;
using Key = Event::KeyEventData;

// Delegates with the default overlay colours.
EditorScreen::EditorScreen(OverlayType_enum type, const Rect& layoutArea, uint16_t maxLayoutElements,
                           Core::Gui::AbstractWidget* parent)
    : EditorScreen(type, layoutArea, maxLayoutElements, defaultOverlayBkgColorEnabled, defaultLblTitleColorEnabled,
                   defaultLblSubtitleColorEnabled, parent)
{}

EditorScreen::EditorScreen(OverlayType_enum type, const Rect& layoutArea, uint16_t maxLayoutElements,
                           ColorDefinition_enum bkgColor, ColorDefinition_enum titleColor,
                           ColorDefinition_enum subtitleColor, Core::Gui::AbstractWidget* parent)
    : OverlayScreen(type, bkgColor, titleColor, subtitleColor, parent), elementViewList(), selectedViewIndex(-1),
      layoutWidget(nullptr), maxLayoutElements(maxLayoutElements), layoutBkgColorEnabled(bkgColor),
      layoutBkgColorDisabled(bkgColor)
{
    // A child of this screen with the given area; placeLayout later moves its top edge.
    layoutWidget = new Core::Gui::VBoxLayoutWidget(layoutArea, this);
    layoutWidget->enableAutofillBackground();
}

// The model may be gone already (the navigation deletes it first): nothing here reaches
// it, and the layout lets go of the views before they are deleted.
EditorScreen::~EditorScreen()
{
    clear();
    delete layoutWidget;
}

EditorScreenModel* EditorScreen::getScreenModel() const
{
    return static_cast<EditorScreenModel*>(getAbstractScreenModel());
}

// ---- Model ----

void EditorScreen::setScreenModel(EditorScreenModel* model)
{
    // The model goes in first, so the title and subtitle are set before placeLayout checks the
    // subtitle.
    setAbstractScreenModel(model);
    // FullBarContent keeps the layout where the constructor put it.
    if (overlayType != FullBarContent) {
        placeLayout();
    }
    clear();
    if (model == nullptr) {
        return;
    }
    createViews();
    const Model::Screen::AbstractScreenModel& screen = *model;
    // A pending model keeps its views hidden and unplaced; a later LayoutEvent in modelEvent lays
    // them out.
    if (!screen.isPending()) {
        layoutViews();
        selectNext();
    }
}

// The layout starts below the title and, with one, the subtitle; its bottom stays.
void EditorScreen::placeLayout()
{
    // Example: a title at y 8, 24 high, gives top 32; a valid subtitle 20 high moves to y 34, so
    // top is 32 + 2 + 20 = 54, plus 6 = 60. Without a subtitle top is 38. The height shrinks by
    // the move, so each call keeps the bottom edge fixed.
    const Rect title = getTitleRect();
    int16_t top = static_cast<int16_t>(title.y() + title.height());
    EditorScreenModel* model = getScreenModel();
    if (model != nullptr && model->getScreenSubTitle()->isValid()) {
        Rect subtitle = getSubTitleRect();
        subtitle.setY(static_cast<int16_t>(top + 2));
        setSubTitleRect(subtitle);
        top = static_cast<int16_t>(top + 2 + subtitle.height());
    }
    top = static_cast<int16_t>(top + 6);
    const int16_t moved = static_cast<int16_t>(top - layoutWidget->getY());
    layoutWidget->move(static_cast<uint16_t>(layoutWidget->getX()), static_cast<uint16_t>(top));
    layoutWidget->resize(layoutWidget->getWidth(), layoutWidget->getHeight() - moved);
}

void EditorScreen::createViews()
{
    EditorScreenModel* model = getScreenModel();
    // Called only after setScreenModel has checked the model for null.
    for (EditorElementModel* elementModel : *model->getElementModels()) {
        assert(elementModel != nullptr);
        EditorElement* view = editorElementFactory(elementModel->getType());
        if (view == nullptr) {
            // The views built so far are kept; the remaining elements get no view.
            setError(HMI_END_OF_INTERNAL_HEAP);
            HMI_LOG(LOG_LEVEL_ERROR, "Failed to create editor element of type '%lu' because end of heap!",
                    static_cast<unsigned long>(elementModel->getType()));
            return;
        }
        // Hidden until layoutViews applies the model's visibility.
        view->setVisible(false);
        view->setModel(elementModel);
        elementViewList.push_back(view);
    }
}

EditorScreen::EditorElement* EditorScreen::editorElementFactory(ElementType_enum type)
{
    const Rect none(0, 0, 0, 0);
    switch (type) {
    case EditorElementModel::TypeNumeric:
        // Every view starts with an empty rect and this screen as parent.
        return new (std::nothrow) Element::Numeric(none, this);
    case EditorElementModel::TypeNumericHomeBargraph:
        return new (std::nothrow) Element::NumericHome(none, this, true);
    case EditorElementModel::TypeNumericHomeDigit:
        return new (std::nothrow) Element::NumericHome(none, this, false);
    case EditorElementModel::TypeNumericSlider:
        return new (std::nothrow) Element::NumericWithSlider(none, this);
    case EditorElementModel::TypeNumericBrightness:
        return new (std::nothrow) Element::NumericBrightness(none, this);
    case EditorElementModel::TypeText:
        return new (std::nothrow) Element::TextElement(none, this);
    case EditorElementModel::TypeSpacer:
        return new (std::nothrow) Element::Spacer(none, this);
    case EditorElementModel::TypeSingleSelectionList:
        return new (std::nothrow) Element::SingleSelectionList(none, this);
    case EditorElementModel::TypeLocalizationList:
        return new (std::nothrow) Element::LocalizationList(none, this);
    case EditorElementModel::TypeDecision:
        return new (std::nothrow) Element::Decision(none, this);
    case EditorElementModel::TypeBacNet:
        return new (std::nothrow) Element::BacNet(none, this);
    case EditorElementModel::TypeProgressBar:
        return new (std::nothrow) Element::ProgressBarElement(none, this);
    case EditorElementModel::TypeHomeImage:
        return new (std::nothrow) Element::HomeImage(none, this);
    case EditorElementModel::TypeImage:
        return new (std::nothrow) Element::ShowImage(none, this);
    default:
        // The element table makes no model of another kind until its view exists here.
        assert(false && "editor element kind without a view");
        return nullptr;
    }
}

void EditorScreen::clear()
{
    // The layout drops its references first, so it never holds a deleted view.
    layoutWidget->removeAllChilds();
    for (EditorElement* view : elementViewList) {
        delete view;
    }
    elementViewList.clear();
    // No selection once the views are gone.
    selectedViewIndex = -1;
}

// ---- Layout ----

void EditorScreen::layoutViews()
{
    // Rebuilt in full each time, so the order follows elementViewList and new activation states
    // take effect.
    layoutWidget->removeAllChilds();
    for (EditorElement* view : elementViewList) {
        EditorElementModel* model = view->getModel();
        assert(model != nullptr);
        view->setVisible(model->isActivationStateVisible());
        view->setEnabled(model->isActivationStateEnabled());
        layoutWidget->addChild(view);
    }
    // Only logged; every view is still added.
    if (elementViewList.size() > maxLayoutElements) {
        const unsigned long screenId = static_cast<unsigned long>(getScreenModel()->getScreenId());
        HMI_LOG(LOG_LEVEL_WARNING, "Editor layouts more elements than max defined; Screen-Id: %lu", screenId);
        HMI_LOG(LOG_LEVEL_SIMBRA, "Editor layout more elements than max defined; Screen-Id: %lu", screenId);
    }
}

void EditorScreen::modelEvent(Core::Gui::ModelEventType_enum event)
{
    // Other events go to the base handler unchanged.
    if (event != Core::Gui::LayoutEvent) {
        OverlayScreen::modelEvent(event);
        return;
    }
    EditorScreenModel* model = getScreenModel();
    if (model == nullptr) {
        return;
    }
    const Model::Screen::AbstractScreenModel& screen = *model;
    if (screen.isPending()) {
        return;
    }
    layoutViews();
    // An unfocused screen keeps no selection to repair.
    if (!isFocused()) {
        return;
    }
    EditorElement* selected = getSelectedChildView();
    if (selected != nullptr) {
        // A selected element that became hidden or disabled gives way to the first eligible one
        // from the top.
        if (!isEligible(static_cast<size_t>(selectedViewIndex))) {
            reSelect();
        }
    } else {
        selectNext();
    }
    if (getSelectedChildView() != nullptr) {
        updateInfoBox(InfoBoxAutoUpdate);
    }
}

void EditorScreen::setLayoutBackgroundColor(ColorDefinition_enum color)
{
    layoutWidget->setBackgroundColor(StyleManager::getInstance().getColor(color));
}

void EditorScreen::setLayoutBackgroundColor(ColorDefinition_enum enabled, ColorDefinition_enum disabled)
{
    layoutBkgColorEnabled = enabled;
    layoutBkgColorDisabled = disabled;
    setLayoutBackgroundColor(isEnabled() ? enabled : disabled);
}

void EditorScreen::setEnabled(bool enable)
{
    // Colours and the layout's state change only when the enabled state flips.
    if (enable != isEnabled()) {
        setLayoutBackgroundColor(enable ? layoutBkgColorEnabled : layoutBkgColorDisabled);
        layoutWidget->setEnabled(enable);
    }
    OverlayScreen::setEnabled(enable);
}

void EditorScreen::enableParameterRefresh(bool enable)
{
    for (EditorElement* view : elementViewList) {
        // Forwarded to every view, visible or not.
        view->enableParameterUpdates(enable);
    }
}

// ---- Selection ----

void EditorScreen::setFocus(bool focus, FocusReason_enum reason)
{
    const bool hadFocus = isFocused();
    OverlayScreen::setFocus(focus, reason);
    // A dialog over the screen (the context menu) keeps the selection.
    if (isFocused() == hadFocus || reason == DIALOG) {
        return;
    }
    if (focus) {
        // Gaining focus selects the first eligible element again; losing it drops the selection.
        reSelect();
    } else {
        deselectCurrentItem();
    }
}

Model::Widget::InfoBoxModel* EditorScreen::getInfoBoxModel()
{
    EditorElement* selected = getSelectedChildView();
    if (selected != nullptr) {
        Model::Widget::InfoBoxModel* info = selected->getElementInfoBoxModel();
        // The element's info box is used unless it is missing or reports an error; otherwise the
        // screen's own is used.
        if (info != nullptr && !info->hasError()) {
            return info;
        }
    }
    return OverlayScreen::getInfoBoxModel();
}

EditorScreen::EditorElement* EditorScreen::getSelectedChildView()
{
    // -1 and any index past the list both mean no selection.
    if (selectedViewIndex < 0 || static_cast<size_t>(selectedViewIndex) >= elementViewList.size()) {
        return nullptr;
    }
    return elementViewList[static_cast<size_t>(selectedViewIndex)];
}

void EditorScreen::deselectCurrentItem()
{
    EditorElement* selected = getSelectedChildView();
    if (selected != nullptr) {
        selected->setSelected(false);
    }
    selectedViewIndex = -1;
}

void EditorScreen::reSelect()
{
    deselectCurrentItem();
    selectNext();
}

bool EditorScreen::isViewVisible(size_t index) const
{
    const EditorElement* view = elementViewList[index];
    // Both the view and its model must be visible.
    return view->isVisible() && view->getModel()->isActivationStateVisible();
}

bool EditorScreen::isEligible(size_t index) const
{
    const EditorElement* view = elementViewList[index];
    const EditorElementModel* model = view->getModel();
    return isViewVisible(index) && view->isEnabled() && model->isActivationStateEnabled() && model->isSelectable();
}

void EditorScreen::select(int16_t index)
{
    selectedViewIndex = index;
    // The caller guarantees the index is in range.
    elementViewList[static_cast<size_t>(index)]->setSelected(true);
    updateInfoBox(InfoBoxAutoUpdate);
}

// Every visible element the selection passes re-reads its value (those with a refresh
// tag do), up to the one it stops at.
bool EditorScreen::selectNext()
{
    // From -1 the search starts at 0. The selection is dropped first, so a false return leaves
    // none. Example: selected 2 of 5, with 3 hidden and 4 not eligible: 3 is skipped without a
    // refresh, 4 is refreshed but not selected, and the result is false with index -1.
    const int16_t old = selectedViewIndex;
    assert(old >= -1 && old < static_cast<int16_t>(elementViewList.size()));
    deselectCurrentItem();
    for (size_t i = static_cast<size_t>(old + 1); i < elementViewList.size(); ++i) {
        if (!isViewVisible(i)) {
            continue;
        }
        elementViewList[i]->getModel()->refreshParameter();
        if (isEligible(i)) {
            select(static_cast<int16_t>(i));
            return true;
        }
    }
    return false;
}

bool EditorScreen::selectPrevious()
{
    const int16_t old = selectedViewIndex;
    deselectCurrentItem();
    // Searching back refreshes nothing; from -1 or 0 the loop does not run and the result is
    // false.
    for (int16_t i = static_cast<int16_t>(old - 1); i >= 0; --i) {
        if (isEligible(static_cast<size_t>(i))) {
            select(i);
            return true;
        }
    }
    return false;
}

// ---- Keys ----

void EditorScreen::userEvent(Event& event)
{
    if (event.getType() != Event::KeyReleaseEvent) {
        OverlayScreen::userEvent(event);
        return;
    }
    // Read before the switch for ContextMenu and the wheel; Enter and Back read it again.
    EditorElement* selected = getSelectedChildView();
    switch (event.keyEventData.keyType) {
    case Key::Enter:
        enterKey(event);
        break;
    case Key::Back:
        backKey(event);
        break;
    case Key::ContextMenu:
        if (selected != nullptr) {
            selected->injectUserEvent(event);
        }
        break;
    case Key::WheelLeft:
    case Key::WheelRight:
        if (selected != nullptr) {
            selected->injectUserEvent(event);
            // A wheel turn can change the value, so the info box is rebuilt.
            updateInfoBox(InfoBoxAutoUpdate);
        }
        break;
    default:
        break;
    }
    // A finished or left screen is gone by now: its key was accepted, so nothing below
    // touches it.
    if (!event.isAccepted()) {
        // Unaccepted keys, such as LongBack, go to the base handler.
        OverlayScreen::userEvent(event);
    }
}

void EditorScreen::enterKey(Event& event)
{
    EditorElement* selected = getSelectedChildView();
    // With no selection Enter stays unaccepted and reaches the base handler.
    if (selected == nullptr) {
        return;
    }
    // The element gets the key first; if it accepts it, nothing is saved and the selection stays.
    selected->injectUserEvent(event);
    if (event.isAccepted()) {
        return;
    }
    event.accept();
    selected->getModel()->saveParameter(false);
    // Enter on the last eligible element finishes the editor and leaves the screen.
    if (!selectNext()) {
        finishEditor();
        finishScreen();
    }
}

void EditorScreen::backKey(Event& event)
{
    EditorElement* selected = getSelectedChildView();
    if (selected != nullptr) {
        selected->injectUserEvent(event);
        if (event.isAccepted()) {
            return;
        }
    }
    event.accept();
    // Back on the first eligible element leaves the screen.
    if (!selectPrevious()) {
        INavigationSeam::get().navigateBack();
    }
}

// ---- Finishing ----

void EditorScreen::finishEditor()
{
    for (EditorElement* view : elementViewList) {
        const UidlAction* action = view->getElementUidlAction();
        // Runs in list order for every visible, enabled element that has an action.
        if (view->isVisible() && view->getModel()->isActivationStateEnabled() && action != nullptr) {
            action->executeNoneNavigationActions();
        }
    }
}

// The navigation deletes this screen, its model and the element whose action runs: it
// runs from a copy, and nothing is touched after it.
void EditorScreen::finishScreen()
{
    UidlAction navigation;
    bool found = false;
    // Searching from the end, the last qualifying element's navigation is the one that runs.
    for (auto it = elementViewList.rbegin(); it != elementViewList.rend() && !found; ++it) {
        EditorElement* view = *it;
        const UidlAction* action = view->getElementUidlAction();
        if (view->isVisible() && view->getModel()->isActivationStateEnabled() && action != nullptr &&
            action->hasNavigationAction()) {
            navigation = *action;
            found = true;
        }
    }
    // The trigger is set before either kind of navigation.
    NavigationService::getInstance()->setNavigationTrigger(NavigationService::NavigationTriggerOk);
    if (found) {
        navigation.executeNavigationAction();
    } else {
        // Without a navigation action the screen returns to the last menu.
        INavigationSeam::get().navigateToLastMenu(false);
    }
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi
