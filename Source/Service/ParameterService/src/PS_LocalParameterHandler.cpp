/*
 * Serves parameters kept in a local settings file through one shared handler instance. setFilename
 * opens the file and isOnline reports whether it is open; every read and write checks that first
 * and reports HMI_LOCALSETTINGS_NOT_READY when it is closed. Reads look up a record by parameter
 * id and fall back to the parameter's configured default when no usable record exists. The queued
 * variants record the request in pendingParameter, push an answer onto the response queues and
 * flush them at once, while the blocking variants fill or write the caller's parameter directly.
 */
#include "PS_LocalParameterHandler.h"

#include "FH_FailureHandler.h"
#include "LogManager.h"
#include "PS_ParameterFactory.h"

namespace Hmi {
namespace Service {
namespace ParameterService {

using Core::Container::DataContainer;
using FailureHandling::FailureHandler;

namespace {
// A record holds a number or truth value; a text has no 32-bit form.
bool isStorableType(uint32_t type)
{
    // Relies on enum order: every type from Float up to Bool counts as storable, and any type
    // outside that span is refused on both read and write.
    return type >= DataContainer::Float && type <= DataContainer::Bool;
}
} // namespace

LocalParameterHandler& LocalParameterHandler::getInstance()
{
    // Created on the first call and kept for the rest of the program; this code never deletes it.
    static LocalParameterHandler* instance = new LocalParameterHandler();
    return *instance;
}

bool LocalParameterHandler::setFilename(const char* path)
{
    if (settings.setFilename(path)) {
        return true;
    }
    HMI_LOG(LOG_LEVEL_ERROR, "Unable to open the local parameter handler setting file: '%s' (%d)", path ? path : "",
            static_cast<int>(settings.getLastError()));
    return false;
}

void LocalParameterHandler::closeFile()
{
    settings.close();
}

bool LocalParameterHandler::isOnline() const
{
    return settings.isOpen();
}

DataContainer LocalParameterHandler::storedValue(const Parameter& parameter)
{
    LocalParameterEntry entry{};
    if (settings.read(parameter.getParameterId(), entry)) {
        if (isStorableType(entry.dataType)) {
            // The raw word is read under the type stored in the record, so the container's type
            // comes from the file and not from the parameter.
            return DataContainer(static_cast<DataContainer::DataType_enum>(entry.dataType), entry.rawData);
        }
        HMI_LOG(LOG_LEVEL_ERROR, "Local parameter %lu: stored data type %lu is no value; the default answers.",
                static_cast<unsigned long>(parameter.getParameterId()), static_cast<unsigned long>(entry.dataType));
    }
    // Reached both when no record exists for the id and when the record's type is refused; only
    // the second case is logged.
    return ParameterFactory::getDefaultValue2Parameter(parameter);
}

bool LocalParameterHandler::writeRecord(const Parameter& parameter)
{
    // The record holds the parameter's declared type, a zero second field and the value's raw
    // word.
    const LocalParameterEntry entry{static_cast<uint32_t>(parameter.getDataType()), 0,
                                    parameter.getValue().getRawData()};
    return settings.write(parameter.getParameterId(), entry);
}

bool LocalParameterHandler::requestParameter(const Parameter& parameter)
{
    // Recorded even when the file is closed, so pendingParameter always holds the latest request.
    pendingParameter = parameter;
    if (!settings.isOpen()) {
        FailureHandler::reportFailure(HMI_LOCALSETTINGS_NOT_READY, LevelError);
        return false;
    }
    Parameter answer(parameter);
    answer.setValue(storedValue(parameter));
    addReadResponseParameter(answer);
    flushResponseQueue();
    return true;
}

bool LocalParameterHandler::writeParameter(const Parameter& parameter)
{
    pendingParameter = parameter;
    if (!settings.isOpen()) {
        FailureHandler::reportFailure(HMI_LOCALSETTINGS_NOT_READY, LevelFatalFileError);
        return false;
    }
    Parameter answer(parameter);
    if (!isStorableType(parameter.getDataType())) {
        HMI_LOG(LOG_LEVEL_ERROR, "Local parameter %lu: a value of type %lu cannot be stored.",
                static_cast<unsigned long>(parameter.getParameterId()),
                static_cast<unsigned long>(parameter.getDataType()));
        // A refused type still yields an answer, marked invalid, so the requester gets a reply.
        answer.setInvalid();
    } else if (!writeRecord(parameter)) {
        answer.setInvalid();
        FailureHandler::reportFailure(HMI_LOCALSETTINGS_WRITE_ERROR, LevelFatalFileError);
    }
    addWriteResponseParameter(answer);
    flushWriteQueue();
    flushResponseQueue();
    // Returns true whenever the file is open; a failed store shows only as an invalid answer plus
    // a failure report.
    return true;
}

bool LocalParameterHandler::requestParameterBlocking(Parameter& parameter)
{
    if (!settings.isOpen()) {
        FailureHandler::reportFailure(HMI_LOCALSETTINGS_NOT_READY, LevelError);
        return false;
    }
    // setValue casts the stored value to the parameter's own type when they differ.
    parameter.setValue(storedValue(parameter));
    return true;
}

bool LocalParameterHandler::writeParameterBlocking(const Parameter& parameter)
{
    if (!settings.isOpen()) {
        FailureHandler::reportFailure(HMI_LOCALSETTINGS_NOT_READY, LevelError);
        return false;
    }
    if (!isStorableType(parameter.getDataType())) {
        HMI_LOG(LOG_LEVEL_ERROR, "Local parameter %lu: a value of type %lu cannot be stored.",
                static_cast<unsigned long>(parameter.getParameterId()),
                static_cast<unsigned long>(parameter.getDataType()));
        // Unlike the queued write, a refused type or a failed store reaches the caller as false.
        return false;
    }
    if (!writeRecord(parameter)) {
        FailureHandler::reportFailure(HMI_LOCALSETTINGS_WRITE_ERROR, LevelError);
        return false;
    }
    return true;
}

} // namespace ParameterService
} // namespace Service
} // namespace Hmi
