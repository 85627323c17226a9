#ifndef ABSTRACT_LIST_ITEM_H
#define ABSTRACT_LIST_ITEM_H

namespace Hmi {
namespace Core {
namespace Gui {

// The base of the items a list model hands out.
class AbstractListItem
{
public:
    AbstractListItem() = default;
    virtual ~AbstractListItem() = default;

    const char* itemName = nullptr; // not owned
    bool isChecked = false;         // the current choice
    bool hasItemAction = false;     // choosing the item triggers an action
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif
