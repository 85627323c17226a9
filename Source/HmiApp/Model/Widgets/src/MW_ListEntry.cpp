/*
 * Gives list entries their visible and enabled state, a byte-limited name copy that keeps UTF-8
 * sequences whole, and copy operations that point the inherited itemName at the entry's own name
 * buffer.
 */
#include "MW_ListEntry.h"

#include <cstring>

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {

using Service::ResourceHandling::UidlActivationType;

namespace {

bool stateOf(const Service::ResourceHandling::UidlActivation& activation, const UidlActivationType& part)
{
    // Missing or invalid conditions count as enabled and visible; only a valid part that is
    // disabled gives false.
    return !activation.isValid() || !part.isValid() || part.isEnabled();
}

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

} // namespace

void copyEntryName(char* target, size_t capacity, const char* text)
{
    if (capacity == 0) {
        return;
    }
    size_t length = text != nullptr ? strnlen(text, capacity - 1) : 0;
    // A byte that continues a sequence at the cut means the sequence began before it.
    if (length == capacity - 1 && text[length] != '\0') {
        while (length > 0 && isContinuationByte(text[length])) {
            --length;
        }
    }
    if (length > 0) {
        std::memcpy(target, text, length);
    }
    target[length] = '\0';
}

ListEntry::ListEntry() : showName(), isSelected(false), numericValue(0)
{
    // The list shows the name through itemName.
    itemName = showName;
}

ListEntry::ListEntry(const ListEntry& other)
    : AbstractListItem(other), isSelected(other.isSelected), uidlAction(other.uidlAction),
      uidlActivation(other.uidlActivation), numericValue(other.numericValue), infoBoxModel(other.infoBoxModel)
{
    std::memcpy(showName, other.showName, sizeof(showName));
    // The base copy left itemName pointing at the other entry's buffer.
    itemName = showName;
}

ListEntry& ListEntry::operator=(const ListEntry& other)
{
    if (this != &other) {
        AbstractListItem::operator=(other);
        std::memcpy(showName, other.showName, sizeof(showName));
        isSelected = other.isSelected;
        uidlAction = other.uidlAction;
        uidlActivation = other.uidlActivation;
        numericValue = other.numericValue;
        infoBoxModel = other.infoBoxModel;
        itemName = showName;
    }
    return *this;
}

ListEntry& ListEntry::emptyEntry()
{
    static ListEntry entry;
    entry = ListEntry();
    return entry;
}

bool ListEntry::isActivationStateEnabled() const
{
    return stateOf(uidlActivation, uidlActivation.getEnable());
}

bool ListEntry::isActivationStateVisible() const
{
    return stateOf(uidlActivation, uidlActivation.getVisible());
}

void ListEntry::setShowName(const char* text)
{
    copyEntryName(showName, sizeof(showName), text);
}

bool ListEntry::isValid() const
{
    // An empty name marks the empty or an unnamed entry.
    return showName[0] != '\0';
}

} // namespace Widget
} // namespace Model
} // namespace App
} // namespace Hmi
