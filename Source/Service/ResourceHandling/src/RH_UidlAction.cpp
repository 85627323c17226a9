/*
 * Keeps a small fixed array of actions read from UIDL and runs them: screen navigation, a key lock
 * event, and parameter writes that either set a stored constant or copy another parameter's value.
 * addAction fills slots from the front and keeps at most one navigation action, always behind the
 * non-navigation ones. executeAll runs the non-navigation actions first and the navigation action
 * last, so writes and the key lock are issued before the navigation call. Nothing is counted or
 * run unless the container has been marked valid. Parameter actions resolve their parameter by id
 * or from a UIDL reference position, write it through the ParameterService and report failures to
 * the FailureHandler.
 */
#include "RH_UidlAction.h"

#include "APP_Application.h"
#include "CO_Event.h"
#include "FH_FailureHandler.h"
#include "INavigationSeam.h"
#include "LogManager.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "RH_UidlParameterReference.h"

namespace Hmi {
namespace Service {
namespace ResourceHandling {

using Core::Container::DataContainer;
using ParameterService::Parameter;
using ParameterService::ParameterFactory;

namespace {
// Navigation types are recognised by bitwise AND with this mask, so these five enumerators act as
// bit flags and no other action type may share a bit with them.
constexpr uint32_t NAVIGATION_ACTION_MASK = UidlAction::Navigate | UidlAction::NavigateBack2Menu |
    UidlAction::NavigateHome | UidlAction::ShowHelpScreen | UidlAction::ShowDefaultHelpScreen;
// The parameter of an action argument: by id from its definition, else from the
// reference map at the position. Without either it stays invalid.
Parameter actionParameter(uint32_t id, uint32_t referencePosition, const char* referenceFailure)
{
    Parameter parameter;
    if (id != 0) {
        parameter = ParameterFactory::createParameter(id);
    } else if (referencePosition != 0 && !createParameterFromReference(referencePosition, parameter)) {
        // The caller's text goes through "%s", so it is printed as given and never read as a
        // format.
        HMI_LOG(LOG_LEVEL_ERROR, "%s", referenceFailure);
    }
    return parameter;
}

// Rejects invalid or still pending parameters before touching the service, so a parameter whose
// reference could not be resolved ends in a reported failure and a log line rather than a write.
void writeActionParameter(Parameter& parameter, bool immediate)
{
    // Read before the check so both failure logs can name the id.
    const unsigned long id = parameter.getParameterId();
    if (!parameter.isValid() || parameter.isPending()) {
        FailureHandling::FailureHandler::reportFailure(HMI_UIDL_ACTION_INVALID_PARAM, LevelError);
        HMI_LOG(LOG_LEVEL_ERROR, "Invalid parameter in uidl action! Id: %lu", id);
        return;
    }
    // The immediate flag is passed through unchanged; a refused write is reported and logged but
    // not retried.
    if (!ParameterService::ParameterService::getInstance().setParameter(parameter, immediate)) {
        FailureHandling::FailureHandler::reportFailure(HMI_UIDL_ACTION_SET_PARAM_FAILURE, LevelError);
        HMI_LOG(LOG_LEVEL_ERROR, "Unable to execute parameter write uidl action of parameter id: %lu", id);
    }
}
} // namespace

// A fresh action has type Null, which addAction treats as a free slot and getNumberOfActions
// treats as the end of the list.
UidlAction::Action::Action() : type(Null), assignParameterData{0, 0, 0, 0} {}

// Starts null and invalid; the factory must call setNull and setValid, otherwise
// getNumberOfActions returns 0 and nothing executes.
UidlAction::UidlAction() : actionIsNull(true), actionIsValid(false), actionArray() {}

uint32_t UidlAction::getCommonNavigationActionBitMask()
{
    return NAVIGATION_ACTION_MASK;
}

bool UidlAction::isNavigationActionType(ActionType type)
{
    return (type & NAVIGATION_ACTION_MASK) != 0;
}

// Slots fill contiguously from 0. Example: [SetParameter, Navigate, Null] plus LockKeys: slot 1 is
// remembered as the navigation slot; at slot 2 Navigate moves there and LockKeys takes slot 1,
// giving [SetParameter, LockKeys, Navigate]. When every slot is taken, the action is dropped
// without a log.
void UidlAction::addAction(const Action& action)
{
    const bool newIsNavigation = isNavigationActionType(action.type);
    int navigationSlot = -1;
    for (unsigned int slot = 0; slot < maxUIDLActions; ++slot) {
        Action& current = actionArray[slot];
        if (current.type == Null) {
            // A navigation action, or any action when no navigation action lies before the gap,
            // simply takes the free slot.
            if (newIsNavigation || navigationSlot < 0) {
                current = action;
            } else {
                // Moves the navigation action into the free slot and puts the new action where it
                // was, so navigation stays last.
                current = actionArray[navigationSlot];
                actionArray[navigationSlot] = action;
            }
            return;
        }
        if (isNavigationActionType(current.type)) {
            navigationSlot = static_cast<int>(slot);
            // A second navigation action is refused and the first one kept. Because filled slots
            // are contiguous, an existing navigation action is always seen before the first free
            // slot.
            if (newIsNavigation) {
                HMI_LOG(LOG_LEVEL_WARNING,
                        "There is only one navigation action allowed per action container! Skip "
                        "other navigation action!!");
                return;
            }
        }
    }
}

// Counts up to the first Null slot, relying on addAction keeping filled slots contiguous from slot
// 0. An invalid container reports 0, so every loop bounded by this count skips its actions.
unsigned int UidlAction::getNumberOfActions() const
{
    if (!isValid()) {
        return 0;
    }
    unsigned int count = 0;
    while (count < maxUIDLActions && actionArray[count].type != Null) {
        ++count;
    }
    return count;
}

bool UidlAction::hasNavigationAction() const
{
    return getNavigationActionType() != Unknown;
}

bool UidlAction::hasNoneNavigationAction() const
{
    const unsigned int count = getNumberOfActions();
    for (unsigned int slot = 0; slot < count; ++slot) {
        if (!isNavigationActionType(actionArray[slot].type)) {
            return true;
        }
    }
    return false;
}

UidlAction::ActionType UidlAction::getNavigationActionType() const
{
    const ActionType type = getNavigationAction().type;
    // Maps the Null type of the empty default Action to Unknown, which hasNavigationAction tests
    // against.
    return type == Null ? Unknown : type;
}

// Returns the first navigation slot within the counted range, or a default Action of type Null
// when there is none or the container is invalid.
UidlAction::Action UidlAction::getNavigationAction() const
{
    const unsigned int count = getNumberOfActions();
    for (unsigned int slot = 0; slot < count; ++slot) {
        if (isNavigationActionType(actionArray[slot].type)) {
            return actionArray[slot];
        }
    }
    return Action();
}

void UidlAction::executeAll() const
{
    if (!isValid()) {
        return;
    }
    // Non-navigation actions run first, so parameter writes and the key lock are issued before the
    // navigation call.
    executeNoneNavigationActions();
    executeNavigationAction();
}

void UidlAction::executeNoneNavigationActions() const
{
    const unsigned int count = getNumberOfActions();
    for (unsigned int slot = 0; slot < count; ++slot) {
        if (!isNavigationActionType(actionArray[slot].type)) {
            executeSingleAction(actionArray[slot]);
        }
    }
}

void UidlAction::executeNavigationAction() const
{
    // No validity check of its own is needed: an invalid container counts 0 actions, so
    // hasNavigationAction is false.
    if (hasNavigationAction()) {
        executeSingleAction(getNavigationAction());
    }
}

// Unknown, Null and any other type fall to default and do nothing.
void UidlAction::executeSingleAction(const Action& action)
{
    switch (action.type) {
    case Navigate:
    case ShowHelpScreen:
    case ShowDefaultHelpScreen:
        // Both help-screen types navigate like Navigate, to the screen id the factory stored; for
        // the default help screen that id came from a lookup by screen type.
        App::INavigationSeam::get().navigateToScreen(action.navigationData.targetScreenId);
        break;
    case NavigateBack2Menu:
        App::INavigationSeam::get().navigateToLastMenu(false);
        break;
    case NavigateHome:
        App::INavigationSeam::get().navigateHome();
        break;
    case LockKeys: {
        Core::Application::Application::getInstance().postEvent(
            Core::Application::Event(Core::Application::Event::KeyLockEvent));
        break;
    }
    case SetParameter:
    case SetParameterImmediate:
        // The Immediate variants differ only in the flag handed to setParameter.
        executeSetParameter(action.setParameterData, action.type == SetParameterImmediate);
        break;
    case AssignParameter:
    case AssignParameterImmediate:
        executeAssignParameter(action.assignParameterData, action.type == AssignParameterImmediate);
        break;
    default:
        break;
    }
}

void UidlAction::executeSetParameter(const SetParameterData& data, bool immediate)
{
    Parameter parameter = actionParameter(data.parameterId, data.uidlParameterReferencePosition,
                                          "Could not get parameter reference data from uidl for set parameter action");
    // Rebuilds the constant from the data type and raw bytes that the factory captured with
    // readValue.
    DataContainer value(data.dataType);
    value.setRawData(data.rawDataValue);
    // The value is set even on an invalid parameter; writeActionParameter then rejects the write.
    parameter.setValue(value);
    writeActionParameter(parameter, immediate);
}

void UidlAction::executeAssignParameter(const AssignParameterData& data, bool immediate)
{
    Parameter target =
        actionParameter(data.targetParameterId, data.uidlTargetParameterReferencePosition,
                        "Could not get parameter reference data from uidl for parameter assignment target.");
    Parameter source =
        actionParameter(data.sourceParameterId, data.uidlSourceParameterReferencePosition,
                        "Could not get parameter reference data from uidl for parameter assignment source.");
    // The source is requested from the service before its value is copied into the target.
    ParameterService::ParameterService::getInstance().requestParameterBlocking(source, true);
    target.setValue(source.getValue());
    writeActionParameter(target, immediate);
}

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi
