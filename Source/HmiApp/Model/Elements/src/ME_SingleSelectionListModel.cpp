/*
 * Models a single selection list whose ticks follow one parameter value. Construction reads the
 * row count, an optional tick fallback and every entry's text, value, action, info box and
 * activation, then requests the activations. The view's indices count only visible entries, so
 * getListEntry and checkItemAt skip hidden entries while counting. Incoming parameter data sets
 * the ticks and writes the value back. A layout event applies the ticks again and passes the
 * layout on only once neither the model nor any entry activation is pending.
 */
#include "ME_SingleSelectionListModel.h"

#include "LogManager.h"
#include "RH_UidlReader.h"
#include "UidlKeys.h"

#include <string>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

using Core::Container::DataContainer;
using Service::ResourceHandling::UidlAction;
using Service::ResourceHandling::UidlReader;
using Widget::InfoBoxModel;

SingleSelectionListModel::SingleSelectionListModel(const uint32_t& uidlPosition, Widget::AbstractModel* parent)
    : EditorElementModel(uidlPosition, TypeSingleSelectionList, parent), tickFallback(-1), numOfRows(0), entryList()
{
    if (hasError()) {
        return;
    }
    UidlReader& reader = getUidlReader();
    if (!reader.enterMap(uidlPosition)) {
        setError(HMI_MODEL_EDITOR_ELEMENT_INVALID_UIDL_POS);
        return;
    }
    unsigned int rows = 0;
    // The row count is required; without it the model carries an error and reads no entries.
    if (!reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyNumOfRows), rows)) {
        setError(HMI_MODEL_LIST_UNDEFINED_TABLE_ROWS);
        return;
    }
    numOfRows = rows;
    int fallback = 0;
    // The fallback is optional, and a negative value read here disables it, because only values >=
    // 0 are used.
    if (reader.getMapIntValue(static_cast<uint32_t>(UIDL::KeyTickFallback), fallback)) {
        tickFallback = fallback;
    }
    readEntries(reader);
    // A model with an error is discarded: it asks for nothing.
    if (!hasError()) {
        requestEntryActivations();
    }
}

SingleSelectionListModel::SingleSelectionListModel(Widget::AbstractModel* parent)
    : EditorElementModel(TypeSingleSelectionList, parent), tickFallback(-1), numOfRows(0), entryList()
{}

// ---- Reading the element ----

void SingleSelectionListModel::readEntries(UidlReader& reader)
{
    const Core::Data::MsgPackReader::PositionList positions =
        reader.getSubArrayInfo(static_cast<uint32_t>(UIDL::KeyEntries));
    for (const uint32_t position : positions) {
        // Appended first and read in place: the entry that fails stays, the model then
        // carries the error and its creator discards it.
        entryList.emplace_back();
        if (!readEntry(reader, position, entryList.back())) {
            return;
        }
    }
}

