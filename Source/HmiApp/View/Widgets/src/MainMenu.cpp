/*
 * A vertical main-menu column: one background image for the whole column, scroll hints at its top
 * and bottom, and MainMenuItem children placed in fixed slots taken from itemData. The column
 * background and each item background are chosen by target screen type (status, warning, error,
 * welcome), and image states are worked out again on every paint from the models. userEvent
 * handles only key releases. Enter opens the selected item's screen, back returns home, the
 * context key opens a dialog and the wheel scrolls the model. An active lock sends most of these
 * to the lock screen instead.
 */
#include "MainMenu.h"

#include "INavigationSeam.h"
#include "MW_MainMenuModel.h"

namespace Hmi {
namespace App {
namespace View {
namespace Widget {

using Core::Application::Event;
using Core::Entities::Point;
using Core::Entities::Rect;
using Core::Gui::GuiState_enum;
using Model::Widget::MainMenuItemModel;
using Model::Widget::MainMenuModel;
using Service::ResourceHandling::StyleManager;

const Point MainMenu::scrollUpHintPosition(0, 0);
// The down hint sits at y 258, right below the last item slot, which spans 209 + 49.
const Point MainMenu::scrollDownHintPosition(0, 258);

// One entry per item slot: bounds as x, y, width and height, then the icon position and four
// background images. Slots are 49 px apart starting at y 13, so they run 13, 62, 111, 160 and 209.
const MainMenuItem::ItemData MainMenuItem::itemData[] = {
    {Rect(0, 13, 69, 49), Point(6, 0), StyleManager::MainMenuBackground1, StyleManager::MainMenuBackground1Process,
     StyleManager::MainMenuBackground1Warning, StyleManager::MainMenuBackground1Error},
    {Rect(0, 62, 69, 49), Point(10, 0), StyleManager::MainMenuBackground2, StyleManager::MainMenuBackground2Process,
     StyleManager::MainMenuBackground2Warning, StyleManager::MainMenuBackground2Error},
    {Rect(0, 111, 69, 49), Point(12, 0), StyleManager::MainMenuBackground3, StyleManager::MainMenuBackground3Process,
     StyleManager::MainMenuBackground3Warning, StyleManager::MainMenuBackground3Error},
    {Rect(0, 160, 69, 49), Point(9, 0), StyleManager::MainMenuBackground4, StyleManager::MainMenuBackground4Process,
     StyleManager::MainMenuBackground4Warning, StyleManager::MainMenuBackground4Error},
    {Rect(0, 209, 69, 49), Point(5, 0), StyleManager::MainMenuBackground5, StyleManager::MainMenuBackground5Process,
     StyleManager::MainMenuBackground5Warning, StyleManager::MainMenuBackground5Error},
};

namespace {

const char* styleImage(StyleManager::ImageDefinition_enum slot)
{
    return StyleManager::getInstance().getImageToDefinition(slot);
}

// Maps the selected and enabled flags to one of the four GUI states.
GuiState_enum stateOf(bool selected, bool enabled)
{
    if (selected) {
        return enabled ? Core::Gui::Selected : Core::Gui::SelectedDisabled;
    }
    return enabled ? Core::Gui::Enabled : Core::Gui::Disabled;
}

} // namespace

MainMenu::MainMenu(const Rect& rect, AbstractWidget* parent)
    : AbstractWidget(rect, parent), currentBackgroundImage(StyleManager::MainMenuBackgroundImageDefault)
{
    // The images are parented to the menu, so they paint into its window.
    bkgImage.setParent(this);
    bkgImage.setFilename(styleImage(currentBackgroundImage));
    bkgImage.setPosition(0, 0);
    scrollUpImage.setParent(this);
    scrollUpImage.setFilename(styleImage(StyleManager::MainMenuScrollUpHint));
    scrollUpImage.setPosition(scrollUpHintPosition);
    scrollDownImage.setParent(this);
    scrollDownImage.setFilename(styleImage(StyleManager::MainMenuScrollDownHint));
    scrollDownImage.setPosition(scrollDownHintPosition);
}

// Creates one item per slot with new and returns the pointers. Each item reads itemData at its
// index, so getMaxItemCount must not exceed the five entries in that table.
std::deque<MainMenuItem*> MainMenu::constructItemViews()
{
    std::deque<MainMenuItem*> items;
    for (uint32_t i = 0; i < MainMenuItem::getMaxItemCount(); ++i) {
        items.push_back(new MainMenuItem(static_cast<int>(i), this));
    }
    return items;
}

void MainMenu::setModel(MainMenuModel* model)
{
    setAbstractModel(model);
}

MainMenuModel* MainMenu::getModel() const
{
    return static_cast<MainMenuModel*>(getAbstractModel());
}

void MainMenu::setTargetScreenType(UIDL::ScreenType type)
{
    // Any screen type not listed keeps the default background.
    ImageDefinition_enum image = StyleManager::MainMenuBackgroundImageDefault;
    switch (type) {
    case UIDL::SCREEN_TYPE_STATUS:
        image = StyleManager::MainMenuBackgroundImageProcess;
        break;
    case UIDL::SCREEN_TYPE_WELCOME:
        image = StyleManager::MainMenuBackgroundImageWelcome;
        break;
    case UIDL::SCREEN_TYPE_ERROR:
    case UIDL::SCREEN_TYPE_ERROR_DETAILS:
        image = StyleManager::MainMenuBackgroundImageError;
        break;
    case UIDL::SCREEN_TYPE_WARNING:
    case UIDL::SCREEN_TYPE_WARNING_DETAILS:
        image = StyleManager::MainMenuBackgroundImageWarning;
        break;
    default:
        break;
    }
    // The type is stored even when the image does not change, because setMainMenuOverlayed reads
    // it.
    targetScreenType = type;
    // The column repaints only when its background image actually changes.
    if (image != currentBackgroundImage) {
        currentBackgroundImage = image;
        update();
    }
}

void MainMenu::setMainMenuOverlayed(bool overlayed)
{
    // An overlay greys the background except on the welcome screen, where it stays enabled.
    const bool greyed = overlayed && targetScreenType != UIDL::SCREEN_TYPE_WELCOME;
    bkgImage.setState(greyed ? Core::Gui::Disabled : Core::Gui::Enabled);
    update();
}

void MainMenu::setImageStates()
{
    const MainMenuModel* model = getModel();
    const bool enabled = isEnabled();
    // The up hint takes a coloured variant from the topmost target's screen type only when
    // scrolling up is possible; otherwise it shows the plain hint in the unselected state.
    if (model != nullptr && model->canScrollUp()) {
        ImageDefinition_enum hint = StyleManager::MainMenuScrollUpHint;
        switch (model->getTopTargetScreenType()) {
        case UIDL::SCREEN_TYPE_ERROR:
            hint = StyleManager::MainMenuScrollUpHintError;
            break;
        case UIDL::SCREEN_TYPE_WARNING:
            hint = StyleManager::MainMenuScrollUpHintWarning;
            break;
        case UIDL::SCREEN_TYPE_STATUS:
            hint = StyleManager::MainMenuScrollUpHintProcess;
            break;
        default:
            break;
        }
        scrollUpImage.setFilename(styleImage(hint));
        scrollUpImage.setState(stateOf(true, enabled));
    } else {
        scrollUpImage.setFilename(styleImage(StyleManager::MainMenuScrollUpHint));
        scrollUpImage.setState(stateOf(false, enabled));
    }
    // The down hint shows as selected exactly when the model can scroll down; with no model it
    // shows as unselected.
    scrollDownImage.setState(stateOf(model != nullptr && model->canScrollDown(), enabled));
    // The background keeps the state that the overlay gave it.
    const Core::Gui::GuiState state = bkgImage.state();
    // The filename is set again from currentBackgroundImage, so a change made by
    // setTargetScreenType shows on the next paint.
    bkgImage.setFilename(styleImage(currentBackgroundImage));
    bkgImage.setState(state);
}

void MainMenu::paintEvent(LCD_RECT*)
{
    // The kit's paint rectangle starts at the window's corner: class positions as they are.
    setImageStates();
    bkgImage.paint(0, 0);
    const MainMenuModel* model = getModel();
    // Both hints are drawn only when the model asks for them; with no model neither is drawn.
    if (model != nullptr && model->showScrollHints()) {
        scrollUpImage.paint(scrollUpHintPosition.x(), scrollUpHintPosition.y());
        scrollDownImage.paint(scrollDownHintPosition.x(), scrollDownHintPosition.y());
    }
}

void MainMenu::showLockScreen()
{
    const uint32_t lockScreen = getModel()->getLockScreenId();
    // A lock screen id of 0 means there is none, so no navigation happens.
    if (lockScreen != 0) {
        INavigationSeam::get().navigateToScreen(lockScreen);
    }
}

void MainMenu::userEvent(Event& event)
{
    MainMenuModel* model = getModel();
    // Only key releases are handled, and nothing is done without a model.
    if (event.getType() != Event::KeyReleaseEvent || model == nullptr) {
        return;
    }
    const MainMenuItemModel* selected = model->getSelectedItemModel();
    // With no selected item the target is SCREEN_TYPE_UNDEFINED, so Enter navigates nowhere.
    const UIDL::ScreenType target = selected != nullptr ? selected->getTargetScreenType() : UIDL::SCREEN_TYPE_UNDEFINED;
    // The lock applies unless the selected item leads to an error or warning screen, so those stay
    // reachable while locked.
    const bool locked =
        model->isActiveLock() && target != UIDL::SCREEN_TYPE_ERROR && target != UIDL::SCREEN_TYPE_WARNING;

    switch (event.keyEventData.keyType) {
    case Event::KeyEventData::Enter:
        // Enter is accepted even when nothing follows, for example with no selection.
        event.accept();
        if (locked) {
            showLockScreen();
        } else if (selected != nullptr) {
            INavigationSeam::get().navigateToScreen(selected->getTargetScreenId());
        }
        break;
    case Event::KeyEventData::Back:
    case Event::KeyEventData::LongBack:
        // Back and long back are not accepted here, so the event stays unaccepted after either
        // branch.
        if (locked) {
            showLockScreen();
        } else {
            INavigationSeam::get().navigateHomeAndCancel(false);
        }
        break;
    case Event::KeyEventData::ContextMenu:
        // The context key checks the lock directly, so even an error or warning target goes to the
        // lock screen; otherwise the dialog opens only for home or status targets.
        if (model->isActiveLock()) {
            showLockScreen();
        } else if (target == UIDL::SCREEN_TYPE_HOME || target == UIDL::SCREEN_TYPE_STATUS) {
            INavigationSeam::get().openContextMenuDialog(this);
        }
        break;
    case Event::KeyEventData::WheelLeft:
    case Event::KeyEventData::WheelRight: {
        event.accept();
        // The selection and the first bound item are saved before scrolling, so the changes can be
        // detected afterwards.
        const uint32_t before = model->getSelectedModelIndex();
        const uint32_t headBefore = model->getFirstBoundItem();
        const bool moved =
            event.keyEventData.keyType == Event::KeyEventData::WheelLeft ? model->scrollUp() : model->scrollDown();
        // The column repaints only when the visible window of items has shifted.
        if (model->getFirstBoundItem() != headBefore) {
            update();
        }
        // A real change of selection syncs the screen. Otherwise, under a lock, the lock screen is
        // shown unless the selection is the last bound item.
        if (moved && model->getSelectedModelIndex() != before) {
            INavigationSeam::get().updateScreenSync();
        } else if (model->isActiveLock() && model->getSelectedModelIndex() != model->getLastBoundItemIndex()) {
            showLockScreen();
        }
        break;
    }
    default:
        break;
    }
}

MainMenuItem::MainMenuItem(int index, AbstractWidget* parent)
    : AbstractWidget(itemData[index].bounds, parent), itemIndex(static_cast<uint32_t>(index)),
      iconPosition(itemData[index].iconPosition)
{
    bkgImage.setParent(this);
    bkgImage.setFilename(styleImage(itemData[index].background));
    bkgImage.setPosition(0, 0);
    // Marked transparent, so the column background shows around the item's image.
    setHasTransparency(true);
    setVisible(true);
}

void MainMenuItem::setModel(MainMenuItemModel* model)
{
    setAbstractModel(model);
}

MainMenuItemModel* MainMenuItem::getModel() const
{
    return static_cast<MainMenuItemModel*>(getAbstractModel());
}

void MainMenuItem::paintEvent(LCD_RECT*)
{
    const ItemData& data = itemData[itemIndex];
    const MainMenuItemModel* model = getModel();
    // Starts from the slot's default background and swaps in the error, warning or process variant
    // according to the model's target.
    ImageDefinition_enum background = data.background;
    if (model != nullptr) {
        switch (model->getTargetScreenType()) {
        case UIDL::SCREEN_TYPE_ERROR:
            background = data.error;
            break;
        case UIDL::SCREEN_TYPE_WARNING:
            background = data.warning;
            break;
        case UIDL::SCREEN_TYPE_STATUS:
            background = data.process;
            break;
        default:
            break;
        }
    }
    // With no model the item counts as unselected.
    const GuiState_enum state = stateOf(model != nullptr && model->isSelected(), isEnabled());
    bkgImage.setFilename(styleImage(background));
    bkgImage.setState(state);
    bkgImage.paint(0, 0);
    // With no model only the background is drawn, and no icon.
    if (model == nullptr) {
        return;
    }
    // The lock belongs to the column's model, which the navigation service asks too.
    const MainMenu* column = static_cast<const MainMenu*>(getParent());
    const bool lockActive = column != nullptr && column->getModel() != nullptr && column->getModel()->isActiveLock();
    // The lock image replaces the model's icon when the model asks for it, given the column's lock
    // state.
    Core::Gui::Image icon(model->needsLockIcon(lockActive) ? styleImage(mainMenuLockImage) : model->getIcon());
    icon.setParent(this);
    icon.setState(state);
    // The icon is shifted right by the model's offset from the slot's base position.
    icon.paint(static_cast<int16_t>(iconPosition.x() + model->getIconOffset()), iconPosition.y());
}

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi
