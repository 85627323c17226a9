#ifndef PS_PARAMETER_POLLER_H
#define PS_PARAMETER_POLLER_H

#include "PS_Parameter.h"

#include <cstdint>
#include <map>

namespace Hmi {
namespace Service {
namespace ParameterService {

class ParameterObserver;

// Keeps parameters up to date for their observers: through the handler's subscription
// where it offers one, else by reading them on the service's 500 ms tick. Per id only
// the fastest registration is read. A base of the parameter service; application task only.
class ParameterPoller
{
public:
    enum PollingTime_enum : uint16_t
    {
        PollingTime500MS = 0,
        PollingTime1S = 1,
        PollingTime2S = 2,
        PollingTime4S = 3,
        PollingTime8S = 4,
        PollingTime16S = 5,
        PollingTime32S = 6,
        PollingTime64S = 7,
        PollingTime128S = 8,
        PollingTime256S = 9,
        PollingTime512S = 10,
        PollingTimeMaxIndex = 11,
        PollingTimeInvalid = 65535
    };

    struct PollingData
    {
        Parameter parameter;
        ParameterObserver* observer;
        bool active;
    };

    using InternalPollingMap = std::multimap<PollingTime_enum, PollingData>;
    using HandlerPollingMap = std::multimap<uint32_t, PollingData>;

    static PollingTime_enum getPollingTime2Number(uint16_t pollingTimeSec);

    bool registerForPolling(ParameterObserver* observer, Parameter& parameter, PollingTime_enum pTime);
    void deregisterForPolling(ParameterObserver* observer, const Parameter& parameter);
    void deregisterForPolling(ParameterObserver* observer);
    void pollingSchedulerTick();
    void logPollingMaps();

    // Read-only views for tests and the built-in unit-test mode.
    const InternalPollingMap& getInternalPollingMap() const { return internalPollingMap; }
    const HandlerPollingMap& getHandlerPollingMap() const { return handlerPollingMap; }
    uint32_t getPollingCounter() const { return pollingCounter; }

protected:
    ParameterPoller();
    virtual ~ParameterPoller();
    ParameterPoller(const ParameterPoller&) = delete;
    ParameterPoller& operator=(const ParameterPoller&) = delete;

    void clearPollingMaps();

private:
    bool handlerPollingRegistration(ParameterObserver* observer, Parameter& parameter);
    bool internalPollingRegistration(ParameterObserver* observer, Parameter& parameter,
                                     PollingTime_enum addPollingTime);
    bool handlerPollingDeregistration(ParameterObserver* observer, const Parameter& parameter);
    bool internalPollingDeregistration(ParameterObserver* observer, const Parameter& parameter);
    void activateFirstOf(uint32_t parameterId);
    void pollEntries(PollingTime_enum pTime, bool activeOnly);

    InternalPollingMap internalPollingMap;
    HandlerPollingMap handlerPollingMap;
    uint32_t pollingCounter;
};

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

#endif
