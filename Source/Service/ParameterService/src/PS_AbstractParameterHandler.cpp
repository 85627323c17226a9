/*
 * Links a handler to the parameter service through an atomic pointer and passes the handler's read
 * and write answers on as handler responses. Before connectToService, or after
 * disconnectFromService, answers and flushes are dropped without notice.
 */
#include "PS_AbstractParameterHandler.h"

#include "PS_ParameterService.h"

namespace Hmi {
namespace Service {
namespace ParameterService {

AbstractParameterHandler::AbstractParameterHandler() : service(nullptr) {}

AbstractParameterHandler::~AbstractParameterHandler() = default;

void AbstractParameterHandler::connectToService(ParameterService* parameterService)
{
    service.store(parameterService);
}

void AbstractParameterHandler::disconnectFromService()
{
    service.store(nullptr);
}

void AbstractParameterHandler::addReadResponseParameter(const Parameter& parameter)
{
    // The pointer is loaded once into a local, so a concurrent disconnect between the test and the
    // call cannot lead to a call through null.
    if (ParameterService* s = service.load()) {
        s->addParameterResponse(parameter, false, ParameterService::ResponseFromHandler);
    }
}

void AbstractParameterHandler::addWriteResponseParameter(const Parameter& parameter)
{
    if (ParameterService* s = service.load()) {
        s->addParameterResponse(parameter, true, ParameterService::ResponseFromHandler);
    }
}

void AbstractParameterHandler::flushResponseQueue()
{
    if (ParameterService* s = service.load()) {
        s->flushResponseQueue();
    }
}

} // namespace ParameterService
} // namespace Service
} // namespace Hmi
