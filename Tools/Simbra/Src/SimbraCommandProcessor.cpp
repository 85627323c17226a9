/*
 * Lets clients on other threads drive and inspect the HMI application by routing each request
 * through the application's event queue. An execute method is serialised by requestMutex and
 * refused on the application task itself. It copies its input into a shared Request, posts that as
 * a DataEvent and waits in waitForRequest. The wait ends once the event loop has been idle with
 * nothing counted in activeCounter, or on a timeout. The matching process method runs on the
 * application task and streams answers to the ResponseHandler. Parameter reads and writes add a
 * quiet stage: the process method sends through a QuietParameterLink, and the answer returns as a
 * SignalEvent to handleQuietAnswer. startMutex guards the counter, idleGeneration,
 * outstandingQuiet, parameter and every Request's state, failed flag and reason.
 */
#include "SimbraCommandProcessor.h"

#include "APP_Application.h"
#include "CF_ControlFunctionHandler.h"
#include "ContextMenuDialog.h"
#include "DA_CursorKeeper.h"
#include "FH_FailureHandler.h"
#include "FailureId.h"
#include "LogManager.h"
#include "MS_AbstractScreenModel.h"
#include "MS_SubMenuScreenModel.h"
#include "ITextureDynamicContentHandler.h"
#include "MW_MainMenuModel.h"
#include "NH_WelcomeHandler.h"
#include "NavigationService.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "PS_SimbraParameterHandler.h"
#include "RH_UidlReader.h"
#include "SUI_FrameBuffer.h"
#include "SimulatorParameterHandler.h"
#include "TextBox.h"
#include "UidlKeys.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace Simbra {

using Hmi::Core::Application::Application;
using Hmi::Core::Application::Event;
using Hmi::Core::Container::DataContainer;
using Hmi::Service::FailureHandling::FailureHandler;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterFactory;
using Hmi::Service::ResourceHandling::UidlReader;
using Clock = std::chrono::steady_clock;

// These structs are sent to handlers as raw bytes, so their sizes are part of what the handlers
// read. A change in fields or padding stops the build here.
static_assert(sizeof(FailureDescription) == 16, "failure description as the handlers read it");
static_assert(sizeof(ImageInfo) == 8, "image info as the handlers read it");

// A posted request, shared by the requester and the queued event, so that a
// requester that gives up never leaves the queue a pointer into its stack.
struct SimbraCommandProcessor::Request
{
    // A Request is Queued until runRequest takes it, Running while its process method runs, and
    // Done afterwards. Abandoned is set only by a requester whose deadline passed while the
    // Request was still Queued, and runRequest then skips it.
    enum State
    {
        Queued,
        Running,
        Done,
        Abandoned
    };

    // Points either into bytes or at parameterInfo of this same Request, so the pointer stays
    // valid for as long as the Request lives.
    ProcessEvent processEvent{};
    // The requester's input, copied so that the requester's stack may be gone by the time the
    // process method reads it.
    std::vector<uint8_t> bytes;
    // Input of the parameter requests. It is filled before the post and read on the application
    // task, and its DataContainer is assigned as an object instead of being copied byte for byte.
    ParameterInfo parameterInfo{0, DataContainer()};
    // Marks Requests whose process method sends a quiet request. Such a Request counts twice in
    // activeCounter: once for the event and once for the quiet answer.
    bool quiet = false;
    // Under startMutex.
    State state = Queued;
    // Written on the application task before the request is done or its quiet answer
    // handled, read by the requester afterwards.
    bool failed = false;
    std::string reason;
};

// The single quiet request awaiting its answer. It records the parameter id, the sender the
// answering SignalEvent must carry, the owning Request for failure reports, and the send time from
// which the quiet timeout is measured.
struct SimbraCommandProcessor::QuietRequest
{
    uint32_t id;
    const void* sender;
    std::shared_ptr<Request> request;
    Clock::time_point sentAt;
};

namespace {

// Keeps the part after the last '/', so a trace shows the file's name rather than its build path.
// A path without '/' comes back whole.
const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// Every execute operation starts with this line, with its own name.
#define TRACE_REQUEST(name)                                                                                            \
    do {                                                                                                               \
        const int counter = currentCounter();                                                                          \
        HMI_LOG(LOG_LEVEL_TRACE, "%s:%d:" name " - activeCounter: %d\n", baseName(__FILE__), __LINE__, counter);       \
    } while (false)

// Calls the client's callback when there is one; a null handler or a null function drops the
// answer. The const_cast only matches the callback's signature.
void answer(ResponseHandler* handler, ResponseCode code, const void* data, uint32_t size)
{
    if (handler != nullptr && handler->handler != nullptr) {
        handler->handler(handler->context, code, const_cast<void*>(data), size);
    }
}

// Sends the reason together with its terminating NUL, so "bad" goes out as 4 bytes.
void answerError(ResponseHandler* handler, const std::string& reason)
{
    answer(handler, RESPONSE_ERROR, reason.c_str(), static_cast<uint32_t>(reason.size() + 1));
}

void answerInt(ResponseHandler* handler, ResponseCode code, int32_t value)
{
    answer(handler, code, &value, sizeof value);
}

// Sends one byte, 1 or 0, whatever sizeof(bool) is.
void answerBool(ResponseHandler* handler, bool value)
{
    const uint8_t byte = value ? 1 : 0;
    answer(handler, RESPONSE_TYPE_BOOL, &byte, sizeof byte);
}

// A JSON text of the reader, freed after the answer.
bool answerJson(ResponseHandler* handler, char* json)
{
    // A null text means the reader could not build the JSON. The false result lets the process
    // method report this with fail.
    if (json == nullptr) {
        return false;
    }
    answer(handler, RESPONSE_JSON, json, static_cast<uint32_t>(std::strlen(json) + 1));
    // Released with std::free right after the callback returns, so a handler that keeps the text
    // must copy it.
    std::free(json);
    return true;
}

// Formats into 256 bytes. vsnprintf keeps the result terminated and cuts a longer reason to its
// first 255 characters.
std::string format(const char* text, va_list args)
{
    char buffer[256];
    std::vsnprintf(buffer, sizeof buffer, text, args);
    return buffer;
}

// Input of executeParameterSetInteger, copied byte for byte into the Request and back out with
// memcpy.
struct IntegerSet
{
    uint32_t id;
    int64_t value;
};

// Input of executeGetScreenData. Its start is checked on the requester's thread, and its far edges
// are clipped on the application task.
struct ScreenRectangle
{
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// Screen size in pixels, used to check the start of a screen-data rectangle and to clip its far
// edges.
constexpr int64_t SCREEN_WIDTH = 480;
constexpr int64_t SCREEN_HEIGHT = 272;

struct TypeRange
{
    DataContainer::DataType_enum type;
    const char* name;
    int64_t min;
    int64_t max;
};

// What an integer set accepts for each value type; Float takes any value.
constexpr TypeRange INTEGER_RANGES[] = {
    {DataContainer::Int8, "Int8", -128, 127},
    {DataContainer::Int16, "Int16", -32768, 32767},
    {DataContainer::Int32, "Int32", -2147483648LL, 2147483647LL},
    {DataContainer::UInt8, "UInt8", 0, 255},
    {DataContainer::UInt16, "UInt16", 0, 65535},
    {DataContainer::UInt32, "UInt32", 0, 4294967295LL},
    {DataContainer::Bool, "Bool", 0, 1},
    {DataContainer::Float, "Float", std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()},
};

// Linear search. It returns null for a type without an entry, such as String, and
// processParameterSetInteger refuses such a parameter.
const TypeRange* rangeOf(DataContainer::DataType_enum type)
{
    for (const TypeRange& range : INTEGER_RANGES) {
        if (range.type == type) {
            return &range;
        }
    }
    return nullptr;
}

// Names used in messages: a listed type's own name, "String", or "invalid" for any other type.
const char* typeName(DataContainer::DataType_enum type)
{
    if (const TypeRange* range = rangeOf(type)) {
        return range->name;
    }
    return type == DataContainer::String ? "String" : "invalid";
}

// Picks a container that holds the value. For example, -5 and 2147483647 become int, and
// 3000000000 exceeds int32 but fits uint32, so it becomes UInt32. Anything else becomes a float,
// rounded as float does. Values reaching here have passed the parameter's range, so the float case
// comes only from a Float parameter.
DataContainer integerContainer(int64_t value)
{
    if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
        return DataContainer(static_cast<int>(value));
    }
    if (value > 0 && value <= std::numeric_limits<uint32_t>::max()) {
        return DataContainer(DataContainer::UInt32, static_cast<unsigned int>(value));
    }
    return DataContainer(static_cast<float>(value));
}

// Kinds that a quiet request can carry: local, bus, pump and test parameters.
bool hasUsableDefinition(const Parameter& p)
{
    // Any other parameter kind, and a valid one without a data type, is refused before anything is
    // sent.
    switch (p.getParameterType()) {
    case Parameter::LocalParameter:
    case Parameter::CanOpenParameter:
    case Parameter::CfpParameter:
    case Parameter::CanOpenHmiParameter:
    case Parameter::TestHdlrParameter:
        return p.isValid() && p.getDataType() != DataContainer::InvalidDataType;
    default:
        return false;
    }
}

// Names the failure event types 0 to 3. Any other number is logged as "Unknown".
const char* failureTypeName(uint32_t type)
{
    static const char* const NAMES[] = {"NewError", "ErrorRejected", "NewWarning", "WarningRejected"};
    return type < sizeof NAMES / sizeof NAMES[0] ? NAMES[type] : "Unknown";
}

// The default link. It forwards quiet reads and writes to the simulator parameter handler, and
// that handler's instance is the sender that handleQuietAnswer expects on the answers.
class SimulatorQuietLink : public QuietParameterLink
{
public:
    using Handler = Hmi::Service::ParameterService::SimulatorParameterHandler;

