#ifndef RH_UIDL_ACTION_FACTORY_H
#define RH_UIDL_ACTION_FACTORY_H

#include "RH_UidlAction.h"
#include "RH_UidlReader.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace ResourceHandling {

// Builds action sets from the "action" array of the map at the reader's cursor. Every
// operation leaves the cursor where it found it: the models go on reading that map.
class UidlActionFactory
{
public:
    using PositionList = Core::Data::MsgPackReader::PositionList;

    static constexpr size_t maxActionNameLength = 49;

    static UidlAction getUidlAction();
    static UidlAction getUidlAction(UidlReader& reader);
    // Consumes the front type name and its arguments.
    static UidlAction::Action getSingleUidlAction(UidlReader& reader, PositionList& positions);
    static UidlAction::ActionType getActionType2String(const char* name);
    static bool setActionData2Type(UidlReader& reader, UidlAction::Action& action, PositionList& positions);

    static UidlAction generateNavigateToScreenAction(uint32_t screenId);
    static UidlAction generateDefaultHelpScreenAction();
    static UidlAction generateDefaultHelpScreenAction(UidlReader& reader);

private:
    static bool readScreenId(UidlReader& reader, uint32_t& screenId, PositionList& positions);
    static bool readDefaultHelpScreenId(UidlReader& reader, uint32_t& screenId);
    static bool readParameter(UidlReader& reader, uint32_t& id, uint32_t& referencePosition, PositionList& positions);
    static bool readValue(UidlReader& reader, UidlAction::SetParameterData& data, PositionList& positions);
};

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi

#endif
