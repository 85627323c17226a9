#include "RH_UidlAction.h"

#include "LogManager.h"

namespace Hmi {
namespace Service {
namespace ResourceHandling {

namespace {
constexpr uint32_t NAVIGATION_ACTION_MASK = UidlAction::Navigate | UidlAction::NavigateBack2Menu |
    UidlAction::NavigateHome | UidlAction::ShowHelpScreen | UidlAction::ShowDefaultHelpScreen;
} // namespace

UidlAction::Action::Action() : type(Null), assignParameterData{0, 0, 0, 0} {}

UidlAction::UidlAction() : actionIsNull(true), actionIsValid(false), actionArray() {}

uint32_t UidlAction::getCommonNavigationActionBitMask()
{
    return NAVIGATION_ACTION_MASK;
}

bool UidlAction::isNavigationActionType(ActionType type)
{
    return (type & NAVIGATION_ACTION_MASK) != 0;
}

void UidlAction::addAction(const Action& action)
{
    const bool newIsNavigation = isNavigationActionType(action.type);
    int navigationSlot = -1;
    for (unsigned int slot = 0; slot < maxUIDLActions; ++slot) {
        Action& current = actionArray[slot];
        if (current.type == Null) {
            if (newIsNavigation || navigationSlot < 0) {
                current = action;
            } else {
                current = actionArray[navigationSlot];
                actionArray[navigationSlot] = action;
            }
            return;
        }
        if (isNavigationActionType(current.type)) {
            navigationSlot = static_cast<int>(slot);
            if (newIsNavigation) {
                HMI_LOG(LOG_LEVEL_WARNING,
                        "There is only one navigation action allowed per action container! Skip "
                        "other navigation action!!");
                return;
            }
        }
    }
}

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
    return type == Null ? Unknown : type;
}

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

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi
