#ifndef RH_UIDL_ACTION_H
#define RH_UIDL_ACTION_H

#include "CO_DataContainer.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace ResourceHandling {

// What an element does when the user confirms it: up to five typed actions read from
// the element's "action" array. A plain value: models keep a copy and execute it on the
// application task.
class UidlAction
{
public:
    enum ActionType : uint32_t
    {
        Null = 0,
        Unknown = 1,
        Navigate = 2,
        NavigateBack2Menu = 8,
        NavigateHome = 16,
        SetParameter = 32,
        SetParameterImmediate = 64,
        LockKeys = 128,
        ShowHelpScreen = 256,
        ShowDefaultHelpScreen = 512,
        AssignParameter = 1024,
        AssignParameterImmediate = 2048
    };

    struct NavigationData
    {
        uint32_t targetScreenId;
    };

    // An id of 0 means the parameter is given by the reference map at the position.
    struct SetParameterData
    {
        uint32_t parameterId;
        uint32_t uidlParameterReferencePosition;
        Core::Container::DataContainer::DataType_enum dataType;
        uint32_t rawDataValue;
    };

    struct AssignParameterData
    {
        uint32_t targetParameterId;
        uint32_t uidlTargetParameterReferencePosition;
        uint32_t sourceParameterId;
        uint32_t uidlSourceParameterReferencePosition;
    };

    struct Action
    {
        Action();

        ActionType type;
        // Only the member of the action's type is meaningful.
        union {
            NavigationData navigationData;
            SetParameterData setParameterData;
            AssignParameterData assignParameterData;
        };
    };

    static constexpr unsigned int maxUIDLActions = 5;

    UidlAction();

    bool isNull() const { return actionIsNull; }
    bool isValid() const { return !actionIsNull && actionIsValid; }
    void setNull(bool value) { actionIsNull = value; }
    void setValid(bool value) { actionIsValid = value; }

    // Keeps the one navigation action in the last filled slot.
    void addAction(const Action& action);

    unsigned int getNumberOfActions() const;
    bool hasNavigationAction() const;
    bool hasNoneNavigationAction() const;
    ActionType getNavigationActionType() const;
    Action getNavigationAction() const;
    const Action& getFirstAction() const { return actionArray[0]; }
    const Action& getAction(unsigned int slot) const { return actionArray[slot]; }

    // Nothing runs on a set that is not valid. Navigation comes last: it replaces the
    // screen whose actions these are.
    void executeAll() const;
    void executeNoneNavigationActions() const;
    void executeNavigationAction() const;

    static uint32_t getCommonNavigationActionBitMask();
    static bool isNavigationActionType(ActionType type);

private:
    static void executeSingleAction(const Action& action);
    static void executeSetParameter(const SetParameterData& data, bool immediate);
    static void executeAssignParameter(const AssignParameterData& data, bool immediate);

    bool actionIsNull;
    bool actionIsValid;
    Action actionArray[maxUIDLActions];
};

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi

#endif
