#ifndef SIMBRA_COMMAND_PROCESSOR_H
#define SIMBRA_COMMAND_PROCESSOR_H

#include "APP_ApplicationNotifier.h"
#include "CO_DataContainer.h"
#include "CO_Event.h"
#include "PS_Parameter.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Simbra {

class SimbraCommandProcessor;

enum ResponseCode : uint32_t
{
    RESPONSE_UNKNOWN = 0,
    RESPONSE_COMPLETE = 1,
    RESPONSE_PROGESS = 2,
    RESPONSE_ERROR = 3,
    RESPONSE_FAILURE_DESCRIPTION = 4,
    RESPONSE_TYPE_INT = 5,
    RESPONSE_TYPE_UINT = 6,
    RESPONSE_LIST_INT = 7,
    RESPONSE_TYPE_FLOAT = 8,
    RESPONSE_JSON = 9,
    RESPONSE_TYPE_BOOL = 10,
    RESPONSE_IMAGE_INFO = 11,
    RESPONSE_IMAGE_LINEDATA = 12
};

// The data is valid only during the call. RESPONSE_ERROR carries the reason as a
// NUL-terminated text.
using ResponseFunction = void (*)(void* context, ResponseCode code, void* data, uint32_t size);

struct ResponseHandler
{
    ResponseFunction handler;
    void* context;
};

using ProcessorFunction = void (SimbraCommandProcessor::*)(const void* data, uint32_t dataSize,
                                                           ResponseHandler* handler);

struct ProcessEvent
{
    const void* data;
    uint32_t dataSize;
    ProcessorFunction processor;
    ResponseHandler* handler;
};

struct ParameterInfo
{
    uint32_t parameterId;
    Hmi::Core::Container::DataContainer value;
};

struct FailureDescription
{
    uint32_t id;
    const char* name;
};

struct ImageInfo
{
    uint32_t width;
    uint32_t height;
};

// Where quiet parameter requests go: the pump simulation's handler, a fake in tests.
class QuietParameterLink
{
public:
    virtual ~QuietParameterLink() = default;
    // False when nothing was sent, so no answer will come.
    virtual bool readParameterQuiet(const Hmi::Service::ParameterService::Parameter& parameter) = 0;
    virtual bool writeParameterQuiet(const Hmi::Service::ParameterService::Parameter& parameter) = 0;
    // The sender that the link's answers carry in their signal.
    virtual const void* answerSender() = 0;
};

// Runs the requests of other threads (the Lua task) inside the application loop,
// writes every log line and prints the failure events it receives.
//
// Every execute operation is called on a requesting thread, never on the
// application task; it answers through the handler (which may be null) and ends
// with RESPONSE_COMPLETE. It returns true when the request was carried out, false
// when it was refused or timed out; the handler then got RESPONSE_ERROR with the
// reason first.
class SimbraCommandProcessor : public Hmi::Core::Application::ApplicationNotifier
{
public:
    using KeyType = Hmi::Core::Application::Event::KeyEventData::KeyType_enum;

    static constexpr uint32_t defaultRequestTimeoutMs = 30000;
    static constexpr uint32_t defaultQuietAnswerTimeoutMs = 5000;

    static SimbraCommandProcessor* getInstance();

    // The sink of every log line: one write and one flush per line, so lines of
    // different threads never mix.
    void handleLogEntry(unsigned int level, const char* line);

    // Called on the application task whenever its event queue is empty.
    void applicationEventLoopIdle();

    void event(Hmi::Core::Application::Event& event) override;

    bool executeGetScreenDescription(uint32_t screenId, ResponseHandler* handler);
    bool executeGetUidlAsJson(ResponseHandler* handler);
    bool executeGetAllScreenDescriptions(ResponseHandler* handler);
    bool executeGetAllParameterDescriptions(ResponseHandler* handler);
    bool executeGetAllCFunctDescriptions(ResponseHandler* handler);
    bool executeKeyEvent(KeyType key, bool fast, ResponseHandler* handler);
    bool executeGetCurrentScreenId(ResponseHandler* handler);
    bool executeGetCurrentFocusId(ResponseHandler* handler);
    bool executeHMInavigateToHome(ResponseHandler* handler);
    bool executeHMInavigateToScreen(uint32_t screenId, ResponseHandler* handler);
    bool executeMainMenuItemGetCurrentIndex(ResponseHandler* handler);
    bool executeMainMenuItemIsVisible(uint32_t index, ResponseHandler* handler);
    bool executeSubMenuGetVisibleItems(ResponseHandler* handler);
    bool executeParameterSet(uint32_t id, uint16_t value, ResponseHandler* handler);
    bool executeParameterSet(uint32_t id, float value, ResponseHandler* handler);
    // The value must fit the parameter's own type.
    bool executeParameterSetInteger(uint32_t id, int64_t value, ResponseHandler* handler);
    bool executeParameterGet(uint32_t id, ResponseHandler* handler);
    bool executeParameterCreateRestorePoint(ResponseHandler* handler);
    bool executeParameterSetRestorePoint(uint32_t point, ResponseHandler* handler);
    bool executeFailureActivateWarning(uint32_t id, ResponseHandler* handler);
    bool executeFailureActivateError(uint32_t id, ResponseHandler* handler);
    bool executeFailureActivateFatal(uint32_t id, ResponseHandler* handler);
    bool executeFailureDeactivate(uint32_t id, ResponseHandler* handler);
    bool executeFailureMapAll(ResponseHandler* handler);
    bool executeFailureListActive(ResponseHandler* handler);
    bool executeScreenSave(const char* path, ResponseHandler* handler);
    // The number of items (UIDL key 10) of the screen for the active control function,
    // as RESPONSE_TYPE_INT.
    bool executeGetScreenItemCount(uint32_t screenId, ResponseHandler* handler);
    // Sets the value as UInt32 on the local store's parameter and writes it there.
    bool executeLocalParameterWrite(uint32_t id, uint32_t value, ResponseHandler* handler);
    bool executeGetScreenData(int32_t x, int32_t y, int32_t width, int32_t height, ResponseHandler* handler);
    bool executeIsCurrentScreenPending(ResponseHandler* handler);
    bool executeIsContextMenuPending(ResponseHandler* handler);
    // What the display still waits for, as a JSON text: null when it is complete.
    bool executeGetUnsettledReason(ResponseHandler* handler);
    bool executeDumpParameterService(ResponseHandler* handler);

