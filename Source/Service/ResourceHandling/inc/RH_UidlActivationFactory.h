#ifndef RH_UIDL_ACTIVATION_FACTORY_H
#define RH_UIDL_ACTIVATION_FACTORY_H

#include "RH_UidlActivation.h"
#include "RH_UidlCondition.h"
#include "RH_UidlReader.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace Service {
namespace ResourceHandling {

// Builds activations from the "activation" map of the map at the reader's cursor. Every
// operation leaves the cursor where it found it.
class UidlActivationFactory
{
public:
    using PositionList = Core::Data::MsgPackReader::PositionList;

    static constexpr size_t maxOperatorLength = 9;
    static constexpr size_t maxConditionStringLength = 49;

    static UidlActivation getUidlActivation();
    static UidlActivation getUidlActivation(UidlReader& reader);
    // A default part for position 0 or a position that holds no map.
    static UidlActivationType getActivationTypeElement(UidlReader& reader, uint32_t position);
    static UidlCondition getCondition(UidlReader& reader, uint32_t position);
    static UidlCondition::ConditionType getConditionType(const char* name);
    static UidlCondition::ConditionOperator getConditionOperator(const char* name);
    static UidlActivationType::LogicOperator getLogicOperator(const char* name);
    // Reads the elements after the type name.
    static bool setConditionData(UidlReader& reader, UidlCondition& condition, PositionList& positions);

private:
    static bool setFixedConditionData(UidlReader& reader, UidlCondition& condition, PositionList& positions);
    static bool setParameterConditionData(UidlReader& reader, UidlCondition& condition, PositionList& positions);
};

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi

#endif