    bool readParameterQuiet(const Parameter& p) override { return Handler::getInstance()->readParameterQuiet(p); }
    bool writeParameterQuiet(const Parameter& p) override { return Handler::getInstance()->writeParameterQuiet(p); }
    const void* answerSender() override { return static_cast<void*>(Handler::getInstance()); }
};

// Built on first use. link() falls back to it whenever no other link is installed.
SimulatorQuietLink& simulatorLink()
{
    static SimulatorQuietLink instance;
    return instance;
}

} // namespace

// A function-local static object, built on first use and shared by every caller.
SimbraCommandProcessor* SimbraCommandProcessor::getInstance()
{
    static SimbraCommandProcessor instance;
    return &instance;
}

// Built by the first log line, so nothing here may log. Its mutexes and condition
// are standard objects whose construction cannot fail.
SimbraCommandProcessor::SimbraCommandProcessor()
{
    // Registration for failure events, which reach event() and are traced there. Data events
    // arrive because waitForRequest posts them to this receiver.
    Application::getInstance().registerEventReceiver(this, Event::FailureEvent);
}

// Prints each log line as it comes and flushes, so the output is not held back. The level plays no
// part here.
void SimbraCommandProcessor::handleLogEntry(unsigned int /*level*/, const char* line)
{
    std::printf("%s", line);
    std::fflush(stdout);
}

// Runs from the idle hook on the application task. An idle moment raises idleGeneration only while
// nothing is counted, so a waiter that sees a new generation knows its event and any quiet answer
// have been handled.
void SimbraCommandProcessor::applicationEventLoopIdle()
{
    std::lock_guard<std::mutex> lock(startMutex);
    if (activeCounter == 0) {
        ++idleGeneration;
        startCondition.notify_all();
    }
}

// waitForRequest reads this once when a request starts, so a change applies from the next request.
void SimbraCommandProcessor::setRequestTimeoutMs(uint32_t milliseconds)
{
    requestTimeoutMs = milliseconds;
}

void SimbraCommandProcessor::setQuietAnswerTimeoutMs(uint32_t milliseconds)
{
    quietAnswerTimeoutMs = milliseconds;
}

// Only the pointer is kept, so the link must outlive its use. A null pointer makes link() fall
// back to the simulator link.
void SimbraCommandProcessor::setQuietParameterLink(QuietParameterLink* newLink)
{
    quietLink = newLink;
}

QuietParameterLink& SimbraCommandProcessor::link()
{
    // Read once into a local, so the null test and the use see the same value.
    QuietParameterLink* installed = quietLink;
    return installed != nullptr ? *installed : simulatorLink();
}

// Used for traces only: the value may change as soon as the lock is released.
int SimbraCommandProcessor::currentCounter()
{
    std::lock_guard<std::mutex> lock(startMutex);
    return activeCounter;
}

// ---------------------------------------------------------------- events

void SimbraCommandProcessor::event(Event& event)
{
    // Data events carry a posted Request and signal events a quiet answer; any other event type is
    // ignored.
    switch (event.getType()) {
    case Event::DataEvent:
        runRequest(event);
        break;
    case Event::SignalEvent:
        handleQuietAnswer(event);
        break;
    case Event::FailureEvent:
        // Never accepted: the processor is the first receiver, and the navigation
        // service after it must still see every failure.
        handleFailureEvent(event);
        break;
    default:
        break;
    }
}

// Runs on the application task.
void SimbraCommandProcessor::runRequest(Event& event)
{
    auto* holder = static_cast<std::shared_ptr<Request>*>(event.dataEventData.buffer);
    // The event buffer holds a heap shared_ptr made by waitForRequest; a buffer of any other size
    // is left alone.
    if (holder == nullptr || event.dataEventData.size != sizeof(*holder)) {
        return;
    }
    const std::shared_ptr<Request> request = std::move(*holder);
    delete holder;
    {
        std::lock_guard<std::mutex> lock(startMutex);
        // A requester that timed out has already taken back its counts. Running now would answer a
        // handler that nobody waits on.
        if (request->state == Request::Abandoned) {
            return;
        }
        request->state = Request::Running;
    }
    // runningRequest lets fail and quietRequestSent reach the Request without passing it through
    // the process method's signature.
    runningRequest = request;
    const ProcessEvent& process = request->processEvent;
    (this->*process.processor)(process.data, process.dataSize, process.handler);
    runningRequest.reset();
    std::lock_guard<std::mutex> lock(startMutex);
    // Done and the decrement happen under one lock, so a waiter woken here sees both. A quiet
    // Request keeps its second count until the quiet answer, the quiet timeout or
    // takeBackQuietCount removes it.
    request->state = Request::Done;
    --activeCounter;
    startCondition.notify_all();
}

// Marks the running Request as failed with a formatted reason, which the requester sends as an
// error answer once its wait ends. Without a running Request the call does nothing, and a second
// call in the same Request replaces the reason.
void SimbraCommandProcessor::fail(const char* text, ...)
{
    if (!runningRequest) {
        return;
    }
    va_list args;
    va_start(args, text);
    const std::string reason = format(text, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(startMutex);
    runningRequest->failed = true;
    runningRequest->reason = reason;
}

// The processor owns the answer's heap copy from the moment the event arrives.
void SimbraCommandProcessor::handleQuietAnswer(Event& event)
{
    // dataInt carries the address of a heap Parameter. The unique_ptr deletes it on every return
    // path, dropped answers included.
    const std::unique_ptr<Parameter> answerCopy(
        reinterpret_cast<Parameter*>(static_cast<intptr_t>(event.signalEventData.dataInt)));
    const int counter = currentCounter();
    HMI_LOG(LOG_LEVEL_TRACE, "%s:%d:event -> SignalEvent, activeCounter: %d\n", baseName(__FILE__), __LINE__, counter);
    if (!answerCopy) {
        HMI_LOG(LOG_LEVEL_ERROR, "Quiet answer without a parameter ignored");
        return;
    }
    const uint32_t id = answerCopy->getParameterId();
    uint32_t outstandingId = 0;
    bool accepted = false;
    bool anyOutstanding = false;
    {
        std::lock_guard<std::mutex> lock(startMutex);
        // An answer counts only if it comes from the sender the outstanding request went to and
        // names the same parameter id. For example, an answer for 7 while 9 is outstanding is
        // logged and dropped, and the requester keeps waiting.
        anyOutstanding = outstandingQuiet && outstandingQuiet->sender == event.signalEventData.sender;
        if (anyOutstanding) {
            outstandingId = outstandingQuiet->id;
            accepted = outstandingId == id;
        }
        if (accepted) {
            Request& request = *outstandingQuiet->request;
            // A valid answer replaces parameter, which executeParameterGet reads after the wait.
            // An invalid answer becomes the Request's failure instead.
            if (answerCopy->isValid()) {
                parameter = *answerCopy;
            } else {
                request.failed = true;
                request.reason = "the pump simulation answered parameter " + std::to_string(id) + " as invalid";
            }
            // Removing the record and its quiet count lets the next idle moment end the
            // requester's wait.
            outstandingQuiet.reset();
            --activeCounter;
        }
    }
    // Logged after the lock is released, from values copied under it.
    if (!anyOutstanding) {
        HMI_LOG(LOG_LEVEL_ERROR, "Quiet answer for parameter %u dropped: no quiet request outstanding", id);
    } else if (!accepted) {
        HMI_LOG(LOG_LEVEL_ERROR,
                "Quiet answer for parameter %u dropped: the outstanding quiet request is for parameter %u", id,
                outstandingId);
    }
}

// Only traces the failure's type and issue id; no state changes.
void SimbraCommandProcessor::handleFailureEvent(const Event& event)
{
    const Event::FailureEventData& data = event.failureEventData;
    HMI_LOG(LOG_LEVEL_TRACE, "FAILURE EVENT: [%s] %d\n", failureTypeName(static_cast<uint32_t>(data.type)),
            static_cast<int>(data.issueId));
}

// ---------------------------------------------------------------- requests

bool SimbraCommandProcessor::refuseOnApplicationTask(ResponseHandler* handler)
{
    // On the application task it sends an error and RESPONSE_COMPLETE and returns true.
    // BEGIN_REQUEST then returns false before locking requestMutex.
    if (!Application::getInstance().isEventTask()) {
        return false;
    }
    // Waiting here would wait for this very task.
    answerError(handler, "requests cannot be made on the application task");
    answer(handler, RESPONSE_COMPLETE, nullptr, 0);
    return true;
}

// Wraps raw input in a new Request. The input is copied byte for byte, so dataSize must cover the
// whole object: sizeof(Event) for a key event, or strlen + 1 for a path. A null pointer with size
// 0 gives an empty copy.
bool SimbraCommandProcessor::waitForApplicationQueue(const char* operation, ProcessorFunction processor,
                                                     const void* data, uint32_t dataSize, ResponseHandler* handler,
                                                     bool quiet)
{
    auto request = std::make_shared<Request>();
    request->quiet = quiet;
    if (data == &request->parameterInfo) {
        request->processEvent = {data, dataSize, processor, handler};
    } else {
        const auto* bytes = static_cast<const uint8_t*>(data);
        request->bytes.assign(bytes, bytes + dataSize);
        request->processEvent = {request->bytes.data(), dataSize, processor, handler};
    }
    return waitForRequest(operation, request, handler);
}

// Posts the Request and blocks until one of three things happens: the loop reports a new idle
// generation, the Request's quiet answer times out, or the overall deadline passes. It returns
// true only on a new generation without a recorded failure. On a timeout or failure it sends the
// error answer itself, and the caller still sends RESPONSE_COMPLETE.
bool SimbraCommandProcessor::waitForRequest(const char* operation, const std::shared_ptr<Request>& request,
                                            ResponseHandler* handler)
{
    const Clock::time_point start = Clock::now();
    // Both timeouts are read once, so the waits and the numbers in the messages agree.
    const uint32_t timeoutMs = requestTimeoutMs;
    const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
    const uint32_t quietMs = quietAnswerTimeoutMs;

    Event event(Event::DataEvent);
    // The heap shared_ptr keeps the Request alive while it is queued, even after this function
    // returns; runRequest moves it out and deletes it.
    event.dataEventData.buffer = new std::shared_ptr<Request>(request);
    event.dataEventData.size = sizeof(std::shared_ptr<Request>);

    std::string timeout;
    std::unique_lock<std::mutex> lock(startMutex);
    // A quiet Request counts 2, so the loop cannot report idle between the quiet send and its
    // answer. For example, a parameter read raises the counter from 0 to 2, runRequest lowers it
    // to 1, and handleQuietAnswer lowers it to 0.
    activeCounter += request->quiet ? 2 : 1;
    // Idle moments from here on see the counter above 0 until the request is handled,
    // so the post itself may happen without the lock (a full queue logs).
    const uint64_t postedGeneration = idleGeneration;
    lock.unlock();
    ApplicationNotifier::postEvent(this, event);
    lock.lock();
    for (;;) {
        // Success: the loop has been idle with a zero counter since the post.
        if (idleGeneration != postedGeneration) {
            break;
        }
        // Only this Request's own outstanding quiet answer brings in the shorter quiet deadline;
        // otherwise the overall deadline alone applies.
        const bool quietOurs = outstandingQuiet && outstandingQuiet->request == request;
        const Clock::time_point quietDeadline =
            quietOurs ? outstandingQuiet->sentAt + std::chrono::milliseconds(quietMs) : Clock::time_point::max();
        const Clock::time_point until = std::min(deadline, quietDeadline);
        // Any wakeup that is not a timeout just loops back to the checks above.
        if (startCondition.wait_until(lock, until) != std::cv_status::timeout) {
            continue;
        }
        const Clock::time_point now = Clock::now();
        // Checked again after waking, because handleQuietAnswer may have taken the answer
        // meanwhile.
        if (quietOurs && now >= quietDeadline && outstandingQuiet && outstandingQuiet->request == request) {
            timeout = "timed out after " + std::to_string(quietMs) + " ms waiting for the answer for parameter " +
                std::to_string(outstandingQuiet->id);
            outstandingQuiet.reset();
            --activeCounter;
            break;
        }
        if (now < deadline) {
            continue;
        }
        timeout = "timed out after " + std::to_string(timeoutMs) + " ms waiting for the application task";
        // The Request has not started. Marking it Abandoned makes runRequest skip it, and both
        // counts are taken back here because nothing else will do so.
        if (request->state == Request::Queued) {
            request->state = Request::Abandoned;
            activeCounter -= request->quiet ? 2 : 1;
            break;
        }
        // Process operations never block, so a running one is soon done.
        startCondition.wait(lock, [&] { return request->state == Request::Done; });
        // If the process method sent a quiet request, its record and count are dropped as well, so
        // later requests can see idle again.
        if (outstandingQuiet && outstandingQuiet->request == request) {
            outstandingQuiet.reset();
            --activeCounter;
        }
        break;
    }
    // Copied under the lock, because fail and handleQuietAnswer write these fields under
    // startMutex.
    const bool failed = request->failed;
    const std::string reason = request->reason;
    lock.unlock();

    if (!timeout.empty()) {
        HMI_LOG(LOG_LEVEL_ERROR, "%s: %s", operation, timeout.c_str());
        answerError(handler, timeout);
        return false;
    }
    if (failed) {
        answerError(handler, reason);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- execute operations

namespace {

// Serialises the operation and refuses it on the application task; the result is
// false when refused.
#define BEGIN_REQUEST(name)                                                                                            \
    TRACE_REQUEST(name);                                                                                               \
    if (refuseOnApplicationTask(handler)) {                                                                            \
        return false;                                                                                                  \
    }                                                                                                                  \
    std::lock_guard<std::mutex> serialised(requestMutex)

// Sends the closing RESPONSE_COMPLETE after any data or error answers, and passes the result
// through.
bool complete(ResponseHandler* handler, bool result)
{
    answer(handler, RESPONSE_COMPLETE, nullptr, 0);
    return result;
}

} // namespace

bool SimbraCommandProcessor::executeGetScreenDescription(uint32_t screenId, ResponseHandler* handler)
{
    BEGIN_REQUEST("executeGetScreenDescription");
    return complete(handler,
                    waitForApplicationQueue("executeGetScreenDescription",
                                            &SimbraCommandProcessor::processGetScreenDescription, &screenId,
                                            sizeof screenId, handler));
}

bool SimbraCommandProcessor::executeGetUidlAsJson(ResponseHandler* handler)
{
    BEGIN_REQUEST("executeGetUidlAsJson");
    return complete(handler,
                    waitForApplicationQueue("executeGetUidlAsJson", &SimbraCommandProcessor::processGetUidlAsJson,
                                            nullptr, 0, handler));
}

bool SimbraCommandProcessor::executeGetAllScreenDescriptions(ResponseHandler* handler)
{
    BEGIN_REQUEST("executeGetAllScreenDescriptions");
    // One process method serves screens, parameters and control functions; the UIDL key passed as
    // input tells them apart.
    const uint32_t key = UIDL::KeyScreenId;
    return complete(handler,
                    waitForApplicationQueue("executeGetAllScreenDescriptions",
                                            &SimbraCommandProcessor::processGetAllByKey, &key, sizeof key, handler));
}

bool SimbraCommandProcessor::executeGetAllParameterDescriptions(ResponseHandler* handler)
{
    BEGIN_REQUEST("executeGetAllParameterDescriptions");
    const uint32_t key = UIDL::KeyId;
    return complete(handler,
                    waitForApplicationQueue("executeGetAllParameterDescriptions",
                                            &SimbraCommandProcessor::processGetAllByKey, &key, sizeof key, handler));
}

bool SimbraCommandProcessor::executeGetAllCFunctDescriptions(ResponseHandler* handler)
{
    BEGIN_REQUEST("executeGetAllCFunctDescriptions");
    const uint32_t key = UIDL::KeyCfunctId;
    return complete(handler,
                    waitForApplicationQueue("executeGetAllCFunctDescriptions",
                                            &SimbraCommandProcessor::processGetAllByKey, &key, sizeof key, handler));
}

// The Request runs processApplicationEvent, which posts the key release as a further event. The
// wait then ends at the next idle moment with nothing counted.
bool SimbraCommandProcessor::executeKeyEvent(KeyType key, bool fast, ResponseHandler* handler)
{
    BEGIN_REQUEST("executeKeyEvent");
    Event keyEvent(Event::KeyReleaseEvent);
    keyEvent.keyEventData.keyType = key;
    keyEvent.keyEventData.fastEvent = fast;
    // The wheel handlers step by the ticks of a fast event.
    keyEvent.keyEventData.ticks = 1;
    return complete(handler,
                    waitForApplicationQueue("executeKeyEvent", &SimbraCommandProcessor::processApplicationEvent,
                                            &keyEvent, sizeof keyEvent, handler));
}

bool SimbraCommandProcessor::executeGetCurrentScreenId(ResponseHandler* handler)
{
    BEGIN_REQUEST("executeGetCurrentScreenId");
    return complete(handler,
                    waitForApplicationQueue("executeGetCurrentScreenId",
                                            &SimbraCommandProcessor::processGetCurrentScreenId, nullptr, 0, handler));
}

bool SimbraCommandProcessor::executeGetCurrentFocusId(ResponseHandler* handler)
{
    BEGIN_REQUEST("executeGetCurrentFocusId");
    return complete(handler,
                    waitForApplicationQueue("executeGetCurrentFocusId",
                                            &SimbraCommandProcessor::processGetCurrentFocusId, nullptr, 0, handler));
}

bool SimbraCommandProcessor::executeHMInavigateToHome(ResponseHandler* handler)
{
    BEGIN_REQUEST("executeHMInavigateToHome");
    // Called directly on the requesting thread while requestMutex is held, not through a process
    // method.
    Hmi::App::NavigationService::getInstance()->navigateHome();
    return completeWhenIdle("executeHMInavigateToHome", handler);
}

bool SimbraCommandProcessor::executeHMInavigateToScreen(uint32_t screenId, ResponseHandler* handler)
{
    BEGIN_REQUEST("executeHMInavigateToScreen");
    Hmi::App::NavigationService::getInstance()->navigateToScreen(screenId);
    return completeWhenIdle("executeHMInavigateToScreen", handler);
}

bool SimbraCommandProcessor::executeMainMenuItemGetCurrentIndex(ResponseHandler* handler)
{
    BEGIN_REQUEST("executeMainMenuItemGetCurrentIndex");
    return complete(handler,
                    waitForApplicationQueue("executeMainMenuItemGetCurrentIndex",
                                            &SimbraCommandProcessor::processMainMenuItemGetCurrentIndex, nullptr, 0,
                                            handler));
}

bool SimbraCommandProcessor::executeMainMenuItemIsVisible(uint32_t index, ResponseHandler* handler)
{
    BEGIN_REQUEST("executeMainMenuItemIsVisible");
    return complete(handler,
                    waitForApplicationQueue("executeMainMenuItemIsVisible",
                                            &SimbraCommandProcessor::processMainMenuItemIsVisible, &index, sizeof index,
                                            handler));
}

bool SimbraCommandProcessor::executeSubMenuGetVisibleItems(ResponseHandler* handler)
{
    BEGIN_REQUEST("executeSubMenuGetVisibleItems");
    return complete(handler,
                    waitForApplicationQueue("executeSubMenuGetVisibleItems",
                                            &SimbraCommandProcessor::processSubMenuGetVisibleItems, nullptr, 0,
                                            handler));
}

// Built by hand, not through waitForApplicationQueue, so that processEvent points at the Request's
// own parameterInfo and the DataContainer is assigned as an object. quiet is set because
// processParameterSet sends a quiet write.
bool SimbraCommandProcessor::executeParameterSet(uint32_t id, uint16_t value, ResponseHandler* handler)
{
    BEGIN_REQUEST("executeParameterSet");
    auto request = std::make_shared<Request>();
    request->quiet = true;
    request->parameterInfo.parameterId = id;
    request->parameterInfo.value = DataContainer(static_cast<unsigned short>(value));
    request->processEvent = {&request->parameterInfo, sizeof(ParameterInfo),
                             &SimbraCommandProcessor::processParameterSet, handler};
    return complete(handler, waitForRequest("executeParameterSet", request, handler));
}

bool SimbraCommandProcessor::executeParameterSet(uint32_t id, float value, ResponseHandler* handler)
{
    BEGIN_REQUEST("executeParameterSet");
    auto request = std::make_shared<Request>();
    request->quiet = true;
    request->parameterInfo.parameterId = id;
    request->parameterInfo.value = DataContainer(value);
    request->processEvent = {&request->parameterInfo, sizeof(ParameterInfo),
                             &SimbraCommandProcessor::processParameterSet, handler};
    return complete(handler, waitForRequest("executeParameterSet", request, handler));
}

// The range check against the parameter's type happens on the application task. true marks the
// Request as quiet, since a quiet write follows.
bool SimbraCommandProcessor::executeParameterSetInteger(uint32_t id, int64_t value, ResponseHandler* handler)
{
    BEGIN_REQUEST("executeParameterSetInteger");
    const IntegerSet set{id, value};
    return complete(handler,
                    waitForApplicationQueue("executeParameterSetInteger",
                                            &SimbraCommandProcessor::processParameterSetInteger, &set, sizeof set,
                                            handler, true));
}

// After a successful wait it answers from parameter, which the quiet answer set. Signed integer
// types go out as a 32-bit int, unsigned ones as a 32-bit uint, Bool as one byte and Float as
// float; any other type ends in an error.
bool SimbraCommandProcessor::executeParameterGet(uint32_t id, ResponseHandler* handler)
{
    BEGIN_REQUEST("executeParameterGet");
    auto request = std::make_shared<Request>();
    request->quiet = true;
    request->parameterInfo.parameterId = id;
    request->processEvent = {&request->parameterInfo, sizeof(ParameterInfo),
                             &SimbraCommandProcessor::processParameterGet, handler};
    if (!waitForRequest("executeParameterGet", request, handler)) {
        return complete(handler, false);
    }
    DataContainer value;
    {
        // parameter is shared with the application task, so it is read under startMutex.
        std::lock_guard<std::mutex> lock(startMutex);
        value = parameter.getValue();
    }
    switch (value.getType()) {
    case DataContainer::Float: {
        const float number = value.nativeFloat();
        answer(handler, RESPONSE_TYPE_FLOAT, &number, sizeof number);
        break;
    }
    case DataContainer::Int32:
    case DataContainer::Int16:
    case DataContainer::Int8:
        answerInt(handler, RESPONSE_TYPE_INT, static_cast<int32_t>(value.nativeInt()));
        break;
    case DataContainer::UInt32:
    case DataContainer::UInt16:
    case DataContainer::UInt8: {
        const uint32_t number = value.nativeUInt();
        answer(handler, RESPONSE_TYPE_UINT, &number, sizeof number);
        break;
    }
    case DataContainer::Bool:
        answerBool(handler, value.nativeBool());
        break;
    default:
        answerError(handler,
                    "parameter " + std::to_string(id) + " has a value of type " + typeName(value.getType()) +
                        ", which cannot be answered");
        return complete(handler, false);
    }
    return complete(handler, true);
}

bool SimbraCommandProcessor::executeParameterCreateRestorePoint(ResponseHandler* handler)
{
    BEGIN_REQUEST("executeParameterCreateRestorePoint");
    return complete(handler,
                    waitForApplicationQueue("executeParameterCreateRestorePoint",
                                            &SimbraCommandProcessor::processParameterCreateRestorePoint, nullptr, 0,
                                            handler));
}

bool SimbraCommandProcessor::executeParameterSetRestorePoint(uint32_t point, ResponseHandler* handler)
{
    BEGIN_REQUEST("executeParameterSetRestorePoint");
    return complete(handler,
                    waitForApplicationQueue("executeParameterSetRestorePoint",
                                            &SimbraCommandProcessor::processParameterSetRestorePoint, &point,
                                            sizeof point, handler));
}

namespace {

// Failure ids are 16 bits wide: a larger one would be cut to another failure's id.
bool isFailureId(uint32_t id, ResponseHandler* handler)
{
    // The limit is the maximum of FailureIdConstants' underlying type. A larger id is refused here
    // instead of being cast.
    if (id <= std::numeric_limits<std::underlying_type_t<FailureIdConstants>>::max()) {
        return true;
    }
    answerError(handler, "failure id " + std::to_string(id) + " is out of range");
    return false;
}

} // namespace

bool SimbraCommandProcessor::executeFailureActivateWarning(uint32_t id, ResponseHandler* handler)
{
    BEGIN_REQUEST("executeFailureActivateWarning");
    if (!isFailureId(id, handler)) {
        return complete(handler, false);
    }
    // Reported on the requesting thread; completeWhenIdle then waits until the loop has handled
    // the consequences and fallen idle.
    FailureHandler::reportFailure(static_cast<FailureIdConstants>(id), LevelWarning);
    return completeWhenIdle("executeFailureActivateWarning", handler);
}

bool SimbraCommandProcessor::executeFailureActivateError(uint32_t id, ResponseHandler* handler)
{
    BEGIN_REQUEST("executeFailureActivateError");
    if (!isFailureId(id, handler)) {
        return complete(handler, false);
    }
    FailureHandler::reportFailure(static_cast<FailureIdConstants>(id), LevelError);
    return completeWhenIdle("executeFailureActivateError", handler);
}

bool SimbraCommandProcessor::executeFailureActivateFatal(uint32_t id, ResponseHandler* handler)
{
    BEGIN_REQUEST("executeFailureActivateFatal");
    if (!isFailureId(id, handler)) {
        return complete(handler, false);
    }
    FailureHandler::reportFailure(static_cast<FailureIdConstants>(id), LevelFatalError);
    return completeWhenIdle("executeFailureActivateFatal", handler);
}

bool SimbraCommandProcessor::executeFailureDeactivate(uint32_t id, ResponseHandler* handler)
{
    BEGIN_REQUEST("executeFailureDeactivate");
    if (!isFailureId(id, handler)) {
        return complete(handler, false);
    }
    FailureHandler::removeFailure(static_cast<FailureIdConstants>(id));
    return completeWhenIdle("executeFailureDeactivate", handler);
}

// A constant table: read on the requesting thread.
bool SimbraCommandProcessor::executeFailureMapAll(ResponseHandler* handler)
{
    BEGIN_REQUEST("executeFailureMapAll");
    for (size_t i = 0; i < FAILURE_MAP_SIZE; ++i) {
        // One RESPONSE_FAILURE_DESCRIPTION per table entry, holding the id and name, in table
        // order.
        const FailureDescription description{static_cast<uint32_t>(FAILURE_MAP[i].id), FAILURE_MAP[i].name};
        answer(handler, RESPONSE_FAILURE_DESCRIPTION, &description, sizeof description);
    }
    return complete(handler, true);
}

bool SimbraCommandProcessor::executeFailureListActive(ResponseHandler* handler)
{
    BEGIN_REQUEST("executeFailureListActive");
    return complete(handler,
                    waitForApplicationQueue("executeFailureListActive",
                                            &SimbraCommandProcessor::processFailureListActive, nullptr, 0, handler));
}

// A null path is refused before any post. Otherwise the path is copied with its NUL, so the
// application task gets its own terminated copy.
bool SimbraCommandProcessor::executeScreenSave(const char* path, ResponseHandler* handler)
{
    BEGIN_REQUEST("executeScreenSave");
    if (path == nullptr) {
        answerError(handler, "no path for the screenshot");
        return complete(handler, false);
    }
    return complete(handler,
                    waitForApplicationQueue("executeScreenSave", &SimbraCommandProcessor::processScreenSave, path,
                                            static_cast<uint32_t>(std::strlen(path) + 1), handler));
}

bool SimbraCommandProcessor::executeGetScreenItemCount(uint32_t screenId, ResponseHandler* handler)
{
    BEGIN_REQUEST("executeGetScreenItemCount");
    return complete(handler,
                    waitForApplicationQueue("executeGetScreenItemCount",
                                            &SimbraCommandProcessor::processGetScreenItemCount, &screenId,
                                            sizeof screenId, handler));
}

// The id and value travel as two uint32 values. The process method stores the value as UInt32
// whatever the parameter's own type is.
bool SimbraCommandProcessor::executeLocalParameterWrite(uint32_t id, uint32_t value, ResponseHandler* handler)
{
    BEGIN_REQUEST("executeLocalParameterWrite");
    const uint32_t write[2] = {id, value};
    return complete(handler,
                    waitForApplicationQueue("executeLocalParameterWrite",
                                            &SimbraCommandProcessor::processLocalParameterWrite, write, sizeof write,
                                            handler));
}

bool SimbraCommandProcessor::executeGetScreenData(int32_t x, int32_t y, int32_t width, int32_t height,
                                                  ResponseHandler* handler)
{
    BEGIN_REQUEST("executeGetScreenData");
    // A rectangle that does not start inside the screen would read outside the
    // frame buffer or describe a negative picture.
    if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT || width <= 0 || height <= 0) {
        char reason[128];
        std::snprintf(reason, sizeof reason,
                      "the rectangle (%d, %d, %d, %d) does not start inside the 480 x 272 screen", x, y, width, height);
        answerError(handler, reason);
        return complete(handler, false);
    }
    // Width and height may reach past the screen edge; processGetScreenData clips them.
    const ScreenRectangle rectangle{x, y, width, height};
    return complete(handler,
                    waitForApplicationQueue("executeGetScreenData", &SimbraCommandProcessor::processGetScreenData,
                                            &rectangle, sizeof rectangle, handler));
}

bool SimbraCommandProcessor::executeIsCurrentScreenPending(ResponseHandler* handler)
{
    BEGIN_REQUEST("executeIsCurrentScreenPending");
    return complete(handler,
                    waitForApplicationQueue("executeIsCurrentScreenPending",
                                            &SimbraCommandProcessor::processIsCurrentScreenPending, nullptr, 0,
                                            handler));
}

bool SimbraCommandProcessor::executeIsContextMenuPending(ResponseHandler* handler)
{
    BEGIN_REQUEST("executeIsContextMenuPending");
    return complete(handler,
                    waitForApplicationQueue("executeIsContextMenuPending",
                                            &SimbraCommandProcessor::processIsContextMenuPending, nullptr, 0, handler));
}

bool SimbraCommandProcessor::executeGetUnsettledReason(ResponseHandler* handler)
{
    BEGIN_REQUEST("executeGetUnsettledReason");
    return complete(handler,
                    waitForApplicationQueue("executeGetUnsettledReason",
                                            &SimbraCommandProcessor::processGetUnsettledReason, nullptr, 0, handler));
}

bool SimbraCommandProcessor::executeDumpParameterService(ResponseHandler* handler)
{
    BEGIN_REQUEST("executeDumpParameterService");
    return complete(handler,
                    waitForApplicationQueue("executeDumpParameterService",
                                            &SimbraCommandProcessor::processDumpParameterService, nullptr, 0, handler));
}

// ---------------------------------------------------------------- process operations

void SimbraCommandProcessor::processEmpty(const void*, uint32_t, ResponseHandler*) {}

// What the requesting thread changed itself (navigation, failures) is done once the loop
// has run an empty request after it and fallen idle.
bool SimbraCommandProcessor::completeWhenIdle(const char* operation, ResponseHandler* handler)
{
    return complete(handler,
                    waitForApplicationQueue(operation, &SimbraCommandProcessor::processEmpty, nullptr, 0, handler));
}

// Enters the screen's map for the active control function and answers it as one JSON text.
void SimbraCommandProcessor::processGetScreenDescription(const void* data, uint32_t dataSize, ResponseHandler* handler)
{
    assert(dataSize == sizeof(uint32_t) && "dataSize == sizeof(uint32_t)");
    uint32_t screenId;
    std::memcpy(&screenId, data, sizeof screenId);
    UidlReader& reader = UidlReader::getInstance();
    const Hmi::Core::Data::CursorKeeper keeper(reader);
    const int32_t controlId =
        Hmi::Service::ControlFunctionHandling::ControlFunctionHandler::getInstance().getControlFunctionIdActive();
    // The screen is looked up together with the active control function id. A screen absent under
    // that id fails the Request.
    if (!reader.enterScreenMap(screenId, controlId)) {
        fail("screen %u is not in the UIDL", screenId);
        return;
    }
    if (!answerJson(handler, reader.getMapAsJson())) {
        fail("screen %u could not be rendered as JSON", screenId);
    }
}

void SimbraCommandProcessor::processGetUidlAsJson(const void*, uint32_t dataSize, ResponseHandler* handler)
{
    assert(dataSize == 0 && "dataSize == 0");
    UidlReader& reader = UidlReader::getInstance();
    const Hmi::Core::Data::CursorKeeper keeper(reader);
    if (!answerJson(handler, reader.getUIDLAsJson())) {
        fail("the UIDL could not be rendered as JSON");
    }
}

void SimbraCommandProcessor::processGetAllByKey(const void* data, uint32_t dataSize, ResponseHandler* handler)
{
    assert(dataSize == sizeof(uint32_t) && "dataSize == sizeof(UIDL::Key)");
    uint32_t key;
    std::memcpy(&key, data, sizeof key);
    UidlReader& reader = UidlReader::getInstance();
    const Hmi::Core::Data::CursorKeeper keeper(reader);
    if (!answerJson(handler, reader.getTopLevelObjectsWithKeyAsJson(key))) {
        fail("the UIDL objects with key %u could not be rendered as JSON", key);
    }
}

// The Event was copied byte for byte by the requester; it is rebuilt the same way and posted to
// the application's queue behind the current event.
void SimbraCommandProcessor::processApplicationEvent(const void* data, uint32_t dataSize, ResponseHandler*)
{
    assert(dataSize == sizeof(Event) && "dataSize == sizeof(Event)");
    Event posted;
    std::memcpy(static_cast<void*>(&posted), data, sizeof posted);
    Application::getInstance().postEvent(posted);
}

void SimbraCommandProcessor::processGetCurrentScreenId(const void*, uint32_t, ResponseHandler* handler)
{
    const auto* model = Hmi::App::NavigationService::getInstance()->getCurrentScreenModel();
    // Answers -1 when there is no current screen model.
    answerInt(handler, RESPONSE_TYPE_INT, model != nullptr ? static_cast<int32_t>(model->getScreenId()) : -1);
}

void SimbraCommandProcessor::processGetCurrentFocusId(const void*, uint32_t, ResponseHandler* handler)
{
    answerInt(handler, RESPONSE_TYPE_INT,
              static_cast<int32_t>(Hmi::App::NavigationService::getInstance()->getFocusId()));
}

// "No selection" is the 16-bit cut of NON_INDEX, so it answers -1.
void SimbraCommandProcessor::processMainMenuItemGetCurrentIndex(const void*, uint32_t, ResponseHandler* handler)
{
    const auto* menu = Hmi::App::NavigationService::getInstance()->getMainMenuModel();
    // The int16 cast is what turns "no selection" into -1, and answerInt widens it with its sign.
    const int16_t index = menu != nullptr ? static_cast<int16_t>(menu->getSelectedModelIndex()) : int16_t{-1};
    answerInt(handler, RESPONSE_TYPE_INT, index);
}

void SimbraCommandProcessor::processMainMenuItemIsVisible(const void* data, uint32_t dataSize, ResponseHandler* handler)
{
    assert(dataSize == sizeof(uint32_t) && "dataSize == sizeof(uint32_t)");
    uint32_t index;
    std::memcpy(&index, data, sizeof index);
    const auto* menu = Hmi::App::NavigationService::getInstance()->getMainMenuModel();
    // false when there is no main menu model; otherwise the model decides for the given index.
    answerBool(handler, menu != nullptr && menu->isItemBindable(index));
}

// The sub-menu screen model, which lists its visible items, does not exist yet:
// every screen answers no items.
// A welcome screen shares the sub-menu's classes but has no menu to report.
void SimbraCommandProcessor::processSubMenuGetVisibleItems(const void*, uint32_t, ResponseHandler* handler)
{
    const auto* model = dynamic_cast<const Hmi::App::Model::Screen::SubMenuScreenModel*>(
        Hmi::App::NavigationService::getInstance()->getCurrentScreenModel());
    // For any screen that is not a sub-menu, the answer is an empty list rather than an error;
    // only RESPONSE_COMPLETE follows.
    if (model == nullptr || model->getScreenType() != UIDL::SCREEN_TYPE_SUB_MENU) {
        return;
    }
    // One RESPONSE_LIST_INT per visible item index, in the model's order.
    for (int index : model->getVisibleItems()) {
        answerInt(handler, RESPONSE_LIST_INT, index);
    }
}

// Sends the quiet read or write, then works under startMutex. If the link took the request, it
// becomes outstandingQuiet, tied to the running Request, and sentAt starts the quiet timeout. If
// the link refused it, the quiet count is taken back so the wait can end at the next idle moment.
bool SimbraCommandProcessor::quietRequestSent(const Parameter& request, bool write)
{
    QuietParameterLink& quiet = link();
    const bool sent = write ? quiet.writeParameterQuiet(request) : quiet.readParameterQuiet(request);
    std::lock_guard<std::mutex> lock(startMutex);
    if (sent) {
        outstandingQuiet.reset(
            new QuietRequest{request.getParameterId(), quiet.answerSender(), runningRequest, Clock::now()});
    } else {
        --activeCounter;
    }
    return sent;
}

// Drops the quiet half of a quiet Request's count when its process method stops before sending
// anything.
void SimbraCommandProcessor::takeBackQuietCount()
{
    std::lock_guard<std::mutex> lock(startMutex);
    --activeCounter;
}

// Checks the definition, remembers the parameter and sends a quiet read. The value arrives later
// through handleQuietAnswer.
void SimbraCommandProcessor::processParameterGet(const void* data, uint32_t dataSize, ResponseHandler*)
{
    assert(dataSize == sizeof(ParameterInfo) && "dataSize == sizeof(ParameterInfo)");
    const auto* info = static_cast<const ParameterInfo*>(data);
    const Parameter request = ParameterFactory::createParameter(info->parameterId);
    if (!hasUsableDefinition(request)) {
        takeBackQuietCount();
        fail("parameter %u has no usable UIDL definition", info->parameterId);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(startMutex);
        // Stored before the send so that parameter already names this id; a valid answer then
        // overwrites it with the value read.
        parameter = request;
    }
    if (!quietRequestSent(request, false)) {
        fail("the read of parameter %u was not sent to the pump simulation", info->parameterId);
    }
}

void SimbraCommandProcessor::processParameterSet(const void* data, uint32_t dataSize, ResponseHandler*)
{
    assert(dataSize == sizeof(ParameterInfo) && "dataSize == sizeof(ParameterInfo)");
    const auto* info = static_cast<const ParameterInfo*>(data);
    Parameter request = ParameterFactory::createParameter(info->parameterId);
    if (!hasUsableDefinition(request)) {
        takeBackQuietCount();
        fail("parameter %u has no usable UIDL definition", info->parameterId);
        return;
    }
    // The value is set on the created parameter, and that parameter is sent as the quiet write.
    request.setValue(info->value);
    {
        std::lock_guard<std::mutex> lock(startMutex);
        parameter = request;
    }
    if (!quietRequestSent(request, true)) {
        fail("the write of parameter %u was not sent to the pump simulation", info->parameterId);
    }
}

void SimbraCommandProcessor::processParameterSetInteger(const void* data, uint32_t dataSize, ResponseHandler*)
{
    assert(dataSize == sizeof(IntegerSet) && "dataSize == sizeof(IntegerSet)");
    IntegerSet set;
    std::memcpy(&set, data, sizeof set);
    Parameter request = ParameterFactory::createParameter(set.id);
    if (!hasUsableDefinition(request)) {
        takeBackQuietCount();
        fail("parameter %u has no usable UIDL definition", set.id);
        return;
    }
    const TypeRange* range = rangeOf(request.getDataType());
    // For example, 300 for a UInt8 parameter is above 255 and fails without a send, while 1 for a
    // Bool passes. A type without a range entry, such as String, fails here too.
    if (range == nullptr || set.value < range->min || set.value > range->max) {
        takeBackQuietCount();
        fail("the value %" PRId64 " does not fit parameter %u of type %s", set.value, set.id,
             typeName(request.getDataType()));
        return;
    }
    request.setValue(integerContainer(set.value));
    {
        std::lock_guard<std::mutex> lock(startMutex);
        parameter = request;
    }
    if (!quietRequestSent(request, true)) {
        fail("the write of parameter %u was not sent to the pump simulation", set.id);
    }
}

void SimbraCommandProcessor::processParameterCreateRestorePoint(const void*, uint32_t, ResponseHandler* handler)
{
    // Answers the number createRestorePoint returns, cast to a signed 32-bit int. The client
    // passes that number back to executeParameterSetRestorePoint.
    const uint32_t point = Hmi::Service::ParameterService::SimbraParameterHandler::getInstance().createRestorePoint();
    answerInt(handler, RESPONSE_TYPE_INT, static_cast<int32_t>(point));
}

void SimbraCommandProcessor::processParameterSetRestorePoint(const void* data, uint32_t dataSize, ResponseHandler*)
{
    assert(dataSize == sizeof(uint32_t) && "dataSize == sizeof(uint32_t)");
    uint32_t point;
    std::memcpy(&point, data, sizeof point);
    // Sends no answer of its own; the client gets only RESPONSE_COMPLETE.
    Hmi::Service::ParameterService::SimbraParameterHandler::getInstance().setRestorePoint(point);
}

void SimbraCommandProcessor::processFailureListActive(const void*, uint32_t, ResponseHandler* handler)
{
    const FailureHandler& failures = FailureHandler::getInstance();
    // Errors first, then warnings, each sent as a RESPONSE_LIST_INT holding its id; the answers
    // alone do not tell the two kinds apart.
    const int errors = static_cast<int>(failures.getNumOfErrors());
    for (int i = 0; i < errors; ++i) {
        answerInt(handler, RESPONSE_LIST_INT, failures.getErrorAt(i).getId());
    }
    const int warnings = static_cast<int>(failures.getNumOfWarnings());
    for (int i = 0; i < warnings; ++i) {
        answerInt(handler, RESPONSE_LIST_INT, failures.getWarningAt(i).getId());
    }
}

void SimbraCommandProcessor::processScreenSave(const void* data, uint32_t dataSize, ResponseHandler*)
{
    const char* path = static_cast<const char*>(data);
    // The requester copied strlen + 1 bytes, so the last byte is the NUL.
    assert(dataSize > 0 && path[dataSize - 1] == '\0' && "the path with its NUL");
    if (!SUI_saveScreenShot(path)) {
        fail("the screenshot was not written to '%s'", path);
    }
}

// The reader's cursor belongs to the application task, so the items are counted here.
void SimbraCommandProcessor::processGetScreenItemCount(const void* data, uint32_t dataSize, ResponseHandler* handler)
{
    assert(dataSize == sizeof(uint32_t) && "dataSize == sizeof(uint32_t)");
    uint32_t screenId;
    std::memcpy(&screenId, data, sizeof screenId);
    UidlReader& reader = UidlReader::getInstance();
    const int32_t controlId =
        Hmi::Service::ControlFunctionHandling::ControlFunctionHandler::getInstance().getControlFunctionIdActive();
    // Asked first: without a UIDL file the reader has no cursor to keep.
    if (!reader.screenMapExists(screenId, controlId)) {
        fail("screen %u is not in the UIDL", screenId);
        return;
    }
    const Hmi::Core::Data::CursorKeeper keeper(reader);
    if (!reader.enterScreenMap(screenId, controlId)) {
        fail("screen %u is not in the UIDL", screenId);
        return;
    }
    // getSubArrayPosition moves the lexer, so the map's position is saved here and restored before
    // getSubArrayInfo reads the same array.
    const size_t mapPosition = reader.getLexerPosition();
    // A position of 0 means the screen's map has no items array.
    if (reader.getSubArrayPosition(static_cast<uint32_t>(UIDL::KeyItems)) == 0) {
        fail("screen %u has no items", screenId);
        return;
    }
    reader.setLexerPosition(mapPosition);
    const size_t items = reader.getSubArrayInfo(static_cast<uint32_t>(UIDL::KeyItems)).size();
    answerInt(handler, RESPONSE_TYPE_INT, static_cast<int32_t>(items));
}

void SimbraCommandProcessor::processLocalParameterWrite(const void* data, uint32_t dataSize, ResponseHandler*)
{
    uint32_t write[2];
    assert(dataSize == sizeof write && "dataSize == sizeof(uint32_t[2])");
    std::memcpy(write, data, sizeof write);
    auto& store = Hmi::Service::ParameterService::SimbraParameterHandler::getInstance();
    // The pointer leads into the local store. The value is changed in place and then written back
    // through the store.
    Parameter* parameter = store.getParameterById(write[0]);
    if (parameter == nullptr) {
        fail("the local store has no parameter %u", write[0]);
        return;
    }
    parameter->setValue(DataContainer(DataContainer::UInt32, write[1]));
    if (!store.writeParameter(*parameter)) {
        fail("the local store did not write parameter %u", write[0]);
    }
}

void SimbraCommandProcessor::processGetScreenData(const void* data, uint32_t dataSize, ResponseHandler* handler)
{
    assert(dataSize == sizeof(ScreenRectangle) && "dataSize == sizeof(ScreenRectangle)");
    ScreenRectangle rectangle;
    std::memcpy(&rectangle, data, sizeof rectangle);
    const int64_t x = rectangle.x;
    const int64_t y = rectangle.y;
    // The sums are taken in int64, so a width near INT32_MAX cannot overflow. For example, x = 400
    // with width = 200 gives right = min(600, 480) = 480, a clipped width of 80. Since the
    // requester made sure x and y start inside, both sizes are at least 1.
    const int64_t right = std::min<int64_t>(x + rectangle.width, SCREEN_WIDTH);
    const int64_t bottom = std::min<int64_t>(y + rectangle.height, SCREEN_HEIGHT);
    // The clipped size goes out first, so the client knows how many line answers follow and how
    // long each one is.
    const ImageInfo info{static_cast<uint32_t>(right - x), static_cast<uint32_t>(bottom - y)};
    answer(handler, RESPONSE_IMAGE_INFO, &info, sizeof info);
    // Three bytes per pixel, so an 80-pixel-wide rectangle yields 240-byte lines. Each line is
    // read and answered on its own, giving one RESPONSE_IMAGE_LINEDATA per row.
    std::vector<uint8_t> row(info.width * 3u);
    for (uint32_t line = 0; line < info.height; ++line) {
        SUI_GetScreenRow(static_cast<unsigned>(y) + line, static_cast<unsigned>(x), info.width, row.data(),
                         static_cast<unsigned>(row.size()));
        answer(handler, RESPONSE_IMAGE_LINEDATA, row.data(), static_cast<uint32_t>(row.size()));
    }
}

void SimbraCommandProcessor::processIsCurrentScreenPending(const void*, uint32_t, ResponseHandler* handler)
{
    // The screen model's own constant check, not the widget's.
    const Hmi::App::Model::Screen::AbstractScreenModel* model =
        Hmi::App::NavigationService::getInstance()->getCurrentScreenModel();
    answerBool(handler, model != nullptr && model->isPending());
}

// A dialog that was never built is not open; asking must not build it.
void SimbraCommandProcessor::processIsContextMenuPending(const void*, uint32_t, ResponseHandler* handler)
{
    Hmi::App::View::Dialog::ContextMenuDialog* dialog = Hmi::App::View::Dialog::ContextMenuDialog::existingInstance();
    answerBool(handler, dialog != nullptr && dialog->isOpen() && dialog->isPending());
}

// The first thing, in the order a screen comes about, that keeps the display from showing
// the current screen whole: the boot's decision between welcome and home, the screen's
// and the context menu's element values, the values of the texts shown, any read under
// way, and a text box's change that waits for its next repaint.
void SimbraCommandProcessor::processGetUnsettledReason(const void*, uint32_t, ResponseHandler* handler)
{
    const char* reason = nullptr;
    const Hmi::App::Model::Screen::AbstractScreenModel* model =
        Hmi::App::NavigationService::getInstance()->getCurrentScreenModel();
    Hmi::App::View::Dialog::ContextMenuDialog* dialog = Hmi::App::View::Dialog::ContextMenuDialog::existingInstance();
    // Null when no simulator handler exists; the writes check below then counts as nothing
    // unanswered.
    const Hmi::Service::ParameterService::SimulatorParameterHandler* link =
        Hmi::Service::ParameterService::SimulatorParameterHandler::existingInstance();
    if (!Hmi::Service::NotificationHandling::WelcomeHandler::getInstance().isDecided()) {
        reason = "\"the boot waits for the pump's initial configuration to choose its first screen\"";
    } else if (model != nullptr && model->isPending()) {
        reason = "\"the current screen waits for the values of its elements\"";
    } else if (dialog != nullptr && dialog->isOpen() && dialog->isPending()) {
        reason = "\"the context menu waits for its values\"";
    } else if (Hmi::Core::Gui::ITextureDynamicContentHandler::isAnyShownContentPending()) {
        reason = "\"a text on the display waits for the values of its arguments\"";
    } else if (Hmi::Service::ParameterService::ParameterService::getInstance().hasOutstandingReads()) {
        reason = "\"parameter reads are outstanding\"";
    } else if (link != nullptr && link->hasUnansweredWrites()) {
        reason = "\"parameter writes wait for the pump's answer\"";
    } else if (Hmi::Core::Gui::TextBox::isAnyChangeWaiting()) {
        reason = "\"a text box's new values are not painted yet\"";
    }
    // The answer is a JSON value: the first reason found as a quoted string, which is why the
    // texts carry their quotes, or null when nothing is pending.
    const char* json = reason != nullptr ? reason : "null";
    answer(handler, RESPONSE_JSON, json, static_cast<uint32_t>(std::strlen(json) + 1));
}

void SimbraCommandProcessor::processDumpParameterService(const void*, uint32_t, ResponseHandler*)
{
    Hmi::Service::ParameterService::ParameterService& service =
        Hmi::Service::ParameterService::ParameterService::getInstance();
    // Output goes to the log only; the client receives just RESPONSE_COMPLETE.
    service.logPollingMaps();
    service.logObserverList();
}

// ---------------------------------------------------------------- hooks

void installLogSink()
{
    // Routes every log line to stdout through the processor, so the first line logged is what
    // creates the processor.
    Hmi::Analysis::Logging::LogManager::setSink([](unsigned int level, const char* line) {
        SimbraCommandProcessor::getInstance()->handleLogEntry(level, line);
    });
}

void installApplicationIdleHook()
{
    // Without this hook idleGeneration never changes, and every request waits until one of its
    // timeouts ends it.
    Hmi::Core::Application::Application::setIdleHook(
        [] { SimbraCommandProcessor::getInstance()->applicationEventLoopIdle(); });
}

} // namespace Simbra
