/*
 * Keeps an object's registrations with the ParameterService singleton, so that the object is told
 * about parameter values it consumes or polls. Each register call forwards the object's own
 * address to the service and sets a flag. The destructor reads those flags and removes every
 * remaining registration under that address. Deregistering a single parameter leaves the flags
 * set, so the destructor still sweeps the service. An object with flagWorkAsSingleton set skips
 * the sweep. The copy constructor and assignment copy only the three flags, because the service
 * entries stay keyed by the source object's address.
 */
#include "PS_ParameterObserver.h"

#include "PS_ParameterService.h"

namespace Hmi {
namespace Service {
namespace ParameterService {

ParameterObserver::ParameterObserver()
    : flagRegisteredAsObserver(false), flagRegisteredForPolling(false), flagWorkAsSingleton(false)
{}

ParameterObserver::ParameterObserver(const ParameterObserver& other)
    : flagRegisteredAsObserver(other.flagRegisteredAsObserver),
      flagRegisteredForPolling(other.flagRegisteredForPolling), flagWorkAsSingleton(other.flagWorkAsSingleton)
{}

ParameterObserver& ParameterObserver::operator=(const ParameterObserver& other)
{
    flagRegisteredAsObserver = other.flagRegisteredAsObserver;
    flagRegisteredForPolling = other.flagRegisteredForPolling;
    flagWorkAsSingleton = other.flagWorkAsSingleton;
    return *this;
}

// The service singletons work as singletons: they end only with the program, when
// the registrations no longer matter.
ParameterObserver::~ParameterObserver()
{
    // With this flag set, neither the consumer nor the polling registrations are removed.
    if (flagWorkAsSingleton) {
        return;
    }
    if (flagRegisteredAsObserver) {
        // Removes every consumer registration of this address, whatever parameter it was made for,
        // and clears the flag.
        deregisterParameterConsumer();
    }
    if (flagRegisteredForPolling) {
        deregisterForParameterPolling();
        flagRegisteredForPolling = false;
    }
}

void ParameterObserver::registerParameterConsumer(Parameter& parameter, ParameterRegistry::RegisterType_enum type,
                                                  ParameterRegistry::ReceiveMode_enum mode)
{
    ParameterService::getInstance().registerParameterConsumer(this, parameter, type, mode);
    flagRegisteredAsObserver = true;
}

void ParameterObserver::registerParameterConsumerAndRead(Parameter& parameter,
                                                         ParameterRegistry::RegisterType_enum type,
                                                         ParameterRegistry::ReceiveMode_enum mode)
{
    // An invalid parameter is neither registered nor requested, and the call gives no sign that it
    // did nothing.
    if (!parameter.isValid()) {
        return;
    }
    registerParameterConsumer(parameter, type, mode);
    ParameterService::getInstance().requestParameter(parameter, true);
}

void ParameterObserver::deregisterParameterConsumer(const Parameter& parameter)
{
    // The flag stays set, so the destructor still removes any other parameters of this observer.
    ParameterService::getInstance().deregisterParameterConsumer(this, parameter);
}

void ParameterObserver::deregisterParameterConsumer()
{
    ParameterService::getInstance().deregisterParameterConsumer(this);
    flagRegisteredAsObserver = false;
}

bool ParameterObserver::registerForParameterPolling(Parameter& parameter, ParameterPoller::PollingTime_enum pTime)
{
    // The flag is set before the outcome is known and stays set on failure, so the destructor
    // sweeps the poller in either case.
    flagRegisteredForPolling = true;
    return ParameterService::getInstance().registerForPolling(this, parameter, pTime);
}

void ParameterObserver::deregisterForParameterPolling(const Parameter& parameter)
{
    ParameterService::getInstance().deregisterForPolling(this, parameter);
}

void ParameterObserver::deregisterForParameterPolling()
{
    // Unlike the consumer sweep, this does not clear flagRegisteredForPolling; the destructor
    // clears it after the call.
    ParameterService::getInstance().deregisterForPolling(this);
}

} // namespace ParameterService
} // namespace Service
} // namespace Hmi
