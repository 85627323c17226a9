/*
 * Loads the parameter set of one control function. init enters its UIDL map, reads the application
 * type, the system type and the listed parameter ids, then builds each parameter retyped to CFP.
 * On request it restores each value from a settings record, or stores the default instead. The
 * later calls work only on that list: registering, requesting, sending, and setParameterValue,
 * which also counts down pending requests. deinit empties the set, and init calls it before
 * loading a new id.
 */
#include "CF_ControlFunction.h"

#include "DA_CursorKeeper.h"
#include "FH_FailureHandler.h"
#include "LogManager.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "RH_UidlReader.h"
#include "UidlKeys.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Hmi {
namespace Service {
namespace ControlFunctionHandling {

using Core::Container::DataContainer;
using Core::Data::CursorKeeper;
using FailureHandling::FailureHandler;
using ParameterService::Parameter;
using ParameterService::ParameterFactory;
using ParameterService::ParameterRegistry;
using ResourceHandling::UidlReader;

ControlFunctionValueRecord ControlFunctionValueRecord::fromValue(const DataContainer& value)
{
    // Zero-initialised, so unused text bytes, and raw for a string, are stored as zeros.
    ControlFunctionValueRecord record{};
    record.type = static_cast<uint32_t>(value.getType());
    if (value.getType() == DataContainer::String) {
        unsigned int length = 0;
        const unsigned char* bytes = value.getRawDataArray(length);
        // Longer text is cut to the field size: with a field of N bytes, a text of N+5 keeps its
        // first N. Null bytes give length 0.
        record.textLength = bytes != nullptr ? std::min<uint32_t>(length, sizeof(record.text)) : 0;
        if (record.textLength > 0) {
            std::memcpy(record.text, bytes, record.textLength);
        }
    } else {
        record.raw = value.getRawData();
    }
    return record;
}

bool ControlFunctionValueRecord::toValue(DataContainer& value) const
{
    // Rejects Nil and any value at or past the end of the type enum, as a record read from
    // settings may carry any number.
    if (type <= DataContainer::Nil || type >= DataContainer::MaxIndexDataType) {
        return false;
    }
    const auto dataType = static_cast<DataContainer::DataType_enum>(type);
    if (dataType == DataContainer::String) {
        // The stored length is checked against the field before it is used to read the text.
        if (textLength > sizeof(text)) {
            return false;
        }
        value = DataContainer(dataType, reinterpret_cast<const unsigned char*>(text), textLength);
        return true;
    }
    value = DataContainer(dataType, raw);
    return true;
}

bool ControlFunction::init(uint32_t id, bool loadLocalParameterValues, ControlFunctionSettings& settings)
{
    // The same id again keeps the loaded values and the pending count.
    if (id == controlFunctionId) {
        return true;
    }
    deinit();
    // From here the id counts as loaded, even when a later step reports a failure.
    controlFunctionId = id;
    UidlReader& reader = UidlReader::getInstance();
    std::vector<unsigned int> ids;
    bool ok = true;
    {
        CursorKeeper keeper(reader);
        if (!reader.enterControlFunctionMap(id)) {
            FailureHandler::reportFailure(HMI_CONTROL_FUNCTION_UNKNOWN_FUNCTION, LevelError);
            HMI_LOG(LOG_LEVEL_ERROR, "Unknown Control Function %lu", static_cast<unsigned long>(id));
            // Nothing was loaded, so asking again reports again.
            controlFunctionId = noControlFunction;
            return false;
        }
        unsigned int value = 0;
        if (reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyAppType), value)) {
            applicationType = value;
        } else {
            FailureHandler::reportFailure(HMI_CONTROL_FUNCTION_APPLICATION_TYPE_MISSING, LevelError);
            HMI_LOG(LOG_LEVEL_ERROR, "Invalid Control Function: application missing.");
            ok = false;
        }
        value = 0;
        // A missing system type becomes 0 without a failure report, unlike the application type.
        systemType = reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeySysType), value) ? value : 0;
        const std::list<unsigned int> listed =
            reader.getUIntArrayValues(static_cast<uint32_t>(UIDL::KeyCfunctParameter));
        ids.assign(listed.begin(), listed.end());
    }
    // The factory reads the parameters' own maps, so the list is read first.
    for (unsigned int parameterId : ids) {
        Parameter parameter = ParameterFactory::createParameter(parameterId);
        // Retyped before the validity check, so the check sees the CFP form.
        ParameterFactory::retypeParameterToCfp(parameter);
        if (!parameter.isValid()) {
            FailureHandler::reportFailure(HMI_CONTROL_FUNCTION_INVALID_PARAMETERS, LevelError);
            HMI_LOG(LOG_LEVEL_ERROR, "Invalid Control Function Parameter %lu", static_cast<unsigned long>(parameterId));
            // An invalid parameter is left out of the list; the others are still loaded.
            ok = false;
            continue;
        }
        if (loadLocalParameterValues) {
            loadValue(parameter, settings);
        }
        parameterList.push_back(parameter);
    }
    return ok;
}

