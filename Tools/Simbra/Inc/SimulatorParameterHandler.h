#ifndef SIMULATOR_PARAMETER_HANDLER_H
#define SIMULATOR_PARAMETER_HANDLER_H

#include "APP_ApplicationNotifier.h"
#include "PS_AbstractParameterHandler.h"
#include "PS_Parameter.h"
#include "TcpClient.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Hmi {
namespace Service {
namespace ParameterService {

// The parameter source of the simulator: every request becomes one JSON line to the
// pump-simulation process, and its lines become answers for the parameter service,
// answers for the command processor's quiet requests and pump failures. The lines
// that arrive are untrusted input: every member is checked before it is used.
class SimulatorParameterHandler : public AbstractParameterHandler
{
public:
    static constexpr const char* json_spacer = "\n";
    static constexpr int REQUEST_TYPE_READ = 0;
    static constexpr int REQUEST_TYPE_WRITE = 1;
    static constexpr int REQUEST_TYPE_SUBSCRIBE = 2;
    static constexpr int REQUEST_TYPE_UNSUBSCRIBE = 3;
    static constexpr int REQUEST_TYPE_WRITE_QUIET = 4;
    static constexpr int REQUEST_TYPE_READ_QUIET = 5;

    static constexpr const char* serverAddress = "127.0.0.1";
    static constexpr uint16_t serverPort = 8891;
    // Bytes after the last line end that may wait for the rest of their line.
    static constexpr size_t maxPendingBytes = 65536;

    using Allocator = rapidjson::Document::AllocatorType;

    // The first call connects to the simulation and returns only once the link stands.
    static SimulatorParameterHandler* getInstance();
    // The handler getInstance() made, or null before that; never connects.
    static SimulatorParameterHandler* existingInstance();
    // For in-process boots against a simulation on an ephemeral port: the port the
    // first getInstance() connects to.
    static void setServerPortForTest(uint16_t port);

    // A handler on a client of its own; it connects but does not wait for the link.
    SimulatorParameterHandler(TcpClient& client, uint16_t port);
    ~SimulatorParameterHandler() override;

    bool isBlocked() const override;
    bool isOnline() const override;
    bool worksAsynchronous() const override;
    bool requestParameter(const Parameter& parameter) override;
    bool writeParameter(const Parameter& parameter) override;
    bool subscribeParameter(const Parameter& parameter) override;
    bool unsubscribeParameter(const Parameter& parameter) override;
    void flushWriteQueue() override;
    void discardWriteQueue() override;

    // False when the request was not sent (offline, or not convertible); nothing
    // is answered then.
    bool readParameterQuiet(const Parameter& parameter);
    // True while a write waits for the pump's answer: until then the pump may not have
    // taken it.
    bool hasUnansweredWrites() const;
    bool writeParameterQuiet(const Parameter& parameter);

    uint32_t createRestorePoint();
    void setRestorePoint(uint32_t restorePoint);

    bool sendParameter(const Parameter& parameter, int requestType);
    void handleReceive(const std::string& data);
    static void* receiveCallback(char* data, int length);

    void emitParamEvent();
    void emitLuaEvent(const Parameter& parameter);

    static bool valueFromDataContainer(rapidjson::Value& value, rapidjson::Value& valueType,
                                       const Core::Container::DataContainer& container, Allocator& allocator);
    static bool dataContainerFromValue(Core::Container::DataContainer& container, const rapidjson::Value& value,
                                       const rapidjson::Value& valueType);
    static bool objectFromRequestArgs(rapidjson::Value& object, const Parameter::RequestArg_struct& arg,
                                      rapidjson::Document& document);
    // The argument's members must have been checked (checkArguments); false when its
    // value cannot be converted, and the argument is then left as it was.
    static bool requestArgFromObject(Parameter::RequestArg_struct*& arg, const rapidjson::Value& object);

protected:
    // Where every answer goes: read and write answers to the service followed by its
    // signal, quiet answers to the command processor. Tests record them instead.
    virtual void deliverAnswer(const Parameter& answer, int responseType);

    // The receiver of emitLuaEvent: the command processor.
    Core::Application::ApplicationNotifier* luaEventReceiver;

private:
    struct OutstandingRequest
    {
        Parameter parameter;
        int requestType;
    };

    SimulatorParameterHandler(TcpClient& client, uint16_t port, TcpClient::ReceiveCallback receive);

    bool isLinkUp() const;
    bool request(const Parameter& parameter, int requestType);
    bool quietRequest(const Parameter& parameter, int requestType);
    void answerUnsent(const Parameter& parameter, int requestType);
    bool buildRequest(const Parameter& parameter, int requestType, std::string& text);
    void transmit(const std::string& text);

    void linkChanged(bool connected);
    void resendSubscriptions();
    void answerLostRequests();
    bool settle(uint32_t id, int responseType);

    void handleLine(const std::string& line);
    void handleObject(const rapidjson::Value& object);
    void handleAnswer(const rapidjson::Value& object);
    void handleFailure(const rapidjson::Value& object);
    bool readArguments(Parameter& parameter, const rapidjson::Value& object, const char* name, bool write);

    TcpClient& client;

    // Touched only on the client's thread (receives, connects and drops).
    std::string buffer;
    bool discardingLine = false;

    // Keeps the two writes of one request together.
    std::mutex sendMutex;

    // The link state and what must be answered or sent again when it changes. Never
    // held while sending or while handing an answer on.
    mutable std::mutex stateMutex;
    bool linkUp = false;
    std::list<OutstandingRequest> outstanding;
    std::vector<std::pair<uint32_t, std::string>> subscriptions;
};

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

#endif
