/*
 * Holds the parsed description of a parameter reference: its id, polling time, immediate flag,
 * unit, stepping data, and a dynamic min and a dynamic max reference. Each dynamic reference has
 * an id and arrays of read and write request arguments.
 */
#include "PS_ParameterReference.h"

#include <cassert>

namespace Hmi {
namespace Service {
namespace ParameterService {

Parameter::RequestArg_struct* ParameterReference::DynamicMinMaxReference::getReadArgument(uint8_t index) const
{
    // An index at or beyond the count returns nullptr instead of a slot.
    return index < numReadArgs ? &readArgList[index] : nullptr;
}

Parameter::RequestArg_struct* ParameterReference::DynamicMinMaxReference::getWriteArgument(uint8_t index) const
{
    return index < numWriteArgs ? &writeArgList[index] : nullptr;
}

void ParameterReference::DynamicMinMaxReference::setNumOfReadArgsAndInit(uint8_t num)
{
    assert(num <= Parameter::MAX_NUMBER_OF_REQUEST_ARGUMENTS);
    numReadArgs = num;
    // Replaces the previous array, and with it any parsed arguments, by num default-constructed
    // entries. A count of 0 leaves no array.
    readArgList.reset(num > 0 ? new Parameter::RequestArg_struct[num] : nullptr);
}

void ParameterReference::DynamicMinMaxReference::setNumOfWriteArgsAndInit(uint8_t num)
{
    assert(num <= Parameter::MAX_NUMBER_OF_REQUEST_ARGUMENTS);
    numWriteArgs = num;
    writeArgList.reset(num > 0 ? new Parameter::RequestArg_struct[num] : nullptr);
}

// The id -1 stands for a reference that no UIDL data has filled yet.
ParameterReference::ParameterReference() : ParameterReference(-1) {}

ParameterReference::ParameterReference(int32_t id)
    : id(id), pollingTime(ParameterPoller::PollingTimeInvalid), immediate(false),
      unitIdent(Core::Localization::UndefinedUnitIdent), unitClass(Core::Localization::UndefinedUnitClass),
      flagAdaptiveStepping(false), postDecimalPlaces(0), hasFlagAdaptiveStepping(false), hasPostDecimalPlaces(false)
{}

} // namespace ParameterService
} // namespace Service
} // namespace Hmi
