/*
 * Passes parameter reads and writes on to a ControlFunctions object and reports that object's
 * operational state as the handler's online state. A refused request is answered at once, so the
 * service is not left waiting for it.
 */
#include "PS_ControlFunctionParameterHandler.h"

namespace Hmi {
namespace Service {
namespace ParameterService {

ControlFunctionParameterHandler::ControlFunctionParameterHandler(ControlFunctions& controlFunctions)
    : controlFunctions(controlFunctions)
{}

bool ControlFunctionParameterHandler::isOnline() const
{
    return controlFunctions.isOperational();
}

bool ControlFunctionParameterHandler::requestParameter(const Parameter& parameter)
{
    // Stored before the operational check, so it is updated even when the call returns false.
    pendingParameter = parameter;
    if (!controlFunctions.isOperational()) {
        return false;
    }
    const Parameter copy(parameter);
    const bool accepted = controlFunctions.readParameter(copy);
    // A refused read is answered immediately with the unchanged parameter, and the method still
    // returns false.
    if (!accepted) {
        addReadResponseParameter(copy);
        flushResponseQueue();
    }
    return accepted;
}

bool ControlFunctionParameterHandler::writeParameter(const Parameter& parameter)
{
    pendingParameter = parameter;
    if (!controlFunctions.isOperational()) {
        return false;
    }
    Parameter copy(parameter);
    // A refused write is answered as invalid. Once operational, the method returns true either
    // way, so failure shows only in the response.
    if (!controlFunctions.writeParameter(copy)) {
        copy.setInvalid();
        addWriteResponseParameter(copy);
        flushResponseQueue();
    }
    return true;
}

void ControlFunctionParameterHandler::flushWriteQueue()
{
    controlFunctions.writeTransactionDone();
}

} // namespace ParameterService
} // namespace Service
} // namespace Hmi
