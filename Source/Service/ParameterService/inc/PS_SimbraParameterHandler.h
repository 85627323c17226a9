#ifndef PS_SIMBRA_PARAMETER_HANDLER_H
#define PS_SIMBRA_PARAMETER_HANDLER_H

#include "PS_AbstractParameterHandler.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace ParameterService {

// Parameter values kept in memory, made from the UIDL's defaults on first use, with
// restore points that save and bring back the whole set. Not registered with the
// parameter service. It reads the UIDL reader, whose cursor belongs to the
// application task, so it is used there only.
class SimbraParameterHandler : public AbstractParameterHandler
{
public:
    static SimbraParameterHandler& getInstance();

    bool isBlocked() const override { return false; }
    bool isOnline() const override { return true; }
    bool worksAsynchronous() const override { return false; }
    bool requestParameter(const Parameter& parameter) override;
    bool writeParameter(const Parameter& parameter) override;
    bool subscribeParameter(const Parameter&) override { return false; }
    bool unsubscribeParameter(const Parameter&) override { return false; }
    void flushWriteQueue() override {}
    void discardWriteQueue() override {}

    // Null when the UIDL has no valid definition for the id. Valid until the next
    // setRestorePoint.
    Parameter* getParameterById(uint32_t id);
    uint32_t createRestorePoint();
    // A point that does not exist changes nothing.
    void setRestorePoint(uint32_t point);
    bool injectParameter(const Parameter& parameter);

private:
    SimbraParameterHandler() = default;
};

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

#endif
