// The parameter set of one control function: its UIDL map, stored values and the four
// operations against fake handlers.
#include "CF_ControlFunction.h"

#include "APP_Application.h"
#include "FailureRecorder.h"
#include "LogCapture.h"
#include "PS_ParameterService.h"
#include "ParameterFakes.h"
#include "TempVolume.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <vector>

using Hmi::Core::Application::Application;
using Hmi::Core::Container::DataContainer;
using Hmi::Service::ControlFunctionHandling::ControlFunction;
using Hmi::Service::ControlFunctionHandling::ControlFunctionSettings;
using Hmi::Service::ControlFunctionHandling::ControlFunctionValueRecord;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterService;
using namespace UIDL;

namespace {

constexpr uint32_t Speed = 1001;    // uint16, default 40
constexpr uint32_t Mode = 1002;     // int32, no default
constexpr uint32_t Setpoint = 1003; // float, default 21.5

UidlEntry controlFunction(uint32_t id)
{
    UidlEntry entry;
    entry.u(KeyCfunctId, id);
    return entry;
}

class ControlFunctionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<MsgPackWriter> elements{screen(0, "mainmenu").build()};
        elements.push_back(
            parameterDefinition(Speed, "cfp", "uint16").u(KeyParameterExtId, 1).u(KeyDefault, 40).build());
        elements.push_back(parameterDefinition(Mode, "local", "int32").build());
        elements.push_back(
            parameterDefinition(Setpoint, "cfp", "float").u(KeyParameterExtId, 3).f(KeyDefault, 21.5f).build());
        elements.push_back(controlFunction(1)
                               .u(KeyAppType, 2)
                               .u(KeySysType, 5)
                               .ints(KeyCfunctParameter, {Speed, Mode, Setpoint})
                               .build());
        elements.push_back(controlFunction(2).u(KeySysType, 6).ints(KeyCfunctParameter, {Speed}).build());
        elements.push_back(controlFunction(3).u(KeyAppType, 1).ints(KeyCfunctParameter, {Speed, 4242, Mode}).build());
        ASSERT_TRUE(loadUidl(volume, uidlFile(elements)));
        resetParameterService();
        // The fake is registered only after the reset, so the fresh service routes CfpParameter
        // requests to it.
        ASSERT_TRUE(ParameterService::getInstance().registerHandler(Parameter::CfpParameter, &pump));
        ASSERT_TRUE(settings.setFilename("\\cf_values.dat"));
        // Reports filed while the UIDL loads are cleared so that tests checking for no reports, or
        // for exactly one, count only their own.
        failures.clear();
    }

    // Processes the events still queued after the reset, so nothing a test posted is left for the
    // next test's queue.
    void TearDown() override
    {
        resetParameterService();
        dispatch();
    }

    // Requests and writes reach the fake handler only when the application's queue is processed.
    // The tests therefore call this before inspecting the pump's calls.
    static void dispatch() { Application::getInstance().processEvents(); }

    // Keeps the list's order, so comparisons against an id vector also check that the UIDL listing
    // order was preserved.
    static std::vector<uint32_t> idsOf(const ControlFunction& function)
    {
        std::vector<uint32_t> ids;
        for (const Parameter& parameter : function.getParameterList()) {
            ids.push_back(parameter.getParameterId());
        }
        return ids;
    }

    // Returns the first matching parameter's value. An id the function does not hold yields a
    // default-constructed DataContainer rather than failing the test here.
    static DataContainer valueOf(const ControlFunction& function, uint32_t id)
    {
        for (const Parameter& parameter : function.getParameterList()) {
            if (parameter.getParameterId() == id) {
                return parameter.getValue();
            }
        }
        return DataContainer();
    }

    TempVolume volume;
    FailureRecorder failures;
    FakeParameterHandler pump{FakeParameterHandler::Subscribing};
    ControlFunctionSettings settings;
};

} // namespace

TEST_F(ControlFunctionTest, InitLoadsTheListedParametersAsPumpParameters)
{
    ControlFunction function;
    EXPECT_EQ(function.getControlFunctionId(), ControlFunction::noControlFunction);
    ASSERT_TRUE(function.init(1, false, settings));
    EXPECT_EQ(function.getControlFunctionId(), 1u);
    EXPECT_EQ(function.getApplicationType(), 2u);
    EXPECT_EQ(function.getSystemType(), 5u);
    EXPECT_EQ(idsOf(function), (std::vector<uint32_t>{Speed, Mode, Setpoint}));
    // Mode is defined as "local" in the UIDL, yet every held parameter, Mode included, is expected
    // to carry CfpParameter.
    for (const Parameter& parameter : function.getParameterList()) {
        EXPECT_EQ(parameter.getParameterType(), Parameter::CfpParameter) << parameter.getParameterId();
    }
    EXPECT_TRUE(failures.reports().empty());

    // The same id again changes nothing; another one replaces the set.
    EXPECT_TRUE(function.init(1, true, settings));
    // After the repeated init with the same id, no record exists for Speed, so that call stored
    // nothing to the settings file.
    ControlFunctionValueRecord record{};
    EXPECT_FALSE(settings.read(Speed, record));
    // After deinit the function is back to its unset state: no id, application type 0 and an empty
    // list.
    function.deinit();
    EXPECT_EQ(function.getControlFunctionId(), ControlFunction::noControlFunction);
    EXPECT_EQ(function.getApplicationType(), 0u);
    EXPECT_TRUE(function.getParameterList().empty());
}

