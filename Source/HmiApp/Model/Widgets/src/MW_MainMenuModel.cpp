/*
 * Builds the main-menu column once from screen 0's items array: one item model per element, the
 * indices of the welcome, error, warning and home items taken from their target screen types, and
 * the tile views. Afterwards three derived states are kept in step: the run of bindable items
 * (reorganizeItems), the page of items bound to the tiles (rebindItems) and the single selection
 * (changeSelection). Each activate or enable method flips one item's bindable flag, recomputes the
 * run and then selects again. Selecting rebinds the tiles when the page head moves or the binding
 * was marked invalid.
 */
#include "MW_MainMenuModel.h"

#include "MainMenu.h"

#include "CF_ControlFunctionHandler.h"
#include "UidlKeys.h"

#include <cstring>
#include <new>

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {

using Service::ResourceHandling::UidlReader;

MainMenuItemModel* MainMenuItemModel::createItem(const uint32_t& position)
{
    MainMenuItemModel* item = new MainMenuItemModel;
    UidlReader& reader = UidlReader::getInstance();
    unsigned int offset = 0;
    unsigned int target = 0;
    // The fields are read in order and reading stops at the first missing one. The item is still
    // returned, with defaults in whatever wasn't read and an error set.
    bool complete = reader.enterMap(position) &&
        reader.getMapStringValue(UIDL::KeyIcon, item->iconFilename, fileNameSize) &&
        reader.getMapUIntValue(UIDL::KeyIconOffset, offset) && reader.getMapUIntValue(UIDL::KeyTarget, target) &&
        reader.getMapStringValue(UIDL::KeyTargetIcon, item->targetIconFilename, fileNameSize);
    if (complete) {
        item->iconOffset = offset;
        item->targetScreenId = target;
        bool visible = true;
        // Visible is optional: without it the item stays bindable.
        if (reader.getMapBoolValue(UIDL::KeyVisible, visible)) {
            item->bindable = visible;
        }
        // The target's screen type depends on the active control function.
        item->targetType = reader.getScreenType(
            target,
            Service::ControlFunctionHandling::ControlFunctionHandler::getInstance().getControlFunctionIdActive());
    } else {
        item->setError(HMI_MMENU_ITEM_INVALID);
    }
    return item;
}

void MainMenuItemModel::setSelected(bool value)
{
    // Only a real change redraws the item.
    if (selected != value) {
        selected = value;
        updateWidget();
    }
}

void MainMenuItemModel::setSelectable(bool value)
{
    if (selectable != value) {
        selectable = value;
        updateWidget();
    }
}

const Core::Entities::Rect MainMenuModel::mainMenuRect(0, 0, 69, 272);

MainMenuModel::MainMenuModel()
{
    // Made with no parent and owned by this model, which deletes it last.
    mainMenu = new View::Widget::MainMenu(mainMenuRect, nullptr);
    mainMenu->setModel(this);
    mainMenu->setHasTransparency(false);

    UidlReader& reader = UidlReader::getInstance();
    if (!reader.enterScreenMap(UidlReader::mainMenuScreenId, -1)) {
        // A package without its menu shows nothing; the navigation service reports it.
        setError(HMI_STARTUP_UNABLE_TO_SET_SCREEN_0);
        return;
    }
    const UidlReader::PositionList positions = reader.getSubArrayInfo(UIDL::KeyItems);
    uint32_t index = 0;
    for (uint32_t position : positions) {
        MainMenuItemModel* item = MainMenuItemModel::createItem(position);
        // A faulty item is still stored so that indices keep the UIDL order; its error becomes the
        // column's.
        if (item->hasError()) {
            setError(item->getError());
        }
        uint32_t* special = nullptr;
        switch (item->getTargetScreenType()) {
        case UIDL::SCREEN_TYPE_HOME:
            special = &homeIndex;
            break;
        case UIDL::SCREEN_TYPE_WARNING:
            special = &warningIndex;
            break;
        case UIDL::SCREEN_TYPE_ERROR:
            special = &errorIndex;
            break;
        case UIDL::SCREEN_TYPE_WELCOME:
            special = &welcomeIndex;
            break;
        default:
            break;
        }
        if (special != nullptr) {
            // A second entry of one kind would leave the other unreachable: the package is broken.
            if (*special != NON_INDEX) {
                setError(HMI_MMENU_ITEM_INVALID);
            }
            *special = index;
        }
        itemModels.push_back(item);
        ++index;
    }
    // Any error stops here: no tile views are made, nothing is bound or selected and the column
    // isn't made visible.
    if (hasError()) {
        return;
    }
    itemViews = mainMenu->constructItemViews();
    reorganizeItems();
    // With no bindable item at all, the tiles stay unbound and nothing is selected.
    if (firstBindableItem != NON_INDEX) {
        rebindItems(firstBindableItem);
        setSelectedModel(firstBindableItem);
    }
    mainMenu->setVisible(true);
}

// Never destroyed in the program; tests build their own.
MainMenuModel::~MainMenuModel()
{
    // The kit deletes child windows, not the widgets: the tiles go first, then the column.
    for (View::Widget::MainMenuItem* tile : itemViews) {
        delete tile;
    }
    for (MainMenuItemModel* item : itemModels) {
        delete item;
    }
    delete mainMenu;
}

void MainMenuModel::setActive(bool value)
{
    if (active != value) {
        active = value;
        mainMenu->setEnabled(value);
        mainMenu->setFocus(value, Core::Gui::AbstractWidget::MAINMENU);
    }
}

void MainMenuModel::setTargetScreenType(UIDL::ScreenType type)
{
    if (targetScreenType != type) {
        targetScreenType = type;
        mainMenu->setTargetScreenType(type);
    }
}

void MainMenuModel::setMainMenuOverlayed(bool value)
{
    // Forwarded even when unchanged, unlike the other setters.
    overlayed = value;
    mainMenu->setMainMenuOverlayed(value);
}

MainMenuItemModel* MainMenuModel::getItem(uint32_t index) const
{
    return index < itemModels.size() ? itemModels[index] : nullptr;
}

bool MainMenuModel::isItemBindable(uint32_t index) const
{
    const MainMenuItemModel* item = getItem(index);
    return item != nullptr && item->isBindable();
}

bool MainMenuModel::isItemSelectable(uint32_t index) const
{
    const MainMenuItemModel* item = getItem(index);
    return item != nullptr && item->isSelectable();
}

bool MainMenuModel::selectionLost() const
{
    return !isItemSelectable(selectedItem);
}

void MainMenuModel::setItemBindable(uint32_t index, bool on)
{
    if (MainMenuItemModel* item = getItem(index)) {
        item->setBindable(on);
        // Callers run reorganizeItems next so that the bindable run matches the flags.
        bindingIsValid = false;
    }
}

void MainMenuModel::reorganizeItems()
{
    const uint32_t count = static_cast<uint32_t>(itemModels.size());
    uint32_t first = NON_INDEX;
    uint32_t last = NON_INDEX;
    for (uint32_t i = 0; i < count; ++i) {
        if (itemModels[i]->isBindable()) {
            if (first == NON_INDEX) {
                first = i;
            }
            last = i;
        }
    }
    uint32_t pageHead = first;
    if (last != NON_INDEX) {
        uint32_t steps = 0;
        // Walks back from the last bindable item, counting bindable items until one page minus one
        // is found; that item heads the last full page. Example with a page of five and bindable
        // items 0, 2, 3, 5, 6, 8: the walk finds 6, 5, 3 and 2, so the last page is 2, 3, 5, 6, 8.
        for (uint32_t i = last; i != first && steps < View::Widget::MainMenuItem::getMaxItemCount() - 1;) {
            --i;
            if (itemModels[i]->isBindable()) {
                ++steps;
                pageHead = i;
            }
        }
        // Fewer bindable items than a page all fit, so the last page starts at the first of them.
        // With no bindable item all three fields become NON_INDEX.
        if (steps < View::Widget::MainMenuItem::getMaxItemCount() - 1) {
            pageHead = first;
        }
    }
    // Only a change of the run invalidates the binding.
    if (firstBindableItem != first || lastBindableItem != last || lastPageHeadItem != pageHead) {
        bindingIsValid = false;
    }
    firstBindableItem = first;
    lastBindableItem = last;
    lastPageHeadItem = pageHead;
}

void MainMenuModel::rebindItems(uint32_t head)
{
    firstBoundItem = head;
    lastBoundItem = NON_INDEX;
    uint32_t entry = head;
    for (View::Widget::MainMenuItem* tile : itemViews) {
        // Skips unbindable items; the size check also bounds the walk when lastBindableItem is
        // NON_INDEX.
        while (entry <= lastBindableItem && entry < itemModels.size() && !itemModels[entry]->isBindable()) {
            ++entry;
        }
        if (head != NON_INDEX && entry <= lastBindableItem && entry < itemModels.size()) {
            tile->setModel(itemModels[entry]);
            lastBoundItem = entry;
            ++entry;
        } else {
            // Tiles past the last bindable item are emptied, and so is every tile when the head is
            // NON_INDEX.
            tile->setModel(nullptr);
        }
        tile->update();
    }
    bindingIsValid = true;
}

bool MainMenuModel::changeSelection(uint32_t index)
{
    const uint32_t count = static_cast<uint32_t>(itemModels.size());
    // A selectable index is kept. Otherwise the nearest selectable item before it wins, then the
    // nearest after it. Example: index 4 unselectable, with 1 and 6 selectable, gives 1. An index
    // past the end, NON_INDEX included, gives the last selectable item.
    uint32_t chosen = isItemSelectable(index) ? index : NON_INDEX;
    for (uint32_t i = index < count ? index : count; chosen == NON_INDEX && i-- > 0;) {
        if (itemModels[i]->isSelectable()) {
            chosen = i;
        }
    }
    for (uint32_t i = index < count ? index + 1 : 0; chosen == NON_INDEX && i < count; ++i) {
        if (itemModels[i]->isSelectable()) {
            chosen = i;
        }
    }
    // With no selectable item at all, the selection becomes NON_INDEX and the target screen type
    // keeps its value.
    if (chosen != selectedItem) {
        if (MainMenuItemModel* old = getItem(selectedItem)) {
            old->setSelected(false);
        }
        selectedItem = chosen;
        if (MainMenuItemModel* item = getItem(selectedItem)) {
            item->setSelected(true);
            setTargetScreenType(item->getTargetScreenType());
        }
    }
    // Without a selection the tiles show the first page; nothing to rebind when nothing is bindable.
    uint32_t pageHead = firstBindableItem;
    if (selectedItem != NON_INDEX) {
        // The page stays while the selected item lies within it and its head is still bindable.
        // Otherwise the selected item heads the page, but never past lastPageHeadItem, so the last
        // page stays full. Example: last page head 2 and selected item 6 give head 2.
        const bool onPage = firstBoundItem != NON_INDEX && selectedItem >= firstBoundItem &&
            selectedItem <= lastBoundItem && isItemBindable(firstBoundItem);
        pageHead = onPage ? firstBoundItem : (lastPageHeadItem < selectedItem ? lastPageHeadItem : selectedItem);
    }
    // Returns true only when the tiles were rebound; selection flags redraw their own items.
    if (pageHead == NON_INDEX || (bindingIsValid && pageHead == firstBoundItem)) {
        return false;
    }
    rebindItems(pageHead);
    return true;
}

void MainMenuModel::setSelectedModel(uint32_t index)
{
    if (changeSelection(index)) {
        updateWidget();
    }
}

void MainMenuModel::refreshSelection(bool toFirst)
{
    // toFirst starts the search at item 0, which picks the first selectable item. Otherwise the
    // current selection is kept, or moved to its nearest selectable neighbour.
    setSelectedModel(toFirst ? 0 : selectedItem);
}

void MainMenuModel::clearSelection()
{
    if (MainMenuItemModel* item = getItem(selectedItem)) {
        item->setSelected(false);
    }
    // Leaves the tiles and the target screen type as they are.
    selectedItem = NON_INDEX;
}

MainMenuItemModel* MainMenuModel::getSelectedItemModel() const
{
    return getItem(selectedItem);
}

bool MainMenuModel::scrollUp()
{
    // Without a selection nothing is above it and false is returned. Unlike setSelectedModel, this
    // doesn't redraw the column itself.
    for (uint32_t i = selectedItem < itemModels.size() ? selectedItem : 0; i-- > 0;) {
        if (itemModels[i]->isSelectable()) {
            changeSelection(i);
            return true;
        }
    }
    return false;
}

bool MainMenuModel::scrollDown()
{
    // Without a selection the search starts at item 0.
    for (uint32_t i = selectedItem == NON_INDEX ? 0 : selectedItem + 1; i < itemModels.size(); ++i) {
        if (itemModels[i]->isSelectable()) {
            changeSelection(i);
            return true;
        }
    }
    return false;
}

bool MainMenuModel::enableErrorItem(bool on)
{
    // Returns whether the flag changed; the caller handles selection, as activateErrorItem does.
    if (errorIndex == NON_INDEX || isItemBindable(errorIndex) == on) {
        return false;
    }
    setItemBindable(errorIndex, on);
    reorganizeItems();
    return true;
}

void MainMenuModel::activateErrorItem(bool on)
{
    if (!enableErrorItem(on)) {
        return;
    }
    if (on) {
        selectError();
    } else {
        // Hiding the error item restarts selection from the top only when the selected item became
        // unselectable. Otherwise the page is rechecked around the current selection.
        refreshSelection(selectionLost());
    }
}

bool MainMenuModel::enableWarningItem(bool on)
{
    if (warningIndex == NON_INDEX || isItemBindable(warningIndex) == on) {
        return false;
    }
    setItemBindable(warningIndex, on);
    reorganizeItems();
    // Selection runs again in either case so that the tiles follow the new run; it restarts from
    // the top only when hiding cost the selected item.
    refreshSelection(!on && selectionLost());
    return true;
}

void MainMenuModel::activateWarningItem(bool on)
{
    // A selected error item keeps the selection when the warning appears.
    if (enableWarningItem(on) && on && !isErrorItemSelected()) {
        selectWarning();
    }
}

void MainMenuModel::setTilesVisible(bool visible)
{
    for (View::Widget::MainMenuItem* tile : itemViews) {
        tile->setVisible(visible);
    }
}

void MainMenuModel::activateWelcomeItem(bool on)
{
    if (welcomeIndex == NON_INDEX || isItemBindable(welcomeIndex) == on) {
        return;
    }
    setItemBindable(welcomeIndex, on);
    reorganizeItems();
    if (on) {
        // The welcome item takes the place of the tiles: they are hidden while it is shown.
        setTilesVisible(false);
        selectWelcome();
    } else {
        setTilesVisible(true);
        refreshSelection(false);
    }
    updateWidget();
}

uint32_t MainMenuModel::findStatusItem(uint32_t screenId) const
{
    for (uint32_t i = 0; i < itemModels.size(); ++i) {
        if (itemModels[i]->getTargetScreenType() == UIDL::SCREEN_TYPE_STATUS &&
            itemModels[i]->getTargetScreenId() == screenId) {
            return i;
        }
    }
    return NON_INDEX;
}

void MainMenuModel::activateStatusItem(uint32_t screenId, bool on)
{
    const uint32_t index = findStatusItem(screenId);
    if (index == NON_INDEX || isItemBindable(index) == on) {
        return;
    }
    setItemBindable(index, on);
    // Under the lock the item keeps the unselectable state that activateLock gave it.
    if (!activeLock) {
        itemModels[index]->setSelectable(true);
    }
    reorganizeItems();
    refreshSelection(!on && selectionLost());
}

void MainMenuModel::activateLock(bool lock, bool doublePumpRoleB)
{
    // The role is stored even without a lock change, so getLockScreenId uses the latest one.
    isDoublePumpRoleB = doublePumpRoleB;
    if (lock == activeLock) {
        return;
    }
    activeLock = lock;
    for (uint32_t i = 0; i < itemModels.size(); ++i) {
        // Only the welcome, home, warning and error items stay selectable under the lock; the
        // current selection is left where it is.
        if (i != welcomeIndex && i != homeIndex && i != warningIndex && i != errorIndex) {
            itemModels[i]->setSelectable(!lock);
        }
    }
    bindingIsValid = false;
    mainMenu->update();
}

bool MainMenuModel::isStatusItemActive() const
{
    for (const MainMenuItemModel* item : itemModels) {
        if (item->getTargetScreenType() == UIDL::SCREEN_TYPE_STATUS && item->isBindable()) {
            return true;
        }
    }
    return false;
}

bool MainMenuModel::isStatusItemActive(uint32_t screenId) const
{
    return isItemBindable(findStatusItem(screenId));
}

bool MainMenuModel::isStatusItemSelected() const
{
    const MainMenuItemModel* item = getSelectedItemModel();
    return item != nullptr && item->isBindable() && item->getTargetScreenType() == UIDL::SCREEN_TYPE_STATUS;
}

uint32_t MainMenuModel::getFirstActiveStatusItemId() const
{
    for (const MainMenuItemModel* item : itemModels) {
        if (item->getTargetScreenType() == UIDL::SCREEN_TYPE_STATUS && item->isBindable()) {
            return item->getTargetScreenId();
        }
    }
    return 0;
}

UIDL::ScreenType MainMenuModel::getTopTargetScreenType() const
{
    const MainMenuItemModel* item = getItem(firstBindableItem);
    // ScreenType(0) when nothing is bindable.
    return item != nullptr ? item->getTargetScreenType() : UIDL::ScreenType(0);
}

void MainMenuModel::selectStatus(uint32_t screenId)
{
    selectIndex(findStatusItem(screenId));
}

void MainMenuModel::selectKeyLock()
{
    // Preference is home, then error, then warning; a missing warning item leaves the selection
    // unchanged.
    if (homeIndex != NON_INDEX) {
        selectHome();
    } else if (errorIndex != NON_INDEX) {
        selectError();
    } else {
        selectWarning();
    }
}

void MainMenuModel::selectIndex(uint32_t index)
{
    // Ignores NON_INDEX, so selecting a status screen that has no item does nothing.
    if (index != NON_INDEX && index != selectedItem) {
        setSelectedModel(index);
    }
}

uint32_t MainMenuModel::getLockScreenId() const
{
    uint32_t id = 0;
    const UidlReader& reader = UidlReader::getInstance();
    // The id stays 0 when unlocked.
    if (activeLock && isDoublePumpRoleB) {
        reader.getFirstScreenId2Type(UIDL::SCREEN_TYPE_DOUBLEPUMPLOCK, id);
    } else if (activeLock) {
        reader.getFirstScreenId2Type(UIDL::SCREEN_TYPE_HOMELOCK, id);
    }
    return id;
}

uint32_t MainMenuModel::getErrorScreenId() const
{
    const MainMenuItemModel* item = getItem(errorIndex);
    return item != nullptr ? item->getTargetScreenId() : 0;
}

uint32_t MainMenuModel::getWelcomeScreenId() const
{
    uint32_t id = 0;
    // Read from the UIDL by screen type, not from the welcome item.
    UidlReader::getInstance().getFirstScreenId2Type(UIDL::SCREEN_TYPE_WELCOME, id);
    return id;
}

} // namespace Widget
} // namespace Model
} // namespace App
} // namespace Hmi
