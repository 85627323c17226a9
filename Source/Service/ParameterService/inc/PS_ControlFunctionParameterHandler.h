#ifndef PS_CONTROL_FUNCTION_PARAMETER_HANDLER_H
#define PS_CONTROL_FUNCTION_PARAMETER_HANDLER_H

#include "PS_AbstractParameterHandler.h"

namespace Hmi {
namespace Service {
namespace ParameterService {

// Answers the kind CfunctParameter through the control-function logic, which it
// reaches through the four calls below; the control-function handler provides them.
class ControlFunctionParameterHandler : public AbstractParameterHandler
{
public:
    class ControlFunctions
    {
    public:
        virtual ~ControlFunctions() = default;
        virtual bool isOperational() = 0;
        virtual bool readParameter(Parameter parameter) = 0;
        virtual bool writeParameter(Parameter parameter) = 0;
        virtual void writeTransactionDone() = 0;
    };

    // The control functions must outlive the handler.
    explicit ControlFunctionParameterHandler(ControlFunctions& controlFunctions);

    bool isBlocked() const override { return false; }
    bool isOnline() const override;
    bool worksAsynchronous() const override { return true; }
    bool requestParameter(const Parameter& parameter) override;
    bool writeParameter(const Parameter& parameter) override;
    bool subscribeParameter(const Parameter&) override { return false; }
    bool unsubscribeParameter(const Parameter&) override { return false; }
    void flushWriteQueue() override;
    void discardWriteQueue() override {}

private:
    ControlFunctions& controlFunctions;
    Parameter pendingParameter;
};

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

#endif
