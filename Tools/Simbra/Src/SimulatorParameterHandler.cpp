/*
 * Connects the parameter service to a simulation over TCP: each request goes out as one JSON
 * object followed by a spacer byte, and each answered line is turned back into a Parameter. On the
 * way out, the request, quiet, subscribe and unsubscribe paths build the text with buildRequest,
 * record it under stateMutex in outstanding or subscriptions, and then send it through transmit
 * under sendMutex. On the way in, handleReceive splits the bytes into lines, handleLine parses
 * each one, and handleObject passes it to handleAnswer or handleFailure; answers settle their
 * records and go to the service by event or to the command processor. linkChanged follows the
 * connection: on connect it sends the subscriptions again, and on a drop it answers the lost
 * requests, while linkUp gates every new request.
 */
#include "SimulatorParameterHandler.h"

#include "APP_Application.h"
#include "CO_Event.h"
#include "FH_FailureHandler.h"
#include "LogManager.h"
#include "PS_ParameterService.h"
#include "SimbraCommandProcessor.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace Hmi {
namespace Service {
namespace ParameterService {

using Core::Application::Application;
using Core::Application::Event;
using Core::Container::DataContainer;

namespace {

// getInstance reads this only once, when it makes the instance, so setServerPortForTest has effect
// only if it is called before the first getInstance.
std::atomic<uint16_t> configuredPort{SimulatorParameterHandler::serverPort};
// Set only once the link is online, so existingInstance returns null until then instead of
// blocking the way getInstance does.
std::atomic<SimulatorParameterHandler*> madeInstance{nullptr};

constexpr std::chrono::milliseconds linkCheckPause{100};

// Returns null for an absent member, so the readers below can tell a missing member from one of
// the wrong type.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name)
{
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// IsUint is false for negative numbers, fractions and values above the uint32_t range; out is left
// untouched whenever this returns false.
bool readU32(const rapidjson::Value& object, const char* name, uint32_t& out)
{
    const rapidjson::Value* value = member(object, name);
    if (value == nullptr || !value->IsUint()) {
        return false;
    }
    out = value->GetUint();
    return true;
}

// IsInt64 rejects fractions such as 5.5 and any integer beyond the int64_t range.
bool readInt(const rapidjson::Value& object, const char* name, int64_t& out)
{
    const rapidjson::Value* value = member(object, name);
    if (value == nullptr || !value->IsInt64()) {
        return false;
    }
    out = value->GetInt64();
    return true;
}

bool readBool(const rapidjson::Value& object, const char* name, bool& out)
{
    const rapidjson::Value* value = member(object, name);
    if (value == nullptr || !value->IsBool()) {
        return false;
    }
    out = value->GetBool();
    return true;
}

// An answer may claim only the kinds this handler serves; a control function (4) or
// an undefined kind would reach other observers.
bool isServedKind(int64_t kind)
{
    return kind == Parameter::LocalParameter || kind == Parameter::CanOpenParameter ||
        kind == Parameter::CfpParameter || kind == Parameter::CanOpenHmiParameter ||
        kind == Parameter::TestHdlrParameter;
}

// The shape of "readArguments" or "writeArguments": absent, or an array of at most
// three objects with every member a request argument has.
bool checkArguments(const rapidjson::Value& object, const char* name)
{
    // An absent list is accepted, just as readArguments skips an absent one on the way in.
    const rapidjson::Value* list = member(object, name);
    if (list == nullptr) {
        return true;
    }
    if (!list->IsArray() || list->Size() > Parameter::MAX_NUMBER_OF_REQUEST_ARGUMENTS) {
        return false;
    }
    for (const auto& arg : list->GetArray()) {
        uint32_t type = 0;
        uint32_t id = 0;
        int64_t valueType = 0;
        // id is reused for both ids because only their presence and type matter here; "value" is
        // checked only for presence, and its type is checked later by dataContainerFromValue.
        if (!arg.IsObject() || !readU32(arg, "type", type) || type > Parameter::Undefined ||
            !readU32(arg, "fixedParameterId", id) || !readU32(arg, "dynamicParameterId", id) ||
            !readInt(arg, "valueType", valueType) || member(arg, "value") == nullptr) {
            return false;
        }
    }
    return true;
}

// handleAnswer and requestArgFromObject then read these members with operator[] and Get calls,
// which need them present and of the right type, so every member they read must pass here first.
// number is reused on purpose: isServedKind sees the paramType that readInt has just stored.
bool checkAnswer(const rapidjson::Value& object)
{
    uint32_t u32 = 0;
    int64_t number = 0;
    bool flag = false;
    return readInt(object, "responseType", number) && readU32(object, "id", u32) && readU32(object, "extId", u32) &&
        readInt(object, "valueType", number) && member(object, "value") != nullptr &&
        readInt(object, "paramType", number) && isServedKind(number) && readBool(object, "valid", flag) &&
        checkArguments(object, "readArguments") && checkArguments(object, "writeArguments");
}

// IsInt64 comes first so that GetInt64 is only called on an integer; a double such as 5.0 fails.
bool integerInRange(const rapidjson::Value& value, int64_t low, int64_t high)
{
    return value.IsInt64() && value.GetInt64() >= low && value.GetInt64() <= high;
}

bool isQuiet(int requestType)
{
    return requestType == SimulatorParameterHandler::REQUEST_TYPE_READ_QUIET ||
        requestType == SimulatorParameterHandler::REQUEST_TYPE_WRITE_QUIET;
}

} // namespace

// ---------------------------------------------------------------- construction

SimulatorParameterHandler* SimulatorParameterHandler::getInstance()
{
    // Function-local static initialisation is serialised, so any other thread calling getInstance
    // waits here until the link is online.
    static SimulatorParameterHandler* instance = [] {
        auto* handler = new SimulatorParameterHandler(TcpClient::getInstance(), configuredPort.load(),
                                                      &SimulatorParameterHandler::receiveCallback);
        // No time-out: the boot does not go on without the simulation.
        while (!handler->isOnline()) {
            std::this_thread::sleep_for(linkCheckPause);
        }
        // Published only after the wait, so existingInstance never hands out a handler that is
        // still offline.
        madeInstance = handler;
        return handler;
    }();
    return instance;
}

SimulatorParameterHandler* SimulatorParameterHandler::existingInstance()
{
    return madeInstance.load();
}

void SimulatorParameterHandler::setServerPortForTest(uint16_t port)
{
    configuredPort = port;
}

// Routes received bytes straight to this object instead of through the static receiveCallback and
// getInstance.
SimulatorParameterHandler::SimulatorParameterHandler(TcpClient& client, uint16_t port)
    : SimulatorParameterHandler(client, port, [this](char* data, int length) -> void* {
          handleReceive(std::string(data, static_cast<size_t>(length)));
          return nullptr;
      })
{}

SimulatorParameterHandler::SimulatorParameterHandler(TcpClient& client, uint16_t port,
                                                     TcpClient::ReceiveCallback receive)
    : luaEventReceiver(Simbra::SimbraCommandProcessor::getInstance()), client(client)
{
    // Both callbacks are registered before connectToServer, so a connect that is reported at once
    // still reaches linkChanged.
    client.registerReceiveCallback(std::move(receive));
    client.registerConnectionCallback([this](bool connected) { linkChanged(connected); });
    client.connectToServer(serverAddress, port);
}

SimulatorParameterHandler::~SimulatorParameterHandler()
{
    // The callbacks are cleared after the disconnect, so the client holds nothing that points into
    // this object once it is destroyed.
    client.disconnectFromServer();
    client.registerReceiveCallback(nullptr);
    client.registerConnectionCallback(nullptr);
}

// ---------------------------------------------------------------- slots

bool SimulatorParameterHandler::isBlocked() const
{
    // Always false: requests are never held back here, since while the link is down they are
    // answered at once or refused.
    return false;
}

// linkUp is set by resendSubscriptions and cleared by answerLostRequests, both under stateMutex.
bool SimulatorParameterHandler::isLinkUp() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return linkUp;
}

// Online once the handler has taken the connect in hand, so that a request never
// meets a link whose subscriptions are not sent again yet.
bool SimulatorParameterHandler::isOnline() const
{
    return isLinkUp() && client.isConnectedWithServer();
}

// Answers arrive later on the client's thread and reach the service through posted events.
bool SimulatorParameterHandler::worksAsynchronous() const
{
    return true;
}

bool SimulatorParameterHandler::requestParameter(const Parameter& parameter)
{
    return request(parameter, REQUEST_TYPE_READ);
}

bool SimulatorParameterHandler::writeParameter(const Parameter& parameter)
{
    return request(parameter, REQUEST_TYPE_WRITE);
}

bool SimulatorParameterHandler::subscribeParameter(const Parameter& parameter)
{
    std::string text;
    // The early check spares building text while the link is down; the text is built outside the
    // lock, so linkUp is checked again once the lock is held.
    if (!isLinkUp() || !buildRequest(parameter, REQUEST_TYPE_SUBSCRIBE, text)) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        if (!linkUp) {
            return false;
        }
        const uint32_t id = parameter.getParameterId();
        bool known = false;
        // There is at most one record per id, because a new one is added only when none matches;
        // the latest text replaces the old one, so a reconnect sends only the newest request
        // again.
        for (auto& subscription : subscriptions) {
            if (subscription.first == id) {
                subscription.second = text;
                known = true;
            }
        }
        if (!known) {
            subscriptions.emplace_back(id, text);
        }
    }
    transmit(text);
    return true;
}

// Removing the record stops the unsubscribed parameter from being sent again after a reconnect.
bool SimulatorParameterHandler::unsubscribeParameter(const Parameter& parameter)
{
    std::string text;
    if (!isLinkUp() || !buildRequest(parameter, REQUEST_TYPE_UNSUBSCRIBE, text)) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        if (!linkUp) {
            return false;
        }
        const uint32_t id = parameter.getParameterId();
        for (auto it = subscriptions.begin(); it != subscriptions.end();) {
            // erase returns the next element, so the loop advances only past records it keeps.
            it = it->first == id ? subscriptions.erase(it) : it + 1;
        }
    }
    transmit(text);
    return true;
}

// Both are empty because writes are transmitted at once and never queued here.
void SimulatorParameterHandler::flushWriteQueue() {}

void SimulatorParameterHandler::discardWriteQueue() {}

// Quiet answers go only to the command processor, through emitLuaEvent.
bool SimulatorParameterHandler::readParameterQuiet(const Parameter& parameter)
{
    return quietRequest(parameter, REQUEST_TYPE_READ_QUIET);
}

bool SimulatorParameterHandler::writeParameterQuiet(const Parameter& parameter)
{
    return quietRequest(parameter, REQUEST_TYPE_WRITE_QUIET);
}

// Always returns 0 after logging the error.
uint32_t SimulatorParameterHandler::createRestorePoint()
{
    HMI_LOG(LOG_LEVEL_ERROR, "Method createRestorePoint not implemented");
    return 0;
}

void SimulatorParameterHandler::setRestorePoint(uint32_t)
{
    HMI_LOG(LOG_LEVEL_ERROR, "Method setRestorePoint not implemented");
}

// ---------------------------------------------------------------- requests

// A read or write is recorded before its bytes go out, so that a drop answers it;
// while the link is down it is answered at once.
bool SimulatorParameterHandler::request(const Parameter& parameter, int requestType)
{
    // The first read of linkUp without the lock only decides whether to build text; linkUp is read
    // again under the lock before the record is made.
    bool up = isLinkUp();
    std::string text;
    if (up) {
        if (!buildRequest(parameter, requestType, text)) {
            return false;
        }
        std::lock_guard<std::mutex> lock(stateMutex);
        up = linkUp;
        if (up) {
            outstanding.push_back({parameter, requestType});
        }
    }
    if (!up) {
        // True: the answer is queued already, and false would make the service queue
        // a second invalid one.
        answerUnsent(parameter, requestType);
        return true;
    }
    transmit(text);
    return true;
}

