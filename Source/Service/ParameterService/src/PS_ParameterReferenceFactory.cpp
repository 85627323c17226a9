/*
 * Reads parameter references from UIDL data through the UidlReader singleton into
 * ParameterReference or Parameter objects. A reference is a map holding an id, optional polling,
 * immediate, limit, unit and stepping values, and optional dynamic min and max sub-maps. Each
 * sub-map has its own id and lists of read and write request arguments. Each argument is a
 * three-element array of a kind string and two values. Most functions enter maps by position and
 * hold a CursorKeeper for their whole call. The map lookups that follow read from whichever map
 * was entered last, so the order of enterMap calls matters.
 */
#include "PS_ParameterReferenceFactory.h"

#include "LogManager.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterPoller.h"
#include "RH_UidlReader.h"
#include "DA_CursorKeeper.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Hmi {
namespace Service {
namespace ParameterService {

using Core::Container::DataContainer;
using Core::Data::CursorKeeper;
using ResourceHandling::UidlReader;

namespace {

// UIDL keys are passed to the reader as plain unsigned numbers.
uint32_t key(UIDL::UIDLKey_enum k)
{
    return static_cast<uint32_t>(k);
}

// Returns the element positions of the array stored under arrayKey in the map the cursor is in.
// Callers treat an empty list as no arguments defined.
std::vector<uint32_t> elementsOf(UidlReader& reader, UIDL::UIDLKey_enum arrayKey)
{
    const auto list = reader.getSubArrayInfo(key(arrayKey));
    return std::vector<uint32_t>(list.begin(), list.end());
}

// A request argument's value is a number or truth value; a text or nil would
// reach the handlers as a raw value they cannot have.
bool isArgumentValue(const DataContainer& value)
{
    switch (value.getType()) {
    case DataContainer::Float:
    case DataContainer::Int32:
    case DataContainer::Int16:
    case DataContainer::Int8:
    case DataContainer::UInt32:
    case DataContainer::UInt16:
    case DataContainer::UInt8:
    case DataContainer::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

bool ParameterReferenceFactory::parseRequestArgument(UidlReader& reader, size_t position,
                                                     Parameter::RequestArg_struct& argument)
{
    CursorKeeper keeper(reader);
    // The argument is reset first, so on failure it holds no values left from earlier use.
    argument = Parameter::RequestArg_struct();
    Core::Data::MsgPackReader::PositionList list;
    if (!reader.readSubArrayInfoOnPosition(position, list)) {
        return false;
    }
    const std::vector<uint32_t> elements(list.begin(), list.end());
    // Zero-initialised with one extra byte, so the kind can be compared as a C string.
    char kind[maxArgumentKindLength + 1] = {};
    Parameter::RequestType_enum type = Parameter::Undefined;
    if (reader.readStringValueOnPosition(elements[0], kind, sizeof(kind))) {
        if (std::strcmp(kind, UidlReader::valueFixedRequestType) == 0) {
            type = Parameter::FixedValue;
        } else if (std::strcmp(kind, UidlReader::valueDynamicRequestType) == 0) {
            type = Parameter::DynamicValue;
        }
    }
    // Both kinds need exactly three elements: the kind and two values.
    if (elements.size() != 3) {
        HMI_LOG(LOG_LEVEL_ERROR, "Incorrect definition for request argument of type: %d", static_cast<int>(type));
        return false;
    }
    bool ok = false;
    unsigned int first = 0;
    unsigned int second = 0;
    switch (type) {
    case Parameter::FixedValue: {
        DataContainer value;
        // Fixed: element 1 is the fixed parameter id and element 2 is a numeric value. The value
        // must have one of the types that isArgumentValue accepts.
        ok = reader.readUintValueOnPosition(elements[1], first) && reader.setLexerPosition(elements[2]) &&
            reader.streamNumericValue(value) && isArgumentValue(value);
        if (ok) {
            argument.fixedParameterId = first;
            argument.data = value;
        }
        break;
    }
    case Parameter::DynamicValue:
        // Dynamic: element 1 is the dynamic parameter id and element 2 is the fixed parameter id,
        // in that order.
        ok = reader.readUintValueOnPosition(elements[1], first) && reader.readUintValueOnPosition(elements[2], second);
        if (ok) {
            argument.dynamicParameterId = first;
            argument.fixedParameterId = second;
        }
        break;
    default:
        HMI_LOG(LOG_LEVEL_WARNING, "Unknown request argument type: %d", static_cast<int>(type));
        break;
    }
    // The type is set only on success, so any failed argument ends up as Undefined.
    argument.type = ok ? type : Parameter::Undefined;
    return ok;
}

// Inside a "dyn_min" or "dyn_max" map; "write" is read even when "read" failed.
bool ParameterReferenceFactory::parseRequestArguments(UidlReader& reader, ParameterReference& ref, bool isMin)
{
    ParameterReference::DynamicMinMaxReference& limit = isMin ? ref.dynamicMinRef : ref.dynamicMaxRef;
    bool ok = true;
    for (const bool write : {false, true}) {
        const std::vector<uint32_t> elements = elementsOf(reader, write ? UIDL::KeyWrite : UIDL::KeyRead);
        if (elements.empty()) {
            continue;
        }
        // The count is capped at MAX_NUMBER_OF_REQUEST_ARGUMENTS. If more are listed, the first
        // ones up to the cap are still parsed, and the error below makes the result false.
        const uint8_t count =
            static_cast<uint8_t>(std::min<size_t>(elements.size(), Parameter::MAX_NUMBER_OF_REQUEST_ARGUMENTS));
        if (write) {
            limit.setNumOfWriteArgsAndInit(count);
        } else {
            limit.setNumOfReadArgsAndInit(count);
        }
        for (uint8_t i = 0; i < count; ++i) {
            Parameter::RequestArg_struct* slot = write ? limit.getWriteArgument(i) : limit.getReadArgument(i);
            // The call is placed before "&& ok", so every argument is parsed even after an earlier
            // one failed.
            ok = parseRequestArgument(reader, elements[i], *slot) && ok;
        }
        if (elements.size() > Parameter::MAX_NUMBER_OF_REQUEST_ARGUMENTS) {
            HMI_LOG(LOG_LEVEL_ERROR, "Too many %s request arguments defined for dynamic min/max parameter %lu.",
                    write ? "write" : "read", static_cast<unsigned long>(ref.getId()));
            ok = false;
        }
    }
    return ok;
}

// Enters the sub-map at position. Its id is required before the request arguments are read from
// it.
bool ParameterReferenceFactory::readDynamicReference(UidlReader& reader, size_t position, ParameterReference& ref,
                                                     bool isMin)
{
    ParameterReference::DynamicMinMaxReference& limit = isMin ? ref.dynamicMinRef : ref.dynamicMaxRef;
    if (!reader.enterMap(position)) {
        return false;
    }
    unsigned int id = 0;
    if (!reader.getMapUIntValue(key(UIDL::KeyId), id)) {
        return false;
    }
    limit.id = static_cast<int32_t>(id);
    return parseRequestArguments(reader, ref, isMin);
}

// Fills ref from the reference map at position. Only the reference id and the ids of any dynamic
// limits decide the result. All other keys are optional, and when missing they leave ref's fields
// as they were.
bool ParameterReferenceFactory::getParameterReferenceDataFromUidlPosition(size_t position, ParameterReference& ref)
{
    UidlReader& reader = UidlReader::getInstance();
    CursorKeeper keeper(reader);
    if (!reader.enterMap(position)) {
        return false;
    }
    unsigned int id = 0;
    bool ok = reader.getMapUIntValue(key(UIDL::KeyId), id);
    if (ok) {
        ref.id = static_cast<int32_t>(id);
    }
    bool immediate = false;
    if (reader.getMapBoolValue(key(UIDL::KeyImmediate), immediate)) {
        ref.immediate = immediate;
    }
    unsigned int seconds = 0;
    // A missing key, a value above 65535, or a value that is not a power of two gives
    // PollingTimeInvalid. For example, 6 gives PollingTimeInvalid, while 16 gives the value for 16
    // seconds.
    ref.pollingTime = reader.getMapUIntValue(key(UIDL::KeyPolling), seconds) && seconds <= UINT16_MAX
        ? ParameterPoller::getPollingTime2Number(static_cast<uint16_t>(seconds))
        : ParameterPoller::PollingTimeInvalid;
    for (const bool isMin : {true, false}) {
        const uint32_t limitMap = reader.getSubMapPosition(key(isMin ? UIDL::KeyDynamicMin : UIDL::KeyDynamicMax));
        // A position of 0 means the map has no such sub-map.
        if (limitMap == 0) {
            continue;
        }
        ParameterReference::DynamicMinMaxReference& limit = isMin ? ref.dynamicMinRef : ref.dynamicMaxRef;
        unsigned int limitId = 0;
        if (reader.enterMap(limitMap)) {
            const bool hasId = reader.getMapUIntValue(key(UIDL::KeyId), limitId);
            // Once ok is false, later limits still get their id read, but not their limit flag or
            // arguments.
            ok = ok && hasId;
            if (hasId) {
                limit.id = static_cast<int32_t>(limitId);
            }
            if (ok) {
                bool flag = false;
                if (reader.getMapBoolValue(key(UIDL::KeyLimit), flag)) {
                    limit.limitToOriginal(flag);
                }
                // The arguments' result is not added to ok here.
                parseRequestArguments(reader, ref, isMin);
            }
        }
        // Returns the cursor to the reference map, so that the next getSubMapPosition and the keys
        // below are read from it and not from the limit map.
        reader.enterMap(position);
    }
    reader.getMapNumericValue(key(UIDL::KeyMinValue), ref.rawMinValue);
    reader.getMapNumericValue(key(UIDL::KeyMaxValue), ref.rawMaxValue);
    char name[ParameterFactory::stringBufferSize] = {};
    if (reader.getMapStringValue(key(UIDL::KeyUnit), name, sizeof(name))) {
        ref.unitIdent = ParameterFactory::getUnitIdent2String(name);
    }
    if (reader.getMapStringValue(key(UIDL::KeyUnitClass), name, sizeof(name))) {
        ref.unitClass = ParameterFactory::getUnitClass2String(name);
    }
    bool adaptive = false;
    if (reader.getMapBoolValue(key(UIDL::KeyAdaptiveStepping), adaptive)) {
        ref.flagAdaptiveStepping = adaptive;
        ref.hasFlagAdaptiveStepping = true;
    }
    // When adaptive stepping is defined as true, the step sizes and decimal places are not read at
    // all.
    if (!(ref.hasFlagAdaptiveStepping && ref.flagAdaptiveStepping)) {
        reader.getMapNumericValue(key(UIDL::KeyStep), ref.rawStepSize);
        reader.getMapNumericValue(key(UIDL::KeyLargeStep), ref.rawLargeStepSize);
        unsigned int places = 0;
        if (reader.getMapUIntValue(key(UIDL::KeyFloatPrecision), places)) {
            // The value is cut to 8 bits without a range check.
            ref.postDecimalPlaces = static_cast<uint8_t>(places);
            ref.hasPostDecimalPlaces = true;
        }
    }
    return ok;
}

bool ParameterReferenceFactory::getParameterReferenceData(UidlReader& reader, ParameterReference& ref)
{
    const uint32_t position = reader.getSubMapPosition(key(UIDL::KeyParamRef));
    return position != 0 && getParameterReferenceDataFromUidlPosition(position, ref);
}

bool ParameterReferenceFactory::injectRequestArgumentsFromUidlPosition(size_t position, Parameter& parameter)
{
    UidlReader& reader = UidlReader::getInstance();
    CursorKeeper keeper(reader);
    if (!reader.enterMap(position)) {
        return false;
    }
    bool ok = true;
    for (const bool write : {false, true}) {
        // The write arguments count only when the read arguments were sound.
        if (!ok) {
            break;
        }
        const std::vector<uint32_t> elements = elementsOf(reader, write ? UIDL::KeyWrite : UIDL::KeyRead);
        if (elements.empty()) {
            continue;
        }
        const uint8_t count =
            static_cast<uint8_t>(std::min<size_t>(elements.size(), Parameter::MAX_NUMBER_OF_REQUEST_ARGUMENTS));
        if (write) {
            parameter.setNumOfWriteArgsAndInit(count);
        } else {
            parameter.setNumOfReadArgsAndInit(count);
        }
        for (uint8_t i = 0; i < count; ++i) {
            Parameter::RequestArg_struct argument;
            ok = parseRequestArgument(reader, elements[i], argument) && ok;
            // Every slot is written, so an argument that failed is stored with type Undefined.
            parameter.setRequestArgument(i, argument, write);
        }
        if (elements.size() > Parameter::MAX_NUMBER_OF_REQUEST_ARGUMENTS) {
            HMI_LOG(LOG_LEVEL_ERROR, "Too many %s request arguments defined for parameter %lu.",
                    write ? "write" : "read", static_cast<unsigned long>(parameter.getParameterId()));
            ok = false;
        }
    }
    return ok;
}

bool ParameterReferenceFactory::injectRequestArguments(UidlReader& reader, Parameter& parameter)
{
    const uint32_t position = reader.getSubMapPosition(key(UIDL::KeyParamRef));
    return position != 0 && injectRequestArgumentsFromUidlPosition(position, parameter);
}

// Leaves the cursor inside the reference map. Callers hold a CursorKeeper across the lookup that
// follows.
bool ParameterReferenceFactory::enterReferenceMap(UidlReader& reader)
{
    const uint32_t position = reader.getSubMapPosition(key(UIDL::KeyParamRef));
    return position != 0 && reader.enterMap(position);
}

// One unsigned member of the parameter reference map of the element at the cursor.
bool ParameterReferenceFactory::readReferenceUInt(UidlReader& reader, uint32_t member, uint32_t& out)
{
    // out is left unchanged when the map or the member is missing.
    CursorKeeper keeper(reader);
    unsigned int value = 0;
    if (!enterReferenceMap(reader) || !reader.getMapUIntValue(member, value)) {
        return false;
    }
    out = value;
    return true;
}

bool ParameterReferenceFactory::getParameterId(UidlReader& reader, uint32_t& id)
{
    return readReferenceUInt(reader, key(UIDL::KeyId), id);
}

bool ParameterReferenceFactory::getParameterId2(UidlReader& reader, uint32_t& id)
{
    return readReferenceUInt(reader, key(UIDL::KeyId2), id);
}

bool ParameterReferenceFactory::getParameterImmediateFlag(UidlReader& reader, bool& flag)
{
    CursorKeeper keeper(reader);
    return enterReferenceMap(reader) && reader.getMapBoolValue(key(UIDL::KeyImmediate), flag);
}

bool ParameterReferenceFactory::getParameterPollingValue(UidlReader& reader, uint32_t& seconds)
{
    return readReferenceUInt(reader, key(UIDL::KeyPolling), seconds);
}

bool ParameterReferenceFactory::getParameterDynMinParameter(UidlReader& reader, ParameterReference& ref)
{
    CursorKeeper keeper(reader);
    if (!enterReferenceMap(reader)) {
        return false;
    }
    const uint32_t position = reader.getSubMapPosition(key(UIDL::KeyDynamicMin));
    // The sub-map is searched in the reference map that enterReferenceMap entered.
    return position != 0 && readDynamicReference(reader, position, ref, true);
}

bool ParameterReferenceFactory::getParameterDynMaxParameter(UidlReader& reader, ParameterReference& ref)
{
    CursorKeeper keeper(reader);
    if (!enterReferenceMap(reader)) {
        return false;
    }
    const uint32_t position = reader.getSubMapPosition(key(UIDL::KeyDynamicMax));
    return position != 0 && readDynamicReference(reader, position, ref, false);
}

} // namespace ParameterService
} // namespace Service
} // namespace Hmi
