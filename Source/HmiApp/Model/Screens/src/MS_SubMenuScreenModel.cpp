/*
 * Builds a sub menu's item models from the screen's UIDL item array one at a time, in array order.
 * The positions are queued, and createSubMenuItemModels creates items until one is still pending,
 * which it parks in nextItemModel before stopping. Each later layout event checks whether the
 * parked item is ready, adds it and resumes the queue. The layout event is passed on only when
 * building is done and nothing is pending. Added items get consecutive array indexes, which
 * getVisibleItems returns.
 */
#include "MS_SubMenuScreenModel.h"

#include "DA_CursorKeeper.h"
#include "UidlKeys.h"

#include <new>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

using Service::ResourceHandling::UidlReader;

SubMenuScreenModel::SubMenuScreenModel(const uint32_t& screenId, const char* headlineIcon, const uint32_t& subMenuLevel)
    : AbstractScreenModel(screenId), itemModels(), itemModelsFromUidl(), nextItemModel(nullptr),
      headlineIconFilename(headlineIcon), subMenuLevel(subMenuLevel), counter(0)
{
    if (hasError()) {
        return;
    }
    const Core::Data::MsgPackReader::PositionList positions =
        getUidlReader().getSubArrayInfo(static_cast<uint32_t>(UIDL::KeyItems));
    itemModelsFromUidl.assign(positions.begin(), positions.end());
    createSubMenuItemModels();
}

SubMenuScreenModel::~SubMenuScreenModel()
{
    delete nextItemModel;
    for (SubMenuItemModel* item : itemModels) {
        delete item;
    }
    itemModels.clear();
}

void SubMenuScreenModel::createSubMenuItemModels()
{
    // Building resumes from a parameter answer too, while the reader may be elsewhere.
    const Core::Data::CursorKeeper keeper(getUidlReader());
    // Building halts while an item is parked, so items are added strictly in UIDL order.
    while (!itemModelsFromUidl.empty() && nextItemModel == nullptr) {
        const uint32_t position = itemModelsFromUidl.front();
        itemModelsFromUidl.pop_front();
        SubMenuItemModel* item = new (std::nothrow) SubMenuItemModel(position, this);
        // On any failure the queue is emptied, so no later layout event resumes building.
        if (item == nullptr) {
            setError(HMI_END_OF_INTERNAL_HEAP);
            itemModelsFromUidl.clear();
            return;
        }
        if (item->hasError()) {
            setError(item->getError());
            delete item;
            itemModelsFromUidl.clear();
            return;
        }
        if (item->isPending()) {
            nextItemModel = item;
            return;
        }
        addItemModel(item);
    }
}

void SubMenuScreenModel::addItemModel(SubMenuItemModel* item)
{
    // counter grows only for added items, so a failed item leaves no gap in the indexes.
    item->setArrayIndex(counter);
    ++counter;
    itemModels.push_back(item);
}

void SubMenuScreenModel::sendModelEvent(Core::Gui::ModelEventType_enum event)
{
    if (event != Core::Gui::LayoutEvent) {
        AbstractScreenModel::sendModelEvent(event);
        return;
    }
    // A parked item that became ready is added first, then the rest of the queue is tried, and
    // that may park the next one.
    if (nextItemModel != nullptr && !nextItemModel->isPending()) {
        SubMenuItemModel* ready = nextItemModel;
        nextItemModel = nullptr;
        addItemModel(ready);
        createSubMenuItemModels();
    }
    const AbstractScreenModel& screen = *this;
    if (hasCreatedAllItemModels() && !screen.isPending()) {
        AbstractScreenModel::sendModelEvent(event);
    }
}

bool SubMenuScreenModel::isPending() const
{
    if (nextItemModel != nullptr) {
        return true;
    }
    for (SubMenuItemModel* item : itemModels) {
        if (item->isPending()) {
            return true;
        }
    }
    return false;
}

std::deque<int> SubMenuScreenModel::getVisibleItems() const
{
    std::deque<int> visible;
    for (const SubMenuItemModel* item : itemModels) {
        if (item->isActivationStateVisible()) {
            visible.push_back(item->getArrayIndex());
        }
    }
    return visible;
}

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi
