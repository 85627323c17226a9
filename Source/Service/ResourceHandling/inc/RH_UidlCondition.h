#ifndef RH_UIDL_CONDITION_H
#define RH_UIDL_CONDITION_H

#include "CO_DataContainer.h"
#include "PS_Parameter.h"
#include "PS_ParameterObserver.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace ResourceHandling {

class UidlActivationType;

// One condition of an activation part: a constant, or a parameter's value compared with
// a constant. Application task only: requested there, answered there.
class UidlCondition : public ParameterService::ParameterObserver
{
public:
    enum ConditionType
    {
        Null = 0,
        Unknown = 1,
        ParameterCondition = 2,
        FixedCondition = 4
    };

    enum ConditionOperator
    {
        InvalidOperator = 0,
        GreaterThan = 1,
        GreaterThanEqual = 2,
        LessThan = 3,
        LessThanEqual = 4,
        Equal = 5,
        Unequal = 6
    };

    enum ConditionRequestState_enum
    {
        ErrorOnRequest = 0,
        SyncRequest = 1,
        AsyncRequest = 2,
        LocalRequest = 3
    };
    typedef ConditionRequestState_enum ConditionRequestState;

    UidlCondition();
    // A copy takes the observer flags but no registration: it hears nothing until it is
    // requested itself.
    UidlCondition(const UidlCondition& other) = default;
    UidlCondition& operator=(const UidlCondition& other) = default;
    ~UidlCondition() override = default;

    void dataReceived(const ParameterService::Parameter& received) override;

    bool isNull() const { return type == Null; }
    bool isValid() const { return type != Null && type != Unknown; }
    bool isConditionStateEnabled() const;
    ConditionRequestState requestCondition();
    // True when the value's data type or the state changed.
    bool setAndUpdateCondition(const Core::Container::DataContainer& value);
    bool compare(const Core::Container::DataContainer& value) const;

    ConditionType getType() const { return type; }
    ParameterService::Parameter getParameter() const { return parameter; }
    ConditionOperator getOperator() const { return condOperator; }
    bool isPending() const { return pending; }
    void setPending(bool flag) { pending = flag; }
    void setParent(UidlActivationType* part) { parent = part; }
    void setParameter(const ParameterService::Parameter& value) { parameter = value; }
    void setUidlParameterReferencePosition(uint32_t position) { uidlParameterReferencePosition = position; }

private:
    friend class UidlActivationFactory;
    friend class UidlActivationType;

    UidlActivationType* parent;
    ConditionType type;
    ParameterService::Parameter parameter;
    uint32_t uidlParameterReferencePosition;
    Core::Container::DataContainer enabledValue;
    ConditionOperator condOperator;
    bool conditionState;
    bool pending;
    Core::Container::DataContainer asyncParameterData;
};

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi

#endif
