/*
 * Builds the context menu's entries from the menu array that the context model points at, taking
 * each element's translated name, action and activation conditions. Once the conditions are
 * requested, the list is finished at once. While any condition is pending, finishing waits for a
 * later LayoutEvent that comes with nothing pending. Finishing drops invisible entries, appends a
 * default help entry when no entry opens a help screen, and empties the list when it holds more
 * than MaxContextMenuEntries. Rows index the list in order.
 */
#include "MW_ContextMenuListModel.h"

#include "DA_CursorKeeper.h"
#include "FH_FailureHandler.h"
#include "MW_ContextModel.h"
#include "RH_UidlActionFactory.h"
#include "RH_UidlReader.h"
#include "UidlKeys.h"

#include <cstring>

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {

using Service::FailureHandling::FailureHandler;
using Service::ResourceHandling::UidlAction;
using Service::ResourceHandling::UidlActionFactory;
using Service::ResourceHandling::UidlReader;

namespace {

const char* const missingText = "Missing text";

// The positions of the menu array's elements; false when the position holds no array.
bool menuElements(UidlReader& reader, uint32_t position, Core::Data::MsgPackReader::PositionList& elements)
{
    if (!reader.setLexerPosition(position)) {
        return false;
    }
    size_t count = 0;
    if (!reader.streamArrayValue(count)) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    reader.setLexerPosition(position);
    elements = reader.streamArrayInfo();
    return elements.size() == count;
}

} // namespace

ContextMenuListModel::ContextMenuListModel() : model(nullptr) {}

// Returns false for a null model and while conditions are pending; true only once the list is
// finished.
bool ContextMenuListModel::setContextModel(ContextModel* newModel)
{
    model = newModel;
    entryList.clear();
    if (model == nullptr) {
        return false;
    }
    addMenuEntries();
    // Also after a bad element: the entries read before it are offered, so their
    // visibility must be known.
    if (requestActivationConditions()) {
        return false;
    }
    finishList();
    return true;
}

void ContextMenuListModel::finishList()
{
    cleanUpInvisibleEntries();
    if (!checkForExistingHelpEntry()) {
        addDefaultHelpEntry();
    }
    checkForMaxMenuEntries();
}

bool ContextMenuListModel::addMenuEntries()
{
    // Position 0 means the context has no menu: nothing is read, and finishing still adds the
    // default help entry.
    const uint32_t position = model != nullptr ? model->getContextMenuUidlPosition() : 0;
    if (position == 0) {
        return true;
    }
    UidlReader& reader = UidlReader::getInstance();
    const Core::Data::CursorKeeper keeper(reader);
    Core::Data::MsgPackReader::PositionList elements;
    if (!menuElements(reader, position, elements)) {
        return false;
    }
    for (const uint32_t element : elements) {
        // An element without a name or with an invalid action stops the loop; entries read before
        // it stay in the list.
        ListEntry entry;
        if (!reader.enterMap(element) ||
            !reader.getTranslatedString(UIDL::KeyTName, entry.showName, nameBufferSize, true)) {
            return false;
        }
        // The element's map is entered again before each lookup, so each lookup starts from the
        // same map.
        reader.enterMap(element);
        entry.uidlAction = reader.getUidlAction();
        // No action at all is allowed and leaves hasItemAction false; only an action that is
        // present but invalid is refused.
        if (!entry.uidlAction.isNull() && !entry.uidlAction.isValid()) {
            return false;
        }
        entry.hasItemAction = !entry.uidlAction.isNull();
        reader.enterMap(element);
        entry.uidlActivation = reader.getUidlActivation();
        entry.isChecked = false;
        entryList.push_back(entry);
    }
    return true;
}

bool ContextMenuListModel::requestActivationConditions()
{
    for (ListEntry& entry : entryList) {
        // Only entries with valid conditions are requested; the rest count as visible and enabled.
        if (entry.uidlActivation.isValid()) {
            entry.uidlActivation.setParent(this);
            entry.uidlActivation.request();
        }
    }
    return hasPendingElements();
}

bool ContextMenuListModel::hasPendingElements() const
{
    for (const ListEntry& entry : entryList) {
        if (entry.uidlActivation.isPending()) {
            return true;
        }
    }
    return false;
}

void ContextMenuListModel::cleanUpInvisibleEntries()
{
    // Entries without valid conditions are kept, since ListEntry treats missing conditions as
    // visible.
    entryList.remove_if([](const ListEntry& entry) { return !entry.isActivationStateVisible(); });
}

bool ContextMenuListModel::checkForExistingHelpEntry() const
{
    for (const ListEntry& entry : entryList) {
        // Only the first action of each entry is checked for a help screen.
        const UidlAction::ActionType type = entry.uidlAction.getFirstAction().type;
        if (type == UidlAction::ShowHelpScreen || type == UidlAction::ShowDefaultHelpScreen) {
            return true;
        }
    }
    return false;
}

void ContextMenuListModel::addDefaultHelpEntry()
{
    ListEntry entry;
    if (!UidlReader::getInstance().getDefaultTranslatedString(UIDL::KeyTDefaultContextHomeText, entry.showName,
                                                              nameBufferSize, true)) {
        std::strncpy(entry.showName, missingText, nameBufferSize - 1);
    }
    entry.uidlAction = UidlActionFactory::generateDefaultHelpScreenAction();
    entry.hasItemAction = !entry.uidlAction.isNull();
    entryList.push_back(entry);
}

bool ContextMenuListModel::checkForMaxMenuEntries()
{
    // Over the limit the whole list is dropped rather than cut, and a failure is reported.
    if (entryList.size() <= MaxContextMenuEntries) {
        return true;
    }
    entryList.clear();
    FailureHandler::reportFailure(HMI_CONTEXT_MAX_ENTRIES_NUMBER_REACHED, LevelError);
    return false;
}

void ContextMenuListModel::sendModelEvent(Core::Gui::ModelEventType_enum type)
{
    // Every other event is swallowed, and so is a LayoutEvent while any condition is pending. A
    // repeated finish adds no second help entry, because the first one is then found.
    if (type != Core::Gui::LayoutEvent || hasPendingElements()) {
        return;
    }
    finishList();
    AbstractModel::sendModelEvent(Core::Gui::LayoutEvent);
}

Core::Gui::AbstractListItem& ContextMenuListModel::getItem(const uint16_t& row)
{
    // Reset on every out-of-range call so that nothing a caller wrote into it lasts; all such
    // calls share the reference.
    static Core::Gui::AbstractListItem empty;
    if (row >= entryList.size()) {
        empty = Core::Gui::AbstractListItem();
        return empty;
    }
    auto it = entryList.begin();
    std::advance(it, row);
    return *it;
}

uint16_t ContextMenuListModel::getNumberOfItems()
{
    return static_cast<uint16_t>(entryList.size());
}

const ListEntry* ContextMenuListModel::getEntry(uint16_t row) const
{
    // Unlike getItem, an out-of-range row gives null.
    if (row >= entryList.size()) {
        return nullptr;
    }
    auto it = entryList.begin();
    std::advance(it, row);
    return &*it;
}

} // namespace Widget
} // namespace Model
} // namespace App
} // namespace Hmi
