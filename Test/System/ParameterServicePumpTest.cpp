// The parameter service on a real "AppTask" against the pump simulation, through the
// pump link's handler on ephemeral ports, with the minimal demo's UIDL and table.

#include "AppLoopRunner.h"
#include "FailureRecorder.h"
#include "LogCapture.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "ParameterFakes.h"
#include "PumpSimProcess.h"
#include "RH_UidlReader.h"
#include "SimulatorParameterHandler.h"
#include "TempVolume.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterFactory;
using Hmi::Service::ParameterService::ParameterPoller;
using Hmi::Service::ParameterService::ParameterRegistry;
using Hmi::Service::ParameterService::ParameterService;
using Hmi::Service::ParameterService::SimulatorParameterHandler;

// SIMBRA_DEMO_DIR overrides the demo root, and "../demo" relative to the working directory is the
// fallback. "/minimal" is always appended, so SIMBRA_DEMO_DIR=/opt/d gives "/opt/d/minimal".
std::string demoDir()
{
    const char* dir = std::getenv("SIMBRA_DEMO_DIR");
    return std::string(dir ? dir : "../demo") + "/minimal";
}

// pump_sim.py with the minimal demo's table on ephemeral ports, and its control port.
class PumpSimulation : public PumpSimProcess
{
public:
    // The simulation's table is the minimal demo's pump_parameters.json, the same table the UIDL
    // found in SetUpTestSuite comes with.
    bool start() { return PumpSimProcess::start(PUMP_SIM, demoDir() + "/pump_parameters.json"); }

    // Requests since the last mark of that type and id.
    size_t requests(int type, uint32_t id)
    {
        const std::string all = command("requests");
        // The needle ends with the comma after the id so that a neighbouring id cannot match. For
        // type 0 and id 101 it is "\"requestType\":0,\"id\":101,", which a request for id 1010
        // does not contain because "0" follows "101" there. The count relies on the reply listing
        // requestType directly before id.
        const std::string needle = "\"requestType\":" + std::to_string(type) + ",\"id\":" + std::to_string(id) + ",";
        size_t count = 0;
        // The search resumes one character past each hit, so every occurrence is counted once.
        for (size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1)) {
            ++count;
        }
        return count;
    }
};

