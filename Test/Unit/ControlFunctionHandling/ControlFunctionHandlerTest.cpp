/*
 * Tests the control-function handler against fake parameter handlers. The fixture copies the demo
 * UIDL into a temporary volume, then registers fakes for the cfp, CANopen and local kinds, with a
 * real ControlFunctionParameterHandler serving the cfunct kind. Each test pushes values through a
 * fake and calls dispatch so the handler reacts before the checks. The checks read the fakes'
 * recorded calls, the navigation recorder, the failure recorder and captured log lines. Some tests
 * build their own UIDL and call start again so the handler is created against it.
 */
#include "CF_ControlFunctionHandler.h"

#include "APP_Application.h"
#include "DA_CursorKeeper.h"
#include "FailureRecorder.h"
#include "LogCapture.h"
#include "NavigationRecorder.h"
#include "PS_ControlFunctionParameterHandler.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "ParameterFakes.h"
#include "RH_UidlReader.h"
#include "SifFontWriter.h"
#include "TempVolume.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using Hmi::Core::Application::Application;
using Hmi::Core::Container::DataContainer;
using Hmi::Service::ControlFunctionHandling::ControlFunctionHandler;
using Hmi::Service::ParameterService::ControlFunctionParameterHandler;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterFactory;
using Hmi::Service::ParameterService::ParameterRegistry;
using Hmi::Service::ParameterService::ParameterService;
using Hmi::Service::ResourceHandling::UidlReader;
using namespace UIDL;

namespace {

// The demo's control-function parameters.
enum : uint32_t
{
    ModeActive = 960,
    ModeActiveNormal = 961,
    SwitchingMode = 962,
    IdHeating = 963,
    IdCooling = 964,
    IdSingle = 965,
    IdSecondSet = 966,
    AppType = 967,
    SysType1CF = 968,
    SysType2CFC = 970,
    Cfid1CF = 971,
    Cfid2CFC = 973,
    Active = 974,
    ActiveNormal = 975,
    K35z = 976,
    SetpointK35z = 978,
    Sensor2K35z = 982,
    // The two pairing ids are the only ones push routes to the bus fake.
    PairingRole = 951,
    PairingState = 953
};

// Every fake value in these tests is a UInt32 container.
DataContainer u32(uint32_t value)
{
    return DataContainer(DataContainer::UInt32, value);
}

class ControlFunctionHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SIMBRA_DEMO_DIR overrides the demo location; the fallback "../demo" is relative to the
        // working directory.
        const char* dir = std::getenv("SIMBRA_DEMO_DIR");
        const std::string files =
            std::string(dir != nullptr ? dir : "../demo") + "/cfunct/simbra_update_source/Files/DemoCfunct.uidl";
        // The host file is copied into the temporary volume under the backslash path the
        // UidlReader is given.
        volume.makeDirectory("\\resources");
        volume.writeFile("\\resources\\DemoCfunct.uidl", readHostFile(files));
        ASSERT_TRUE(UidlReader::getInstance().setUidlFile("\\resources\\DemoCfunct.uidl"));
        start();
    }

    void TearDown() override
    {
        // The handler is destroyed first, then the service is reset, and the remaining events are
        // processed so none carry into the next test.
        handler.reset();
        resetParameterService();
        dispatch();
    }

    // A fresh service and handler with the demo's pump values.
    void start()
    {
        handler.reset();
        resetParameterService();
        handler = std::make_unique<ControlFunctionHandler>();
        // kind4 is built on the new handler and registered as the cfunct-kind handler, so requests
        // of those parameters reach the handler under test.
        kind4 = std::make_unique<ControlFunctionParameterHandler>(*handler);
        ParameterService& service = ParameterService::getInstance();
        ASSERT_TRUE(service.registerHandler(Parameter::CfpParameter, &pump));
        ASSERT_TRUE(service.registerHandler(Parameter::CanOpenParameter, &bus));
        ASSERT_TRUE(service.registerHandler(Parameter::LocalParameter, &local));
        ASSERT_TRUE(service.registerHandler(Parameter::CfunctParameter, kind4.get()));
        // Demo defaults: both modes 1, switching mode 0, heating 2, cooling 3, single 1, second
        // set 4.
        const uint32_t values[][2] = {{ModeActive, 1}, {ModeActiveNormal, 1}, {SwitchingMode, 0}, {IdHeating, 2},
                                      {IdCooling, 3},  {IdSingle, 1},         {IdSecondSet, 4}};
        for (const auto& v : values) {
            pump.setValue(v[0], u32(v[1]));
        }
        // Source parameters 3001 to 3023 hold their id minus 3000; 3001 reads 1, the value the
        // source-id test expects.
        for (uint32_t id = 3001; id <= 3023; ++id) {
            pump.setValue(id, u32(id - 3000));
        }
        bus.setValue(PairingRole, u32(0));
        bus.setValue(PairingState, u32(0));
        // Setup calls are cleared so each test sees only what the handler does.
        pump.clearCalls();
        local.clearCalls();
        failures.clear();
    }

    void initialise()
    {
        // The dispatch processes the answers to init's requests before the records are cleared, so
        // cases see only reactions to their own pushes.
        handler->init();
        dispatch();
        pump.clearCalls();
        local.clearCalls();
        navigation.clear();
    }

    static void dispatch() { Application::getInstance().processEvents(); }

    // Pairing ids go to the bus fake and every other id to the pump fake; dispatch lets the
    // handler react before the caller checks.
    void push(uint32_t id, uint32_t value)
    {
        (id == PairingRole || id == PairingState ? bus : pump).push(id, u32(value));
        dispatch();
    }

    // The values written to one local parameter since the last clear.
    std::vector<int> writesOf(uint32_t id) const
    {
        std::vector<int> written;
        // Values are returned in write order, as ints.
        for (const HandlerCall& call : local.callsOf(HandlerCall::Write)) {
            if (call.id == id) {
                written.push_back(call.value.asInt());
            }
        }
        return written;
    }

    size_t screenUpdates() const
    {
        size_t updates = 0;
        // Only asynchronous screen updates are counted.
        for (const NavigationRecorder::Call& call : navigation.calls()) {
            updates += call.function == NavigationRecorder::UpdateScreenAsync ? 1 : 0;
        }
        return updates;
    }

    // A request of a kind-4 parameter as a screen model makes it; true once answered
    // (an invalid answer reaches no observer).
    static bool requestThrough(RecordingObserver& observer, uint32_t id)
    {
        Parameter parameter = ParameterFactory::createParameter(id);
        observer.registerParameterConsumerAndRead(parameter, ParameterRegistry::AllRequests,
                                                  ParameterRegistry::AllReceiveModes);
        // The request, the pump's answer and the handler's answer each take a pass.
        for (int pass = 0; pass < 4; ++pass) {
            dispatch();
        }
        // True once the service has no read pending for the id, so an invalid answer counts as
        // answered too.
        return !ParameterService::getInstance().isReadPending(id);
    }

    TempVolume volume;
    FailureRecorder failures;
    NavigationRecorder navigation;
    FakeParameterHandler pump{FakeParameterHandler::Subscribing};
    FakeParameterHandler bus{FakeParameterHandler::Subscribing};
    FakeParameterHandler local;
    std::unique_ptr<ControlFunctionHandler> handler;
    std::unique_ptr<ControlFunctionParameterHandler> kind4;
};

} // namespace