// A stored value of the parameter's own type is taken; otherwise the default goes in
// its place and into the settings.
void ControlFunction::loadValue(Parameter& parameter, ControlFunctionSettings& settings)
{
    const uint32_t key = parameter.getParameterId();
    ControlFunctionValueRecord record{};
    DataContainer stored;
    // A record of another type is not used. A record holding UInt8 for a UInt16 parameter is
    // replaced by the default.
    if (settings.read(key, record) && record.toValue(stored) && stored.getType() == parameter.getDataType()) {
        parameter.setValue(stored);
        return;
    }
    DataContainer value = ParameterFactory::getDefaultValue2Parameter(parameter);
    // With no default for the parameter, its current value is kept and stored.
    if (value.getType() == DataContainer::InvalidDataType) {
        value = parameter.getValue();
    }
    settings.write(key, ControlFunctionValueRecord::fromValue(value));
    parameter.setValue(value);
}

bool ControlFunction::registerForAllParameter(ParameterService::ParameterObserver& observer)
{
    bool ok = true;
    for (Parameter& parameter : parameterList) {
        if (!parameter.isValid()) {
            HMI_LOG(LOG_LEVEL_ERROR, "Register Parameter. Parameter %lu invalid. ",
                    static_cast<unsigned long>(parameter.getParameterId()));
            ok = false;
            continue;
        }
        // Registered for read requests only, in every receive mode.
        observer.registerParameterConsumer(parameter, ParameterRegistry::ReadRequestsOnly,
                                           ParameterRegistry::AllReceiveModes);
    }
    return ok;
}

bool ControlFunction::requestAllParameter()
{
    bool ok = true;
    for (Parameter& parameter : parameterList) {
        if (!parameter.isValid()) {
            HMI_LOG(LOG_LEVEL_ERROR, "Request Parameter. Parameter %lu invalid. ",
                    static_cast<unsigned long>(parameter.getParameterId()));
            ok = false;
            continue;
        }
        ParameterService::ParameterService::getInstance().requestParameter(parameter, true);
        // One pending count per request sent; setParameterValue counts it down.
        ++requestPending;
    }
    return ok;
}

bool ControlFunction::sendAllParameter()
{
    bool ok = true;
    for (Parameter& parameter : parameterList) {
        if (!parameter.isValid()) {
            HMI_LOG(LOG_LEVEL_ERROR, "Send Parameter. Parameter %lu invalid. ",
                    static_cast<unsigned long>(parameter.getParameterId()));
            ok = false;
            continue;
        }
        ParameterService::ParameterService::getInstance().setParameter(parameter, false);
    }
    return ok;
}

bool ControlFunction::setParameterValue(uint32_t parameterId, const DataContainer& data, bool fromRequest)
{
    bool matched = false;
    // Every entry with this id gets the value, not just the first one.
    for (Parameter& parameter : parameterList) {
        if (parameter.getParameterId() == parameterId) {
            parameter.setValue(data);
            matched = true;
        }
    }
    // A call counts down at most one request and never goes below zero.
    if (matched && fromRequest && requestPending > 0) {
        --requestPending;
    }
    return matched;
}

void ControlFunction::deinit()
{
    controlFunctionId = noControlFunction;
    systemType = 0;
    applicationType = 0;
    parameterList.clear();
}

} // namespace ControlFunctionHandling
} // namespace Service
} // namespace Hmi
