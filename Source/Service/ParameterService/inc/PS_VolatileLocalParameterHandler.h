#ifndef PS_VOLATILE_LOCAL_PARAMETER_HANDLER_H
#define PS_VOLATILE_LOCAL_PARAMETER_HANDLER_H

#include "PS_AbstractParameterHandler.h"

#include <cstdint>
#include <map>

namespace Hmi {
namespace Service {
namespace ParameterService {

// Local parameters kept in memory for the run, starting from their UIDL defaults.
// Answers inside its calls, on the calling task.
class VolatileLocalParameterHandler : public AbstractParameterHandler
{
public:
    static VolatileLocalParameterHandler& getInstance();

    bool isBlocked() const override { return false; }
    bool isOnline() const override { return true; }
    bool worksAsynchronous() const override { return false; }
    bool requestParameter(const Parameter& parameter) override;
    bool writeParameter(const Parameter& parameter) override;
    bool subscribeParameter(const Parameter&) override { return false; }
    bool unsubscribeParameter(const Parameter&) override { return false; }
    void flushWriteQueue() override {}
    void discardWriteQueue() override {}

    bool requestParameterBlocking(Parameter& parameter);
    bool writeParameterBlocking(const Parameter& parameter);
    Parameter& getParameterById(uint32_t id);

    // Tests start from an empty map.
    void clearForTest() { parameterMap.clear(); }

private:
    VolatileLocalParameterHandler() = default;

    std::map<uint32_t, Parameter> parameterMap;
};

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

#endif
