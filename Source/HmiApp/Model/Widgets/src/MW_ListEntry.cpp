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
    return !activation.isValid() || !part.isValid() || part.isEnabled();
}

} // namespace

ListEntry::ListEntry() : showName(), isSelected(false)
{
    itemName = showName;
}

ListEntry::ListEntry(const ListEntry& other)
    : AbstractListItem(other), isSelected(other.isSelected), uidlAction(other.uidlAction),
      uidlActivation(other.uidlActivation)
{
    std::memcpy(showName, other.showName, sizeof(showName));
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
        itemName = showName;
    }
    return *this;
}

bool ListEntry::isActivationStateEnabled() const
{
    return stateOf(uidlActivation, uidlActivation.getEnable());
}

bool ListEntry::isActivationStateVisible() const
{
    return stateOf(uidlActivation, uidlActivation.getVisible());
}

} // namespace Widget
} // namespace Model
} // namespace App
} // namespace Hmi