// Unlike request, this returns false while the link is down and queues no answer, so the caller
// gets nothing back for a refused request.
bool SimulatorParameterHandler::quietRequest(const Parameter& parameter, int requestType)
{
    std::string text;
    if (!isLinkUp() || !buildRequest(parameter, requestType, text)) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        if (!linkUp) {
            return false;
        }
        outstanding.push_back({parameter, requestType});
    }
    transmit(text);
    return true;
}

// The answer a request gets when the link is down or drops before its answer came.
void SimulatorParameterHandler::answerUnsent(const Parameter& parameter, int requestType)
{
    // A copy of the request marked invalid; only non-quiet answers are also set pending, while an
    // invalid answer from the simulation gets setPending(false) in handleAnswer.
    Parameter answer(parameter);
    answer.setInvalid();
    if (!isQuiet(requestType)) {
        answer.setPending(true);
    }
    deliverAnswer(answer, requestType);
}

// Sends without any record and without the linkUp check, so no answer is matched to it and a drop
// answers nothing; only the client connection is checked, inside buildRequest.
bool SimulatorParameterHandler::sendParameter(const Parameter& parameter, int requestType)
{
    std::string text;
    if (!buildRequest(parameter, requestType, text)) {
        return false;
    }
    transmit(text);
    return true;
}

// The steps run in order: connection check, conversion of the main value, then the argument lists;
// any failure logs and returns false with text untouched.
bool SimulatorParameterHandler::buildRequest(const Parameter& parameter, int requestType, std::string& text)
{
    if (!client.isConnectedWithServer()) {
        HMI_LOG(LOG_LEVEL_ERROR, "Unable to send parameter, not connected with simulator");
        return false;
    }
    rapidjson::Document document(rapidjson::kObjectType);
    Allocator& allocator = document.GetAllocator();
    rapidjson::Value value;
    rapidjson::Value valueType;
    if (!valueFromDataContainer(value, valueType, parameter.getValue(), allocator)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Unable to send parameter, failed to convert data container to json");
        return false;
    }
    document.AddMember("objectType", "Parameter", allocator);
    const struct
    {
        const char* name;
        const Parameter::RequestArg_struct* list;
        uint8_t count;
    } argumentLists[] = {
        {"readArguments", parameter.getReadArgList(), parameter.getNumOfReadArgs()},
        {"writeArguments", parameter.getWriteArgList(), parameter.getNumOfWriteArgs()},
    };
    for (const auto& arguments : argumentLists) {
        // A missing or empty list is left out of the object entirely, which checkArguments on the
        // receiving side accepts.
        if (arguments.list == nullptr || arguments.count == 0) {
            continue;
        }
        rapidjson::Value array(rapidjson::kArrayType);
        for (uint8_t i = 0; i < arguments.count; ++i) {
            rapidjson::Value object(rapidjson::kObjectType);
            // objectFromRequestArgs adds its members even when the conversion fails, but here a
            // single failed argument stops the whole request.
            if (!objectFromRequestArgs(object, arguments.list[i], document)) {
                HMI_LOG(LOG_LEVEL_ERROR, "Unable to send parameter, failed to convert RequestArg to json");
                return false;
            }
            array.PushBack(object, allocator);
        }
        // StringRef stores no copy; the names are string literals, so they outlive the document.
        document.AddMember(rapidjson::StringRef(arguments.name), array, allocator);
    }
    const bool local = parameter.getParameterType() == Parameter::LocalParameter;
    document.AddMember("requestType", requestType, allocator);
    document.AddMember("id", parameter.getParameterId(), allocator);
    // A local parameter sends its own id as extId, and handleAnswer turns an extId equal to the id
    // back into 0; for example, a local id 17 goes out with extId 17 and comes back with extId 0.
    document.AddMember("extId", local ? parameter.getParameterId() : parameter.getParamExtId(), allocator);
    document.AddMember("valueType", valueType, allocator);
    document.AddMember("value", value, allocator);
    document.AddMember("paramType", static_cast<int>(parameter.getParameterType()), allocator);
    document.AddMember("valid", parameter.isValid(), allocator);

    // A text that is not UTF-8 would be dropped by the simulation unanswered.
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                      rapidjson::kWriteValidateEncodingFlag>
        writer(out);
    // With kWriteValidateEncodingFlag, Accept fails on a string that is not valid UTF-8, so
    // nothing is sent.
    if (!document.Accept(writer)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Unable to send parameter, failed to convert data container to json");
        return false;
    }
    text.assign(out.GetString(), out.GetSize());
    return true;
}

// Requests of the application task and subscriptions sent again from the client's
// thread never interleave.
void SimulatorParameterHandler::transmit(const std::string& text)
{
    // Each object goes out followed by a single spacer byte, which is the character handleReceive
    // splits lines on.
    std::lock_guard<std::mutex> lock(sendMutex);
    client.sendData(text.data(), static_cast<int>(text.size()));
    client.sendData(json_spacer, 1);
}

// ---------------------------------------------------------------- answers

