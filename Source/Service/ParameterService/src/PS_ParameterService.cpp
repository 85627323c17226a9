/*
 * Queues parameter reads and writes, hands each to the handler registered for its parameter type,
 * and returns every answer through a byte-record response queue that the service drains on its own
 * event. requestParameter and setParameter push entries and call processQueues at once. Reads go
 * first, writes held by an open transaction wait in their own queue until commitTransaction, and a
 * run of writes ends by flushing the write queues of all handlers. Handlers answer through
 * addParameterResponse, which is followed by a posted signal, so deliverResponses fills the cache
 * and informs observers from event. The pending-read id set and the blocking-read slot are shared
 * between threads and touched only inside Region.
 */
#include "PS_ParameterService.h"

#include "APP_Application.h"
#include "FH_FailureHandler.h"
#include "LogManager.h"
#include "PS_ParameterFactory.h"

#include <cassert>
#include <cstring>

namespace Hmi {
namespace Service {
namespace ParameterService {

using Core::Application::Event;
using Core::Container::DataContainer;
using FailureHandling::FailureHandler;

namespace {

// Holds the region lock, which every thread shares; nothing inside calls a
// handler, waits, logs or reports.
class Region
{
public:
    // Entering in the constructor and leaving in the destructor holds the region for exactly the
    // enclosing scope, early returns included, as in tryContainerAccess.
    Region() { OS_EnterRegion(); }
    ~Region() { OS_LeaveRegion(); }
    // Copying is deleted so that each object leaves the region exactly once.
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;
};

// Compared with getParamExtId in isExcludedFromCaching; a match keeps a parameter out of the cache
// and out of the pending-read set.
constexpr uint32_t excludedExtIds[] = {0x4D2E7A19u, 0x639B08C0u, 0x639B08C1u, 0x639B08C2u};

// True only for the two cachable kinds, screen-based and global; answerRead and the blocking read
// use it together with isExcludedFromCaching.
bool usesCache(const Parameter& p)
{
    return p.getCacheType() == Parameter::ScreenBasedCachable || p.getCacheType() == Parameter::GlobalCachable;
}

} // namespace

// Static backing storage of maxHandlerResponseQueueSize bytes that the constructor hands to
// responseQueue as its buffer.
char ParameterService::responseEventQueueMemory[maxHandlerResponseQueueSize];

// Created on the first call and never deleted, so the reference stays usable during static
// destruction too.
ParameterService& ParameterService::getInstance()
{
    static ParameterService* instance = new ParameterService();
    return *instance;
}

ParameterService::ParameterService()
    : transactionInProgress(false), transactionScreenId(0), pollingTimer(this, pollingTimerTickMS),
      pollingTimerRunning(false), blockingParameterRequested(false), blockingParameterAnswered(false),
      blockingReadTimeoutMS(defaultBlockingReadTimeoutMS)
{
    responseQueue.init(responseEventQueueMemory, maxHandlerResponseQueueSize);
    // Manual reset keeps the event set once signalled until it is reset explicitly, so an answer
    // that arrives before the blocking read starts waiting is not lost.
    OS_EVENT_CreateEx(&blockingReadRequest, OS_EVENT_RESET_MODE_MANUAL);
    // The polling timer runs from construction on; its ticks reach pollingSchedulerTick through
    // event.
    startPollingTimer();
}

ParameterService::~ParameterService() = default;

// Each type binds at most once: a second registration fails and keeps the first binding. A null
// handler may be registered and then occupies the type, and requests for that type are reported as
// having no handler.
bool ParameterService::registerHandler(Parameter::ParameterType_enum type, AbstractParameterHandler* handler)
{
    if (handlerMap.count(type) != 0) {
        return false;
    }
    handlerMap[type] = handler;
    if (handler != nullptr) {
        handler->connectToService(this);
    }
    return true;
}

// Disconnects the handler even when other kinds still use it; only tests deregister.
void ParameterService::deregisterHandler(AbstractParameterHandler* handler)
{
    // Only the first type bound to this pointer is erased and any further types keep it; returning
    // at once also avoids advancing the iterator that erase has invalidated.
    for (auto it = handlerMap.begin(); it != handlerMap.end(); ++it) {
        if (it->second == handler) {
            handlerMap.erase(it);
            if (handler != nullptr) {
                handler->disconnectFromService();
            }
            return;
        }
    }
}

// Returns the removed handler after disconnecting it, or null if the type was unbound or bound to
// null.
AbstractParameterHandler* ParameterService::deregisterHandler(Parameter::ParameterType_enum type)
{
    const auto it = handlerMap.find(type);
    if (it == handlerMap.end()) {
        return nullptr;
    }
    AbstractParameterHandler* handler = it->second;
    handlerMap.erase(it);
    if (handler != nullptr) {
        handler->disconnectFromService();
    }
    return handler;
}

// Null both for an unbound type and for a type registered with a null handler.
AbstractParameterHandler* ParameterService::getHandler2ParameterType(Parameter::ParameterType_enum type) const
{
    const auto it = handlerMap.find(type);
    return it == handlerMap.end() ? nullptr : it->second;
}

size_t ParameterService::queuedEntries() const
{
    return parameterReadQueue.size() + parameterWriteQueue.size() + parameterWriteTransactionQueue.size();
}

// Busy once the three request queues together hold maxQueuedSize entries or more; the response
// queue is not counted. With a limit of 10, nine queued entries still accept one more, ten do not.
bool ParameterService::isBusy() const
{
    return queuedEntries() > maxQueuedSize - 1;
}

// C-function parameters and the listed external ids are never cached, and requestParameter keeps
// them out of readRequestPendingIds, so every request for them is queued even while another is
// under way.
bool ParameterService::isExcludedFromCaching(const Parameter& parameter)
{
    if (parameter.getParameterType() == Parameter::CfunctParameter) {
        return true;
    }
    for (uint32_t id : excludedExtIds) {
        if (parameter.getParamExtId() == id) {
            return true;
        }
    }
    return false;
}

// All three accesses run inside the region because addParameterResponse erases from the same set.
// Returns whether Insert added the item, Erase removed it or Find saw it; any other access type
// returns false.
bool ParameterService::tryContainerAccess(std::set<uint32_t>& set, uint32_t item, SetAccessType_enum accessType)
{
    Region region;
    switch (accessType) {
    case Insert:
        return set.insert(item).second;
    case Erase:
        return set.erase(item) != 0;
    case Find:
        return set.count(item) != 0;
    default:
        return false;
    }
}

bool ParameterService::isReadPending(uint32_t parameterId)
{
    return tryContainerAccess(readRequestPendingIds, parameterId, Find);
}

bool ParameterService::hasOutstandingReads()
{
    {
        Region region;
        // Pending ids are checked under the region; the read queue and the response queue are then
        // read without it.
        if (!readRequestPendingIds.empty()) {
            return true;
        }
    }
    return !parameterReadQueue.empty() || responseQueue.size() > 0;
}

void ParameterService::reportUnknownParameterHandler(const Parameter& parameter)
{
    HMI_LOG(LOG_LEVEL_ERROR, "PS: No handler to deal type: %lu (P-Id: %lu)",
            static_cast<unsigned long>(parameter.getParameterType()),
            static_cast<unsigned long>(parameter.getParameterId()));
    FailureHandler::reportFailure(HMI_PARAMETER_SERVICE_UNKNOWN_HANDLER, LevelError);
}

bool ParameterService::requestParameter(Parameter& parameter, bool useTransactionData)
{
    if (isBusy()) {
        FailureHandler::reportFailure(HMI_PARAMETER_SERVICE_QUEUE_OVERRUN, LevelFatalError);
        return false;
    }
    if (!parameter.isValid()) {
        FailureHandler::reportFailure(HMI_PARAMETER_SERVICE_REQUEST_OF_INVALID_PARAMETER, LevelError);
        return false;
    }
    // Dynamic arguments are resolved before the pending check, so the blocking reads they need are
    // made even when the request then merges into a read already under way.
    AbstractParameterHandler* handler = getHandler2ParameterType(parameter.getParameterType());
    bool ok = false;
    if (handler != nullptr) {
        ok = requestDynamicParameterArguments(handler, parameter, false);
    } else {
        reportUnknownParameterHandler(parameter);
    }
    const bool excluded = isExcludedFromCaching(parameter);
    const uint32_t id = parameter.getParameterId();
    // The read under way answers every observer of the id.
    if (!excluded && tryContainerAccess(readRequestPendingIds, id, Find)) {
        return true;
    }
    // A failed argument read or a missing handler yields false only when no read of the id is
    // already under way.
    if (!ok) {
        return false;
    }
    if (!excluded) {
        // The id stays pending until addParameterResponse queues a read answer for it, an
        // InvalidResponse from processParameterQueue included.
        tryContainerAccess(readRequestPendingIds, id, Insert);
    }
    parameterReadQueue.push_back(ParameterQueueEntry{false, useTransactionData, 0, parameter});
    // Processing runs synchronously in the caller, so handlers may already have answered when this
    // returns.
    processQueues();
    return true;
}

bool ParameterService::setParameter(Parameter& parameter, bool bypassTransaction)
{
    if (isBusy()) {
        FailureHandler::reportFailure(HMI_PARAMETER_SERVICE_QUEUE_OVERRUN, LevelFatalError);
        return false;
    }
    // A parameter still marked pending is refused like an invalid one.
    if (!parameter.isValid() || parameter.isPending()) {
        FailureHandler::reportFailure(HMI_PARAMETER_SERVICE_WRITE_OF_INVALID_PARAMETER, LevelError);
        return false;
    }
    AbstractParameterHandler* handler = getHandler2ParameterType(parameter.getParameterType());
    if (handler == nullptr) {
        reportUnknownParameterHandler(parameter);
        return false;
    }
    if (!requestDynamicParameterArguments(handler, parameter, true)) {
        return false;
    }
    // Without an open transaction, or with bypassTransaction set, the write goes out at once;
    // otherwise it is held, tagged with the transaction's screen id, and replaces an earlier held
    // entry that compares equal.
    if (!transactionInProgress || bypassTransaction) {
        parameterWriteQueue.push_back(ParameterQueueEntry{false, false, 0, parameter});
        processQueues();
    } else {
        addEntryToQueue(parameterWriteTransactionQueue,
                        ParameterQueueEntry{true, false, transactionScreenId, parameter}, true);
        // The screen shows the held value at once.
        observerInformRegisteredObserver(parameter, true, true);
    }
    return true;
}

void ParameterService::addEntryToQueue(ParameterQueue& queue, const ParameterQueueEntry& entry,
                                       bool preventDoubleEntries)
{
    // Only the first entry that compares equal is removed before the new one is appended, so the
    // replacement moves to the back of the queue.
    if (preventDoubleEntries) {
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (it->parameter.compare(entry.parameter)) {
                queue.erase(it);
                break;
            }
        }
    }
    queue.push_back(entry);
}

// Each entry leaves its queue before it is handed over, so a handler or observer that
// calls the service again meets consistent queues.
void ParameterService::processQueues()
{
    // Reads drain first, so a read queued in the same pass reaches its handler before any write.
    while (!parameterReadQueue.empty()) {
        processParameterQueue(parameterReadQueue, false);
    }
    bool handedOver = false;
    // Held transaction writes are released only while no transaction is open, as after
    // commitTransaction, and go out before plain writes.
    while (!transactionInProgress && !parameterWriteTransactionQueue.empty()) {
        processParameterQueue(parameterWriteTransactionQueue, true);
        handedOver = true;
    }
    // No plain write this pass: handlers are flushed only if held writes were handed over, so a
    // pass with reads alone never flushes.
    if (parameterWriteQueue.empty()) {
        if (handedOver) {
            flushAllWriteQueues();
        }
        return;
    }
    while (!parameterWriteQueue.empty()) {
        processParameterQueue(parameterWriteQueue, true);
    }
    // Every handler's write queue is flushed once after the whole run rather than after each
    // entry.
    flushAllWriteQueues();
}

void ParameterService::processParameterQueue(ParameterQueue& queue, bool writeRequest)
{
    // Copied before pop_front because the entry leaves the queue before it is handed over.
    ParameterQueueEntry entry = queue.front();
    queue.pop_front();
    Parameter& p = entry.parameter;

    AbstractParameterHandler* handler = getHandler2ParameterType(p.getParameterType());
    bool ok = handler != nullptr;
    if (!ok) {
        reportUnknownParameterHandler(p);
    } else if (!handler->isOnline()) {
        HMI_LOG(LOG_LEVEL_ERROR, "ParameterHandler is is offline; Parameter Type: %lu",
                static_cast<unsigned long>(p.getParameterType()));
        ok = false;
    }
    if (ok && writeRequest) {
        // Fixed arguments are sent to the handler first, and the write is attempted only if that
        // step succeeds.
        ok = requestFixedParameterArguments(handler, p, true) && handler->writeParameter(p);
    } else if (ok) {
        ok = answerRead(entry, handler, p);
    }
    // Every failure is answered with an invalid copy so observers learn the outcome; for a read,
    // addParameterResponse also clears the pending id that would otherwise merge later requests
    // into this one.
    if (!ok) {
        p.setInvalid();
        addParameterResponse(p, writeRequest, InvalidResponse);
        flushResponseQueue();
        HMI_LOG(LOG_LEVEL_WARNING, "Parameter Handler returned false on read/write request for param-Id: %lu",
                static_cast<unsigned long>(p.getParameterId()));
    }
}

// The first source that answers decides: the cache, the held writes, the handler.
bool ParameterService::answerRead(const ParameterQueueEntry& entry, AbstractParameterHandler* handler, Parameter& p)
{
    // Each cachable read registers its id so a handler answer can fill the cache in
    // deliverResponses; a cache hit answers without reaching the handler.
    if (!isExcludedFromCaching(p) && usesCache(p)) {
        addCachableParameterId(p.getParameterId(), p.getCacheType());
        if (fillUpFromCache(p)) {
            addParameterResponse(p, false, ResponseFromCache);
            flushResponseQueue();
            return true;
        }
    }
    // Only reads asking for transaction data look at held writes; each held entry with the same id
    // is reported, in queue order.
    if (entry.concernTransactions) {
        bool answered = false;
        for (const ParameterQueueEntry& held : parameterWriteTransactionQueue) {
            if (held.parameter.getParameterId() == p.getParameterId()) {
                addParameterResponse(held.parameter, false, ResponseFromTranactionQueue);
                flushResponseQueue();
                answered = true;
            }
        }
        if (answered) {
            return true;
        }
    }
    // Falls through to the handler, sending the fixed arguments first.
    return requestFixedParameterArguments(handler, p, false) && handler->requestParameter(p);
}

void ParameterService::flushAllWriteQueues()
{
    // A handler may (de)register from inside its flush, so walk a copy.
    const auto bindings = handlerMap;
    for (const auto& binding : bindings) {
        if (binding.second != nullptr) {
            binding.second->flushWriteQueue();
        }
    }
}

void ParameterService::startTransaction(uint32_t screenId)
{
    // Only sets the state: later writes are held until commitTransaction or dropped by
    // cancelTransaction, and a second call simply replaces the screen id.
    transactionInProgress = true;
    transactionScreenId = screenId;
}

void ParameterService::commitTransaction()
{
    // The state is cleared before processQueues so the held writes pass its transactionInProgress
    // check and go out now.
    transactionInProgress = false;
    transactionScreenId = 0;
    processQueues();
}

void ParameterService::cancelTransaction()
{
    // Held writes are dropped without any response or observer notification.
    parameterWriteTransactionQueue.clear();
    transactionInProgress = false;
    transactionScreenId = 0;
}

bool ParameterService::rejectTransactionParameter(uint32_t screenId)
{
    bool removed = false;
    // Removes every held write tagged with this screen id; entries without idSet are kept. Returns
    // whether anything was removed.
    for (auto it = parameterWriteTransactionQueue.begin(); it != parameterWriteTransactionQueue.end();) {
        if (it->idSet && it->id == screenId) {
            it = parameterWriteTransactionQueue.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

Parameter ParameterService::getParameterInTransactionQueue(uint32_t parameterId) const
{
    // Searched from the back so the most recently held entry wins; a default Parameter comes back
    // when none holds the id.
    for (auto it = parameterWriteTransactionQueue.rbegin(); it != parameterWriteTransactionQueue.rend(); ++it) {
        if (it->parameter.getParameterId() == parameterId) {
            return it->parameter;
        }
    }
    return Parameter();
}

ParameterService::ParameterQueue::iterator ParameterService::findParameterInTransactionQueue(const Parameter& parameter)
{
    // Searched from the front and matched by id only; end() comes back when none is found.
    for (auto it = parameterWriteTransactionQueue.begin(); it != parameterWriteTransactionQueue.end(); ++it) {
        if (it->parameter.getParameterId() == parameter.getParameterId()) {
            return it;
        }
    }
    return parameterWriteTransactionQueue.end();
}

// Resolves dynamic arguments and sends fixed arguments before the blocking read;
// requestDynamicParameterArguments calls the internal read directly, so argument sources skip this
// step.
bool ParameterService::requestParameterBlocking(Parameter& parameter, bool useTransactionData)
{
    AbstractParameterHandler* handler = getHandler2ParameterType(parameter.getParameterType());
    if (handler == nullptr || !handler->isOnline()) {
        reportUnknownParameterHandler(parameter);
        HMI_LOG(LOG_LEVEL_ERROR, "ParameterHandler is offline or unknown; Parameter Type: %lu",
                static_cast<unsigned long>(parameter.getParameterType()));
        return false;
    }
    if (!requestDynamicParameterArguments(handler, parameter, false)) {
        return false;
    }
    if (!requestFixedParameterArguments(handler, parameter, false)) {
        return false;
    }
    return requestParameterBlockingInternal(parameter, useTransactionData);
}

bool ParameterService::requestParameterBlockingInternal(Parameter& parameter, bool useTransactionData)
{
    if (isBusy()) {
        FailureHandler::reportFailure(HMI_PARAMETER_SERVICE_QUEUE_OVERRUN, LevelFatalError);
        return false;
    }
    if (!parameter.isValid()) {
        FailureHandler::reportFailure(HMI_PARAMETER_SERVICE_REQUEST_OF_INVALID_PARAMETER, LevelError);
        return false;
    }
    AbstractParameterHandler* handler = getHandler2ParameterType(parameter.getParameterType());
    if (handler == nullptr || !handler->isOnline()) {
        reportUnknownParameterHandler(parameter);
        HMI_LOG(LOG_LEVEL_ERROR, "ParameterHandler is offline or unknown; Parameter Type: %lu",
                static_cast<unsigned long>(parameter.getParameterType()));
        return false;
    }
    // Registers the id as cachable as answerRead does, so the handler's answer can fill the cache
    // when deliverResponses takes it.
    if (!isExcludedFromCaching(parameter) && usesCache(parameter)) {
        addCachableParameterId(parameter.getParameterId(), parameter.getCacheType());
    }
    // A held transaction write answers at once with its value, the oldest one if several hold the
    // id, without asking the handler.
    if (useTransactionData) {
        const auto held = findParameterInTransactionQueue(parameter);
        if (held != parameterWriteTransactionQueue.end()) {
            parameter.setValue(held->parameter.getValue());
            return true;
        }
    }

    // The event is reset while arming, so an answer left over from an earlier read
    // cannot end this wait early.
    {
        Region region;
        // Only one blocking read may be armed at a time; the dynamic-argument reads of
        // requestParameterBlocking finish and disarm before this one arms.
        assert(!blockingParameterRequested);
        OS_EVENT_Reset(&blockingReadRequest);
        blockingParameter = parameter;
        // The stored copy is marked pending and addParameterResponse overwrites it with the
        // answer, so a copy that is no longer pending means an answer arrived.
        blockingParameter.setPending(true);
        blockingParameterAnswered = false;
        blockingParameterRequested = true;
    }
    const bool accepted = handler->requestParameter(parameter);
    if (accepted) {
        // A handler that answers inside requestParameter has already set the event, so the wait
        // returns at once; otherwise it ends on the answer or after blockingReadTimeoutMS.
        OS_EVENT_WaitTimed(&blockingReadRequest, blockingReadTimeoutMS);
    }
    bool answered = false;
    DataContainer value;
    {
        Region region;
        // The value is taken and the slot disarmed in one region, so an answer arriving near the
        // timeout either lands before this check or finds the slot disarmed and its id cleared.
        if (accepted && !blockingParameter.isPending()) {
            value = blockingParameter.getValue();
            answered = true;
        }
        blockingParameter.setParameterId(0);
        blockingParameterRequested = false;
        blockingParameterAnswered = false;
        OS_EVENT_Reset(&blockingReadRequest);
    }
    if (answered) {
        parameter.setValue(value);
    } else if (accepted) {
        HMI_LOG(LOG_LEVEL_ERROR, "PS: Blocking request timed out for param-Id: %lu",
                static_cast<unsigned long>(parameter.getParameterId()));
    }
    return answered;
}

// The handler argument is unused. Each DynamicValue argument is read by its source id through a
// blocking read that may use held transaction data, and the source's raw data becomes that
// argument's value.
bool ParameterService::requestDynamicParameterArguments(AbstractParameterHandler*, Parameter& parameter,
                                                        bool writeRequest)
{
    const uint8_t count = writeRequest ? parameter.getNumOfWriteArgs() : parameter.getNumOfReadArgs();
    bool outcome = true;
    for (uint8_t i = 0; i < count; ++i) {
        const Parameter::RequestArg_struct& arg =
            writeRequest ? parameter.getWriteArgList()[i] : parameter.getReadArgList()[i];
        if (arg.type != Parameter::DynamicValue) {
            continue;
        }
        const uint32_t sourceId = arg.dynamicParameterId;
        Parameter source = ParameterFactory::createParameter(sourceId);
        // Goes straight to the internal read, so the source's own arguments are not resolved.
        outcome = requestParameterBlockingInternal(source, true);
        if (outcome) {
            if (writeRequest) {
                parameter.setWriteArgumentValue(i, source.getAlignedRawData());
            } else {
                parameter.setReadArgumentValue(i, source.getAlignedRawData());
            }
        } else {
            HMI_LOG(LOG_LEVEL_WARNING, "Blocking request for dynamic argument parameter %lu was unsuccessful.",
                    static_cast<unsigned long>(sourceId));
        }
    }
    return outcome;
}

// Arguments that are not FixedValue are refused and logged. Each fixed one becomes a carrier built
// from fixedParameterId, loaded with the argument data and the parameter's argument list, and sent
// through handler->requestParameter even for a write.
bool ParameterService::requestFixedParameterArguments(AbstractParameterHandler* handler, Parameter& parameter,
                                                      bool writeRequest)
{
    const uint8_t count = writeRequest ? parameter.getNumOfWriteArgs() : parameter.getNumOfReadArgs();
    bool outcome = true;
    for (uint8_t i = 0; i < count; ++i) {
        const Parameter::RequestArg_struct& arg =
            writeRequest ? parameter.getWriteArgList()[i] : parameter.getReadArgList()[i];
        if (arg.type != Parameter::FixedValue) {
            HMI_LOG(LOG_LEVEL_WARNING, "Unallowed request type used for argument of parameter %lu; type = %d",
                    static_cast<unsigned long>(parameter.getParameterId()), static_cast<int>(arg.type));
            outcome = false;
            continue;
        }
        Parameter carrier = ParameterFactory::createParameter(arg.fixedParameterId);
        carrier.setAlignedData(arg.data.getRawData());
        if (writeRequest) {
            carrier.copyWriteArgumentsFrom(parameter);
        } else {
            carrier.copyReadArgumentsFrom(parameter);
        }
        outcome = handler->requestParameter(carrier);
    }
    return outcome;
}

void ParameterService::addParameterResponse(const Parameter& param, bool writeResponse,
                                            ParameterResponseType_enum responseType)
{
    // A record holds the write flag in byte 0, the response type as a raw uint32 in the next four
    // bytes, and the streamed parameter from responseRecordHeadSize on; takeDataFromResponseQueue
    // reads the same layout.
    unsigned char record[maxResponseRecordSize];
    record[0] = writeResponse ? 1 : 0;
    const uint32_t type = responseType;
    // memcpy stores the type without an unaligned write into the byte buffer.
    std::memcpy(record + 1, &type, sizeof(type));
    uint32_t streamed = 0;
    param.streamOut(record + responseRecordHeadSize, Parameter::maxStreamSize, streamed);

    bool taken = false;
    {
        Region region;
        // The first answer of the id ends the wait; a later one must not change what
        // the woken task is about to take.
        if (blockingParameterRequested && !blockingParameterAnswered &&
            param.getParameterId() == blockingParameter.getParameterId()) {
            blockingParameter = param;
            blockingParameterAnswered = true;
            OS_EVENT_Set(&blockingReadRequest);
        }
        taken = responseQueue.put(record, responseRecordHeadSize + streamed);
        // Erased together with the put: the application task may deliver the record at
        // once, and a read that its observer makes then must not be taken for one under way.
        if (taken && !writeResponse) {
            readRequestPendingIds.erase(param.getParameterId());
        }
    }
    // The blocking slot above is answered even when the record does not fit, so a blocking read
    // can succeed while the overrun is reported.
    if (!taken) {
        FailureHandler::reportFailure(HMI_PARAMETER_SERVICE_QUEUE_OVERRUN, LevelFatalError);
        HMI_LOG(LOG_LEVEL_ERROR, "PS: Response Queue Overflow.");
    }
}

void ParameterService::flushResponseQueue()
{
    // Posts a SignalEvent to the service itself, so deliverResponses runs later from event rather
    // than inside the handler's call; one delivery drains every record present, so later signals
    // may find the queue empty.
    Event signal(Event::SignalEvent);
    signal.signalEventData.sender = this;
    signal.signalEventData.dataInt = 0;
    signal.signalEventData.dataBool = false;
    postEvent(this, signal);
}

// Returns false only when the queue is empty. A record that is too short, has a write flag above
// 1, a type above InvalidResponse or fails streamIn returns true with readable false, so the
// caller skips it and keeps draining.
bool ParameterService::takeDataFromResponseQueue(Parameter& parameter, bool& writeResponse,
                                                 ParameterResponseType_enum& responseType, bool& readable)
{
    unsigned char record[maxResponseRecordSize];
    unsigned int length = 0;
    if (!responseQueue.take(record, sizeof(record), length)) {
        return false;
    }
    uint32_t type = InvalidResponse;
    // The type is read only when the head is complete; otherwise it stays InvalidResponse and the
    // length check below rejects the record.
    if (length >= responseRecordHeadSize) {
        std::memcpy(&type, record + 1, sizeof(type));
    }
    if (length < responseRecordHeadSize || record[0] > 1 || type > InvalidResponse ||
        !parameter.streamIn(record + responseRecordHeadSize, length - responseRecordHeadSize)) {
        HMI_LOG(LOG_LEVEL_ERROR, "PS: Response record of %u bytes cannot be read; dropped.", length);
        readable = false;
        return true;
    }
    readable = true;
    writeResponse = record[0] == 1;
    responseType = static_cast<ParameterResponseType_enum>(type);
    return true;
}

void ParameterService::deliverResponses()
{
    for (;;) {
        Parameter p;
        bool writeResponse = false;
        ParameterResponseType_enum responseType = InvalidResponse;
        bool readable = false;
        if (!takeDataFromResponseQueue(p, writeResponse, responseType, readable)) {
            break;
        }
        if (!readable) {
            continue;
        }
        // Only ResponseFromHandler answers for ids registered as cachable and not pending go into
        // the cache; answers from the cache or the transaction queue reach observers without being
        // cached.
        if (responseType == ResponseFromHandler && isCachable(p.getParameterId()) && !p.isPending()) {
            cacheParameterValue(p.getValue(), p.getParameterId());
        }
        observerInformRegisteredObserver(p, false, writeResponse);
    }
    // Runs the request queues once the response queue is empty, picking up anything still waiting
    // in them.
    processQueues();
}

void ParameterService::event(Event& event)
{
    switch (event.getType()) {
    case Event::SignalEvent:
        deliverResponses();
        break;
    case Event::TimerEvent:
        // Ticks that arrive after stopPollingTimer are dropped through this flag.
        if (pollingTimerRunning) {
            pollingSchedulerTick();
        }
        break;
    default:
        break;
    }
}

void ParameterService::clearQueues()
{
    // Must not run while observers are being informed.
    assert(isObserverInformLoopRunning() == false);
    parameterReadQueue.clear();
    parameterWriteQueue.clear();
    parameterWriteTransactionQueue.clear();
    responseQueue.clear();
}

void ParameterService::stopPollingTimer()
{
    // The flag is cleared before the timer stops, so a tick already posted is dropped in event.
    pollingTimerRunning = false;
    pollingTimer.stopTimer();
}

void ParameterService::startPollingTimer()
{
    pollingTimerRunning = true;
    pollingTimer.startTimer();
}

void ParameterService::resetForTest()
{
    // Returns to a fresh state with the polling timer left stopped: queues, handler bindings,
    // blocking slot, transaction, timeout, cache, cachable ids, registry and polling maps are all
    // reset.
    stopPollingTimer();
    clearQueues();
    // The handlers of a finished test may be gone already, so they are not called.
    handlerMap.clear();
    {
        // The pending set and the blocking slot are reset inside the region like every other
        // access to them.
        Region region;
        readRequestPendingIds.clear();
        blockingParameter = Parameter();
        blockingParameterRequested = false;
        blockingParameterAnswered = false;
        OS_EVENT_Reset(&blockingReadRequest);
    }
    transactionInProgress = false;
    transactionScreenId = 0;
    blockingReadTimeoutMS = defaultBlockingReadTimeoutMS;
    clearCompleteCache();
    clearCachableParameterList();
    clearRegistry();
    clearPollingMaps();
}

} // namespace ParameterService
} // namespace Service
} // namespace Hmi
