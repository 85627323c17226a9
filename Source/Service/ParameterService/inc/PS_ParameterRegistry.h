#ifndef PS_PARAMETER_REGISTRY_H
#define PS_PARAMETER_REGISTRY_H

#include "CO_DataContainer.h"
#include "PS_Parameter.h"

#include <cstdint>
#include <map>

namespace Hmi {
namespace Service {
namespace ParameterService {

class ParameterObserver;

// Who wants which parameter, and what each of them last heard. Observers may register
// and deregister from inside dataReceived, also while passes nest (a held transaction
// write informs again): until the outermost pass ends, new registrations wait in a
// side map and dropped ones are only marked. A base of the service; application task only.
class ParameterRegistry
{
public:
    enum RegisterType_enum : uint8_t
    {
        ReadRequestsOnly = 1,
        WriteRequestsOnly = 2,
        AllRequests = 255
    };

    enum ReceiveMode_enum : uint8_t
    {
        NormalReceiveMode = 1,
        TransactionReceiveMode = 2,
        AllReceiveModes = 255
    };

    struct RegisteredObserver
    {
        Core::Container::DataContainer data;
        ParameterObserver* observer;
        uint8_t type;
        uint8_t mode;
        bool flagDataInitialized;
    };

    using ObserverMap = std::multimap<uint32_t, RegisteredObserver>;

    void registerParameterConsumer(ParameterObserver* observer, const Parameter& parameter, RegisterType_enum type,
                                   ReceiveMode_enum mode);
    void deregisterParameterConsumer(ParameterObserver* observer, const Parameter& parameter);
    void deregisterParameterConsumer(ParameterObserver* observer);
    void observerInformRegisteredObserver(const Parameter& parameter, bool transactionInProgress, bool writeResponse);
    bool isObserverInformLoopRunning() const { return informDepth > 0; }
    void logObserverList();

    // Read-only views for tests.
    const ObserverMap& getObserverMap() const { return observerMap; }
    const ObserverMap& getTempObserverMap() const { return tempObserverMap; }

protected:
    ParameterRegistry();
    virtual ~ParameterRegistry();
    ParameterRegistry(const ParameterRegistry&) = delete;
    ParameterRegistry& operator=(const ParameterRegistry&) = delete;

    void clearRegistry();

private:
    static bool isNews(const RegisteredObserver& entry, const Parameter& parameter);
    void dropRegistration(ObserverMap::iterator entry);
    void finishInforming();
    static void logMap(const ObserverMap& map);

    ObserverMap observerMap;
    ObserverMap tempObserverMap;
    unsigned int informDepth;
    bool flagObserverDeleted;
    bool flagTempObserverAdded;
};

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

#endif