void SimulatorParameterHandler::deliverAnswer(const Parameter& answer, int responseType)
{
    // Quiet answers go to the command processor only; write answers go to the write responses, and
    // everything else to the read responses, before one signal event tells the service.
    if (isQuiet(responseType)) {
        emitLuaEvent(answer);
        return;
    }
    if (responseType == REQUEST_TYPE_WRITE) {
        addWriteResponseParameter(answer);
    } else {
        addReadResponseParameter(answer);
    }
    emitParamEvent();
}

void SimulatorParameterHandler::emitParamEvent()
{
    // service can still be null, and then no event is posted for the answer just added.
    ParameterService* target = service.load();
    if (target == nullptr) {
        return;
    }
    Event event(Event::SignalEvent);
    event.signalEventData.sender = this;
    Application::getInstance().postEvent(target, event);
}

// The command processor takes ownership of the copy.
void SimulatorParameterHandler::emitLuaEvent(const Parameter& parameter)
{
    Event event(Event::SignalEvent);
    event.signalEventData.sender = this;
    // The heap copy travels as an integer in dataInt; the receiver has to cast it back to a
    // Parameter pointer and delete it.
    event.signalEventData.dataInt = static_cast<int64_t>(reinterpret_cast<intptr_t>(new Parameter(parameter)));
    Application::getInstance().postEvent(luaEventReceiver, event);
}

// ---------------------------------------------------------------- the link

void SimulatorParameterHandler::linkChanged(bool connected)
{
    // A half line of the old connection can only corrupt the new one's first object.
    buffer.clear();
    discardingLine = false;
    // Runs on the client's thread, as the connection callback registered in the constructor.
    if (connected) {
        resendSubscriptions();
    } else {
        answerLostRequests();
    }
}

// The poller no longer polls subscribed parameters, and a restarted simulation
// knows none of them.
void SimulatorParameterHandler::resendSubscriptions()
{
    // linkUp is set and the list copied under one lock; the copies are then sent outside
    // stateMutex, so transmit never runs while stateMutex is held.
    std::vector<std::pair<uint32_t, std::string>> again;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        linkUp = true;
        again = subscriptions;
    }
    for (const auto& subscription : again) {
        transmit(subscription.second);
    }
}

// Requests lost with the link are answered as if they had met it down: a read left
// unanswered would keep its id pending in the service for ever.
void SimulatorParameterHandler::answerLostRequests()
{
    // linkUp is cleared before the swap, so new requests are refused or answered at once, and the
    // swap leaves outstanding empty; the answers are then delivered outside the lock.
    std::list<OutstandingRequest> lost;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        linkUp = false;
        lost.swap(outstanding);
    }
    for (const auto& request : lost) {
        answerUnsent(request.parameter, request.requestType);
    }
}

// Counts writes of both kinds, quiet or not, that are still waiting for an answer.
bool SimulatorParameterHandler::hasUnansweredWrites() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    for (const auto& request : outstanding) {
        if (request.requestType == REQUEST_TYPE_WRITE || request.requestType == REQUEST_TYPE_WRITE_QUIET) {
            return true;
        }
    }
    return false;
}

// Only the first match is removed; because records are appended, two reads of the same id are
// settled oldest first. Returns false when nothing matches.
bool SimulatorParameterHandler::settle(uint32_t id, int responseType)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    for (auto it = outstanding.begin(); it != outstanding.end(); ++it) {
        if (it->requestType == responseType && it->parameter.getParameterId() == id) {
            outstanding.erase(it);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- receiving

void* SimulatorParameterHandler::receiveCallback(char* data, int length)
{
    // The static route goes through getInstance, unlike the instance-bound lambda of the
    // two-argument constructor.
    getInstance()->handleReceive(std::string(data, static_cast<size_t>(length)));
    return nullptr;
}

// Example: if buffer holds 3 bytes of an unfinished line and data brings 5 bytes with the spacer
// at index 2, buffer grows to 8 bytes; the search starts at 3, finds the spacer at 5, handles
// bytes 0 to 4 as one line, and keeps the last 2 bytes.
void SimulatorParameterHandler::handleReceive(const std::string& data)
{
    size_t start = 0;
    // After an overflow, the bytes up to and including the next spacer still belong to the dropped
    // line, so they are skipped.
    if (discardingLine) {
        const size_t end = data.find(json_spacer[0]);
        if (end == std::string::npos) {
            return;
        }
        discardingLine = false;
        start = end + 1;
    }
    // The old bytes were already searched and held no spacer, so the search starts at the appended
    // part.
    size_t searchFrom = buffer.size();
    buffer.append(data, start, std::string::npos);
    size_t lineStart = 0;
    for (;;) {
        const size_t end = buffer.find(json_spacer[0], searchFrom);
        if (end == std::string::npos) {
            break;
        }
        // A rejected line never stops the pass: good answers behind it are handled now.
        handleLine(buffer.substr(lineStart, end - lineStart));
        lineStart = end + 1;
        searchFrom = lineStart;
    }
    buffer.erase(0, lineStart);
    // Checked after complete lines are removed, so only the unfinished tail counts against
    // maxPendingBytes.
    if (buffer.size() > maxPendingBytes) {
        HMI_LOG(LOG_LEVEL_ERROR, "Dropped %zu received bytes without a line end, more than %zu", buffer.size(),
                maxPendingBytes);
        buffer.clear();
        discardingLine = true;
    }
}

void SimulatorParameterHandler::handleLine(const std::string& line)
{
    // Two spacers in a row give an empty line, which is skipped without a log.
    if (line.empty()) {
        return;
    }
    // This quick check rejects a line before parsing, including one with whitespace outside its
    // braces.
    if (line.front() != '{' || line.back() != '}') {
        HMI_LOG(LOG_LEVEL_ERROR, "Received invalid json string");
        return;
    }
    // Iterative: no recursion, so the nesting depth of a line cannot overflow the stack.
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(line.data(), line.size());
    const rapidjson::Value* objectType =
        document.HasParseError() || !document.IsObject() ? nullptr : member(document, "objectType");
    if (objectType == nullptr || !objectType->IsString()) {
        HMI_LOG(LOG_LEVEL_ERROR, "Parsed json string is not a valid object");
        return;
    }
    handleObject(document);
}

void SimulatorParameterHandler::handleObject(const rapidjson::Value& object)
{
    // handleLine has already checked that objectType exists and is a string.
    const rapidjson::Value& objectType = object["objectType"];
    const std::string kind(objectType.GetString(), objectType.GetStringLength());
    if (kind == "Parameter") {
        handleAnswer(object);
    } else if (kind == "Failure") {
        handleFailure(object);
    } else {
        HMI_LOG(LOG_LEVEL_ERROR, "Received unknown json object");
    }
}

void SimulatorParameterHandler::handleAnswer(const rapidjson::Value& object)
{
    if (!checkAnswer(object)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Failed to parse json");
        return;
    }
    DataContainer container;
    if (!dataContainerFromValue(container, object["value"], object["valueType"])) {
        HMI_LOG(LOG_LEVEL_ERROR, "Could not recover data container from json");
        return;
    }
    const uint32_t id = object["id"].GetUint();
    uint32_t extId = object["extId"].GetUint();
    const auto kind = static_cast<Parameter::ParameterType_enum>(object["paramType"].GetInt64());
    // The reverse of buildRequest's extId rule for local parameters.
    if (kind == Parameter::LocalParameter && extId == id) {
        extId = 0;
    }
    Parameter answer(id, extId, container.getType(), kind);
    // An invalid answer from the simulation is marked not pending, unlike the answers answerUnsent
    // makes.
    if (object["valid"].GetBool()) {
        answer.setValue(container);
    } else {
        answer.setInvalid();
        answer.setPending(false);
    }
    // The results are ignored: an argument that fails to convert keeps the state that
    // setNum...AndInit gave it.
    readArguments(answer, object, "readArguments", false);
    readArguments(answer, object, "writeArguments", true);

    const int64_t responseType = object["responseType"].GetInt64();
    switch (responseType) {
    case REQUEST_TYPE_READ:
    case REQUEST_TYPE_WRITE:
        // Read and write answers are delivered whether or not settle found a matching record.
        settle(id, static_cast<int>(responseType));
        deliverAnswer(answer, static_cast<int>(responseType));
        break;
    case REQUEST_TYPE_WRITE_QUIET:
    case REQUEST_TYPE_READ_QUIET:
        // The command processor counts on exactly one answer per request.
        if (settle(id, static_cast<int>(responseType))) {
            deliverAnswer(answer, static_cast<int>(responseType));
        } else {
            HMI_LOG(LOG_LEVEL_ERROR, "Received quiet answer for parameter %u that no request waits for", id);
        }
        break;
    default:
        HMI_LOG(LOG_LEVEL_ERROR, "Received object with invalid response type");
        break;
    }
}

bool SimulatorParameterHandler::readArguments(Parameter& parameter, const rapidjson::Value& object, const char* name,
                                              bool write)
{
    const rapidjson::Value* list = member(object, name);
    if (list == nullptr) {
        return true;
    }
    // checkArguments has limited the list to MAX_NUMBER_OF_REQUEST_ARGUMENTS, so the uint8_t cast
    // does not truncate.
    const auto count = static_cast<uint8_t>(list->Size());
    if (write) {
        parameter.setNumOfWriteArgsAndInit(count);
    } else {
        parameter.setNumOfReadArgsAndInit(count);
    }
    bool converted = true;
    for (uint8_t i = 0; i < count; ++i) {
        Parameter::RequestArg_struct arg;
        Parameter::RequestArg_struct* target = &arg;
        // requestArgFromObject takes a reference to a pointer and rejects null, so it gets the
        // address of the local arg.
        if (requestArgFromObject(target, (*list)[i])) {
            parameter.setRequestArgument(i, arg, write);
        } else {
            converted = false;
        }
    }
    return converted;
}

void SimulatorParameterHandler::handleFailure(const rapidjson::Value& object)
{
    uint32_t failureType = 0;
    uint32_t id = 0;
    uint32_t status = 0;
    uint32_t location = 0;
    uint32_t timestamp = 0;
    if (!readU32(object, "failureType", failureType) || !readU32(object, "id", id) ||
        !readU32(object, "status", status) || !readU32(object, "location", location) ||
        !readU32(object, "timestamp", timestamp)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Failed to parse json");
        return;
    }
    using FailureHandling::ExternalFailureInputData;
    // Each field is cut to the width of its parameter; for example, an id of 0x12345 becomes
    // 0x2345.
    FailureHandling::FailureHandler::scuFailureReport(ExternalFailureInputData(
        static_cast<uint8_t>(failureType & 0xFFu), static_cast<uint16_t>(id & 0xFFFFu),
        static_cast<uint8_t>(status & 0xFFu), static_cast<uint8_t>(location & 0xFFu), timestamp));
}

// ---------------------------------------------------------------- value encoding

bool SimulatorParameterHandler::valueFromDataContainer(rapidjson::Value& value, rapidjson::Value& valueType,
                                                       const DataContainer& container, Allocator& allocator)
{
    switch (container.getType()) {
    case DataContainer::Float: {
        const float number = container.nativeFloat();
        // JSON has no NaN or infinity, so such a float makes the whole request fail instead of
        // producing text that cannot be parsed.
        if (!std::isfinite(number)) {
            return false;
        }
        value.SetDouble(static_cast<double>(number));
        break;
    }
    case DataContainer::Int32:
    case DataContainer::Int16:
    case DataContainer::Int8:
        value.SetInt(container.nativeInt());
        break;
    case DataContainer::UInt32:
    case DataContainer::UInt16:
    case DataContainer::UInt8:
        value.SetUint(container.nativeUInt());
        break;
    case DataContainer::Bool:
        value.SetBool(container.nativeBool());
        break;
    case DataContainer::String: {
        unsigned int length = 0;
        const unsigned char* text = container.getRawDataArray(length);
        if (text == nullptr || length == 0) {
            // An empty or absent string goes out as JSON null.
            value.SetNull();
        } else {
            value.SetString(reinterpret_cast<const char*>(text), length, allocator);
        }
        break;
    }
    default:
        HMI_LOG(LOG_LEVEL_ERROR, "DataContainer ValueType is not supported!\n");
        return false;
    }
    // valueType carries the enum's integer value, which dataContainerFromValue checks for range on
    // the way back.
    valueType.SetInt(static_cast<int>(container.getType()));
    return true;
}

bool SimulatorParameterHandler::dataContainerFromValue(DataContainer& container, const rapidjson::Value& value,
                                                       const rapidjson::Value& valueType)
{
    // Every integer from Float to String in the enum's order counts as a type; anything outside
    // that range is rejected before setType.
    if (!integerInRange(valueType, DataContainer::Float, DataContainer::String)) {
        HMI_LOG(LOG_LEVEL_ERROR, "DataContainer ValueType is not supported");
        return false;
    }
    const auto type = static_cast<DataContainer::DataType_enum>(valueType.GetInt64());
    // Each integer type takes only JSON integers of its own range: 5.0 is no integer,
    // and 300 is no UInt8 rather than 44.
    static const struct
    {
        DataContainer::DataType_enum type;
        int64_t low;
        int64_t high;
    } integerRanges[] = {
        {DataContainer::Int32, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
        {DataContainer::Int16, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()},
        {DataContainer::Int8, std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max()},
        {DataContainer::UInt32, 0, std::numeric_limits<uint32_t>::max()},
        {DataContainer::UInt16, 0, std::numeric_limits<uint16_t>::max()},
        {DataContainer::UInt8, 0, std::numeric_limits<uint8_t>::max()},
    };
    container.setType(type);
    // The integer types are resolved through the table and return from inside the loop; only the
    // other types reach the switch.
    for (const auto& range : integerRanges) {
        if (range.type != type) {
            continue;
        }
        if (!integerInRange(value, range.low, range.high)) {
            return false;
        }
        // A negative low bound marks a signed type, so it is stored with setNativeInt, and the
        // others with setNativeUInt.
        if (range.low < 0) {
            container.setNativeInt(static_cast<int>(value.GetInt64()));
        } else {
            container.setNativeUInt(static_cast<unsigned int>(value.GetInt64()));
        }
        return true;
    }
    switch (type) {
    case DataContainer::Float:
        // The magnitude limit keeps the cast to float within range; for example, 1e39 is rejected.
        if (!value.IsNumber() || !std::isfinite(value.GetDouble()) || std::fabs(value.GetDouble()) > FLT_MAX) {
            return false;
        }
        container.setNativeFloat(static_cast<float>(value.GetDouble()));
        return true;
    case DataContainer::Bool:
        if (!value.IsBool()) {
            return false;
        }
        container.setNativeBool(value.GetBool());
        return true;
    case DataContainer::String:
        if (!value.IsString() || value.GetStringLength() > DataContainer::maxStringLength) {
            return false;
        }
        // The length has been checked against maxStringLength, and the result of setRawDataArray
        // becomes this function's result.
        return container.setRawDataArray(reinterpret_cast<const unsigned char*>(value.GetString()),
                                         value.GetStringLength());
    default:
        return false;
    }
}

bool SimulatorParameterHandler::objectFromRequestArgs(rapidjson::Value& object, const Parameter::RequestArg_struct& arg,
                                                      rapidjson::Document& document)
{
    Allocator& allocator = document.GetAllocator();
    rapidjson::Value value;
    rapidjson::Value valueType;
    // All members are added even when the conversion fails; the caller decides what a false result
    // means.
    const bool converted = valueFromDataContainer(value, valueType, arg.data, allocator);
    object.SetObject();
    object.AddMember("type", static_cast<unsigned>(arg.type), allocator);
    object.AddMember("fixedParameterId", arg.fixedParameterId, allocator);
    object.AddMember("dynamicParameterId", arg.dynamicParameterId, allocator);
    object.AddMember("valueType", valueType, allocator);
    object.AddMember("value", value, allocator);
    return converted;
}

bool SimulatorParameterHandler::requestArgFromObject(Parameter::RequestArg_struct*& arg, const rapidjson::Value& object)
{
    DataContainer data;
    // operator[] is safe here only because checkArguments has already confirmed "value" and
    // "valueType".
    if (arg == nullptr || !dataContainerFromValue(data, object["value"], object["valueType"])) {
        HMI_LOG(LOG_LEVEL_ERROR, "Could not recover data container from json");
        return false;
    }
    // checkArguments has limited type to Undefined or below.
    arg->type = static_cast<Parameter::RequestType_enum>(object["type"].GetUint());
    arg->fixedParameterId = object["fixedParameterId"].GetUint();
    arg->dynamicParameterId = object["dynamicParameterId"].GetUint();
    arg->data = data;
    return true;
}

} // namespace ParameterService
} // namespace Service
} // namespace Hmi
