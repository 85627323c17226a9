/*
 * Reads the activation map of a UIDL element into its enable and visible parts. Each part is a map
 * with an optional logic operator name and a condition array. Every condition is itself an array
 * starting with a type name, followed by one boolean for a fixed condition, or by a parameter, a
 * comparison value and an operator name for a parameter condition. Names are matched by strcmp
 * against reader string constants. getActivationTypeElement saves and restores the lexer position
 * around its map reads.
 */
#include "RH_UidlActivationFactory.h"

#include "LogManager.h"
#include "PS_ParameterFactory.h"
#include "RH_UidlElementReading.h"

#include <cstring>

namespace Hmi {
namespace Service {
namespace ResourceHandling {

using namespace ElementReading;

namespace {
// Same address-of-pointer layout as the action name table, resolved only at lookup.
const struct
{
    const char* const* name;
    UidlCondition::ConditionOperator op;
} conditionOperatorTable[] = {
    {&UidlReader::operatorGreaterThan, UidlCondition::GreaterThan},
    {&UidlReader::operatorGreaterThanEqual, UidlCondition::GreaterThanEqual},
    {&UidlReader::operatorLessThan, UidlCondition::LessThan},
    {&UidlReader::operatorLessThanEqual, UidlCondition::LessThanEqual},
    {&UidlReader::operatorEqual, UidlCondition::Equal},
    {&UidlReader::operatorUnequal, UidlCondition::Unequal},
};

// The position of the value of `key` in the map at `mapPosition`, 0 when absent.
uint32_t subMapPositionIn(UidlReader& reader, uint32_t mapPosition, UIDL::UIDLKey_enum key)
{
    const Core::Data::CursorKeeper keeper(reader);
    uint32_t position = 0;
    // When the position cannot be set, the result stays 0, which getActivationTypeElement treats
    // as a missing part.
    if (reader.setLexerPosition(mapPosition)) {
        position = reader.getSubMapPosition(static_cast<uint32_t>(key));
    }
    return position;
}
} // namespace

UidlActivation UidlActivationFactory::getUidlActivation()
{
    return getUidlActivation(UidlReader::getInstance());
}

UidlActivation UidlActivationFactory::getUidlActivation(UidlReader& reader)
{
    UidlActivation activation;
    const uint32_t activationPosition = reader.getSubMapPosition(static_cast<uint32_t>(UIDL::KeyActivation));
    // Without an activation map, both parts stay default-constructed.
    if (activationPosition != 0) {
        activation.enable =
            getActivationTypeElement(reader, subMapPositionIn(reader, activationPosition, UIDL::KeyEnable));
        activation.visible =
            getActivationTypeElement(reader, subMapPositionIn(reader, activationPosition, UIDL::KeyVisible));
    }
    return activation;
}

UidlActivationType UidlActivationFactory::getActivationTypeElement(UidlReader& reader, uint32_t position)
{
    UidlActivationType part;
    // A missing or non-map part yields a default part.
    if (position == 0 || valueTypeAt(reader, position) != Core::Data::MSG_PACK_MAP) {
        return part;
    }
    // Saved here and restored once the operator and condition list are read, leaving the caller's
    // cursor unchanged; getCondition then works on absolute positions.
    const size_t start = reader.getLexerPosition();
    reader.setLexerPosition(position);
    size_t operatorPosition = 0;
    // Without an operator key, logicOperator stays Null, meaning one condition. A present but
    // unreadable or unknown name gives Unknown, which makes isValid false.
    if (reader.getMapValuePosition(static_cast<uint32_t>(UIDL::KeyOperator), operatorPosition)) {
        char name[maxOperatorLength + 1] = "";
        part.logicOperator = readStringAt(reader, operatorPosition, name, sizeof(name)) ? getLogicOperator(name)
                                                                                        : UidlActivationType::Unknown;
    }
    const PositionList conditions = reader.getSubArrayInfo(static_cast<uint32_t>(UIDL::KeyCondition));
    reader.setLexerPosition(start);

    unsigned int index = 0;
    for (uint32_t conditionPosition : conditions) {
        // Conditions beyond maxNumberOfConditions are dropped with an error; those already read
        // are kept.
        if (index == UidlActivationType::maxNumberOfConditions) {
            HMI_LOG(LOG_LEVEL_ERROR, "Too many conditions");
            break;
        }
        part.condition[index++] = getCondition(reader, conditionPosition);
    }
    return part;
}

UidlCondition UidlActivationFactory::getCondition(UidlReader& reader, uint32_t position)
{
    UidlCondition condition;
    PositionList elements;
    // A condition must be an array whose element positions can be read.
    if (valueTypeAt(reader, position) != Core::Data::MSG_PACK_ARRAY ||
        !reader.readSubArrayInfoOnPosition(position, elements)) {
        return condition;
    }
    char name[maxConditionStringLength + 1] = "";
    // A failed read is reset to a terminated string before it is compared.
    if (!readStringAt(reader, elements.front(), name, sizeof(name))) {
        name[0] = '\0';
    }
    elements.pop_front();
    condition.type = getConditionType(name);
    // If the data does not parse, the type becomes Unknown.
    if (!setConditionData(reader, condition, elements)) {
        condition.type = UidlCondition::Unknown;
    }
    return condition;
}

UidlCondition::ConditionType UidlActivationFactory::getConditionType(const char* name)
{
    if (std::strcmp(name, UidlReader::valueEnableFixed) == 0) {
        return UidlCondition::FixedCondition;
    }
    if (std::strcmp(name, UidlReader::valueEnableParameter) == 0) {
        return UidlCondition::ParameterCondition;
    }
    return UidlCondition::Unknown;
}

UidlCondition::ConditionOperator UidlActivationFactory::getConditionOperator(const char* name)
{
    for (const auto& entry : conditionOperatorTable) {
        if (std::strcmp(name, *entry.name) == 0) {
            return entry.op;
        }
    }
    // An unknown operator name is not a failure here; the condition keeps its type and compare
    // then returns false for every value.
    return UidlCondition::InvalidOperator;
}

UidlActivationType::LogicOperator UidlActivationFactory::getLogicOperator(const char* name)
{
    if (std::strcmp(name, UidlReader::operatorLogicAnd) == 0) {
        return UidlActivationType::And;
    }
    if (std::strcmp(name, UidlReader::operatorLogicOr) == 0) {
        return UidlActivationType::Or;
    }
    // Unknown makes UidlActivationType::isValid false.
    return UidlActivationType::Unknown;
}

bool UidlActivationFactory::setConditionData(UidlReader& reader, UidlCondition& condition, PositionList& positions)
{
    switch (condition.type) {
    case UidlCondition::FixedCondition:
        return setFixedConditionData(reader, condition, positions);
    case UidlCondition::ParameterCondition:
        return setParameterConditionData(reader, condition, positions);
    default:
        return false;
    }
}

bool UidlActivationFactory::setFixedConditionData(UidlReader& reader, UidlCondition& condition, PositionList& positions)
{
    if (positions.empty()) {
        HMI_LOG(LOG_LEVEL_ERROR, "Fixed condition requires at least 1 item!");
        return false;
    }
    bool state = false;
    if (!readBoolAt(reader, positions.front(), state)) {
        HMI_LOG(LOG_LEVEL_WARNING, "Fixed condition value could not be parsed from uidl.");
        return false;
    }
    // Popped only after a successful read; on failure the list is discarded anyway.
    positions.pop_front();
    condition.conditionState = state;
    // Fixed conditions are complete at parse time and never wait.
    condition.pending = false;
    return true;
}

bool UidlActivationFactory::setParameterConditionData(UidlReader& reader, UidlCondition& condition,
                                                      PositionList& positions)
{
    // Expects parameter, value and operator after the type name, for example [1234, 5, operator
    // name]; further items are ignored.
    if (positions.size() < 3) {
        HMI_LOG(LOG_LEVEL_ERROR, "Parameter condition requires at least 3 items!");
        return false;
    }
    const uint32_t parameterPosition = positions.front();
    positions.pop_front();
    uint32_t id = 0;
    if (readUnsignedAt(reader, parameterPosition, id)) {
        // A numeric id creates the parameter now; a reference map is only remembered and resolved
        // later by requestCondition.
        condition.parameter = ParameterService::ParameterFactory::createParameter(id);
    } else if (valueTypeAt(reader, parameterPosition) == Core::Data::MSG_PACK_MAP) {
        condition.uidlParameterReferencePosition = parameterPosition;
    } else {
        HMI_LOG(LOG_LEVEL_ERROR, "Failed to parse parameter id or reference from uidl!");
        return false;
    }
    const uint32_t valuePosition = positions.front();
    positions.pop_front();
    // The constant is kept in the type it was read in; compare casts it to the parameter value's
    // type.
    if (!readNumberAt(reader, valuePosition, condition.enabledValue)) {
        return false;
    }
    char name[maxConditionStringLength + 1] = "";
    // An unreadable operator string is reset and maps to InvalidOperator below.
    if (!readStringAt(reader, positions.front(), name, sizeof(name))) {
        name[0] = '\0';
    }
    positions.pop_front();
    condition.condOperator = getConditionOperator(name);
    return true;
}

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi
