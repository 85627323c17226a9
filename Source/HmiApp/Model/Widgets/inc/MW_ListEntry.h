#ifndef MW_LIST_ENTRY_H
#define MW_LIST_ENTRY_H

#include "AbstractListItem.h"
#include "MW_InfoBoxModel.h"
#include "RH_UidlAction.h"
#include "RH_UidlActivation.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {

// Copies at most `capacity` - 1 bytes of `text` and terminates; a cut never splits a
// UTF-8 sequence. A null text gives an empty name.
void copyEntryName(char* target, size_t capacity, const char* text);

// One entry of the context menu or of a selection list: its translated name, the value
// it stands for, its actions, its info texts and the conditions that enable and show it.
class ListEntry : public Core::Gui::AbstractListItem
{
public:
    static constexpr size_t showNameSize = 101;

    ListEntry();
    // A copy names itself: itemName points at the copy's own showName.
    ListEntry(const ListEntry& other);
    ListEntry& operator=(const ListEntry& other);
    ~ListEntry() override = default;

    // The shared entry that stands for an index past the end or for no tick: handed out
    // empty every time, so that nothing a caller does to it lasts.
    static ListEntry& emptyEntry();

    bool isActivationStateEnabled() const;
    bool isActivationStateVisible() const;
    void setShowName(const char* text);
    bool isValid() const;

    char showName[showNameSize];
    bool isSelected;
    Service::ResourceHandling::UidlAction uidlAction;
    Service::ResourceHandling::UidlActivation uidlActivation;
    int32_t numericValue;
    InfoBoxModel infoBoxModel;
};

} // namespace Widget
} // namespace Model
} // namespace App
} // namespace Hmi

#endif
