#ifndef PS_PARAMETER_OBSERVER_H
#define PS_PARAMETER_OBSERVER_H

#include "PS_Parameter.h"
#include "PS_ParameterPoller.h"
#include "PS_ParameterRegistry.h"

namespace Hmi {
namespace Service {
namespace ParameterService {

// Base of everything that wants parameter values. Every operation goes to the
// service singleton; dataReceived is called on the application task.
class ParameterObserver
{
public:
    ParameterObserver();
    ParameterObserver(const ParameterObserver& other);
    // Copies the flags only; registrations stay with their observer.
    ParameterObserver& operator=(const ParameterObserver& other);
    virtual ~ParameterObserver();

    virtual void dataReceived(const Parameter& parameter) = 0;

    void registerParameterConsumer(Parameter& parameter, ParameterRegistry::RegisterType_enum type,
                                   ParameterRegistry::ReceiveMode_enum mode);
    void registerParameterConsumerAndRead(Parameter& parameter, ParameterRegistry::RegisterType_enum type,
                                          ParameterRegistry::ReceiveMode_enum mode);
    void deregisterParameterConsumer(const Parameter& parameter);
    void deregisterParameterConsumer();
    bool registerForParameterPolling(Parameter& parameter, ParameterPoller::PollingTime_enum pTime);
    void deregisterForParameterPolling(const Parameter& parameter);
    void deregisterForParameterPolling();
    void setWorkAsSingelton(bool singleton) { flagWorkAsSingleton = singleton; }

protected:
    bool flagRegisteredAsObserver;
    bool flagRegisteredForPolling;
    bool flagWorkAsSingleton;
};

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

#endif