TEST_F(ControlFunctionHandlerTest, InitReadsTheIdsBlockingAndZeroesTheLocalParametersInOrder)
{
    // Both active ids are -1 before init.
    EXPECT_EQ(handler->getControlFunctionIdActive(), -1);
    EXPECT_EQ(handler->getControlFunctionIdActiveNormal(), -1);
    EXPECT_TRUE(handler->init());
    std::vector<uint32_t> reads;
    for (const HandlerCall& call : pump.callsOf(HandlerCall::Read)) {
        reads.push_back(call.id);
    }
    // Polling reads once at registration; the ids are then read blocking.
    EXPECT_EQ(reads,
              (std::vector<uint32_t>{SwitchingMode, IdHeating, IdHeating, IdCooling, IdCooling, IdSingle, IdSingle,
                                     IdSecondSet, IdSecondSet, ModeActive, ModeActiveNormal, ModeActiveNormal}));
    // Every local write is zero: K35z first, then Active and ActiveNormal, then 967 to 973.
    std::vector<uint32_t> writes;
    for (const HandlerCall& call : local.callsOf(HandlerCall::Write)) {
        writes.push_back(call.id);
        EXPECT_EQ(call.value.asInt(), 0) << call.id;
    }
    EXPECT_EQ(writes, (std::vector<uint32_t>{K35z, Active, ActiveNormal, 967, 968, 969, 970, 971, 972, 973}));
    // The blocking reads fill the normal id at once; the active mode is only polled.
    EXPECT_EQ(handler->getControlFunctionIdActive(), -1);
    // ActiveNormal is 1 from the blocking read of 961, which start set to 1.
    EXPECT_EQ(handler->getControlFunctionIdActiveNormal(), 1);
    EXPECT_EQ(failures.count(), 0u);
}

TEST_F(ControlFunctionHandlerTest, InitWithoutTheHeatingIdLogsItAndGoesOn)
{
    // The file lacks the heating-id key; each key present gets a cfp uint16 definition whose ext
    // id equals its own id.
    std::vector<MsgPackWriter> elements{screen(0, "mainmenu").build()};
    UidlEntry defaults = table("default_parameter");
    const std::pair<UIDLKey_enum, uint32_t> present[] = {{KeyCfuncIdSwitchingMode, SwitchingMode},
                                                         {KeyCfuncIdCooling, IdCooling},
                                                         {KeyCfuncIdSingle, IdSingle},
                                                         {KeyCfuncIdSecondSet, IdSecondSet},
                                                         {KeyCfuncModeActive, ModeActive}};
    for (const auto& p : present) {
        defaults.u(p.first, p.second);
        elements.push_back(parameterDefinition(p.second, "cfp", "uint16").u(KeyParameterExtId, p.second).build());
    }
    elements.push_back(defaults.build());
    ASSERT_TRUE(loadUidl(volume, uidlFile(elements)));
    // start runs again so the handler is created against the reduced file.
    start();
    LogCapture log;
    // The missing heating id resolves to 0; init returns false, logs it and reports no
    // invalid-parameter failure.
    EXPECT_FALSE(handler->init());
    EXPECT_TRUE(log.contains("Parameter invalid: 0"));
    EXPECT_TRUE(log.contains("Could not create and poll parameter: 0"));
    EXPECT_FALSE(failures.wasReported(HMI_PARAMETER_SERVICE_REQUEST_OF_INVALID_PARAMETER));
    EXPECT_FALSE(failures.wasReported(HMI_PARAMETER_SERVICE_WRITE_OF_INVALID_PARAMETER));
    dispatch();
    // The handler still follows the active mode after the failed init.
    push(ModeActive, 3);
    EXPECT_EQ(handler->getControlFunctionIdActive(), 3);
    EXPECT_FALSE(failures.wasReported(HMI_PARAMETER_SERVICE_WRITE_OF_INVALID_PARAMETER));
}

TEST_F(ControlFunctionHandlerTest, ActiveIdFollowsTheActiveControlMode)
{
    initialise();
    struct Case
    {
        uint32_t mode;
        int32_t active;
        bool changes;
    };
    // Mode 4 gives 4; mode 0 gives -1; mode 5 also gives -1, and since the id is already -1
    // nothing is written and the screen is not updated. The normal-mode id stays 1 throughout.
    const Case cases[] = {{4, 4, true}, {0, -1, true}, {5, -1, false}, {3, 3, true}, {1, 1, true}};
    for (const Case& c : cases) {
        local.clearCalls();
        navigation.clear();
        push(ModeActive, c.mode);
        EXPECT_EQ(handler->getControlFunctionIdActive(), c.active) << c.mode;
        EXPECT_EQ(handler->getActiveControlFunctionId(true), c.active) << c.mode;
        EXPECT_EQ(handler->getActiveControlFunctionId(false), 1) << c.mode;
        EXPECT_EQ(writesOf(Active), c.changes ? std::vector<int>{c.active} : std::vector<int>{}) << c.mode;
        EXPECT_EQ(screenUpdates(), c.changes ? 1u : 0u) << c.mode;
    }
    local.clearCalls();
    // A change of the normal mode writes only ActiveNormal.
    push(ModeActiveNormal, 3);
    EXPECT_EQ(handler->getActiveControlFunctionId(false), 3);
    EXPECT_EQ(writesOf(ActiveNormal), std::vector<int>{3});
    EXPECT_EQ(writesOf(Active), std::vector<int>{});
}

TEST_F(ControlFunctionHandlerTest, SelectionsAndApplicationTypeFollowTheSwitchingMode)
{
    struct Step
    {
        uint32_t id;
        uint32_t value;
        std::vector<std::pair<uint32_t, int>> writes; // of the selection and application parameters
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        bool switchingAnswered;
    };
    // Writes of Active, ActiveNormal and K35z are filtered out below. With switching mode 1 the
    // cooling id selects; with 0 the single id selects and a cooling id is only stored; if the
    // switching mode is unknown, an early single id writes nothing.
    const Case cases[] = {
        {"two control functions: the cooling id selects",
         {{SwitchingMode, 1, {}},
          {IdCooling, 2, {{SysType2CFC, 2}, {Cfid2CFC, 2}}},
          {IdSingle, 3, {}},
          {ModeActive, 2, {{AppType, 3}}}},
         true},
        {"one control function: the cooling id is only stored",
         {{SwitchingMode, 0, {}}, {IdCooling, 2, {}}, {IdSingle, 3, {{SysType1CF, 3}, {Cfid1CF, 3}}}},
         true},
        {"single id before the switching mode",
         {{IdSingle, 3, {}},
          {SwitchingMode, 0, {}},
          {IdSingle, 2, {{SysType1CF, 2}, {Cfid1CF, 2}}},
          {ModeActive, 1, {{AppType, 2}}}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        // Without an answer to the polling's first read the switching mode stays unknown.
        pump.setNoValue(SwitchingMode, !c.switchingAnswered);
        initialise();
        pump.setNoValue(SwitchingMode, false);
        // Both active ids -1 until a step sets a mode.
        push(ModeActive, 0);
        push(ModeActiveNormal, 0);
        for (const Step& step : c.steps) {
            local.clearCalls();
            push(step.id, step.value);
            std::vector<std::pair<uint32_t, int>> writes;
            for (const HandlerCall& call : local.callsOf(HandlerCall::Write)) {
                if (call.id != Active && call.id != ActiveNormal && call.id != K35z) {
                    writes.emplace_back(call.id, call.value.asInt());
                }
            }
            EXPECT_EQ(writes, step.writes) << step.id << " = " << step.value;
        }
    }
    EXPECT_EQ(failures.count(), 0u);
}

TEST_F(ControlFunctionHandlerTest, AControlFunctionWithoutApplicationTypeIsReported)
{
    initialise();
    push(SwitchingMode, 0);
    LogCapture log;
    // With switching mode 0 the single id 5 becomes active, and the demo's function 5 has no
    // application type: one LevelError report.
    push(IdSingle, 5);
    EXPECT_EQ(handler->getControlFunctionIdActive(), 5);
    EXPECT_TRUE(log.contains("Invalid Control Function: application missing."));
    const std::vector<FailureRecorder::Report> reports = failures.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].id, HMI_CONTROL_FUNCTION_APPLICATION_TYPE_MISSING);
    EXPECT_EQ(reports[0].level, LevelError);
}

TEST_F(ControlFunctionHandlerTest, DoublePumpSlaveNeedsRoleTwoAndPairingOne)
{
    // False before init creates the pairing parameters.
    EXPECT_FALSE(handler->isDoublePumpSlaveActive()); // not created yet
    initialise();
    // Only role 2 with pairing state 1 gives true; the last row repeats the first to show the
    // state recovers.
    const uint32_t cases[][3] = {{2, 1, true}, {2, 0, false}, {1, 1, false}, {2, 1, true}};
    for (const auto& c : cases) {
        push(PairingRole, c[0]);
        push(PairingState, c[1]);
        EXPECT_EQ(handler->isDoublePumpSlaveActive(), c[2] != 0) << c[0] << "/" << c[1];
    }
}

TEST_F(ControlFunctionHandlerTest, SourceIdRequestsReadThePumpParameterOfTheControlFunction)
{
    initialise();
    push(IdSingle, 0); // cfunct_control_function_k35z follows it
    {
        LogCapture log;
        RecordingObserver observer;
        // With id 0 the setpoint request is answered invalid, so the observer receives nothing and
        // the log names parameter 976.
        EXPECT_TRUE(requestThrough(observer, SetpointK35z));
        EXPECT_EQ(observer.count(), 0u);
        EXPECT_TRUE(log.contains("Could not get control function id for SetpointSourceID! ID: 976"));
    }
    push(IdSingle, 1);
    {
        RecordingObserver observer;
        pump.clearCalls();
        ASSERT_TRUE(requestThrough(observer, SetpointK35z));
        // Function 1 maps the setpoint to 3001, read once from the pump; its value 1 comes from
        // start.
        ASSERT_EQ(pump.callsOf(HandlerCall::Read).size(), 1u);
        EXPECT_EQ(pump.callsOf(HandlerCall::Read)[0].id, 3001u);
        ASSERT_EQ(observer.count(), 1u);
        EXPECT_TRUE(observer.received()[0].valid());
        EXPECT_EQ(observer.received()[0].value().asUInt(), 1u);
        // The pump parameter's registration is withdrawn with the answer.
        observer.clear();
        push(3001, 9);
        EXPECT_EQ(observer.count(), 0u);
    }
    // Function 4 has a setpoint entry but no sensor-2 entry, so the sensor-2 request fails and 982
    // is refused.
    push(IdSingle, 4);
    {
        LogCapture log;
        RecordingObserver observer;
        EXPECT_TRUE(requestThrough(observer, Sensor2K35z));
        EXPECT_EQ(observer.count(), 0u);
        EXPECT_TRUE(log.contains("Could not get parameter id for SourceIDSensor2[4]!"));
        EXPECT_TRUE(log.contains("Parameter Handler returned false on read/write request for param-Id: 982"));
    }
}