// The predicate is always evaluated at least once, and a ready state on the first call returns
// true without sleeping. Otherwise it polls every 5 ms and gives up only after the deadline has
// passed on a not-ready check.
template <typename Predicate> bool waitUntil(Predicate ready, std::chrono::milliseconds wait = 10s)
{
    const auto until = Clock::now() + wait;
    while (!ready()) {
        if (Clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

ParameterService& service()
{
    return ParameterService::getInstance();
}

bool onTask(std::function<void()> body)
{
    // Every call on the parameter service in this file is wrapped in this, so it runs on the
    // application task rather than on the gtest thread. Callers assert its result.
    return AppLoopRunner::runOnAppTask(std::move(body));
}

class ParameterServicePump : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The volume comes first so that the UIDL can be written into it before the application
        // task loads it.
        volume = new TempVolume;
        simulation = new PumpSimulation;
        ASSERT_TRUE(simulation->start());
        std::string uidl;
        const std::string files = demoDir() + "/simbra_update_source/Files";
        // If several names end in ".uidl", the last one readdir yields wins. readdir gives no
        // fixed order.
        if (DIR* dir = opendir(files.c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                // The size check needs at least one character before the extension, so an entry
                // named just ".uidl" is skipped.
                if (name.size() > 5 && name.compare(name.size() - 5, 5, ".uidl") == 0) {
                    uidl = name;
                }
            }
            closedir(dir);
        }
        // An ASSERT here returns only from SetUpTestSuite, and the whole suite then fails.
        ASSERT_FALSE(uidl.empty());
        std::ifstream in(files + "/" + uidl, std::ios::binary);
        // Paths on the temporary volume use backslash separators, and the file is copied byte for
        // byte in binary mode.
        volume->makeDirectory("\\resources");
        volume->writeFile("\\resources\\" + uidl,
                          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        client = new TcpClient(200ms, [](const std::string&) {});
        handler = new SimulatorParameterHandler(*client, simulation->wirePort);
        bool loaded = false;
        // loaded is captured by reference and checked after onTask returns, so the body must have
        // finished by then.
        ASSERT_TRUE(onTask([&] {
            loaded =
                Hmi::Service::ResourceHandling::UidlReader::getInstance().setUidlFile(("\\resources\\" + uidl).c_str());
            // The service is reset before the registrations, so the one pump-link handler serves
            // each of these five parameter kinds.
            resetParameterService();
            for (Parameter::ParameterType_enum kind :
                 {Parameter::LocalParameter, Parameter::CanOpenParameter, Parameter::CfpParameter,
                  Parameter::CanOpenHmiParameter, Parameter::TestHdlrParameter}) {
                service().registerHandler(kind, handler);
            }
        }));
        ASSERT_TRUE(loaded);
        // Tests only begin once the link to the simulation is up, within the default 10 s.
        ASSERT_TRUE(waitUntil([] { return handler->isOnline(); }));
    }

    static void TearDownTestSuite()
    {
        // The service is reset on the task first, while the handler it was given still exists.
        // After that the client is disconnected and the objects are deleted.
        onTask([] { resetParameterService(); });
        client->disconnectFromServer();
        delete handler;
        delete client;
        simulation->stop();
        delete simulation;
        delete volume;
    }

    void SetUp() override
    {
        // A previous test may have dropped the link, so every test waits for it to come back. The
        // simulation is then reset and marked, so requests() counts only this test's requests.
        ASSERT_TRUE(waitUntil([] { return handler->isOnline(); }));
        ASSERT_EQ(simulation->command("reset"), "OK");
        ASSERT_EQ(simulation->command("mark"), "OK");
    }

    void TearDown() override
    {
        // The observer is unhooked from both consumption and polling. Any open transaction is
        // cancelled and the blocking timeout that SynchronousReadsAndTheirTimeOut lowers is
        // restored, so no test leaks service state into the next.
        EXPECT_TRUE(onTask([this] {
            observer.deregisterParameterConsumer();
            observer.deregisterForParameterPolling();
            service().cancelTransaction();
            service().setBlockingReadTimeout(ParameterService::defaultBlockingReadTimeoutMS);
        }));
        // Drain lets queued work finish before the observer is destroyed.
        EXPECT_TRUE(AppLoopRunner::drain());
    }

    void observe(uint32_t id)
    {
        // Registering for all request types and receive modes makes the observer see every answer
        // for the id, whatever the request type or receive mode.
        ASSERT_TRUE(onTask([this, id] {
            Parameter p = ParameterFactory::createParameter(id);
            observer.registerParameterConsumer(p, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
        }));
    }

    static TempVolume* volume;
    static PumpSimulation* simulation;
    static TcpClient* client;
    static SimulatorParameterHandler* handler;
    FailureRecorder failures;
    RecordingObserver observer;
};

TempVolume* ParameterServicePump::volume = nullptr;
PumpSimulation* ParameterServicePump::simulation = nullptr;
TcpClient* ParameterServicePump::client = nullptr;
SimulatorParameterHandler* ParameterServicePump::handler = nullptr;

} // namespace

TEST_F(ParameterServicePump, ReadsOfOneIdUnderWayGoOutOnce)
{
    // The simulation holds back its answer for 101, so the second and third reads arrive while the
    // first is still under way.
    observe(101);
    ASSERT_EQ(simulation->command("hold 101"), "OK");
    ASSERT_TRUE(onTask([] {
        for (int i = 0; i < 3; ++i) {
            Parameter p = ParameterFactory::createParameter(101);
            service().requestParameter(p, false);
        }
    }));
    // Exactly one read reaches the wire despite three requests.
    ASSERT_TRUE(waitUntil([&] { return simulation->requests(0, 101) == 1; }));
    ASSERT_EQ(simulation->command("release 101"), "OK");
    ASSERT_TRUE(observer.waitForCount(1));
    EXPECT_EQ(observer.received()[0].value(), DataContainer(DataContainer::UInt16, 50));
    // The count is checked again after the answer, so no delayed duplicate went out either.
    EXPECT_EQ(simulation->requests(0, 101), 1u);
}

TEST_F(ParameterServicePump, AWriteWaitsForItsTransaction)
{
    ASSERT_TRUE(onTask([this] {
        Parameter p = ParameterFactory::createParameter(101);
        observer.registerParameterConsumer(p, ParameterRegistry::WriteRequestsOnly,
                                           ParameterRegistry::NormalReceiveMode);
        // The write made inside transaction 11 must stay unsent until the commit.
        service().startTransaction(11);
        p.setValue(DataContainer(DataContainer::UInt16, 60));
        service().setParameter(p, false);
    }));
    // A 200 ms window in which no write (request type 1) may reach the simulation.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(simulation->requests(1, 101), 0u);
    ASSERT_TRUE(onTask([] { service().commitTransaction(); }));
    ASSERT_TRUE(waitUntil([&] { return simulation->requests(1, 101) == 1; }));
    ASSERT_TRUE(observer.waitForCount(1));
    EXPECT_EQ(observer.received()[0].value(), DataContainer(DataContainer::UInt16, 60));
}

TEST_F(ParameterServicePump, APolledParameterIsSubscribedAndPushed)
{
    observe(1001);
    ASSERT_TRUE(onTask([this] {
        Parameter p = ParameterFactory::createParameter(1001);
        observer.registerForParameterPolling(p, ParameterPoller::PollingTime2S);
    }));
    // Polling registration shows up at the simulation as a single subscription (request type 2)
    // rather than as repeated reads.
    ASSERT_TRUE(waitUntil([&] { return simulation->requests(2, 1001) == 1; }));
    ASSERT_TRUE(observer.waitForCount(3, 15s)) << "the read at registration and the ramp's pushes";
    // Only one read (the one at registration) goes out; further values arrive as pushes.
    EXPECT_EQ(simulation->requests(0, 1001), 1u);
}

TEST_F(ParameterServicePump, SynchronousReadsAndTheirTimeOut)
{
    observe(1000);
    bool read = false;
    float value = 0;
    ASSERT_TRUE(onTask([&] {
        Parameter p = ParameterFactory::createParameter(1000);
        // The blocking read returns with the value already in p, here 4.0 from the table.
        read = service().requestParameterBlocking(p, false);
        value = p.getValue().asFloat();
    }));
    EXPECT_TRUE(read);
    EXPECT_EQ(value, 4.0f);
    // Draining first lets the answer's notification reach the observer before its count is
    // checked.
    ASSERT_TRUE(AppLoopRunner::drain());
    ASSERT_TRUE(observer.waitForCount(1));

    LogCapture log;
    ASSERT_EQ(simulation->command("set 1000 5.5"), "OK");
    ASSERT_EQ(simulation->command("hold 1000"), "OK");
    bool late = true;
    ASSERT_TRUE(onTask([&] {
        // A 300 ms timeout against a held answer makes this blocking read fail.
        service().setBlockingReadTimeout(300);
        Parameter p = ParameterFactory::createParameter(1000);
        late = service().requestParameterBlocking(p, false);
    }));
    EXPECT_FALSE(late);
    EXPECT_TRUE(log.contains("PS: Blocking request timed out for param-Id: 1000"));
    ASSERT_EQ(simulation->command("release 1000"), "OK");
    // Even after the blocking call gave up, the late answer is delivered to observers as a second
    // reception carrying the new 5.5.
    ASSERT_TRUE(observer.waitForCount(2)) << "the late answer reaches the observers";
    EXPECT_EQ(observer.received()[1].value(), DataContainer(5.5f));
}

TEST_F(ParameterServicePump, AnInvalidAnswerReachesTheObserver)
{
    observe(101);
    // The simulation marks its answers for 101 as invalid until this is switched off again at the
    // end of the test.
    ASSERT_EQ(simulation->command("invalid 101 on"), "OK");
    ASSERT_TRUE(onTask([] {
        Parameter p = ParameterFactory::createParameter(101);
        service().requestParameter(p, false);
    }));
    ASSERT_TRUE(observer.waitForCount(1));
    EXPECT_FALSE(observer.received()[0].valid());
    ASSERT_EQ(simulation->command("invalid 101 off"), "OK");
}

TEST_F(ParameterServicePump, AfterADropEveryReadGoesOutAgain)
{
    // The read is held so that it is still outstanding when the link drops.
    ASSERT_EQ(simulation->command("hold 101"), "OK");
    ASSERT_TRUE(onTask([] {
        Parameter p = ParameterFactory::createParameter(101);
        service().requestParameter(p, false);
    }));
    ASSERT_TRUE(waitUntil([&] { return simulation->requests(0, 101) == 1; }));
    // Dropping takes the link offline; the test then waits for the handler to notice.
    ASSERT_EQ(simulation->command("drop 2"), "OK");
    ASSERT_TRUE(waitUntil([] { return !handler->isOnline(); }));
    // The handler answers the outstanding read (invalid, pending), which frees its id.
    ASSERT_TRUE(waitUntil([] {
        // pending starts true, so a failed onTask counts as still pending and the wait continues.
        bool pending = true;
        onTask([&] { pending = service().isReadPending(101); });
        return !pending;
    }));
    // Reconnecting may take longer than the default wait, hence 20 s.
    ASSERT_TRUE(waitUntil([] { return handler->isOnline(); }, 20s));
    // The mark clears the read from before the drop, so each id below must be counted exactly
    // once, showing the freed id is no longer treated as under way.
    ASSERT_EQ(simulation->command("mark"), "OK");
    ASSERT_TRUE(onTask([] {
        for (uint32_t id : {101u, 1000u}) {
            Parameter p = ParameterFactory::createParameter(id);
            service().requestParameter(p, false);
        }
    }));
    EXPECT_TRUE(waitUntil([&] { return simulation->requests(0, 101) == 1 && simulation->requests(0, 1000) == 1; }));
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The application loop has to be running before any test hands work to it through onTask.
    AppLoopRunner::start(nullptr);
    const int status = RUN_ALL_TESTS();
    // _exit neither flushes stdio buffers nor runs static destructors or atexit handlers, so both
    // streams are flushed by hand first.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}
