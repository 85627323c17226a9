/*
 * Turns the UIDL action array into a UidlAction container. The array arrives as a flat list of
 * element positions, consumed front to back: each action takes its name string, then as many
 * following positions as its type needs. Names map to action types through a table of the reader's
 * string constants. One malformed action marks the whole container invalid, while a missing array
 * yields a null but valid one. Two helpers build single navigate and default-help-screen
 * containers directly.
 */
#include "RH_UidlActionFactory.h"

#include "DA_CursorKeeper.h"
#include "LogManager.h"
#include "RH_UidlElementReading.h"

#include <cstring>

namespace Hmi {
namespace Service {
namespace ResourceHandling {

using Core::Container::DataContainer;
using namespace ElementReading;

namespace {
// Stores the address of each reader name pointer rather than its value, so this statically
// initialised table does not depend on the order in which statics of other files are initialised;
// the pointer is read only at lookup time.
const struct
{
    const char* const* name;
    UidlAction::ActionType type;
} actionNameTable[] = {
    {&UidlReader::valueActionNavigate, UidlAction::Navigate},
    {&UidlReader::valueActionNavigateBack2Menu, UidlAction::NavigateBack2Menu},
    {&UidlReader::valueActionNavigateHome, UidlAction::NavigateHome},
    {&UidlReader::valueActionSetParameter, UidlAction::SetParameter},
    {&UidlReader::valueActionSetParameterImmediate, UidlAction::SetParameterImmediate},
    {&UidlReader::valueActionLockKeys, UidlAction::LockKeys},
    {&UidlReader::valueActionShowHelpScreen, UidlAction::ShowHelpScreen},
    {&UidlReader::valueActionShowDefaultHelpScreen, UidlAction::ShowDefaultHelpScreen},
    {&UidlReader::valueActionAssignParameter, UidlAction::AssignParameter},
    {&UidlReader::valueActionAssignParameterImmediate, UidlAction::AssignParameterImmediate},
};
} // namespace

UidlAction UidlActionFactory::getUidlAction()
{
    return getUidlAction(UidlReader::getInstance());
}

UidlAction UidlActionFactory::getUidlAction(UidlReader& reader)
{
    UidlAction actions;
    PositionList positions = reader.getSubArrayInfo(static_cast<uint32_t>(UIDL::KeyAction));
    // Null only when the array is absent or empty; such a container is still marked valid below
    // and executes nothing.
    actions.setNull(positions.empty());
    while (!positions.empty()) {
        const UidlAction::Action action = getSingleUidlAction(reader, positions);
        // The first action that fails aborts reading. Actions added so far stay in the array but
        // are hidden because the container is invalid.
        if (action.type == UidlAction::Null) {
            actions.setValid(false);
            return actions;
        }
        actions.addAction(action);
    }
    actions.setValid(true);
    return actions;
}

UidlAction::Action UidlActionFactory::getSingleUidlAction(UidlReader& reader, PositionList& positions)
{
    UidlAction::Action action;
    if (positions.empty()) {
        return action;
    }
    // One byte beyond the longest name holds the terminator.
    char name[maxActionNameLength + 1] = "";
    if (!readStringAt(reader, positions.front(), name, sizeof(name))) {
        // After a failed read, the name is reset so that the lookup and the warning get a
        // terminated string.
        name[0] = '\0';
    }
    // The name position is consumed whatever the read gave, so the data reads start at the next
    // element.
    positions.pop_front();
    action.type = getActionType2String(name);
    // An Unknown type reaches the default branch and fails there, turning the action Null.
    if (!setActionData2Type(reader, action, positions)) {
        action.type = UidlAction::Null;
        HMI_LOG(LOG_LEVEL_WARNING, "Error by getting uidl single action. Invalidate action ('%s')", name);
    }
    return action;
}

UidlAction::ActionType UidlActionFactory::getActionType2String(const char* name)
{
    // Linear strcmp search; the first matching entry wins.
    for (const auto& entry : actionNameTable) {
        if (std::strcmp(name, *entry.name) == 0) {
            return entry.type;
        }
    }
    HMI_LOG(LOG_LEVEL_ERROR, "UidlActionFactory::getActionType2String('%s'): uidl-tag is unknown", name);
    return UidlAction::Unknown;
}

bool UidlActionFactory::setActionData2Type(UidlReader& reader, UidlAction::Action& action, PositionList& positions)
{
    const Core::Data::CursorKeeper keeper(reader);
    bool ok = false;
    switch (action.type) {
    case UidlAction::Navigate:
    case UidlAction::ShowHelpScreen:
        // Navigate and ShowHelpScreen take the screen id from the next element.
        ok = readScreenId(reader, action.navigationData.targetScreenId, positions);
        break;
    case UidlAction::ShowDefaultHelpScreen:
        // The default help screen id is looked up by screen type and consumes no element.
        ok = readDefaultHelpScreenId(reader, action.navigationData.targetScreenId);
        break;
    case UidlAction::NavigateBack2Menu:
    case UidlAction::NavigateHome:
    case UidlAction::LockKeys:
        ok = true;
        break;
    case UidlAction::SetParameter:
    case UidlAction::SetParameterImmediate: {
        UidlAction::SetParameterData& data = action.setParameterData;
        // Cleared first so a partly read action never carries values from before.
        data = UidlAction::SetParameterData{0, 0, DataContainer::InvalidDataType, 0};
        // Example: after the name, [1234, 7] leaves two positions; readParameter takes the first
        // and readValue the second. With fewer than two, the action fails before anything is
        // popped. Because of short-circuiting, readValue is skipped when the parameter read fails.
        ok = positions.size() >= 2 &&
            readParameter(reader, data.parameterId, data.uidlParameterReferencePosition, positions) &&
            readValue(reader, data, positions);
        break;
    }
    case UidlAction::AssignParameter:
    case UidlAction::AssignParameterImmediate: {
        UidlAction::AssignParameterData& data = action.assignParameterData;
        data = UidlAction::AssignParameterData{0, 0, 0, 0};
        // Target is read before source, so the UIDL lists the target first.
        ok = positions.size() >= 2 &&
            readParameter(reader, data.targetParameterId, data.uidlTargetParameterReferencePosition, positions) &&
            readParameter(reader, data.sourceParameterId, data.uidlSourceParameterReferencePosition, positions);
        break;
    }
    default:
        HMI_LOG(LOG_LEVEL_WARNING, "Unspecified type for getting action parameter(s)");
        break;
    }
    return ok;
}

UidlAction UidlActionFactory::generateNavigateToScreenAction(uint32_t screenId)
{
    UidlAction actions;
    UidlAction::Action action;
    action.type = UidlAction::Navigate;
    action.navigationData.targetScreenId = screenId;
    actions.addAction(action);
    // A generated container has no UIDL to fail on, so it is marked non-null and valid at once.
    actions.setNull(false);
    actions.setValid(true);
    return actions;
}

UidlAction UidlActionFactory::generateDefaultHelpScreenAction()
{
    return generateDefaultHelpScreenAction(UidlReader::getInstance());
}

UidlAction UidlActionFactory::generateDefaultHelpScreenAction(UidlReader& reader)
{
    UidlAction actions;
    UidlAction::Action action;
    action.type = UidlAction::ShowDefaultHelpScreen;
    // The action is added even when no default help screen exists, but then the container is
    // invalid and executes nothing.
    const bool found = readDefaultHelpScreenId(reader, action.navigationData.targetScreenId);
    actions.addAction(action);
    actions.setNull(false);
    actions.setValid(found);
    return actions;
}

bool UidlActionFactory::readScreenId(UidlReader& reader, uint32_t& screenId, PositionList& positions)
{
    if (positions.empty()) {
        return false;
    }
    const bool ok = readUnsignedAt(reader, positions.front(), screenId);
    // The position is consumed even when the number could not be read.
    positions.pop_front();
    return ok;
}

bool UidlActionFactory::readDefaultHelpScreenId(UidlReader& reader, uint32_t& screenId)
{
    return reader.getFirstScreenId2Type(UIDL::SCREEN_TYPE_DEFAULT_HELP, screenId);
}

// Fills either the id (an unsigned number at the element) or the reference position (a map at the
// element), leaving the other at its cleared 0; UidlAction prefers a nonzero id and otherwise
// resolves the reference.
bool UidlActionFactory::readParameter(UidlReader& reader, uint32_t& id, uint32_t& referencePosition,
                                      PositionList& positions)
{
    if (positions.empty()) {
        return false;
    }
    const uint32_t position = positions.front();
    positions.pop_front();
    if (readUnsignedAt(reader, position, id)) {
        return true;
    }
    // Any other element kind fails the action.
    if (valueTypeAt(reader, position) == Core::Data::MSG_PACK_MAP) {
        referencePosition = position;
        return true;
    }
    return false;
}

bool UidlActionFactory::readValue(UidlReader& reader, UidlAction::SetParameterData& data, PositionList& positions)
{
    if (positions.empty()) {
        return false;
    }
    DataContainer value;
    const bool read = readNumberAt(reader, positions.front(), value);
    positions.pop_front();
    if (!read) {
        return false;
    }
    // Type and raw data are kept apart so UidlAction can rebuild the DataContainer when executing.
    data.dataType = value.getType();
    data.rawDataValue = value.getRawData();
    return true;
}

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi
