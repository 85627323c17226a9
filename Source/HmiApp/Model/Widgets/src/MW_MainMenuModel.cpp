#include "MW_MainMenuModel.h"

#include "ServiceStandIns.h"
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
    bool complete = reader.enterMap(position) &&
        reader.getMapStringValue(UIDL::KeyIcon, item->iconFilename, fileNameSize) &&
        reader.getMapUIntValue(UIDL::KeyIconOffset, offset) && reader.getMapUIntValue(UIDL::KeyTarget, target) &&
        reader.getMapStringValue(UIDL::KeyTargetIcon, item->targetIconFilename, fileNameSize);
    if (complete) {
        item->iconOffset = offset;
        item->targetScreenId = target;
        bool visible = true;
        if (reader.getMapBoolValue(UIDL::KeyVisible, visible)) {
            item->bindable = visible;
        }
        item->targetType = reader.getScreenType(target, StandIn::getControlFunctionIdActive());
    } else {
        item->setError(HMI_MMENU_ITEM_INVALID);
    }
    return item;
}

void MainMenuItemModel::setSelected(bool value)
{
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

MainMenuModel::MainMenuModel()
{
    UidlReader& reader = UidlReader::getInstance();
    if (!reader.enterScreenMap(UidlReader::mainMenuScreenId, -1)) {
        setError(HMI_MMENU_ITEM_INVALID);
        return;
    }
    const UidlReader::PositionList positions = reader.getSubArrayInfo(UIDL::KeyItems);
    uint32_t index = 0;
    for (uint32_t position : positions) {
        MainMenuItemModel* item = MainMenuItemModel::createItem(position);
        if (item->hasError()) {
            setError(item->getError());
        }
        switch (item->getTargetScreenType()) {
        case UIDL::SCREEN_TYPE_HOME:
            homeIndex = index;
            break;
        case UIDL::SCREEN_TYPE_WARNING:
            warningIndex = index;
            break;
        case UIDL::SCREEN_TYPE_ERROR:
            errorIndex = index;
            break;
        case UIDL::SCREEN_TYPE_WELCOME:
            welcomeIndex = index;
            break;
        default:
            break;
        }
        itemModels.push_back(item);
        ++index;
    }
    if (!hasError()) {
        setSelectedModel(0);
    }
}

// Never destroyed in the program; tests build their own.
MainMenuModel::~MainMenuModel()
{
    for (MainMenuItemModel* item : itemModels) {
        delete item;
    }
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

void MainMenuModel::setItemBindable(uint32_t index, bool on)
{
    if (MainMenuItemModel* item = getItem(index)) {
        item->setBindable(on);
    }
}

void MainMenuModel::enableErrorItem(bool on)
{
    if (errorIndex != NON_INDEX && isItemBindable(errorIndex) != on) {
        setItemBindable(errorIndex, on);
    }
}

void MainMenuModel::activateErrorItem(bool on)
{
    if (errorIndex == NON_INDEX || isItemBindable(errorIndex) == on) {
        return;
    }
    setItemBindable(errorIndex, on);
    if (on) {
        selectError();
    } else {
        refreshSelection(!getSelectedItemModel() || !getSelectedItemModel()->isSelectable());
    }
}

void MainMenuModel::enableWarningItem(bool on)
{
    activateWarningItem(on);
}

void MainMenuModel::activateWarningItem(bool on)
{
    if (warningIndex == NON_INDEX || isItemBindable(warningIndex) == on) {
        return;
    }
    setItemBindable(warningIndex, on);
    if (on) {
        if (!isErrorItemSelected()) {
            selectWarning();
        }
    } else {
        refreshSelection(!getSelectedItemModel() || !getSelectedItemModel()->isSelectable());
    }
}

void MainMenuModel::activateWelcomeItem(bool on)
{
    if (welcomeIndex == NON_INDEX || isItemBindable(welcomeIndex) == on) {
        return;
    }
    setItemBindable(welcomeIndex, on);
    if (on) {
        selectWelcome();
    } else {
        refreshSelection(false);
    }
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
    if (!activeLock) {
        itemModels[index]->setSelectable(true);
    }
    refreshSelection(!on && (!getSelectedItemModel() || !getSelectedItemModel()->isSelectable()));
}

void MainMenuModel::activateLock(bool lock, bool doublePumpRoleB)
{
    isDoublePumpRoleB = doublePumpRoleB;
    if (lock == activeLock) {
        return;
    }
    activeLock = lock;
    for (uint32_t i = 0; i < itemModels.size(); ++i) {
        if (i != welcomeIndex && i != homeIndex && i != warningIndex && i != errorIndex) {
            itemModels[i]->setSelectable(!lock);
        }
    }
    updateWidget();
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

void MainMenuModel::selectStatus(uint32_t screenId)
{
    selectIndex(findStatusItem(screenId));
}

void MainMenuModel::selectKeyLock()
{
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
    if (index != NON_INDEX && index != selectedItem) {
        setSelectedModel(index);
    }
}

void MainMenuModel::setSelectedModel(uint32_t index)
{
    changeSelection(index);
}

void MainMenuModel::refreshSelection(bool toFirst)
{
    changeSelection(toFirst ? 0 : selectedItem);
}

void MainMenuModel::changeSelection(uint32_t index)
{
    uint32_t chosen = NON_INDEX;
    const uint32_t count = static_cast<uint32_t>(itemModels.size());
    if (index < count && itemModels[index]->isSelectable()) {
        chosen = index;
    }
    for (uint32_t i = index < count ? index : count; chosen == NON_INDEX && i-- > 0;) {
        if (itemModels[i]->isSelectable()) {
            chosen = i;
        }
    }
    for (uint32_t i = index < count ? index + 1 : count; chosen == NON_INDEX && i < count; ++i) {
        if (itemModels[i]->isSelectable()) {
            chosen = i;
        }
    }
    if (chosen == selectedItem) {
        return;
    }
    if (MainMenuItemModel* old = getItem(selectedItem)) {
        old->setSelected(false);
    }
    selectedItem = chosen;
    if (MainMenuItemModel* item = getItem(selectedItem)) {
        item->setSelected(true);
        setTargetScreenType(item->getTargetScreenType());
    }
}

MainMenuItemModel* MainMenuModel::getSelectedItemModel() const
{
    return getItem(selectedItem);
}

bool MainMenuModel::scrollUp()
{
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
    for (uint32_t i = selectedItem == NON_INDEX ? 0 : selectedItem + 1; i < itemModels.size(); ++i) {
        if (itemModels[i]->isSelectable()) {
            changeSelection(i);
            return true;
        }
    }
    return false;
}

uint32_t MainMenuModel::getLockScreenId() const
{
    uint32_t id = 0;
    const UidlReader& reader = UidlReader::getInstance();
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

} // namespace Widget
} // namespace Model
} // namespace App
} // namespace Hmi
