#ifndef MW_LIST_ENTRY_H
#define MW_LIST_ENTRY_H

#include "AbstractListItem.h"
#include "RH_UidlAction.h"
#include "RH_UidlActivation.h"

#include <cstddef>

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {

// One entry of the context menu: its translated name, its actions and the conditions
// that enable and show it.
class ListEntry : public Core::Gui::AbstractListItem
{
public:
    static constexpr size_t showNameSize = 100;

    ListEntry();
    // A copy names itself: itemName points at the copy's own showName.
    ListEntry(const ListEntry& other);
    ListEntry& operator=(const ListEntry& other);
    ~ListEntry() override = default;

    bool isActivationStateEnabled() const;
    bool isActivationStateVisible() const;

    char showName[showNameSize];
    bool isSelected;
    Service::ResourceHandling::UidlAction uidlAction;
    Service::ResourceHandling::UidlActivation uidlActivation;
};

} // namespace Widget
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
