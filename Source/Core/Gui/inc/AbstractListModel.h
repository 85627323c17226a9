#ifndef ABSTRACT_LIST_MODEL_H
#define ABSTRACT_LIST_MODEL_H

#include "AbstractListItem.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Gui {

class AbstractList;

// What a model offers to the list that shows it.
class AbstractListModel
{
public:
    AbstractListModel() = default;
    virtual ~AbstractListModel() = default;

    virtual AbstractListItem& getItem(const uint16_t& index) = 0;
    virtual uint16_t getNumberOfItems() = 0;

protected:
    friend class AbstractList;

    // The list that shows the model; not owned.
    AbstractList* listGui = nullptr;
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif
