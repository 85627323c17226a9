/*
 * In-memory parameter handler: values live only in its map, each id created on first access with
 * the factory's default value. Reads and writes are answered through the response queue at once,
 * while the blocking calls touch the map without queuing any response.
 */
#include "PS_VolatileLocalParameterHandler.h"

#include "PS_ParameterFactory.h"

#include <cassert>

namespace Hmi {
namespace Service {
namespace ParameterService {

VolatileLocalParameterHandler& VolatileLocalParameterHandler::getInstance()
{
    static VolatileLocalParameterHandler* instance = new VolatileLocalParameterHandler();
    return *instance;
}

// A missing id is created from the factory and given its default value before the stored entry is
// returned.
Parameter& VolatileLocalParameterHandler::getParameterById(uint32_t id)
{
    auto parmeterIterator = parameterMap.find(id);
    if (parmeterIterator == parameterMap.end()) {
        Parameter created = ParameterFactory::createParameter(id);
        created.setValue(ParameterFactory::getDefaultValue2Parameter(created));
        parameterMap[id] = created;
        parmeterIterator = parameterMap.find(id);
    }
    assert(parmeterIterator != parameterMap.end());
    return parmeterIterator->second;
}

bool VolatileLocalParameterHandler::requestParameter(const Parameter& parameter)
{
    addReadResponseParameter(getParameterById(parameter.getParameterId()));
    flushResponseQueue();
    return true;
}

bool VolatileLocalParameterHandler::writeParameter(const Parameter& parameter)
{
    Parameter& entry = getParameterById(parameter.getParameterId());
    entry.setValue(parameter.getValue());
    addWriteResponseParameter(entry);
    // The handler's write queue is flushed before the response signal is posted.
    flushWriteQueue();
    flushResponseQueue();
    return true;
}

bool VolatileLocalParameterHandler::requestParameterBlocking(Parameter& parameter)
{
    // Replaces the caller's parameter with the stored copy as a whole; no response is queued.
    parameter = getParameterById(parameter.getParameterId());
    return true;
}

bool VolatileLocalParameterHandler::writeParameterBlocking(const Parameter& parameter)
{
    // Changes the stored value without queuing a response.
    getParameterById(parameter.getParameterId()).setValue(parameter.getValue());
    return true;
}

} // namespace ParameterService
} // namespace Service
} // namespace Hmi
