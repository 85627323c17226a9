/*
 * Evaluates one activation condition. A fixed condition carries the state read from UIDL. A
 * parameter condition fetches its parameter, compares the value against a constant with the stored
 * operator and stays registered as a consumer. Later values arriving in dataReceived re-evaluate
 * it and, when the result changes, call update on the parent activation.
 */
#include "RH_UidlCondition.h"

#include "LogManager.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "RH_UidlActivation.h"
#include "RH_UidlParameterReference.h"

namespace Hmi {
namespace Service {
namespace ResourceHandling {

using Core::Container::DataContainer;
using ParameterService::Parameter;
using ParameterService::ParameterRegistry;

UidlCondition::UidlCondition()
    : parent(nullptr), type(Null), parameter(), uidlParameterReferencePosition(0), enabledValue(),
      condOperator(InvalidOperator), conditionState(false), pending(true), asyncParameterData()
{}

bool UidlCondition::isConditionStateEnabled() const
{
    // An invalid condition reports enabled, so it never disables or hides an element.
    return isValid() ? conditionState : true;
}

UidlCondition::ConditionRequestState UidlCondition::requestCondition()
{
    if (type == FixedCondition) {
        return LocalRequest;
    }
    if (type != ParameterCondition) {
        return ErrorOnRequest;
    }
    // A reference is resolved only on request, and only when no parameter was created from an id.
    if (!parameter.isValid() && uidlParameterReferencePosition != 0 &&
        !createParameterFromReference(uidlParameterReferencePosition, parameter)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Could not get parameter reference data from uidl for uidl condition!");
    }
    ParameterService::ParameterService& service = ParameterService::ParameterService::getInstance();
    // A cached value is evaluated at once; the consumer is still registered so that later changes
    // arrive.
    if (service.fillUpFromCache(parameter)) {
        setAndUpdateCondition(parameter.getValue());
        registerParameterConsumer(parameter, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
        pending = false;
        return SyncRequest;
    }
    registerParameterConsumer(parameter, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    // Without a cached value, the condition waits for dataReceived, and the parent counts it as
    // pending.
    service.requestParameter(parameter, true);
    pending = true;
    return AsyncRequest;
}

bool UidlCondition::setAndUpdateCondition(const DataContainer& value)
{
    pending = false;
    // Returns true when the value's type or the resulting state changed. Example: state false and
    // a value that now satisfies the operator gives true; the same value again gives false.
    const bool typeChanged = value.getType() != asyncParameterData.getType();
    const bool oldState = conditionState;
    asyncParameterData = value;
    conditionState = compare(asyncParameterData);
    return typeChanged || oldState != conditionState;
}

bool UidlCondition::compare(const DataContainer& value) const
{
    // The constant is cast to the received value's type so both sides of the comparison share one
    // type.
    const DataContainer constant = enabledValue.castTo(value.getType());
    switch (condOperator) {
    case GreaterThan:
        return value > constant;
    case GreaterThanEqual:
        return value >= constant;
    case LessThan:
        return value < constant;
    case LessThanEqual:
        return value <= constant;
    case Equal:
        return value == constant;
    case Unequal:
        return value != constant;
    default:
        return false;
    }
}

void UidlCondition::dataReceived(const Parameter& received)
{
    // Short-circuiting means the parent is told only when setAndUpdateCondition reports a change.
    if (isValid() && received.isValid() && !received.isPending() && parameter.compare(received) &&
        setAndUpdateCondition(received.getValue()) && parent != nullptr) {
        parent->update();
    }
}

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi
