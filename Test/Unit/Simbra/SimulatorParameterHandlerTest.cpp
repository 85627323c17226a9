/*
 * Tests SimulatorParameterHandler, which turns Parameter requests into one-line JSON objects sent
 * to a simulation over TCP. It turns newline-framed JSON answers and failure objects back into
 * parameters and FailureHandler entries. Value encoding is checked through the static
 * valueFromDataContainer and dataContainerFromValue helpers. Receiving is checked by feeding
 * handleReceive on a handler that never connects, with its answers kept by
 * RecordingSimulatorHandler. The link is checked against a LoopbackServer that accepts, reads the
 * handler's lines, sends answers and drops the connection; answers then arrive asynchronously, so
 * waitUntil and waitForAnswers poll.
 */
#include "SimulatorParameterHandler.h"

#include "APP_Application.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "RecordingSimulatorHandler.h"
#include "FH_FailureHandler.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Hmi::Core::Application::Application;
using Hmi::Core::Application::ApplicationNotifier;
using Hmi::Core::Application::Event;
using Hmi::Core::Container::DataContainer;
using Hmi::Service::FailureHandling::FailureEntry;
using Hmi::Service::FailureHandling::FailureHandler;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::SimulatorParameterHandler;

// Upper bound for every poll, so a missed condition fails after five seconds instead of hanging.
constexpr auto deadline = 5s;

// The exact line a read of pumpSpeed() sends: requestType 0 for a read, valueType 7 for UInt16, as
// the encoding cases show.
const std::string readOf101 =
    "{\"objectType\":\"Parameter\",\"requestType\":0,\"id\":101,\"extId\":202,\"valueType\":7,"
    "\"value\":50,\"paramType\":2,\"valid\":true}";

// Builds an answer line for parameter 101. "value" is raw JSON text, and "extra" is spliced in
// right after objectType so arguments or other members can be added.
std::string answer(int responseType, const std::string& value = "50", const std::string& extra = "")
{
    return "{\"objectType\":\"Parameter\"" + extra + ",\"responseType\":" + std::to_string(responseType) +
        ",\"id\":101,\"extId\":202,\"valueType\":7,\"value\":" + value + ",\"paramType\":2,\"valid\":true}";
}

// Parameter 101 with external id 202, UInt16 and CanOpen, holding the given value.
Parameter pumpSpeed(unsigned int value = 50)
{
    Parameter parameter(101, 202, DataContainer::UInt16, Parameter::CanOpenParameter);
    parameter.setValue(DataContainer(DataContainer::UInt16, value));
    return parameter;
}

// Polls every 2 ms; returns false once the deadline has passed without the predicate turning true.
template <typename Predicate> bool waitUntil(Predicate ready)
{
    const auto until = Clock::now() + deadline;
    while (!ready()) {
        if (Clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Counts lines that contain the text at least once, not the number of occurrences.
size_t countLines(const LogCapture& log, const std::string& text)
{
    size_t found = 0;
    for (const auto& line : log.lines()) {
        found += line.find(text) != std::string::npos ? 1 : 0;
    }
    return found;
}

using RecordingHandler = RecordingSimulatorHandler;

// The client's texts are the TCP client's business; here they are kept quiet.
TcpClient::Output silent()
{
    // Output sink that drops every text.
    return [](const std::string&) {};
}

// A handler on a port where nobody listens: it never connects, and lines go straight
// to handleReceive on the test's thread.
class OfflineHandlerTest : public ::testing::Test
{
protected:
    LogCapture log;
    // Members are built in declaration order, so the server and its port exist before the handler
    // is made from them.
    LoopbackServer server{false};
    TcpClient client{5s, silent()};
    RecordingHandler handler{client, server.port()};
};

// A handler connected to a test server that plays the simulation.
class LinkedHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Accepting alone is not enough; the handler's own online flag is awaited too, before any
        // request.
        ASSERT_TRUE(server.accept());
        ASSERT_TRUE(waitUntil([&] { return handler.isOnline(); }));
    }
    // Disconnects while handler and server still exist; the members are destroyed after TearDown,
    // in reverse order.
    void TearDown() override { client.disconnectFromServer(); }

    // Reads one line the handler sent; a failed read marks the test but still returns whatever was
    // read.
    std::string nextLine()
    {
        std::string line;
        EXPECT_TRUE(server.readLine(line));
        return line;
    }

    LogCapture log;
    LoopbackServer server;
    TcpClient client{100ms, silent()};
    RecordingHandler handler{client, server.port()};
};

// ---------------------------------------------------------------- value encoding

std::string sent(const DataContainer& container, bool& converted)
{
    // Returns "valueType:json" for a converted container, or "" with converted false when
    // conversion is refused.
    rapidjson::Document document;
    rapidjson::Value value;
    rapidjson::Value valueType;
    converted = SimulatorParameterHandler::valueFromDataContainer(value, valueType, container, document.GetAllocator());
    if (!converted) {
        return "";
    }
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    value.Accept(writer);
    return std::to_string(valueType.GetInt()) + ":" + out.GetString();
}

// Parses the text as a whole JSON document and hands it over as the value, with the type given as
// an integer.
bool received(DataContainer& container, int valueType, const std::string& valueText)
{
    rapidjson::Document document;
    document.Parse(valueText.c_str());
    rapidjson::Value type(valueType);
    return SimulatorParameterHandler::dataContainerFromValue(container, document, type);
}

TEST(SimulatorValueEncoding, EveryValueTypeBothWays)
{
    DataContainer text(DataContainer::String);
    // A UTF-8 text, checked to pass through unchanged both ways.
    text = "h\xC3\xA9llo";
    DataContainer negative(DataContainer::Int16);
    negative.setNativeInt(-300);
    DataContainer int8(DataContainer::Int8);
    int8.setNativeInt(-7);
    DataContainer int32(DataContainer::Int32);
    int32.setNativeInt(-5);
    DataContainer truth(DataContainer::Bool);
    truth = true;
    const struct
    {
        DataContainer container;
        std::string wire;
    } cases[] = {
        {DataContainer(0.1f), "2:0.10000000149011612"},
        {DataContainer(-2.5f), "2:-2.5"},
        {int32, "3:-5"},
        {negative, "4:-300"},
        {int8, "5:-7"},
        {DataContainer(DataContainer::UInt32, 4000000000u), "6:4000000000"},
        {DataContainer(DataContainer::UInt16, 50u), "7:50"},
        {DataContainer(DataContainer::UInt8, 200u), "8:200"},
        {truth, "9:true"},
        {text, "10:\"h\xC3\xA9llo\""},
    };
    // Each case is sent, then read back with the type from before the colon and compared in type
    // and value. For example, 0.1f is widened to the double 0.10000000149011612 on the wire and
    // still reads back as the same float.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wire);
        bool converted = false;
        EXPECT_EQ(sent(c.container, converted), c.wire);
        // Only the first colon splits, since the JSON value after it may itself contain colons.
        const size_t colon = c.wire.find(':');
        DataContainer back;
        ASSERT_TRUE(received(back, std::stoi(c.wire.substr(0, colon)), c.wire.substr(colon + 1)));
        EXPECT_EQ(back.getType(), c.container.getType());
        EXPECT_TRUE(back == c.container);
    }

    // An empty String is sent as null and counts as converted, though null for type 10 is refused
    // on receipt.
    bool converted = false;
    EXPECT_EQ(sent(DataContainer(DataContainer::String), converted), "10:null");
    EXPECT_TRUE(converted);
}

TEST(SimulatorValueEncoding, ValuesOutsideTheirTypeAreRefused)
{
    // 256 characters are refused and 255 accepted, which fixes the string limit at 255.
    const std::string tooLong = "\"" + std::string(256, 'x') + "\"";
    const std::string longest = "\"" + std::string(255, 'x') + "\"";
    const struct
    {
        int valueType;
        std::string value;
        bool accepted;
    } cases[] = {
        {3, "5.0", false},   {3, "2147483647", true}, {3, "2147483648", false}, {8, "300", false},
        {8, "255", true},    {5, "-129", false},      {5, "-128", true},        {7, "70000", false},
        {7, "-1", false},    {6, "4294967295", true}, {6, "4294967296", false}, {10, tooLong, false},
        {10, longest, true}, {10, "null", false},     {10, "\"\"", true},       {2, "1e39", false},
        {2, "3e38", true},   {2, "7", true},          {2, "\"1\"", false},      {9, "1", false},
        {9, "false", true},  {4, "true", false},
    };
    // Each type keeps its range: Int32 takes 2147483647 but not 2147483648 or 5.0. UInt8 stops at
    // 255, Int8 at -128, and UInt16 refuses 70000 and -1. Float refuses 1e39 and a quoted number
    // but takes 3e38 and 7, and Bool takes only a JSON boolean.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.valueType) + " " + c.value.substr(0, 20));
        DataContainer container;
        EXPECT_EQ(received(container, c.valueType, c.value), c.accepted);
    }
}

TEST(SimulatorValueEncoding, UnsupportedTypesAreLoggedBothWays)
{
    LogCapture log;
    // Wire types 0, 1 and 11 are refused on receipt, and each is logged once.
    for (int valueType : {0, 1, 11}) {
        DataContainer container;
        EXPECT_FALSE(received(container, valueType, "1"));
    }
    EXPECT_EQ(countLines(log, "DataContainer ValueType is not supported"), 3u);
    log.clear();
    for (auto type : {DataContainer::InvalidDataType, DataContainer::Nil}) {
        bool converted = true;
        sent(DataContainer(type), converted);
        EXPECT_FALSE(converted);
    }
    EXPECT_EQ(countLines(log, "DataContainer ValueType is not supported!"), 2u);
    bool converted = true;
    // NaN and infinity have no JSON form, so neither is converted.
    sent(DataContainer(std::nanf("")), converted);
    EXPECT_FALSE(converted);
    sent(DataContainer(INFINITY), converted);
    EXPECT_FALSE(converted);
}

// ---------------------------------------------------------------- sending

TEST_F(LinkedHandlerTest, RequestsGoOutAsTheWireFormatSays)
{
    // A read goes out as readOf101, one line per request.
    ASSERT_TRUE(handler.requestParameter(pumpSpeed()));
    EXPECT_EQ(nextLine(), readOf101);

    // A local parameter with external id 0 is sent with extId equal to its id, 101. A Bool that
    // was never set goes as false, with requestType 1 for a write.
    Parameter local(101, 0, DataContainer::Bool, Parameter::LocalParameter);
    ASSERT_TRUE(handler.writeParameter(local));
    EXPECT_EQ(nextLine(),
              "{\"objectType\":\"Parameter\",\"requestType\":1,\"id\":101,\"extId\":101,\"valueType\":9,"
              "\"value\":false,\"paramType\":1,\"valid\":true}");

    // A subscription is requestType 2. Its readArguments array sits right after objectType, with
    // the fixed argument's id 7 and the UInt8 value 3 (valueType 8).
    Parameter withArgument = pumpSpeed();
    withArgument.setNumOfReadArgsAndInit(1);
    withArgument.setFixedRequestArgument(0, 7, DataContainer(DataContainer::UInt8, 3u), false);
    ASSERT_TRUE(handler.subscribeParameter(withArgument));
    EXPECT_EQ(nextLine(),
              "{\"objectType\":\"Parameter\",\"readArguments\":[{\"type\":0,\"fixedParameterId\":7,"
              "\"dynamicParameterId\":0,\"valueType\":8,\"value\":3}],\"requestType\":2,\"id\":101,"
              "\"extId\":202,\"valueType\":7,\"value\":50,\"paramType\":2,\"valid\":true}");

    // A quiet read is requestType 5; a String without a value is sent as null.
    Parameter text(110, 310, DataContainer::String, Parameter::TestHdlrParameter);
    ASSERT_TRUE(handler.readParameterQuiet(text));
    EXPECT_EQ(nextLine(),
              "{\"objectType\":\"Parameter\",\"requestType\":5,\"id\":110,\"extId\":310,\"valueType\":10,"
              "\"value\":null,\"paramType\":6,\"valid\":true}");

    // A NaN value cannot be converted, so nothing is sent and the call returns false.
    Parameter notSendable(102, 4096, DataContainer::Float, Parameter::CfpParameter);
    notSendable.setValue(DataContainer(std::nanf("")));
    EXPECT_FALSE(handler.requestParameter(notSendable));
    EXPECT_TRUE(log.contains("Unable to send parameter, failed to convert data container to json"));
    // A write argument slot created without a value makes the argument conversion fail the same
    // way.
    Parameter badArgument = pumpSpeed();
    badArgument.setNumOfWriteArgsAndInit(1);
    EXPECT_FALSE(handler.writeParameterQuiet(badArgument));
    EXPECT_TRUE(log.contains("Unable to send parameter, failed to convert RequestArg to json"));

    // Restore points are not supported: creating one returns 0, and both calls log that.
    EXPECT_EQ(handler.createRestorePoint(), 0u);
    handler.setRestorePoint(3);
    EXPECT_TRUE(log.contains("Method createRestorePoint not implemented"));
    EXPECT_TRUE(log.contains("Method setRestorePoint not implemented"));
    EXPECT_FALSE(handler.isBlocked());
    EXPECT_TRUE(handler.worksAsynchronous());
}

// ---------------------------------------------------------------- receiving

TEST_F(OfflineHandlerTest, AnswersAreFramedByLineEnds)
{
    // Two answers in one chunk become two answers in order.
    const std::string two = answer(0) + "\n" + answer(1, "60") + "\n";
    handler.handleReceive(two);
    ASSERT_EQ(handler.answers().size(), 2u);
    EXPECT_EQ(handler.answers()[0].responseType, 0);
    EXPECT_EQ(handler.answers()[1].responseType, 1);
    EXPECT_EQ(handler.answers()[1].parameter.getValue().nativeUInt(), 60u);

    // The first 20 bytes are held until a line end arrives; the empty lines between answers are
    // skipped without a log.
    const std::string split = answer(0, "51");
    handler.handleReceive(split.substr(0, 20));
    EXPECT_EQ(handler.answers().size(), 2u);
    handler.handleReceive(split.substr(20) + "\n\n\n" + answer(0, "52") + "\n");
    ASSERT_EQ(handler.answers().size(), 4u);
    EXPECT_EQ(handler.answers()[2].parameter.getValue().nativeUInt(), 51u);
    EXPECT_EQ(handler.answers()[3].parameter.getValue().nativeUInt(), 52u);
    EXPECT_TRUE(log.lines().empty());

    // The delivered parameter carries id, external id, type and validity from the line and is no
    // longer pending.
    const Parameter delivered = handler.answers()[0].parameter;
    EXPECT_EQ(delivered.getParameterId(), 101u);
    EXPECT_EQ(delivered.getParamExtId(), 202u);
    EXPECT_EQ(delivered.getDataType(), DataContainer::UInt16);
    EXPECT_EQ(delivered.getParameterType(), Parameter::CanOpenParameter);
    EXPECT_TRUE(delivered.isValid());
    EXPECT_FALSE(delivered.isPending());
}