TEST_F(ControlFunctionHandlerTest, SourceIdFaultsAreAnsweredAtOnce)
{
    // Entry 2 of the setpoint table names a parameter the package does not define.
    std::vector<MsgPackWriter> elements{screen(0, "mainmenu").build()};
    UidlEntry defaults = table("default_parameter");
    defaults.u(KeyCfuncIdSwitchingMode, SwitchingMode).u(KeyCfuncIdSingle, IdSingle);
    defaults.u(KeyCfuncControlFunctionK35z, K35z).u(KeyCfuncSetpointSourceIdK35z, SetpointK35z);
    elements.push_back(defaults.build());
    // The file defines 3001 but not 3999, the second entry of the setpoint table.
    elements.push_back(parameterDefinition(SwitchingMode, "cfp", "uint8").u(KeyParameterExtId, 1).build());
    elements.push_back(parameterDefinition(IdSingle, "cfp", "uint16").u(KeyParameterExtId, 2).build());
    elements.push_back(parameterDefinition(K35z, "local", "int32").build());
    elements.push_back(parameterDefinition(SetpointK35z, "cfunct", "uint8").u(KeyParameterExtId, 3).build());
    elements.push_back(parameterDefinition(977, "cfunct", "uint8").u(KeyParameterExtId, 4).build());
    elements.push_back(parameterDefinition(3001, "cfp", "uint8").u(KeyParameterExtId, 5).build());
    elements.push_back(table("array_setpoint_source_id").ints(KeyParameterIds, {3001, 3999}).build());
    ASSERT_TRUE(loadUidl(volume, uidlFile(elements)));
    start();
    {
        LogCapture quiet; // most of the control-function parameters are missing
        initialise();
    }
    struct Case
    {
        uint32_t single;
        uint32_t requested;
        const char* line;
    };
    // Entry 2 names the undefined 3999, entry 300 lies beyond the table, and 977 has no source
    // table; each is answered at once with nothing delivered and no pump read.
    const Case cases[] = {
        {2, SetpointK35z, "Could not get parameter id for SetpointSourceID[2]!"},
        {300, SetpointK35z, "Could not get parameter id for SetpointSourceID[300]!"},
        {1, 977, nullptr},
    };
    for (const Case& c : cases) {
        push(IdSingle, c.single);
        LogCapture log;
        RecordingObserver observer;
        pump.clearCalls();
        EXPECT_TRUE(requestThrough(observer, c.requested)) << c.single;
        EXPECT_EQ(observer.count(), 0u) << c.single;
        EXPECT_TRUE(pump.callsOf(HandlerCall::Read).empty()) << c.single;
        if (c.line != nullptr) {
            EXPECT_TRUE(log.contains(c.line)) << c.line;
        }
    }
    // A synchronous read of an id the handler does not serve returns instead of waiting.
    ParameterService::getInstance().setBlockingReadTimeout(5000);
    // Parameter 977 belongs to the cfunct kind but the handler does not serve it.
    Parameter other = ParameterFactory::createParameter(977);
    EXPECT_FALSE(ParameterService::getInstance().requestParameterBlocking(other, true));
}

TEST_F(ControlFunctionHandlerTest, ASourceIdReadLeavesTheReaderWhereItWas)
{
    initialise();
    push(IdSingle, 4);
    UidlReader& reader = UidlReader::getInstance();
    // The reader is placed in screen map 1/1 before the request; afterwards its type must still
    // read "screen_home", so the source lookup has restored the reader's position.
    ASSERT_TRUE(reader.enterScreenMap(1, 1));
    RecordingObserver observer;
    ASSERT_TRUE(requestThrough(observer, SetpointK35z));
    // Function 4 has a setpoint entry, so this request delivers one answer.
    EXPECT_EQ(observer.count(), 1u);
    char type[32] = {};
    EXPECT_TRUE(reader.getMapStringValue(static_cast<uint32_t>(KeyType), type, sizeof(type)));
    EXPECT_STREQ(type, "screen_home");
}