bool SingleSelectionListModel::readEntry(UidlReader& reader, uint32_t position, ListEntry& entry)
{
    // An element that is no map has no text either; the package may come from the pump side.
    std::string name;
    // Entering the map also fails for an element that is no map, which is reported as a missing
    // text.
    if (!reader.enterMap(position) || !reader.getTranslatedString(UIDL::KeyTName, name)) {
        setError(HMI_MODEL_LIST_UNDEFINED_ENTRY_TEXT);
        return false;
    }
    entry.setShowName(name.c_str());
    int value = 0;
    bool flag = false;
    // An integer value is tried first, then a bool, which is stored as 1 or 0; with neither the
    // entry is an error.
    if (reader.getMapIntValue(static_cast<uint32_t>(UIDL::KeyValue), value)) {
        entry.numericValue = value;
    } else if (reader.getMapBoolValue(static_cast<uint32_t>(UIDL::KeyValue), flag)) {
        entry.numericValue = flag ? 1 : 0;
    } else {
        setError(HMI_MODEL_LIST_UNDEFINED_ENTRY_VALUE);
        return false;
    }
    // The entry's map is entered again before each further read, so each lookup starts from the
    // entry itself.
    reader.enterMap(position);
    entry.uidlAction = reader.getUidlAction();
    entry.hasItemAction = !entry.uidlAction.isNull();
    // itemName is a copy of the show name set just above.
    entry.itemName = entry.showName;
    reader.enterMap(position);
    entry.infoBoxModel.collectUidlInfoBoxData(reader, UIDL::KeyTInfo, UIDL::KeyTInfoActiveText, UIDL::KeyTInfoDisabled);
    entry.isChecked = false;
    // A missing action is allowed; only an action that is present but invalid fails the entry, and
    // its activation is then never read.
    if (!entry.uidlAction.isNull() && !entry.uidlAction.isValid()) {
        setError(HMI_MODEL_LIST_INVALID_ENTRY_ACTION);
        return false;
    }
    reader.enterMap(position);
    entry.uidlActivation = reader.getUidlActivation();
    return true;
}

void SingleSelectionListModel::requestEntryActivations()
{
    for (ListEntry& entry : entryList) {
        if (entry.uidlActivation.isValid()) {
            entry.uidlActivation.setParent(this);
            // Only valid activations get this model as parent and are requested.
            entry.uidlActivation.request();
        }
    }
}

// ---- Entries ----

uint16_t SingleSelectionListModel::getNumberOfItems()
{
    uint16_t count = 0;
    for (const ListEntry& entry : entryList) {
        // Only visible entries count, and the count stops at UINT16_MAX instead of wrapping.
        if (entry.isActivationStateVisible() && count < UINT16_MAX) {
            ++count;
        }
    }
    return count;
}

Core::Gui::AbstractListItem& SingleSelectionListModel::getItem(const uint16_t& index)
{
    return getListEntry(index);
}

SingleSelectionListModel::ListEntry& SingleSelectionListModel::getListEntry(const uint16_t& index)
{
    // With entries A visible, B hidden and C visible, index 1 returns C. An index past the visible
    // ones returns the shared empty entry.
    uint16_t visible = 0;
    for (ListEntry& entry : entryList) {
        if (!entry.isActivationStateVisible()) {
            continue;
        }
        if (visible == index) {
            return entry;
        }
        ++visible;
    }
    return ListEntry::emptyEntry();
}

SingleSelectionListModel::ListEntry& SingleSelectionListModel::getListEntryWithValue(int32_t value)
{
    // Hidden entries are searched too, and the first entry with the value wins.
    for (ListEntry& entry : entryList) {
        if (entry.numericValue == value) {
            return entry;
        }
    }
    return ListEntry::emptyEntry();
}

SingleSelectionListModel::ListEntry& SingleSelectionListModel::getSelectedEntry()
{
    for (ListEntry& entry : entryList) {
        if (entry.isChecked) {
            return entry;
        }
    }
    return ListEntry::emptyEntry();
}

UidlAction* SingleSelectionListModel::getUidlActionAt(const uint16_t& index)
{
    // For an index out of range this points into the shared empty entry.
    return &getListEntry(index).uidlAction;
}

InfoBoxModel* SingleSelectionListModel::getInfoBoxModelAt(const uint16_t& index)
{
    ListEntry& entry = getListEntry(index);
    // The info box is switched to its enabled or disabled texts on every call, following the
    // entry's current state.
    entry.infoBoxModel.setStringDataTypeUsage(entry.isActivationStateEnabled() ? InfoBoxModel::StringDataUsageEnabled
                                                                               : InfoBoxModel::StringDataUsageDisabled);
    return &entry.infoBoxModel;
}

bool SingleSelectionListModel::getEnabledStateAt(const uint16_t& index)
{
    return getListEntry(index).isActivationStateEnabled();
}

void SingleSelectionListModel::addItem(const ListEntry& entry)
{
    entryList.push_back(entry);
}

void SingleSelectionListModel::clear()
{
    entryList.clear();
}

// ---- Ticks ----

void SingleSelectionListModel::parameterDataReceived(const Parameter& received)
{
    // Every entry's tick is set again, so all entries whose value equals the received one end up
    // ticked.
    const int32_t value = received.getValue().asInt();
    bool matched = false;
    for (ListEntry& entry : entryList) {
        entry.isChecked = entry.numericValue == value;
        matched = matched || entry.isChecked;
    }
    // Example: received 7, no entry holds 7 and tickFallback is 2, so the entry with value 2 is
    // ticked; without such an entry a warning is logged and nothing is ticked.
    if (!matched && tickFallback >= 0) {
        ListEntry& fallback = getListEntryWithValue(tickFallback);
        if (fallback.isValid()) {
            fallback.isChecked = true;
        } else {
            HMI_LOG(LOG_LEVEL_WARNING, "The single selection list entry is invalid and therefore will not be ticked");
        }
    }
    sendModelEvent(Core::Gui::SelectionChanged);
    // The view is told first, then the received value is stored as the parameter value.
    setParameterValue(received.getValue());
}

bool SingleSelectionListModel::checkItemAt(const uint16_t& index)
{
    bool found = false;
    ListEntry* previous = nullptr;
    uint16_t visible = 0;
    // Hidden entries are skipped and not counted, so index matches getListEntry. Disabled visible
    // entries are counted but their ticks are left alone.
    for (ListEntry& entry : entryList) {
        if (!entry.isActivationStateVisible()) {
            continue;
        }
        // A disabled entry keeps its tick, whatever is chosen.
        if (entry.isActivationStateEnabled()) {
            if (entry.isChecked) {
                previous = &entry;
            }
            entry.isChecked = visible == index;
            if (entry.isChecked) {
                found = true;
                DataContainer value = getParameterValue();
                // The parameter's current container is copied and the entry's value set in it as
                // an unsigned native value.
                value.setNativeUInt(static_cast<unsigned int>(entry.numericValue));
                setParameterValue(value);
            }
        }
        ++visible;
    }
    // When the index falls on a disabled entry or past the end, the previously ticked enabled
    // entry gets its tick back and false is returned.
    if (!found && previous != nullptr) {
        previous->isChecked = true;
    }
    return found;
}

void SingleSelectionListModel::refreshParameter()
{
    HMI_LOG(LOG_LEVEL_WARNING, "SingleSelectionListModel does not implement parameter refresh!");
}

// ---- Events ----

bool SingleSelectionListModel::isPendingWithEntries()
{
    if (isPending()) {
        return true;
    }
    for (const ListEntry& entry : entryList) {
        // Only valid activations are asked whether they are pending.
        if (entry.uidlActivation.isValid() && entry.uidlActivation.isPending()) {
            return true;
        }
    }
    return false;
}

void SingleSelectionListModel::sendModelEvent(Core::Gui::ModelEventType_enum type)
{
    // Events other than layout go straight to the base class.
    if (type != Core::Gui::LayoutEvent) {
        Widget::AbstractModel::sendModelEvent(type);
        return;
    }
    countLayoutEvent();
    // The ticks first, so that the screen's layout finds the list at its ticked entry and
    // shows that entry's info text. Without a parameter there is no value to show.
    if (!isPending() && hasParameter()) {
        // Applying the ticks also writes the parameter's value back through parameterDataReceived.
        parameterDataReceived(parameter);
    }
    // The parent is told first, then this model's own listeners; with no parent the layout event
    // is not passed on at all.
    if (!isPendingWithEntries() && parent != nullptr) {
        parent->sendModelEvent(Core::Gui::LayoutEvent);
        Widget::AbstractModel::sendModelEvent(Core::Gui::LayoutEvent);
    }
}

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi
