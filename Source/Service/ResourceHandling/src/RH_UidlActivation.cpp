/*
 * Evaluates enable and visible activation from UIDL conditions. Each UidlActivationType holds
 * conditions combined by an optional And or Or, and the first two decide the result. request
 * starts every valid condition with itself as parent. A condition that changes later calls update,
 * which sends a layout event to the model once no valid condition is pending. UidlActivation
 * passes setParent and request on to both parts.
 */
#include "RH_UidlActivation.h"

namespace Hmi {
namespace Service {
namespace ResourceHandling {

using ParameterService::Parameter;

UidlActivationType::UidlActivationType() : parent(nullptr), condition(), logicOperator(Null) {}

void UidlActivationType::request()
{
    for (UidlCondition& c : condition) {
        if (c.isValid()) {
            // The parent is set before the request so that an asynchronous answer can reach
            // update.
            c.setParent(this);
            c.setPending(c.requestCondition() == UidlCondition::AsyncRequest);
        } else {
            // Invalid conditions are cleared of pending so they never hold back update.
            c.setPending(false);
        }
    }
}

bool UidlActivationType::isValid() const
{
    if (logicOperator == Null) {
        // Without an operator, only the first condition counts.
        return condition[0].isValid();
    }
    return logicOperator != Unknown && condition[0].isValid() && condition[1].isValid();
}

bool UidlActivationType::isPending() const
{
    for (const UidlCondition& c : condition) {
        if (c.isValid() && c.isPending()) {
            return true;
        }
    }
    return false;
}

bool UidlActivationType::isEnabled() const
{
    // Invalid conditions count as enabled. Example: Or with an invalid first condition is always
    // true, and And with one reduces to the other condition.
    const bool first = condition[0].isConditionStateEnabled();
    switch (logicOperator) {
    case And:
        return first && condition[1].isConditionStateEnabled();
    case Or:
        return first || condition[1].isConditionStateEnabled();
    default:
        return first;
    }
}

void UidlActivationType::update()
{
    if (!isPending() && parent != nullptr) {
        parent->sendModelEvent(Core::Gui::LayoutEvent);
    }
}

void UidlActivationType::updateParameterConditions(const Parameter& parameter)
{
    for (UidlCondition& c : condition) {
        if (c.getType() == UidlCondition::ParameterCondition && c.parameter.compare(parameter)) {
            c.setAndUpdateCondition(parameter.getValue());
        }
    }
}

std::list<uint32_t> UidlActivationType::getConditionParameterIds() const
{
    std::list<uint32_t> ids;
    for (const UidlCondition& c : condition) {
        if (c.getType() == UidlCondition::ParameterCondition) {
            ids.push_back(c.parameter.getParameterId());
        }
    }
    return ids;
}

void UidlActivation::setParent(App::Model::Widget::AbstractModel* model)
{
    enable.setParent(model);
    visible.setParent(model);
}

void UidlActivation::request()
{
    enable.request();
    visible.request();
}

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi
