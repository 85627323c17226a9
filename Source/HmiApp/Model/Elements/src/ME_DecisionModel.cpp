/*
 * Holds the buttons of a decision element, built from the UIDL's buttons array at its position and
 * owned through raw pointers that the destructor deletes. The element counts as pending while the
 * base element is pending or any button's valid activation is still pending.
 */
#include "ME_DecisionModel.h"

#include "LogManager.h"
#include "UidlKeys.h"

#include <memory>
#include <new>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

using Widget::ButtonModel;

DecisionModel::DecisionModel(const uint32_t& uidlPosition, ElementType_enum type, AbstractModel* parent)
    : EditorElementModel(uidlPosition, type, parent), buttonModelList()
{
    readButtons(uidlPosition);
}

DecisionModel::~DecisionModel()
{
    // The list owns its buttons; `getItem` hands out pointers that die with this model.
    for (ButtonModel* button : buttonModelList) {
        delete button;
    }
}

void DecisionModel::readButtons(const uint32_t& uidlPosition)
{
    if (hasError()) {
        return;
    }
    Service::ResourceHandling::UidlReader& reader = getUidlReader();
    if (!reader.enterMap(uidlPosition)) {
        setError(HMI_MODEL_EDITOR_ELEMENT_INVALID_UIDL_POS);
        return;
    }
    // Each button stays in a `unique_ptr` until it passes both checks, so a failed one is freed.
    // The first failure stops the loop, and buttons read before it are kept.
    for (const uint32_t position : reader.getSubArrayInfo(static_cast<uint32_t>(UIDL::KeyButtons))) {
        std::unique_ptr<ButtonModel> button(new (std::nothrow) ButtonModel(position, this));
        if (!button) {
            setError(HMI_END_OF_INTERNAL_HEAP);
            return;
        }
        if (button->hasError()) {
            setError(button->getError());
            return;
        }
        buttonModelList.push_back(button.release());
    }
}

bool DecisionModel::isPending()
{
    if (EditorElementModel::isPending()) {
        return true;
    }
    for (ButtonModel* button : buttonModelList) {
        if (button->getUidlActivation()->isValid() && button->getUidlActivation()->isPending()) {
            return true;
        }
    }
    return false;
}

void DecisionModel::refreshParameter()
{
    HMI_LOG(LOG_LEVEL_WARNING, "DecisionModel does not implement parameter refresh!");
}

ButtonModel* DecisionModel::getItem(size_t index) const
{
    // An index past the end gives nullptr.
    return index < buttonModelList.size() ? buttonModelList[index] : nullptr;
}

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi
