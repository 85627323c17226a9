// The pump link against the real pump simulation, started on ephemeral ports and driven
// through its control port.

#include "SimulatorParameterHandler.h"

#include "APP_Application.h"
#include "LogCapture.h"
#include "ParameterFakes.h"
#include "PS_ParameterService.h"
#include "PumpSimProcess.h"
#include "RecordingSimulatorHandler.h"
#include "FH_FailureHandler.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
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
using Hmi::Service::ParameterService::ParameterService;
using Hmi::Service::ParameterService::SimulatorParameterHandler;

// This is the default for every wait in this file unless a call passes its own.
constexpr auto deadline = 5s;

// The exact request line the simulation records for a read of 101. Its id, extId, valueType, value
// and paramType are those of the table written by writeTable and of pumpSpeed().
const std::string readOf101 =
    "{\"objectType\":\"Parameter\",\"requestType\":0,\"id\":101,\"extId\":202,\"valueType\":7,"
    "\"value\":50,\"paramType\":2,\"valid\":true}";

// pump_sim.py on ephemeral ports with a table written here, and one control connection.
class PumpSimulation : public PumpSimProcess
{
public:
    // With an empty table path, a table of parameter 101 alone is written into directory.
    bool start(const std::string& directory, std::string table = "")
    {
        // With an empty table path, the assignment inside the condition points table at the file
        // it writes. A failed write stops start before the process is launched.
        if (table.empty() && !writeTable(table = directory + "/table.json")) {
            return false;
        }
        return PumpSimProcess::start(PUMP_SIM, table);
    }

    static bool writeTable(const std::string& table)
    {
        // Mode "w" creates the file or truncates an existing one. The function returns false only
        // when the open fails.
        FILE* file = std::fopen(table.c_str(), "w");
        if (file == nullptr) {
            return false;
        }
        // One parameter, 101, with extId 202, value 50 and a range of 0 to 100. The cases below
        // share this simulation without resetting it, so values an earlier case writes are seen by
        // later ones.
        std::fputs("{\"format\":1,\"parameters\":[{\"id\":101,\"name\":\"pump_speed\",\"paramType\":2,\"extId\":202,"
                   "\"valueType\":7,\"value\":50,\"min\":0,\"max\":100}]}",
                   file);
        std::fclose(file);
        return true;
    }
};

// The command processor's end of quiet answers: counts the signals and frees the copies.
class QuietReceiver : public ApplicationNotifier
{
public:
    void event(Event& event) override
    {
        // dataInt carries a pointer to a heap Parameter. The unique_ptr takes ownership and
        // deletes it at the end of the call, after a copy has been stored, so each signal adds
        // exactly one entry to copies.
        std::unique_ptr<Parameter> copy(reinterpret_cast<Parameter*>(event.signalEventData.dataInt));
        copies.push_back(*copy);
    }
    std::vector<Parameter> copies;
};

Parameter pumpSpeed(unsigned int value = 50)
{
    // Matches the table's parameter 101 so that the simulation accepts it. Only the value varies
    // between calls.
    Parameter parameter(101, 202, DataContainer::UInt16, Parameter::CanOpenParameter);
    parameter.setValue(DataContainer(DataContainer::UInt16, value));
    return parameter;
}

// Same scheme as a plain poll loop: at least one check, a 2 ms sleep between checks, false only
// once the deadline has passed on a failing check.
template <typename Predicate> bool waitUntil(Predicate ready, std::chrono::milliseconds wait = deadline)
{
    const auto until = Clock::now() + wait;
    while (!ready()) {
        if (Clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class PumpLinkIntegration : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/pump_link_XXXXXX";
        // mkdtemp replaces the six X characters in the local buffer, and directory keeps its own
        // copy of the resulting path.
        directory = mkdtemp(pattern);
        simulation = new PumpSimulation;
        ASSERT_TRUE(simulation->start(directory));
        client = new TcpClient(200ms, [](const std::string&) {});
        // Quiet answers are posted as signals to the static QuietReceiver; other answers are
        // recorded by the handler.
        handler = new RecordingSimulatorHandler(*client, simulation->wirePort, &quiet);
        ASSERT_TRUE(waitUntil([] { return handler->isOnline(); }));
    }

    static void TearDownTestSuite()
    {
        client->disconnectFromServer();
        delete handler;
        delete client;
        simulation->stop();
        delete simulation;
        // The table file is removed first, because rmdir only removes an empty directory.
        std::remove((directory + "/table.json").c_str());
        rmdir(directory.c_str());
    }

    void SetUp() override
    {
        ASSERT_TRUE(handler != nullptr && handler->isOnline());
        // Answers accumulate over the whole suite, so each test remembers how many there were at
        // its start.
        seen = handler->answers().size();
    }

    // The answers that came since the test began.
    std::vector<RecordingSimulatorHandler::Answer> fresh() const
    {
        const auto all = handler->answers();
        // The begin iterator is advanced by seen, converted to a signed count for iterator
        // arithmetic, so only answers after that point are returned.
        return std::vector<RecordingSimulatorHandler::Answer>(all.begin() + static_cast<long>(seen), all.end());
    }

    // The wait is for the suite-wide total to reach seen plus count.
    bool waitFresh(size_t count) { return handler->waitForAnswers(seen + count); }

    // Answers to an earlier case's requests may still be on their way when a case begins:
    // the case starts counting once no answer has come for a while.
    void startAfterTheLinkIsQuiet()
    {
        // The count is sampled every 300 ms and the wait ends at the first interval in which it
        // did not change, or after the 5 s deadline. For counts 4, 6, 6 it stops at the third
        // sample, and seen becomes 6.
        const auto until = Clock::now() + deadline;
        size_t before = handler->answers().size();
        while (Clock::now() < until) {
            std::this_thread::sleep_for(300ms);
            const size_t now = handler->answers().size();
            if (now == before) {
                break;
            }
            before = now;
        }
        seen = handler->answers().size();
    }

    static std::string directory;
    static PumpSimulation* simulation;
    static TcpClient* client;
    static RecordingSimulatorHandler* handler;
    static QuietReceiver quiet;
    size_t seen = 0;
};

std::string PumpLinkIntegration::directory;
PumpSimulation* PumpLinkIntegration::simulation = nullptr;
TcpClient* PumpLinkIntegration::client = nullptr;
RecordingSimulatorHandler* PumpLinkIntegration::handler = nullptr;
QuietReceiver PumpLinkIntegration::quiet;

TEST_F(PumpLinkIntegration, Case1ReadGoesOutAsTheExampleAndIsAnswered)
{
    // After the mark, "requests" must list exactly the one read below, matching readOf101
    // character for character.
    ASSERT_EQ(simulation->command("mark"), "OK");
    ASSERT_TRUE(handler->requestParameter(pumpSpeed()));
    ASSERT_TRUE(waitFresh(1));
    EXPECT_EQ(simulation->command("requests"), "OK [" + readOf101 + "]");
    const auto answer = fresh()[0];
    EXPECT_EQ(answer.responseType, 0);
    EXPECT_TRUE(answer.parameter.isValid());
    EXPECT_FALSE(answer.parameter.isPending());
    // The value is the table's 50, because this case runs before any write changes it.
    EXPECT_EQ(answer.parameter.getValue().nativeUInt(), 50u);
    EXPECT_EQ(answer.parameter.getParamExtId(), 202u);
}

TEST_F(PumpLinkIntegration, Case2WriteIsAnsweredAndStored)
{
    // From here on the simulation holds 60 for 101.
    ASSERT_TRUE(handler->writeParameter(pumpSpeed(60)));
    ASSERT_TRUE(waitFresh(1));
    EXPECT_EQ(fresh()[0].responseType, 1);
    EXPECT_TRUE(fresh()[0].parameter.isValid());
    EXPECT_EQ(fresh()[0].parameter.getValue().nativeUInt(), 60u);
    // The simulation itself reports the new value, not only the answer.
    EXPECT_EQ(simulation->command("get 101"), "OK 60");
}

TEST_F(PumpLinkIntegration, Case3SubscriptionBringsPushesWithoutReads)
{
    ASSERT_TRUE(handler->subscribeParameter(pumpSpeed()));
    // wait-request answers with the recorded subscription line. rfind with position 0 is a prefix
    // test, so only the start of the line is compared.
    const std::string subscribed = simulation->command("wait-request 2 101");
    EXPECT_EQ(subscribed.rfind("OK {\"objectType\":\"Parameter\",\"requestType\":2,\"id\":101,", 0), 0u) << subscribed;
    // The mark after the subscription makes the final "requests" check cover only what follows the
    // value change.
    ASSERT_EQ(simulation->command("mark"), "OK");
    ASSERT_EQ(simulation->command("set 101 77"), "OK");
    ASSERT_TRUE(waitFresh(1));
    // Exactly one answer arrives, a push with response type 0, and "requests" shows that no read
    // produced it.
    EXPECT_EQ(fresh().size(), 1u);
    EXPECT_EQ(fresh()[0].responseType, 0);
    EXPECT_EQ(fresh()[0].parameter.getValue().nativeUInt(), 77u);
    EXPECT_EQ(simulation->command("requests"), "OK []");
}

TEST_F(PumpLinkIntegration, Case4QuietRequestsPostOneSignalEach)
{
    ASSERT_TRUE(handler->readParameterQuiet(pumpSpeed()));
    ASSERT_TRUE(handler->writeParameterQuiet(pumpSpeed(33)));
    // Quiet answers come as application events, so each poll dispatches pending events before
    // counting the copies.
    ASSERT_TRUE(waitUntil([] {
        Application::getInstance().processEvents();
        return quiet.copies.size() >= 2;
    }));
    // The quiet write changed a subscribed value, so a push may follow; give it a moment.
    std::this_thread::sleep_for(100ms);
    // After the pause, a last dispatch makes sure a push caused by the write did not add a third
    // quiet signal.
    Application::getInstance().processEvents();
    ASSERT_EQ(quiet.copies.size(), 2u);
    for (const auto& copy : quiet.copies) {
        EXPECT_EQ(copy.getParameterId(), 101u);
        EXPECT_TRUE(copy.isValid());
    }
    // The second copy belongs to the write, carrying 33, which the simulation also reports below.
    EXPECT_EQ(quiet.copies[1].getValue().nativeUInt(), 33u);
    EXPECT_EQ(simulation->command("get 101"), "OK 33");
    // Whatever non-quiet answers this case produced, here only possible pushes to the subscription
    // from case 3, they must all have response type 0.
    for (const auto& answer : fresh()) {
        EXPECT_EQ(answer.responseType, 0);
    }
}

TEST_F(PumpLinkIntegration, Case5FailuresReachTheFailureHandler)
{
    LogCapture log;
    FailureHandler& failures = FailureHandler::getInstance();
    // The failure handler is a singleton, so it is cleared to make the counts below start at zero.
    failures.clear();
    ASSERT_EQ(simulation->command("fail 404 error"), "OK");
    ASSERT_TRUE(waitUntil([&] { return failures.getNumOfErrors() == 1; }));
    const FailureEntry error = failures.getErrorAt(0);
    EXPECT_EQ(error.getType(), FailureEntry::FailureTypeError);
    EXPECT_EQ(error.getId(), 404u);
    EXPECT_EQ(error.getStatus(), FailureEntry::FailureStatusPending);
    EXPECT_EQ(error.getLocation(), FailureEntry::FailureLocationLocal);
    // The failure carries no timestamp here, so the assertion only requires one within ten minutes
    // of the test's clock.
    EXPECT_LT(std::llabs(static_cast<long long>(error.getTimestamp()) - static_cast<long long>(std::time(nullptr))),
              600);
    ASSERT_EQ(simulation->command("clear 404"), "OK");
    ASSERT_TRUE(waitUntil([&] { return failures.getNumOfErrors() == 0; }));

    // With explicit location and timestamp, the warning comes out as remote with timestamp 100.
    ASSERT_EQ(simulation->command("fail 7 warning location=1 timestamp=100"), "OK");
    ASSERT_TRUE(waitUntil([&] { return failures.getNumOfWarnings() == 1; }));
    const FailureEntry warning = failures.getWarningAt(0);
    EXPECT_EQ(warning.getType(), FailureEntry::FailureTypeWarning);
    EXPECT_EQ(warning.getId(), 7u);
    EXPECT_EQ(warning.getStatus(), FailureEntry::FailureStatusPending);
    EXPECT_EQ(warning.getLocation(), FailureEntry::FailureLocationRemote);
    EXPECT_EQ(warning.getTimestamp(), 100u);

    // This hand-written failure line is rejected with a log entry, and the count of 1 below shows
    // that no entry was added besides the warning.
    ASSERT_EQ(simulation->command("send {\"objectType\":\"Failure\",\"failureType\":7,\"id\":9,\"status\":2,"
                                  "\"location\":0,\"timestamp\":1}"),
              "OK");
    ASSERT_TRUE(waitUntil([&] { return log.contains("External failure input data is empty! Failure Id: 9"); }));
    EXPECT_EQ(failures.getNumOfErrors() + failures.getNumOfWarnings(), 1u);
    // Clearing needs the same location the warning was raised with.
    ASSERT_EQ(simulation->command("clear 7 location=1"), "OK");
    ASSERT_TRUE(waitUntil([&] { return failures.getNumOfWarnings() == 0; }));
}

TEST_F(PumpLinkIntegration, Case6ADropAnswersTheHeldReadAndTheLinkRecovers)
{
    ASSERT_EQ(simulation->command("hold 101"), "OK");
    ASSERT_EQ(simulation->command("mark"), "OK");
    ASSERT_TRUE(handler->requestParameter(pumpSpeed()));
    // The read has reached the simulation, and the 300 ms check below shows that no answer came
    // back while it is held.
    EXPECT_EQ(simulation->command("wait-request 0 101").rfind("OK ", 0), 0u);
    EXPECT_FALSE(handler->waitForAnswers(seen + 1, 300ms));
    ASSERT_EQ(simulation->command("mark"), "OK");
    // When the link drops, the handler answers the held read itself, as invalid and still pending.
    ASSERT_EQ(simulation->command("drop"), "OK");
    ASSERT_TRUE(waitFresh(1));
    EXPECT_EQ(fresh()[0].responseType, 0);
    EXPECT_FALSE(fresh()[0].parameter.isValid());
    EXPECT_TRUE(fresh()[0].parameter.isPending());
    ASSERT_EQ(simulation->command("wait-connected"), "OK");
    // After reconnecting, the handler subscribes to 101 again, a subscription that comes from case
    // 3.
    EXPECT_EQ(simulation->command("wait-request 2 101").rfind("OK ", 0), 0u);
    ASSERT_EQ(simulation->command("release 101"), "OK");
    // The release frees the hold before a new read is tried; the loop then accepts any valid read
    // answer, since late pushes may also arrive.
    ASSERT_TRUE(waitUntil([] { return handler->isOnline(); }));
    ASSERT_EQ(simulation->command("mark"), "OK");
    // Answers that arrived around the reconnect are excluded from the final check.
    seen = handler->answers().size();
    ASSERT_TRUE(handler->requestParameter(pumpSpeed()));
    EXPECT_EQ(simulation->command("wait-request 0 101").rfind("OK ", 0), 0u);
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& answer : fresh()) {
            if (answer.responseType == 0 && answer.parameter.isValid()) {
                return true;
            }
        }
        return false;
    }));
}

TEST_F(PumpLinkIntegration, Case7WhileTheLinkIsDownEveryRequestIsSettledAtOnce)
{
    ASSERT_EQ(simulation->command("drop 2"), "OK");
    ASSERT_TRUE(waitUntil([] { return !handler->isOnline(); }));
    seen = handler->answers().size();
    EXPECT_TRUE(handler->requestParameter(pumpSpeed()));
    EXPECT_TRUE(handler->writeParameter(pumpSpeed(61)));
    // No wait is needed: while the link is down, both requests are answered before the calls
    // return, each as invalid and pending.
    ASSERT_EQ(fresh().size(), 2u);
    for (const auto& answer : fresh()) {
        EXPECT_FALSE(answer.parameter.isValid());
        EXPECT_TRUE(answer.parameter.isPending());
    }
    // The write's answer keeps response type 1.
    EXPECT_EQ(fresh()[1].responseType, 1);
    const size_t quietBefore = quiet.copies.size();
    // While offline, a quiet read is refused and posts no signal, and a subscription is refused as
    // well.
    EXPECT_FALSE(handler->readParameterQuiet(pumpSpeed()));
    Application::getInstance().processEvents();
    EXPECT_EQ(quiet.copies.size(), quietBefore);
    EXPECT_FALSE(handler->subscribeParameter(pumpSpeed()));

    // The reconnection is awaited at both ends, the simulation first and then the handler, with 10
    // s each.
    ASSERT_EQ(simulation->command("wait-connected 10"), "OK");
    ASSERT_TRUE(waitUntil([] { return handler->isOnline(); }, 10s));
    seen = handler->answers().size();
    ASSERT_TRUE(handler->requestParameter(pumpSpeed()));
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& answer : fresh()) {
            if (answer.responseType == 0 && answer.parameter.isValid()) {
                return true;
            }
        }
        return false;
    }));
}

TEST_F(PumpLinkIntegration, Case8BadLinesAreLoggedOnceAndTheLinkStaysUp)
{
    // Late pushes from earlier cases would otherwise count as answers to the bad lines.
    startAfterTheLinkIsQuiet();
    LogCapture log;
    const std::string good = "{\"objectType\":\"Parameter\",\"responseType\":0,\"id\":101,\"extId\":202,"
                             "\"valueType\":7,\"value\":50,\"paramType\":2,\"valid\":true}";
    const std::string argument = "{\"type\":0,\"fixedParameterId\":7,\"dynamicParameterId\":0,\"valueType\":8,"
                                 "\"value\":3}";
    const auto edited = [&](const std::string& from, const std::string& to) {
        std::string line = good;
        // from must occur in good. If it did not, find would return npos and replace would throw
        // std::out_of_range.
        line.replace(line.find(from), from.size(), to);
        return line;
    };
    // The readArguments array of four arguments is inserted before responseType, and that line is
    // expected to fail parsing.
    const std::string four = "\"readArguments\":[" + argument + "," + argument + "," + argument + "," + argument + "],";
    const struct
    {
        std::string line;
        std::string logged;
    } bad[] = {
        {"garbage", "Received invalid json string"},
        {"[]", "Received invalid json string"},
        {"{}", "Parsed json string is not a valid object"},
        {edited("\"id\":101,", ""), "Failed to parse json"},
        {edited("\"responseType\":0", "\"responseType\":2"), "Received object with invalid response type"},
        {edited("\"paramType\":2", "\"paramType\":4"), "Failed to parse json"},
        {edited("\"value\":50", "\"value\":70000"), "Could not recover data container from json"},
        {edited("\"responseType\":0", "\"responseType\":5"), "that no request waits for"},
        {edited("\"responseType\"", four + "\"responseType\""), "Failed to parse json"},
    };
    // Every bad line goes out before the good push, so the push arriving also shows the bad lines
    // were consumed without breaking the link.
    for (const auto& line : bad) {
        ASSERT_EQ(simulation->command("send " + line.line), "OK") << line.line;
    }
    // 101 is still subscribed, so this change produces a push that serves as the marker.
    ASSERT_EQ(simulation->command("set 101 5"), "OK");
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& answer : fresh()) {
            if (answer.parameter.getValue().nativeUInt() == 5u) {
                return true;
            }
        }
        return false;
    }));
    // Only the marker arrived, so none of the bad lines produced an answer.
    EXPECT_EQ(fresh().size(), 1u);
    size_t expectedFailedParse = 0;
    for (const auto& line : bad) {
        // Counting the cases that expect "Failed to parse json" (four here) and comparing with the
        // log shows each of them was logged exactly once, not twice.
        expectedFailedParse += line.logged == "Failed to parse json" ? 1 : 0;
    }
    size_t failedParse = 0;
    for (const auto& text : log.lines()) {
        failedParse += text.find("Failed to parse json") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(failedParse, expectedFailedParse);
    for (const auto& line : bad) {
        EXPECT_TRUE(log.contains(line.logged)) << line.line;
    }
    EXPECT_TRUE(handler->isOnline());
}

// ---------------------------------------------------------------- with the parameter service

// The parameter service singleton on the test's thread with a handler registered for
// every kind the pump serves, against the minimal demo's table. The service's own checks
// with the simulation are parameter_service_pump; this one is the link's drop.
class PumpLinkWithService : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // This fixture drives the singleton service on the test's own thread, so the service is
        // reset before a handler is registered for each kind.
        resetParameterService();
        const char* demo = std::getenv("SIMBRA_DEMO_DIR");
        // Unlike the other file, this fixture has no fallback directory: the demo root must be
        // set.
        ASSERT_NE(demo, nullptr);
        char pattern[] = "/tmp/pump_link_service_XXXXXX";
        directory = mkdtemp(pattern);
        simulation = new PumpSimulation;
        // An explicit table is given, so nothing is written into directory and the plain rmdir in
        // teardown can remove it.
        ASSERT_TRUE(simulation->start(directory, std::string(demo) + "/minimal/pump_parameters.json"));
        client = new TcpClient(200ms, [](const std::string&) {});
        handler = new SimulatorParameterHandler(*client, simulation->wirePort);
        ASSERT_TRUE(waitUntil([] { return handler->isOnline(); }));
        for (auto kind : {Parameter::LocalParameter, Parameter::CanOpenParameter, Parameter::CfpParameter,
                          Parameter::CanOpenHmiParameter, Parameter::TestHdlrParameter}) {
            ASSERT_TRUE(ParameterService::getInstance().registerHandler(kind, handler));
        }
    }

    static void TearDownTestSuite()
    {
        resetParameterService();
        client->disconnectFromServer();
        delete handler;
        delete client;
        simulation->stop();
        delete simulation;
        rmdir(directory.c_str());
    }

    // Runs the application loop's work on the test's thread until ready.
    template <typename Predicate> static bool pumpUntil(Predicate ready, std::chrono::milliseconds wait = deadline)
    {
        // processEvents runs on each poll, so the service's queued work is executed on this thread
        // while waiting.
        return waitUntil(
            [&] {
                Application::getInstance().processEvents();
                return ready();
            },
            wait);
    }

    // Both builders mirror the demo table's entries: 101 as UInt16 with extId 202, and 1000 as
    // Float with extId 4096.
    static Parameter pumpSpeed() { return Parameter(101, 202, DataContainer::UInt16, Parameter::CanOpenParameter); }
    static Parameter setpoint() { return Parameter(1000, 4096, DataContainer::Float, Parameter::CanOpenParameter); }

    static std::string directory;
    static PumpSimulation* simulation;
    static TcpClient* client;
    static SimulatorParameterHandler* handler;
};

std::string PumpLinkWithService::directory;
PumpSimulation* PumpLinkWithService::simulation = nullptr;
TcpClient* PumpLinkWithService::client = nullptr;
SimulatorParameterHandler* PumpLinkWithService::handler = nullptr;

TEST_F(PumpLinkWithService, ADropEndsABlockingReadAndEveryIdIsReadAgain)
{
    ParameterService& service = ParameterService::getInstance();
    Parameter held = setpoint();
    ASSERT_EQ(simulation->command("hold 1000"), "OK");
    ASSERT_EQ(simulation->command("mark"), "OK");
    // The blocking read waits for an answer the simulation holds; the drop answers it.
    std::string dropped;
    // The drop is made only after the simulation has seen the blocking read, so it is sure to hit
    // the read while it is waiting. If wait-request fails, dropped stays empty and the assertion
    // below catches it.
    std::thread dropper([&] {
        if (simulation->command("wait-request 0 1000").rfind("OK ", 0) == 0) {
            dropped = simulation->command("drop 2");
        }
    });
    // The 8000 ms timeout is far longer than the drop takes, so returning sooner shows that the
    // drop, not the timeout, ended the read.
    const unsigned timeoutMs = 8000;
    service.setBlockingReadTimeout(timeoutMs);
    const auto before = Clock::now();
    EXPECT_FALSE(service.requestParameterBlocking(held, false));
    const auto waited = Clock::now() - before;
    // The default is restored immediately after the call, before any assertion can return early.
    service.setBlockingReadTimeout(ParameterService::defaultBlockingReadTimeoutMS);
    dropper.join();
    ASSERT_EQ(dropped, "OK");
    EXPECT_LT(waited, std::chrono::milliseconds(timeoutMs));
    // The drop has to be seen by the handler and has to free the pending read of 1000.
    ASSERT_TRUE(pumpUntil([] { return !handler->isOnline() && !ParameterService::getInstance().isReadPending(1000); }));

    Parameter speed = pumpSpeed();
    // While the link is down, a read is still accepted and is settled at once, so 101 is no longer
    // pending.
    ASSERT_TRUE(service.requestParameter(speed, false));
    ASSERT_TRUE(pumpUntil([&] { return !service.isReadPending(101); }));

    ASSERT_EQ(simulation->command("wait-connected 10"), "OK");
    ASSERT_TRUE(waitUntil([] { return handler->isOnline(); }, 10s));
    ASSERT_EQ(simulation->command("release 1000"), "OK");
    // The mark follows the release, so the two wait-request calls below each see a fresh read of
    // its id.
    ASSERT_EQ(simulation->command("mark"), "OK");
    Parameter again = setpoint();
    ASSERT_TRUE(service.requestParameter(speed, false));
    ASSERT_TRUE(service.requestParameter(again, false));
    EXPECT_EQ(simulation->command("wait-request 0 101").rfind("OK ", 0), 0u);
    EXPECT_EQ(simulation->command("wait-request 0 1000").rfind("OK ", 0), 0u);
    ASSERT_TRUE(pumpUntil([&] { return !service.isReadPending(101) && !service.isReadPending(1000); }));
}

} // namespace