    // For tests; no command-line option sets them.
    void setRequestTimeoutMs(uint32_t milliseconds);
    void setQuietAnswerTimeoutMs(uint32_t milliseconds);
    // Null brings back the pump simulation's handler.
    void setQuietParameterLink(QuietParameterLink* link);

    SimbraCommandProcessor(const SimbraCommandProcessor&) = delete;
    SimbraCommandProcessor& operator=(const SimbraCommandProcessor&) = delete;

private:
    struct Request;
    struct QuietRequest;

    SimbraCommandProcessor();

    // The process operations, on the application task.
    void processEmpty(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processGetScreenDescription(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processGetUidlAsJson(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processGetAllByKey(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processApplicationEvent(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processGetCurrentScreenId(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processGetCurrentFocusId(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processMainMenuItemGetCurrentIndex(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processMainMenuItemIsVisible(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processSubMenuGetVisibleItems(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processParameterSet(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processParameterSetInteger(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processParameterGet(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processParameterCreateRestorePoint(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processParameterSetRestorePoint(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processFailureListActive(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processScreenSave(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processGetScreenItemCount(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processLocalParameterWrite(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processGetScreenData(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processIsCurrentScreenPending(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processIsContextMenuPending(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processGetUnsettledReason(const void* data, uint32_t dataSize, ResponseHandler* handler);
    void processDumpParameterService(const void* data, uint32_t dataSize, ResponseHandler* handler);

    // Posts the request and waits until the loop has run it and fallen idle; a quiet
    // request also waits for its pump answer. False when it was refused, failed or
    // timed out (the reason is answered then).
    bool waitForApplicationQueue(const char* operation, ProcessorFunction processor, const void* data,
                                 uint32_t dataSize, ResponseHandler* handler, bool quiet = false);
    // Waits for an empty request and answers the completion.
    bool completeWhenIdle(const char* operation, ResponseHandler* handler);

    int currentCounter();
    bool refuseOnApplicationTask(ResponseHandler* handler);
    bool waitForRequest(const char* operation, const std::shared_ptr<Request>& request, ResponseHandler* handler);
    void runRequest(Hmi::Core::Application::Event& event);
    void handleQuietAnswer(Hmi::Core::Application::Event& event);
    void handleFailureEvent(const Hmi::Core::Application::Event& event);
    void fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool quietRequestSent(const Hmi::Service::ParameterService::Parameter& request, bool write);
    void takeBackQuietCount();
    QuietParameterLink& link();

    // Serialises whole execute operations of all requesting threads, so that one
    // request is in flight and the counter means what it says.
    std::mutex requestMutex;

    // Shared with the application task, which holds it only briefly; never held
    // while logging or calling a handler.
    std::mutex startMutex;
    std::condition_variable startCondition;
    int activeCounter = 0;
    // Advanced whenever the loop falls idle with the counter at 0: a requester waits
    // for an idle moment after its own post, not an earlier one.
    uint64_t idleGeneration = 0;
    std::unique_ptr<QuietRequest> outstandingQuiet;
    // The parameter of the last quiet read or write.
    Hmi::Service::ParameterService::Parameter parameter;

    // The request whose process operation runs; application task only.
    std::shared_ptr<Request> runningRequest;

    std::atomic<uint32_t> requestTimeoutMs{defaultRequestTimeoutMs};
    std::atomic<uint32_t> quietAnswerTimeoutMs{defaultQuietAnswerTimeoutMs};
    std::atomic<QuietParameterLink*> quietLink{nullptr};
};

// Routes the log through the command processor; main calls it first thing.
void installLogSink();

// Lets the application loop wake script requests whenever its queue is empty.
void installApplicationIdleHook();

} // namespace Simbra

#endif