TEST_F(OfflineHandlerTest, RejectedLinesAreLoggedAndTheRestIsHandled)
{
    // A good local answer follows each bad line, to show that the bad line is logged once and the
    // next line is still handled.
    const std::string local = "{\"objectType\":\"Parameter\",\"responseType\":0,\"id\":101,\"extId\":101,"
                              "\"valueType\":9,\"value\":true,\"paramType\":1,\"valid\":true}";
    // The same answer with "valid":false.
    const std::string invalid = answer(0, "50", "").replace(answer(0).find("true}"), 5, "false}");
    const struct
    {
        std::string line;
        std::string logged;
    } cases[] = {
        {"[]", "Received invalid json string"},
        {"garbage", "Received invalid json string"},
        {"{\"objectType\":\"Parameter\"", "Received invalid json string"},
        {"{}", "Parsed json string is not a valid object"},
        {"{\"objectType\":1}", "Parsed json string is not a valid object"},
        {"{\"objectType\":\"Parameter\",}", "Parsed json string is not a valid object"},
        {"{\"objectType\":\"Status\"}", "Received unknown json object"},
        {answer(2), "Received object with invalid response type"},
        {answer(9), "Received object with invalid response type"},
        {answer(5), "that no request waits for"},
        {answer(0, "70000"), "Could not recover data container from json"},
        {answer(0, "50").replace(answer(0).find("\"valueType\":7"), 13, "\"valueType\":0"),
         "DataContainer ValueType is not supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        log.clear();
        // One bad line plus one good line per case, in a single chunk.
        handler.handleReceive(c.line + "\n" + local + "\n");
        EXPECT_EQ(countLines(log, c.logged), 1u);
        ASSERT_FALSE(handler.answers().empty());
        EXPECT_EQ(handler.answers().back().parameter.getParameterType(), Parameter::LocalParameter);
    }
    // Only the local lines became answers, one per case.
    EXPECT_EQ(handler.answers().size(), sizeof(cases) / sizeof(cases[0]));
    // The local answer's wire extId 101 is delivered as 0, the reverse of the sending side.
    EXPECT_EQ(handler.answers().back().parameter.getParamExtId(), 0u);

    log.clear();
    // A "valid":false answer is still delivered, neither valid nor pending.
    handler.handleReceive(invalid + "\n");
    ASSERT_EQ(handler.answers().size(), sizeof(cases) / sizeof(cases[0]) + 1);
    EXPECT_FALSE(handler.answers().back().parameter.isValid());
    EXPECT_FALSE(handler.answers().back().parameter.isPending());
}

// Each edit removes or mistypes one member of a good answer. The whole answer is then dropped with
// one "Failed to parse json" line. Examples are an id of -1 or 4294967296, paramType 0, 4 or 7,
// four read arguments, or a write argument without fixedParameterId.
TEST_F(OfflineHandlerTest, AnswersWithAMissingOrMistypedMemberAreDropped)
{
    const std::string good = answer(0);
    const struct
    {
        std::string from;
        std::string to;
    } edits[] = {
        {"\"responseType\":0,", ""},
        {"\"responseType\":0", "\"responseType\":\"0\""},
        {"\"responseType\":0", "\"responseType\":0.5"},
        {"\"id\":101,", ""},
        {"\"id\":101", "\"id\":-1"},
        {"\"id\":101", "\"id\":4294967296"},
        {"\"id\":101", "\"id\":101.0"},
        {"\"extId\":202,", ""},
        {"\"extId\":202", "\"extId\":null"},
        {"\"valueType\":7,", ""},
        {"\"valueType\":7", "\"valueType\":\"7\""},
        {"\"value\":50,", ""},
        {"\"paramType\":2,", ""},
        {"\"paramType\":2", "\"paramType\":4"},
        {"\"paramType\":2", "\"paramType\":0"},
        {"\"paramType\":2", "\"paramType\":7"},
        {",\"valid\":true", ""},
        {"\"valid\":true", "\"valid\":1"},
        {"\"objectType\":\"Parameter\"", "\"objectType\":\"Parameter\",\"readArguments\":{}"},
        {"\"objectType\":\"Parameter\"",
         "\"objectType\":\"Parameter\",\"readArguments\":[{\"type\":0,\"fixedParameterId\":7,"
         "\"dynamicParameterId\":0,\"valueType\":8,\"value\":3},{\"type\":0,\"fixedParameterId\":7,"
         "\"dynamicParameterId\":0,\"valueType\":8,\"value\":3},{\"type\":0,\"fixedParameterId\":7,"
         "\"dynamicParameterId\":0,\"valueType\":8,\"value\":3},{\"type\":0,\"fixedParameterId\":7,"
         "\"dynamicParameterId\":0,\"valueType\":8,\"value\":3}]"},
        {"\"objectType\":\"Parameter\"", "\"objectType\":\"Parameter\",\"writeArguments\":[1]"},
        {"\"objectType\":\"Parameter\"",
         "\"objectType\":\"Parameter\",\"writeArguments\":[{\"type\":3,\"fixedParameterId\":7,"
         "\"dynamicParameterId\":0,\"valueType\":8,\"value\":3}]"},
        {"\"objectType\":\"Parameter\"",
         "\"objectType\":\"Parameter\",\"writeArguments\":[{\"type\":0,\"dynamicParameterId\":0,\"valueType\":8,"
         "\"value\":3}]"},
    };
    for (const auto& edit : edits) {
        std::string line = good;
        const size_t at = line.find(edit.from);
        // Makes sure each edit really changes the line before it is judged.
        ASSERT_NE(at, std::string::npos) << edit.from;
        line.replace(at, edit.from.size(), edit.to);
        SCOPED_TRACE(line);
        log.clear();
        handler.handleReceive(line + "\n");
        EXPECT_TRUE(handler.answers().empty());
        EXPECT_EQ(countLines(log, "Failed to parse json"), 1u);
    }
}

// The second argument's value 300 does not fit UInt8. The argument is kept with type Undefined and
// logged once, and the answer is still delivered.
TEST_F(OfflineHandlerTest, ArgumentsOfAnAnswerAreKeptAndABadArgumentValueIsIgnored)
{
    const std::string arguments =
        ",\"readArguments\":[{\"type\":0,\"fixedParameterId\":7,\"dynamicParameterId\":0,\"valueType\":8,"
        "\"value\":3},{\"type\":1,\"fixedParameterId\":0,\"dynamicParameterId\":9,\"valueType\":8,\"value\":300}]";
    handler.handleReceive(answer(0, "50", arguments) + "\n");
    ASSERT_EQ(handler.answers().size(), 1u);
    const Parameter delivered = handler.answers()[0].parameter;
    ASSERT_EQ(delivered.getNumOfReadArgs(), 2u);
    uint32_t value = 0;
    EXPECT_TRUE(delivered.getReadArgumentValue(0, value));
    EXPECT_EQ(value, 3u);
    EXPECT_EQ(delivered.getReadArgList()[0].fixedParameterId, 7u);
    EXPECT_EQ(delivered.getReadArgList()[1].type, Parameter::Undefined);
    EXPECT_EQ(countLines(log, "Could not recover data container from json"), 1u);
}

TEST_F(OfflineHandlerTest, OverlongLinesAndDeepNestingAreSurvived)
{
    // 70 KiB without a line end is dropped with one log line.
    handler.handleReceive(std::string(70 * 1024, 'x'));
    EXPECT_EQ(countLines(log, "received bytes without a line end"), 1u);
    // The rest of that overlong line up to its line end is dropped without a second log; the
    // answer after it gets through.
    handler.handleReceive("still the long line\n" + answer(0) + "\n");
    EXPECT_EQ(handler.answers().size(), 1u);
    EXPECT_EQ(log.lines().size(), 1u);

    log.clear();
    // 30000 nested arrays are refused as not a valid object, and the answer after them is still
    // handled.
    const std::string deep = "{\"a\":" + std::string(30000, '[') + std::string(30000, ']') + "}";
    handler.handleReceive(deep + "\n" + answer(0) + "\n");
    EXPECT_EQ(countLines(log, "Parsed json string is not a valid object"), 1u);
    EXPECT_EQ(handler.answers().size(), 2u);
}

TEST_F(OfflineHandlerTest, FailureObjectsReachTheFailureHandler)
{
    FailureHandler& failures = FailureHandler::getInstance();
    failures.clear();
    // Five failure objects: type 1 makes an error and type 256 a warning. Id 65940, which is 65536
    // + 404, is kept as 404. A missing timestamp and a failureType of -1 each fail to parse, and
    // type 7 is logged as empty and not stored.
    handler.handleReceive("{\"objectType\":\"Failure\",\"failureType\":1,\"id\":404,\"status\":2,\"location\":0,"
                          "\"timestamp\":0}\n"
                          "{\"objectType\":\"Failure\",\"failureType\":256,\"id\":65940,\"status\":514,"
                          "\"location\":257,\"timestamp\":4294967295}\n"
                          "{\"objectType\":\"Failure\",\"failureType\":1,\"id\":405,\"status\":2,\"location\":0}\n"
                          "{\"objectType\":\"Failure\",\"failureType\":-1,\"id\":406,\"status\":2,\"location\":0,"
                          "\"timestamp\":0}\n"
                          "{\"objectType\":\"Failure\",\"failureType\":7,\"id\":407,\"status\":2,\"location\":0,"
                          "\"timestamp\":0}\n");
    ASSERT_EQ(failures.getNumOfErrors(), 1u);
    const FailureEntry error = failures.getErrorAt(0);
    EXPECT_EQ(error.getType(), FailureEntry::FailureTypeError);
    EXPECT_EQ(error.getId(), 404u);
    EXPECT_EQ(error.getStatus(), FailureEntry::FailureStatusPending);
    EXPECT_EQ(error.getLocation(), FailureEntry::FailureLocationLocal);
    ASSERT_EQ(failures.getNumOfWarnings(), 1u);
    const FailureEntry warning = failures.getWarningAt(0);
    EXPECT_EQ(warning.getId(), 404u);
    EXPECT_EQ(warning.getLocation(), FailureEntry::FailureLocationRemote);
    EXPECT_EQ(warning.getTimestamp(), 4294967295u);
    EXPECT_EQ(countLines(log, "Failed to parse json"), 2u);
    EXPECT_EQ(countLines(log, "External failure input data is empty! Failure Id: 407"), 1u);

    // The same id with status 1 removes the error again.
    handler.handleReceive("{\"objectType\":\"Failure\",\"failureType\":1,\"id\":404,\"status\":1,\"location\":0,"
                          "\"timestamp\":5}\n");
    EXPECT_EQ(failures.getNumOfErrors(), 0u);
    failures.clear();
}

// While offline, plain reads and writes are answered at once with an invalid, pending copy of the
// request, carrying responseType 0 or 1. Quiet requests and (un)subscriptions return false and
// give no answer.
TEST_F(OfflineHandlerTest, RequestsWhileDownAreAnsweredAtOnce)
{
    EXPECT_FALSE(handler.isOnline());
    EXPECT_TRUE(handler.requestParameter(pumpSpeed()));
    EXPECT_TRUE(handler.writeParameter(pumpSpeed(60)));
    EXPECT_FALSE(handler.readParameterQuiet(pumpSpeed()));
    EXPECT_FALSE(handler.writeParameterQuiet(pumpSpeed()));
    EXPECT_FALSE(handler.subscribeParameter(pumpSpeed()));
    EXPECT_FALSE(handler.unsubscribeParameter(pumpSpeed()));
    const auto answers = handler.answers();
    ASSERT_EQ(answers.size(), 2u);
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i].responseType, static_cast<int>(i));
        EXPECT_FALSE(answers[i].parameter.isValid());
        EXPECT_TRUE(answers[i].parameter.isPending());
        EXPECT_EQ(answers[i].parameter.getParameterId(), 101u);
    }
    EXPECT_EQ(answers[1].parameter.getValue().nativeUInt(), 60u);
    EXPECT_TRUE(log.lines().empty());
}

// A seeded stream of damaged answers and failures: no crash, no assertion, and the
// bytes waiting for a line end stay under the cap (the sanitizer build runs it too).
TEST_F(OfflineHandlerTest, DamagedLinesNeverCrash)
{
    // Valid lines to damage: a plain answer, a quiet answer with an argument, a text answer, a
    // float answer and a failure.
    const std::vector<std::string> seeds = {
        answer(0),
        answer(5, "50",
               ",\"readArguments\":[{\"type\":0,\"fixedParameterId\":7,\"dynamicParameterId\":0,\"valueType\":8,"
               "\"value\":3}]"),
        "{\"objectType\":\"Parameter\",\"responseType\":1,\"id\":110,\"extId\":310,\"valueType\":10,"
        "\"value\":\"hello\",\"paramType\":6,\"valid\":false}",
        "{\"objectType\":\"Parameter\",\"responseType\":0,\"id\":102,\"extId\":4096,\"valueType\":2,"
        "\"value\":4.5,\"paramType\":3,\"valid\":true}",
        "{\"objectType\":\"Failure\",\"failureType\":1,\"id\":404,\"status\":2,\"location\":0,\"timestamp\":7}",
    };
    const std::vector<std::string> numbers = {
        "-1", "4294967296", "1e400", "-0", "0.5", "null", "true", "\"x\"", "[]", "{}", "999999999999999999999"};
    std::mt19937 random(20261213);
    FailureHandler::getInstance().clear();
    for (int i = 0; i < 10000; ++i) {
        std::string line = seeds[random() % seeds.size()];
        // Four ways to damage a line: cut it short, overwrite one to three bytes, swap two
        // comma-separated pieces, or replace the text after a colon with a number-like or odd JSON
        // value.
        switch (random() % 4) {
        case 0:
            line.resize(random() % (line.size() + 1));
            break;
        case 1:
            for (int flips = 1 + random() % 3; flips > 0; --flips) {
                line[random() % line.size()] = static_cast<char>(random());
            }
            break;
        case 2: {
            // a and b are the next two commas; the pieces [a,b) and [b,end) trade places, with end
            // being the third comma or the last character.
            const size_t a = line.find(',', random() % line.size());
            const size_t b = line.find(',', a == std::string::npos ? line.size() : a + 1);
            if (a != std::string::npos && b != std::string::npos) {
                const size_t c = line.find(',', b + 1);
                const size_t end = c == std::string::npos ? line.size() - 1 : c;
                const std::string first = line.substr(a, b - a);
                const std::string second = line.substr(b, end - b);
                line.replace(a, end - a, second + first);
            }
            break;
        }
        default: {
            size_t colon = line.find(':', random() % line.size());
            if (colon != std::string::npos) {
                size_t end = line.find_first_of(",}", colon);
                end = end == std::string::npos ? line.size() : end;
                line.replace(colon + 1, end - colon - 1, numbers[random() % numbers.size()]);
            }
            break;
        }
        }
        // About one line in eight gets no line end and runs into the next.
        handler.handleReceive(line + (random() % 8 == 0 ? "" : "\n"));
    }
    // The leading "\n" ends any half line left over, so this answer stands alone and must arrive
    // with 42.
    handler.handleReceive("\n" + answer(0, "42") + "\n");
    ASSERT_FALSE(handler.answers().empty());
    EXPECT_EQ(handler.answers().back().parameter.getValue().nativeUInt(), 42u);
    FailureHandler::getInstance().clear();
}

// ---------------------------------------------------------------- the link

TEST_F(LinkedHandlerTest, QuietAnswersReachOnlyTheCommandProcessorOnceEach)
{
    ASSERT_TRUE(handler.readParameterQuiet(pumpSpeed()));
    EXPECT_NE(nextLine().find("\"requestType\":5"), std::string::npos);
    // The first 5 settles the quiet read and the 0 is delivered. The second 5 and the 4 have no
    // waiting request and are logged instead.
    ASSERT_TRUE(server.send(answer(5) + "\n" + answer(5) + "\n" + answer(4) + "\n" + answer(0) + "\n"));
    ASSERT_TRUE(handler.waitForAnswers(2));
    const auto answers = handler.answers();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].responseType, 5);
    EXPECT_EQ(answers[1].responseType, 0);
    EXPECT_EQ(countLines(log, "that no request waits for"), 2u);
}

TEST_F(LinkedHandlerTest, ADropAnswersEveryOutstandingRequestOnce)
{
    // Four requests are sent, and only 103 is answered before the drop. The three left for 101 are
    // then answered once each, in the order they were sent.
    ASSERT_TRUE(handler.requestParameter(pumpSpeed()));
    ASSERT_TRUE(handler.writeParameter(pumpSpeed(60)));
    ASSERT_TRUE(handler.readParameterQuiet(pumpSpeed()));
    Parameter other(103, 303, DataContainer::Int32, Parameter::CanOpenParameter);
    ASSERT_TRUE(handler.requestParameter(other));
    for (int i = 0; i < 4; ++i) {
        nextLine();
    }
    // The answer of 103 settles its read; the others are lost with the link.
    ASSERT_TRUE(server.send("{\"objectType\":\"Parameter\",\"responseType\":0,\"id\":103,\"extId\":303,"
                            "\"valueType\":3,\"value\":-5,\"paramType\":2,\"valid\":true}\n"));
    ASSERT_TRUE(handler.waitForAnswers(1));
    server.closeConnection();
    ASSERT_TRUE(handler.waitForAnswers(4));
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(waitUntil([&] { return handler.isOnline(); }));
    const auto answers = handler.answers();
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_TRUE(answers[0].parameter.isValid());
    const int expectedTypes[] = {0, 1, 5};
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(answers[i].responseType, expectedTypes[i - 1]);
        EXPECT_EQ(answers[i].parameter.getParameterId(), 101u);
        EXPECT_FALSE(answers[i].parameter.isValid());
        // Answers made by the drop are invalid, and they are pending except for the quiet read.
        EXPECT_EQ(answers[i].parameter.isPending(), answers[i].responseType != 5);
    }
}

// What the scripts' settle waits for: the pump has answered every write, quiet or not.
TEST_F(LinkedHandlerTest, AWriteIsUnansweredUntilItsAnswerOrADrop)
{
    // A read does not count as an unanswered write. A write is settled by an answer with
    // responseType 1, a quiet write only by its answer or a drop.
    ASSERT_TRUE(handler.requestParameter(pumpSpeed()));
    nextLine();
    EXPECT_FALSE(handler.hasUnansweredWrites()) << "a read is not a write";
    ASSERT_TRUE(handler.writeParameter(pumpSpeed(60)));
    nextLine();
    EXPECT_TRUE(handler.hasUnansweredWrites());
    ASSERT_TRUE(server.send(answer(0) + "\n"));
    ASSERT_TRUE(handler.waitForAnswers(1));
    EXPECT_TRUE(handler.hasUnansweredWrites()) << "the read's answer leaves the write waiting";
    ASSERT_TRUE(server.send(answer(1, "60") + "\n"));
    ASSERT_TRUE(handler.waitForAnswers(2));
    EXPECT_FALSE(handler.hasUnansweredWrites());

    ASSERT_TRUE(handler.writeParameterQuiet(pumpSpeed(61)));
    nextLine();
    EXPECT_TRUE(handler.hasUnansweredWrites());
    server.closeConnection();
    ASSERT_TRUE(waitUntil([&] { return !handler.hasUnansweredWrites(); })) << "a drop answers the write";
}

TEST_F(LinkedHandlerTest, AReconnectSendsTheSubscriptionsAgainAndForgetsTheHalfLine)
{
    Parameter first(103, 303, DataContainer::Int32, Parameter::CanOpenParameter);
    Parameter second = pumpSpeed();
    Parameter third(108, 308, DataContainer::UInt8, Parameter::CanOpenParameter);
    // Three subscriptions are made and 101 is cancelled, giving four lines sent.
    ASSERT_TRUE(handler.subscribeParameter(first));
    ASSERT_TRUE(handler.subscribeParameter(second));
    ASSERT_TRUE(handler.subscribeParameter(third));
    ASSERT_TRUE(handler.unsubscribeParameter(second));
    for (int i = 0; i < 4; ++i) {
        nextLine();
    }
    ASSERT_TRUE(server.send(answer(0).substr(0, 30)));
    // Lets the half line arrive before the drop, so the reconnect must discard it.
    std::this_thread::sleep_for(50ms);
    server.closeConnection();
    ASSERT_TRUE(server.accept());
    // After reconnecting, only the subscriptions still held, 103 and 108, are sent again, in their
    // order.
    const std::string again[] = {nextLine(), nextLine()};
    EXPECT_NE(again[0].find("\"requestType\":2,\"id\":103,"), std::string::npos) << again[0];
    EXPECT_NE(again[1].find("\"requestType\":2,\"id\":108,"), std::string::npos) << again[1];
    ASSERT_TRUE(server.send(answer(0) + "\n"));
    ASSERT_TRUE(handler.waitForAnswers(1));
    EXPECT_EQ(handler.answers().size(), 1u);
    EXPECT_TRUE(log.lines().empty());
}

// Records the signal of a quiet answer and frees the copy it carries.
class LuaReceiver : public ApplicationNotifier
{
public:
    // Takes ownership of the heap copy whose address travels in dataInt, and frees it when done;
    // other events are ignored.
    void event(Event& event) override
    {
        if (event.getType() != Event::SignalEvent) {
            return;
        }
        std::unique_ptr<Parameter> copy(reinterpret_cast<Parameter*>(event.signalEventData.dataInt));
        sender = event.signalEventData.sender;
        ids.push_back(copy->getParameterId());
    }
    void* sender = nullptr;
    std::vector<uint32_t> ids;
};

TEST(SimulatorQuietAnswer, TheSignalCarriesTheWholeAddressOfTheCopy)
{
    LoopbackServer server(false);
    TcpClient client(5s, silent());
    LuaReceiver receiver;
    // The receiver is handed to the handler, which posts the signal to it. processEvents delivers
    // the signal, naming the handler as sender.
    RecordingHandler handler(client, server.port(), &receiver);
    handler.emitLuaEvent(pumpSpeed());
    Application::getInstance().processEvents();
    EXPECT_EQ(receiver.sender, &handler);
    EXPECT_EQ(receiver.ids, std::vector<uint32_t>{101});
}

} // namespace
