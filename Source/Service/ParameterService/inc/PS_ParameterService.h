#ifndef PS_PARAMETER_SERVICE_H
#define PS_PARAMETER_SERVICE_H

#include "APP_ApplicationNotifier.h"
#include "APP_ApplicationTimer.h"
#include "CO_DynamicOsQueue.h"
#include "CO_Event.h"
#include "PS_AbstractParameterHandler.h"
#include "PS_Parameter.h"
#include "PS_ParameterCache.h"
#include "PS_ParameterPoller.h"
#include "PS_ParameterRegistry.h"
#include "RTOS.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <set>

namespace Hmi {
namespace Service {
namespace ParameterService {

// The one broker between everything that reads or writes parameters and the handlers
// that own them. Everything runs on the application task except the two answering
// entry points, addParameterResponse and flushResponseQueue, which any thread may call;
// answers reach the observers on the application task, in the order they came.
class ParameterService : public ParameterPoller,
                         public ParameterRegistry,
                         public ParameterCache,
                         public Core::Application::ApplicationNotifier
{
public:
    enum ParameterResponseType_enum : uint32_t
    {
        ResponseFromHandler = 0,
        ResponseFromCache = 1,
        ResponseFromTranactionQueue = 2,
        InvalidResponse = 3
    };

    enum SetAccessType_enum
    {
        Insert = 0,
        Erase = 1,
        Find = 2,
        Undefined = 3
    };

    struct ParameterQueueEntry
    {
        bool idSet;
        bool concernTransactions;
        uint32_t id;
        Parameter parameter;
    };

    using ParameterQueue = std::list<ParameterQueueEntry>;

    static constexpr unsigned int maxQueuedSize = 600;
    static constexpr unsigned int pollingTimerTickMS = 500;
    static constexpr unsigned int maxHandlerResponseQueueSize = 6144;
    // Write flag, response type, then the largest parameter stream: every answer fits.
    static constexpr unsigned int responseRecordHeadSize = 5;
    static constexpr unsigned int maxResponseRecordSize = responseRecordHeadSize + Parameter::maxStreamSize;
    // A handler that takes a read and never answers must not stop the application task.
    static constexpr unsigned int defaultBlockingReadTimeoutMS = 10000;

    // Built on first use and never destroyed.
    static ParameterService& getInstance();

    bool registerHandler(Parameter::ParameterType_enum type, AbstractParameterHandler* handler);
    void deregisterHandler(AbstractParameterHandler* handler);
    AbstractParameterHandler* deregisterHandler(Parameter::ParameterType_enum type);
    AbstractParameterHandler* getHandler2ParameterType(Parameter::ParameterType_enum type) const;

    bool isBusy() const;
    bool requestParameter(Parameter& parameter, bool useTransactionData);
    bool setParameter(Parameter& parameter, bool bypassTransaction);

    bool requestParameterBlocking(Parameter& parameter, bool useTransactionData);
    bool requestParameterBlockingInternal(Parameter& parameter, bool useTransactionData);
    bool requestDynamicParameterArguments(AbstractParameterHandler* handler, Parameter& parameter, bool writeRequest);
    bool requestFixedParameterArguments(AbstractParameterHandler* handler, Parameter& parameter, bool writeRequest);

    void startTransaction(uint32_t screenId);
    void commitTransaction();
    void cancelTransaction();
    bool rejectTransactionParameter(uint32_t screenId);
    bool isTransactionRunning() const { return transactionInProgress; }
    Parameter getParameterInTransactionQueue(uint32_t parameterId) const;

    // Any thread.
    void addParameterResponse(const Parameter& param, bool writeResponse, ParameterResponseType_enum responseType);
    void flushResponseQueue();

    void clearQueues();
    void event(Core::Application::Event& event) override;

    static bool isExcludedFromCaching(const Parameter& parameter);

    // Logging hooks of the device build; they log nothing here.
    void log() {}
    void logReadParameter(const Parameter&) {}
    void logWriteParameter(const Parameter&) {}
    void logParameterValue(const Parameter&) {}
    void dumpPendingResponseList() {}
    void dumpTransactionParameterList() {}

    // Test hooks, for the unit tests and the built-in unit-test mode. While the timer is
    // stopped, ticks still queued from before are dropped.
    void stopPollingTimer();
    void startPollingTimer();
    void setBlockingReadTimeout(unsigned int ms) { blockingReadTimeoutMS = ms; }
    bool isReadPending(uint32_t parameterId);
    // A read handed on and not answered yet, or an answer not yet delivered to its
    // observers: what a script waits for before it reads the display.
    bool hasOutstandingReads();
    size_t queuedEntries() const;
    // Back to the state after construction: no handlers (dropped without being told),
    // queues, pending ids, cache entries, registrations, polling or transaction; the
    // timer stopped.
    void resetForTest();

private:
    ParameterService();
    ~ParameterService() override;

    bool tryContainerAccess(std::set<uint32_t>& set, uint32_t item, SetAccessType_enum accessType);
    void reportUnknownParameterHandler(const Parameter& parameter);
    void addEntryToQueue(ParameterQueue& queue, const ParameterQueueEntry& entry, bool preventDoubleEntries);
    void processQueues();
    void processParameterQueue(ParameterQueue& queue, bool writeRequest);
    bool answerRead(const ParameterQueueEntry& entry, AbstractParameterHandler* handler, Parameter& p);
    void flushAllWriteQueues();
    ParameterQueue::iterator findParameterInTransactionQueue(const Parameter& parameter);
    void deliverResponses();
    bool takeDataFromResponseQueue(Parameter& parameter, bool& writeResponse, ParameterResponseType_enum& responseType,
                                   bool& readable);

    std::map<Parameter::ParameterType_enum, AbstractParameterHandler*> handlerMap;
    ParameterQueue parameterReadQueue;
    ParameterQueue parameterWriteQueue;
    ParameterQueue parameterWriteTransactionQueue;
    std::set<uint32_t> readRequestPendingIds;
    Core::Container::DynamicOsQueue responseQueue;
    bool transactionInProgress;
    uint32_t transactionScreenId;
    Core::Application::ApplicationTimer pollingTimer;
    std::atomic<bool> pollingTimerRunning;
    Parameter blockingParameter;
    bool blockingParameterRequested;
    bool blockingParameterAnswered;
    OS_EVENT blockingReadRequest;
    unsigned int blockingReadTimeoutMS;

    static char responseEventQueueMemory[maxHandlerResponseQueueSize];
};

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

#endif