TEST_F(ControlFunctionTest, BrokenControlFunctionsAreReported)
{
    struct Case
    {
        uint32_t id;
        FailureIdConstants failure;
        const char* line;
        std::vector<uint32_t> kept;
        uint32_t applicationType;
        uint32_t systemType;
    };
    // Id 9 is absent from the UIDL, so nothing is kept. Id 2 lacks KeyAppType but keeps Speed and
    // system type 6. Id 3 lists the undefined 4242 between Speed and Mode. Its valid neighbours
    // survive and its system type stays 0 because none is given.
    const Case cases[] = {
        {9, HMI_CONTROL_FUNCTION_UNKNOWN_FUNCTION, "Unknown Control Function 9", {}, 0, 0},
        {2,
         HMI_CONTROL_FUNCTION_APPLICATION_TYPE_MISSING,
         "Invalid Control Function: application missing.",
         {Speed},
         0,
         6},
        {3, HMI_CONTROL_FUNCTION_INVALID_PARAMETERS, "Invalid Control Function Parameter 4242", {Speed, Mode}, 1, 0},
    };
    for (const Case& c : cases) {
        // Cleared per case so the single-report check covers only this case's init.
        failures.clear();
        // Created per iteration, so each case's expected line must come from its own init.
        LogCapture log;
        ControlFunction function;
        EXPECT_FALSE(function.init(c.id, false, settings)) << c.id;
        EXPECT_TRUE(failures.wasReported(c.failure)) << c.id;
        EXPECT_EQ(failures.reports().size(), 1u) << c.id;
        EXPECT_TRUE(log.contains(c.line)) << c.line;
        EXPECT_EQ(idsOf(function), c.kept) << c.id;
        EXPECT_EQ(function.getApplicationType(), c.applicationType) << c.id;
        EXPECT_EQ(function.getSystemType(), c.systemType) << c.id;
    }
}

TEST_F(ControlFunctionTest, LocalValuesComeFromTheSettingsOrTheDefaults)
{
    {
        // On a fresh value file, init with true gives each parameter its default: Speed 40 and
        // Setpoint 21.5. Mode has no default and reads 0.
        ControlFunction function;
        ASSERT_TRUE(function.init(1, true, settings));
        EXPECT_EQ(valueOf(function, Speed).asUInt(), 40u);
        EXPECT_EQ(valueOf(function, Setpoint).asFloat(), 21.5f);
        EXPECT_EQ(valueOf(function, Mode).asInt(), 0);
    }
    // Written back as records of their own, which a reopened file still holds.
    settings.close();
    // A second settings object opens the same file name after the first is closed. This shows the
    // values written back above were stored in the file.
    ControlFunctionSettings reopened;
    ASSERT_TRUE(reopened.setFilename("\\cf_values.dat"));
    ControlFunctionValueRecord record{};
    ASSERT_TRUE(reopened.read(Setpoint, record));
    DataContainer value;
    ASSERT_TRUE(record.toValue(value));
    EXPECT_EQ(value.getType(), DataContainer::Float);
    EXPECT_EQ(value.asFloat(), 21.5f);

    // A stored value of the parameter's type wins; one of another type or a broken
    // record gives way to the default.
    ASSERT_TRUE(reopened.write(Speed, ControlFunctionValueRecord::fromValue(DataContainer(DataContainer::UInt16, 77))));
    // Stored as Int32 for the float Setpoint, so the record is ignored and 21.5 is used.
    ASSERT_TRUE(
        reopened.write(Setpoint, ControlFunctionValueRecord::fromValue(DataContainer(DataContainer::Int32, 3))));
    // A record with type 200 cannot be turned into a value. Mode therefore falls back to an Int32
    // value, and its record is rewritten with the Int32 type.
    ControlFunctionValueRecord broken{};
    broken.type = 200;
    ASSERT_TRUE(reopened.write(Mode, broken));
    ControlFunction function;
    ASSERT_TRUE(function.init(1, true, reopened));
    EXPECT_EQ(valueOf(function, Speed).asUInt(), 77u);
    EXPECT_EQ(valueOf(function, Setpoint).asFloat(), 21.5f);
    EXPECT_EQ(valueOf(function, Mode).getType(), DataContainer::Int32);
    ASSERT_TRUE(reopened.read(Mode, record));
    EXPECT_EQ(record.type, static_cast<uint32_t>(DataContainer::Int32));
}

TEST(ControlFunctionValueRecordTest, ValuesSurviveTheRecord)
{
    // Round trip for five value types, including a three-byte string. Each must come back with the
    // same type and compare equal.
    const DataContainer values[] = {
        DataContainer(DataContainer::UInt8, 200), DataContainer(-5), DataContainer(2.25f),
        DataContainer(DataContainer::Bool, 1),
        DataContainer(DataContainer::String, reinterpret_cast<const unsigned char*>("eco"), 3)};
    for (const DataContainer& value : values) {
        DataContainer back;
        ASSERT_TRUE(ControlFunctionValueRecord::fromValue(value).toValue(back)) << value.getType();
        EXPECT_EQ(back.getType(), value.getType());
        EXPECT_TRUE(back == value) << value.getType();
    }
    // A String record claiming a text length of 4000 is refused, and so is a record of type 0.
    ControlFunctionValueRecord record{};
    record.type = DataContainer::String;
    record.textLength = 4000;
    DataContainer back;
    EXPECT_FALSE(record.toValue(back));
    record.type = 0;
    EXPECT_FALSE(record.toValue(back));
}

TEST_F(ControlFunctionTest, OperationsReachEveryHeldParameter)
{
    ControlFunction function;
    ASSERT_TRUE(function.init(1, false, settings));
    pump.setValue(Speed, DataContainer(DataContainer::UInt16, 12));
    pump.setValue(Mode, DataContainer(7));
    pump.setValue(Setpoint, DataContainer(19.0f));

    RecordingObserver observer;
    EXPECT_TRUE(function.registerForAllParameter(observer));
    // Calls made during registration are cleared, so only the reads caused by requestAllParameter
    // are counted.
    pump.clearCalls();
    EXPECT_FALSE(function.isRequestPending());
    EXPECT_TRUE(function.requestAllParameter());
    EXPECT_TRUE(function.isRequestPending());
    dispatch();
    std::vector<uint32_t> read;
    for (const HandlerCall& call : pump.callsOf(HandlerCall::Read)) {
        read.push_back(call.id);
    }
    // One read per held parameter, in list order. The observer then hears each of them once in the
    // same order.
    EXPECT_EQ(read, (std::vector<uint32_t>{Speed, Mode, Setpoint}));
    std::vector<uint32_t> heard;
    for (const auto& received : observer.received()) {
        heard.push_back(received.id());
    }
    EXPECT_EQ(heard, (std::vector<uint32_t>{Speed, Mode, Setpoint}));

    // Speed and Mode accept a UInt16 value, but the request stays pending after each of them.
    for (uint32_t id : {Speed, Mode}) {
        EXPECT_TRUE(function.setParameterValue(id, DataContainer(DataContainer::UInt16, 5), true));
        EXPECT_TRUE(function.isRequestPending());
    }
    // 4242 is not held, so the set fails and the pending state is unchanged.
    EXPECT_FALSE(function.setParameterValue(4242, DataContainer(1), true));
    EXPECT_TRUE(function.isRequestPending());
    // Setting Setpoint, the last listed parameter, clears the pending request. A further set
    // leaves it cleared.
    EXPECT_TRUE(function.setParameterValue(Setpoint, DataContainer(18.5f), true));
    EXPECT_FALSE(function.isRequestPending());
    EXPECT_TRUE(function.setParameterValue(Setpoint, DataContainer(18.0f), true));
    EXPECT_FALSE(function.isRequestPending());

    pump.clearCalls();
    // Writes every held parameter in list order with its last set value. Setpoint therefore goes
    // out as 18.0, not 18.5.
    EXPECT_TRUE(function.sendAllParameter());
    dispatch();
    std::vector<std::pair<uint32_t, float>> written;
    for (const HandlerCall& call : pump.callsOf(HandlerCall::Write)) {
        // Values are compared through asFloat, so Speed's and Mode's UInt16 value 5 and Setpoint's
        // float all read as floats.
        written.emplace_back(call.id, call.value.asFloat());
    }
    EXPECT_EQ(written, (std::vector<std::pair<uint32_t, float>>{{Speed, 5.0f}, {Mode, 5.0f}, {Setpoint, 18.0f}}));
}
