/*
 * Tests the numeric analog editor models, which derive an element's limits, unit and value from
 * companion parameters read through the parameter service. load writes a UIDL file with the
 * parameter definitions, an editor screen and five element references. The definitions are the
 * byte ids as uint8, the float ids as volt floats with limits 0 to 10, and four element parameters
 * with distinct unit classes. build constructs a model on one of those references and then
 * dispatches the application queue. A FakeParameterHandler, registered for CANopen parameters,
 * serves the values set by setValues and records every read and write for the tests to inspect.
 * The expected minima, units and conversions are what the models produce for the companion values
 * given.
 */
#include "ME_NumericAnalogModels.h"

#include "APP_Application.h"
#include "FailureRecorder.h"
#include "LO_Unit.h"
#include "LogCapture.h"
#include "ParameterFakes.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "TempVolume.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Hmi::App::Model::Element;
using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterFactory;
using Hmi::Service::ParameterService::ParameterService;
namespace L = Hmi::Core::Localization;
using namespace UIDL;

// Element parameters: one per unit class that the limits tell apart.
constexpr uint32_t voltElement = 3000;
constexpr uint32_t milliampereElement = 3001;
constexpr uint32_t neutralElement = 3002;
constexpr uint32_t percentElement = 3003;

// Parameters defined as uint8; setValues sends their values as UInt8 containers.
const uint32_t byteIds[] = {2067, 2045, 2046, 2052, 2055, 2070, 2071, 2077, 2080, 955};
// Parameters defined as float with unit volt and limits 0 to 10.
const uint32_t floatIds[] = {2048, 2053, 2054, 2056, 2073, 2078, 2079, 2081};

// Each definition gets external id 10000 + id, so 2067 gets 12067. Unit and unit class are written
// only when a unit is given, and min, max and a 0.1 step only when max exceeds min.
MsgPackWriter definition(uint32_t id, const std::string& ptype, const std::string& unit = "",
                         const std::string& unitClass = "", float min = 0, float max = 0)
{
    UidlEntry e = parameterDefinition(id, "canopen", ptype);
    e.u(KeyParameterExtId, 10000 + id);
    if (!unit.empty()) {
        e.s(KeyUnit, unit).s(KeyUnitClass, unitClass);
    }
    if (max > min) {
        e.f(KeyMinValue, min).f(KeyMaxValue, max).f(KeyStep, 0.1f);
    }
    return e.build();
}

// A numeric element referencing parameter id. Both reference limits are written only when min is a
// number, so element(id) leaves the definition's limits in force.
MsgPackWriter element(uint32_t id, float min = NAN, float max = NAN)
{
    UidlEntry reference;
    reference.u(KeyId, id);
    if (!std::isnan(min)) {
        reference.f(KeyMinValue, min).f(KeyMaxValue, max);
    }
    return UidlEntry().s(KeyType, "numeric").value(KeyParamRef, reference.build()).build();
}

// Wraps v in an 8-bit unsigned container, matching the type the byte parameters are defined with.
DataContainer byte(unsigned int v)
{
    return DataContainer(DataContainer::UInt8, v);
}

class NumericAnalogModelTest : public ::testing::Test
{
protected:
    // Order of the element references that load writes; position() indexes by these values, so the
    // enum must list them in that order.
    enum Element
    {
        Volt,
        Milliampere,
        Neutral,
        // The percent element without reference limits.
        Y,
        // The percent element with reference limits 0 to 10, used by every Y test.
        YInMetres
    };

    void SetUp() override
    {
        // Starts from a fresh parameter service before registering the fake handler, so the
        // registration lands on a clean service.
        resetParameterService();
        ASSERT_TRUE(ParameterService::getInstance().registerHandler(Parameter::CanOpenParameter, &handler));
        failures.clear();
        // Parameter 2067 selects the channel; 1 makes the models read the channel-1 companions
        // unless a test sets another value.
        setValues({{2067, 1}});
    }
    void TearDown() override
    {
        // The models are destroyed first, while the service they read through still exists; then
        // queued events are drained so none of them run in the next test.
        models.clear();
        resetParameterService();
        dispatch();
    }
    // Processes the application's queued events; tests call it after answering reads.
    static void dispatch() { Hmi::Core::Application::Application::getInstance().processEvents(); }

    // Writes the whole UIDL file to the volume. With withControlMode, a default_parameter table
    // points KeyUsageTypeAndOptionsCFID at 954 and KeyUsageTypeAndOptionsBCM at 955.
    void load(bool withControlMode = false)
    {
        std::vector<MsgPackWriter> entries;
        for (uint32_t id : byteIds) {
            entries.push_back(definition(id, "uint8"));
        }
        for (uint32_t id : floatIds) {
            entries.push_back(definition(id, "float", "volt", "voltage", 0, 10));
        }
        entries.push_back(definition(954, "int32"));
        entries.push_back(definition(voltElement, "float", "volt", "voltage", 0, 10));
        entries.push_back(definition(milliampereElement, "float", "milliampere", "electrical_current_ma", 0, 20));
        entries.push_back(definition(neutralElement, "float", "", "", 0, 10));
        entries.push_back(definition(percentElement, "float", "percent", "percentage", 0, 100));
        if (withControlMode) {
            entries.push_back(table("default_parameter")
                                  .u(KeyUsageTypeAndOptionsCFID, 954)
                                  .u(KeyUsageTypeAndOptionsBCM, 955)
                                  .build());
        }
        entries.push_back(screen(1, "editor_full").build());
        // Index of the first element entry, recorded before the elements are pushed.
        first = entries.size();
        for (uint32_t id : {voltElement, milliampereElement, neutralElement}) {
            entries.push_back(element(id));
        }
        entries.push_back(element(percentElement));
        // A second reference to the percent parameter, narrowing its 0 to 100 limits to 0 to 10.
        entries.push_back(element(percentElement, 0, 10));
        file = uidlFile(entries);
        // Calling load again replaces the file on the same volume, as the control-mode test does.
        ASSERT_TRUE(loadUidl(volume, file));
    }
    // The offset the built file records for the element entry of e; the model constructors take
    // this offset.
    uint32_t position(Element e) const { return file.offsets[first + e]; }

    void setValues(const std::map<uint32_t, double>& values)
    {
        for (const auto& v : values) {
            // Ids in byteIds get a UInt8 container with the value truncated, and all other ids get
            // a float, so 3.0 for 2054 stays 3.0f.
            const bool isByte = std::find(std::begin(byteIds), std::end(byteIds), v.first) != std::end(byteIds);
            handler.setValue(v.first,
                             isByte ? byte(static_cast<unsigned int>(v.second))
                                    : DataContainer(static_cast<float>(v.second)));
        }
    }

    template <typename Model, typename... Args> Model& build(Element e, Args... args)
    {
        // The second constructor argument is passed as null; any extra arguments, such as the
        // on-limit flag, follow it.
        auto* model = new Model(position(e), nullptr, args...);
        models.emplace_back(model);
        // Dispatching right after construction processes any answers the handler has already
        // queued, before the test inspects the model.
        dispatch();
        return *model;
    }

    // An answer as the registry hands it on.
    static Parameter answer(uint32_t id, const DataContainer& value)
    {
        Parameter p = ParameterFactory::createParameter(id);
        p.setValue(value);
        return p;
    }

    // Ids of all reads the handler saw since its calls were last cleared, in order.
    std::vector<uint32_t> readIds() const
    {
        std::vector<uint32_t> ids;
        for (const HandlerCall& c : handler.callsOf(HandlerCall::Read)) {
            ids.push_back(c.id);
        }
        return ids;
    }

    TempVolume volume;
    FailureRecorder failures;
    // Registered in SetUp; its values, no-value flags and answer mode drive every model.
    FakeParameterHandler handler;
    UidlFile file;
    // Set by load; position() adds the Element value to it.
    size_t first = 0;
    // Owns the built models, so the references that build returns stay valid until TearDown.
    std::vector<std::unique_ptr<EditorElementModel>> models;
};

// Channel-1 companions of the limits: signal type, cable-break detection and limit,
// switch-pump-on/off and its limit, off limit, usage type, X1.
struct LimitCase
{
    const char* name;
    int element; // Volt, Milliampere or Neutral
    // Value given to 2045.
    unsigned int signal;
    // Value given to 2055.
    unsigned int cableBreak;
    // Value given to 2056.
    double cableBreakLimit;
    // Value given to 2054.
    double offLimit;
    // Passed to the pump-limit model's constructor.
    bool onLimit;
    double minimum; // the element's minimum afterwards; the definition's is 0
};

TEST_F(NumericAnalogModelTest, pumpLimitMinimumFollowsSignalCableBreakAndOffLimit)
{
    const int V = Volt;
    const int A = Milliampere;
    const LimitCase cases[] = {
        {"voltage signal 1, off limit", V, 1, 0, 1.0, 3.0, false, 2.25},
        {"voltage, on limit above the off limit", V, 1, 0, 1.0, 3.0, true, 3.25},
        {"current signal 3 wins over cable break", A, 3, 1, 3.0, 3.0, false, 4.5},
        {"current, on limit", A, 3, 1, 3.0, 6.0, true, 6.5},
        {"voltage signal 2, cable break on", V, 2, 1, 1.0, 3.0, false, 1.25},
        {"current signal 2, cable break on", A, 2, 1, 3.0, 3.0, false, 3.5},
        {"voltage signal 3 is not its signal", V, 3, 0, 1.0, 3.0, false, 0.25},
        {"current signal 1 is not its signal", A, 1, 0, 1.0, 3.0, false, 0.5},
        {"neutral unit class: untouched", Neutral, 1, 0, 1.0, 3.0, true, 0.0},
    };
    load();
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Companion values for channel 1, set before the model is built so that its first reads
        // see them.
        setValues({{2045, c.signal}, {2055, c.cableBreak}, {2056, c.cableBreakLimit}, {2054, c.offLimit}});
        // A new model per row; the earlier ones stay in models until TearDown.
        auto& model = build<NumericAnalogPumpLimitModel>(static_cast<Element>(c.element), c.onLimit);
        // Every companion has a value, so the model has settled by the time build returns.
        EXPECT_FALSE(model.isPending());
        EXPECT_NEAR(c.minimum, model.getParameter().getMinValue().asFloat(), 1e-5);
    }
    // No failure was raised across all rows.
    EXPECT_EQ(0u, failures.count());
}

TEST_F(NumericAnalogModelTest, pumpLimitWaitsForItsCompanions)
{
    load();
    // 2056 answers with no value, so the volt model waits for it.
    setValues({{2045, 2}, {2055, 0}, {2054, 3.0}});
    handler.setNoValue(2056, true);
    EXPECT_TRUE(build<NumericAnalogPumpLimitModel>(Volt, false).isPending());
    // The neutral element's limits are left alone, so it has nothing to wait for.
    EXPECT_FALSE(build<NumericAnalogPumpLimitModel>(Neutral, false).isPending());

    handler.setNoValue(2056, false);
    // This time the off limit 2054 has no value.
    handler.setNoValue(2054, true);
    auto& onLimit = build<NumericAnalogPumpLimitModel>(Volt, true);
    // The off limit is not waited on, but the minimum is.
    EXPECT_FALSE(onLimit.isPending());
    EXPECT_NEAR(0.0, onLimit.getParameter().getMinValue().asFloat(), 1e-5);
    // A late answer for 2054 still updates the minimum: 4.0 yields 4.25, just as 3.0 yields 3.25
    // in the on-limit table row.
    onLimit.dataReceived(answer(2054, DataContainer(4.0f)));
    EXPECT_NEAR(4.25, onLimit.getParameter().getMinValue().asFloat(), 1e-5);
}

struct X1Case
{
    const char* name;
    int element;
    unsigned int usage;
    unsigned int switchOnOff;
    unsigned int signal;
    unsigned int cableBreak;
    double minimum;
};

TEST_F(NumericAnalogModelTest, inputRangeMinimaFollowUsageSwitchingAndX1)
{
    const int V = Volt;
    const int A = Milliampere;
    // Fixed per row: cable-break limit 2056 is 1.0 and 2053 is 5.0. The switching rows therefore
    // expect 5.0, and the cable-break rows expect 1.25 on voltage and 1.5 on current.
    const X1Case cases[] = {
        {"usage 1, switching on: the switch-on limit", V, 1, 1, 1, 1, 5.0},
        {"usage 1, switching on, current", A, 1, 1, 3, 1, 5.0},
        {"usage 1, voltage signal", V, 1, 0, 1, 1, 2.0},
        {"usage 1, current signal", A, 1, 0, 3, 1, 4.0},
        {"usage 1, cable break, voltage", V, 1, 0, 2, 1, 1.25},
        {"usage 1, cable break, current", A, 1, 0, 2, 1, 1.5},
        {"usage 1, otherwise", V, 1, 0, 2, 0, 0.0},
        {"usage 2, voltage signal", V, 2, 1, 1, 1, 2.0},
        {"usage 2, current signal", A, 2, 1, 3, 1, 4.0},
        {"usage 2, otherwise", A, 2, 1, 1, 1, 0.0},
    };
    load();
    for (const X1Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 2046 takes the usage, 2052 the switching flag, 2045 the signal and 2055 the cable break.
        setValues(
            {{2046, c.usage}, {2052, c.switchOnOff}, {2045, c.signal}, {2055, c.cableBreak}, {2056, 1.0}, {2053, 5.0}});
        auto& model = build<NumericAnalogInputX1Model>(static_cast<Element>(c.element));
        EXPECT_FALSE(model.isPending());
        EXPECT_NEAR(c.minimum, model.getParameter().getMinValue().asFloat(), 1e-5);
    }

    // X2's companion 2048, set to 4.0.
    setValues({{2048, 4.0}});
    auto& x2Volt = build<NumericAnalogInputX2Model>(Volt);
    auto& x2Current = build<NumericAnalogInputX2Model>(Milliampere);
    // The volt X2 is expected to sit 1.0 above 2048 and the current X2 2.0 above it, giving 5.0
    // and 6.0.
    EXPECT_NEAR(5.0, x2Volt.getParameter().getMinValue().asFloat(), 1e-5);
    EXPECT_NEAR(6.0, x2Current.getParameter().getMinValue().asFloat(), 1e-5);
    // Every companion answer recomputes the minimum.
    x2Volt.dataReceived(answer(2048, DataContainer(2.5f)));
    EXPECT_NEAR(3.5, x2Volt.getParameter().getMinValue().asFloat(), 1e-5);
}

TEST_F(NumericAnalogModelTest, channelChoosesTheCompanionsAndAnUnknownOneNone)
{
    load();
    // The channel-2 values mirror the channel-1 volt on-limit row: signal 1, no cable break,
    // limits 1.0 and 3.0, hence the expected 3.25.
    setValues({{2067, 2}, {2070, 1}, {2080, 0}, {2081, 1.0}, {2079, 3.0}});
    handler.clearCalls();
    auto& second = build<NumericAnalogPumpLimitModel>(Volt, true);
    const std::vector<uint32_t> second_reads = readIds();
    // The companion searches start at the channel read, so a companion asked for before it, or a
    // missing channel read, fails the check.
    const auto channelRead = std::find(second_reads.begin(), second_reads.end(), 2067u);
    for (uint32_t id : {2070u, 2080u, 2081u, 2079u}) {
        // The channel is known before any companion is asked for.
        EXPECT_NE(second_reads.end(), std::find(channelRead, second_reads.end(), id)) << id;
    }
    // None of the channel-1 companions are read.
    for (uint32_t id : {2045u, 2054u, 2055u, 2056u}) {
        EXPECT_EQ(second_reads.end(), std::find(second_reads.begin(), second_reads.end(), id)) << id;
    }
    EXPECT_NEAR(3.25, second.getParameter().getMinValue().asFloat(), 1e-5);

    // Channel 3 is not a channel the models know.
    setValues({{2067, 3}});
    LogCapture log;
    handler.clearCalls();
    // Reads are limited to the channel and the element itself; with no companions to wait on, the
    // model settles on the definition's minimum of 0.
    auto& invalid = build<NumericAnalogInputX1Model>(Volt);
    EXPECT_TRUE(log.contains("Invalid Channel 3"));
    for (uint32_t id : readIds()) {
        EXPECT_TRUE(id == 2067 || id == voltElement) << id;
    }
    EXPECT_FALSE(invalid.isPending());
    EXPECT_NEAR(0.0, invalid.getParameter().getMinValue().asFloat(), 1e-5);
}

// The models of one screen do not wait for the channel one after the other: each asks
// for it and returns, the pump is asked once for all of them, and every model asks for
// its companions only when the channel has answered, in its own order.
TEST_F(NumericAnalogModelTest, modelsOfAScreenShareOneChannelReadWithoutWaiting)
{
    load();
    // Every companion has a value, but Deferred mode holds all answers until answerAll.
    setValues(
        {{2067, 1}, {2045, 1}, {2055, 0}, {2056, 1.0}, {2054, 3.0}, {2046, 2}, {2052, 0}, {2053, 5.0}, {2048, 4.0}});
    // A read that waited would end unanswered after this long instead of hanging.
    ParameterService::getInstance().setBlockingReadTimeout(20);
    handler.setMode(FakeParameterHandler::Deferred);
    handler.clearCalls();
    auto& limit = build<NumericAnalogPumpLimitModel>(Volt, false);
    auto& x1 = build<NumericAnalogInputX1Model>(Volt);
    auto& x2 = build<NumericAnalogInputX2Model>(Milliampere);
    // Before any answer, the pump has seen one channel read plus each model's own element
    // parameter.
    const std::vector<uint32_t> first = readIds();
    // The three models share the single channel read.
    EXPECT_EQ(1, std::count(first.begin(), first.end(), 2067u));
    for (uint32_t id : first) {
        EXPECT_TRUE(id == 2067 || id == voltElement || id == milliampereElement) << id;
    }
    for (EditorElementModel* model : std::initializer_list<EditorElementModel*>{&limit, &x1, &x2}) {
        EXPECT_TRUE(model->isPending());
    }

    handler.clearCalls();
    // The first round delivers the channel, and each model then asks for its companions.
    handler.answerAll();
    dispatch();
    // Companions in model order: four for the pump limit, six for X1 and one for X2. Keeping only
    // the first of each repeated 2045, 2055 and 2056 turns the eleven ids into eight: 2045, 2055,
    // 2056, 2054, 2046, 2052, 2053 and 2048.
    const std::vector<uint32_t> companions = {2045, 2055, 2056, 2054, 2045, 2046, 2052, 2055, 2056, 2053, 2048};
    const std::vector<uint32_t> asked = readIds();
    // A companion already under way for an earlier model goes to the pump once.
    std::vector<uint32_t> expected;
    for (uint32_t id : companions) {
        if (std::find(expected.begin(), expected.end(), id) == expected.end()) {
            expected.push_back(id);
        }
    }
    EXPECT_EQ(expected, asked);

    // The second round answers the companions, after which all three models settle.
    handler.answerAll();
    dispatch();
    EXPECT_FALSE(limit.isPending());
    EXPECT_FALSE(x1.isPending());
    EXPECT_FALSE(x2.isPending());
    // These match the table rows: 2.25 for the volt limit without the on limit, 2.0 for usage 2
    // with a voltage signal, and 6.0 for the current X2 with 2048 at 4.0.
    EXPECT_NEAR(2.25, limit.getParameter().getMinValue().asFloat(), 1e-5);
    EXPECT_NEAR(2.0, x1.getParameter().getMinValue().asFloat(), 1e-5);
    EXPECT_NEAR(6.0, x2.getParameter().getMinValue().asFloat(), 1e-5);
}

struct UnitCase
{
    const char* name;
    unsigned int usage;
    // Control mode, the value given to 955.
    unsigned int mode;
    L::UnitClass_enum unitClass;
    L::UnitIdent_enum unit;
    // Expected step; the large step is expected at three times this value.
    float step;
    uint8_t postDecimals;
    // Whether adaptive stepping is on; when it is, postDecimals is not checked.
    bool adaptive;
    float min; // NaN: the reference's 0..10
    float max;
};

TEST_F(NumericAnalogModelTest, yTakesUnitStepsAndLimitsFromUsageAndControlMode)
{
    // NaN limits mean the element reference's 0 to 10 range stays; the other rows expect fixed
    // ranges that come from the usage or the mode.
    const UnitCase cases[] = {
        {"usage 1, head", 1, 1, L::PressureHead, L::Meter, 0.1f, 1, false, NAN, NAN},
        {"usage 1, mode 3", 1, 3, L::PressureHead, L::Meter, 0.1f, 1, false, NAN, NAN},
        {"usage 1, percentage", 1, 4, L::Percentage, L::Percent, 1.0f, 0, false, 0, 100},
        {"usage 1, flow", 1, 5, L::VolumeFlow, L::CubicMeterPerHour, 0.1f, 1, false, NAN, NAN},
        {"usage 1, mode 6", 1, 6, L::Percentage, L::Percent, 1.0f, 0, false, NAN, NAN},
        {"usage 1, temperature", 1, 7, L::TemperatureAbsolute, L::DegreesCelsius, 0.1f, 1, false, NAN, NAN},
        {"usage 1, difference", 1, 8, L::TemperatureDifference, L::Kelvin, 0.1f, 1, false, NAN, NAN},
        {"usage 1, speed", 1, 9, L::RotationSpeed, L::TurnsPerMinute, 10.0f, 0, false, NAN, NAN},
        {"usage 1, mode 10", 1, 10, L::Neutral, L::NoUnit, 0.1f, 1, true, NAN, NAN},
        {"usage 1, other mode", 1, 11, L::Neutral, L::NoUnit, 0.1f, 1, false, NAN, NAN},
        {"usage 2", 2, 4, L::PressureHead, L::Meter, 0.1f, 1, false, 0, 300},
        {"usage 3", 3, 1, L::TemperatureAbsolute, L::DegreesCelsius, 0.1f, 1, false, -100, 500},
        {"usage 4", 4, 1, L::Neutral, L::NoUnit, 0.1f, 1, true, 0.001f, 9999},
        {"other usage", 5, 1, L::Neutral, L::NoUnit, 0.1f, 1, false, NAN, NAN},
    };
    // Loads with the default_parameter table, so the control mode 955 is read.
    load(true);
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the usage 2046, the control mode 955 and a percent value of 50 for the element.
        setValues({{2046, c.usage}, {955, c.mode}, {percentElement, 50.0}});
        // A new Y model per row, on the 0 to 10 reference.
        auto& model = build<NumericAnalogInputYModel>(YInMetres);
        ASSERT_FALSE(model.isPending());
        auto& p = model.getParameter();
        EXPECT_EQ(c.unitClass, p.getUnitClass());
        EXPECT_EQ(c.unit, p.getUnitIdent());
        EXPECT_NEAR(c.step, p.getStepSize().asFloat(), 1e-5);
        // For example, the speed row expects a step of 10 and a large step of 30.
        EXPECT_NEAR(c.step * 3, p.getStepSizeLarge().asFloat(), 1e-5);
        EXPECT_EQ(c.adaptive, p.hasAdaptiveStepping());
        if (!c.adaptive) {
            // Adaptive stepping takes its places from the value instead.
            EXPECT_EQ(c.postDecimals, p.getPostDecimalPlaces());
        }
        // NaN columns fall back to the reference's 0 and 10.
        EXPECT_NEAR(std::isnan(c.min) ? 0 : c.min, p.getMinValue().asFloat(), 1e-5);
        EXPECT_NEAR(std::isnan(c.max) ? 10 : c.max, p.getMaxValue().asFloat(), 1e-5);
    }
}

TEST_F(NumericAnalogModelTest, yControlModeIsReadWithTheActiveControlFunction)
{
    load(true);
    setValues({{2046, 1}, {955, 1}, {percentElement, 50.0}});
    handler.clearCalls();
    build<NumericAnalogInputYModel>(YInMetres);
    bool found = false;
    // Finds the control-mode read and checks that it was issued with exactly one argument, with
    // all bits set.
    for (const HandlerCall& c : handler.callsOf(HandlerCall::Read)) {
        if (c.id == 955) {
            found = true;
            ASSERT_EQ(1u, c.readArgs.size());
            // static_cast<uint32_t>(-1) is 0xFFFFFFFF.
            EXPECT_EQ(static_cast<uint32_t>(-1), c.readArgs[0]);
        }
    }
    EXPECT_TRUE(found);

    // Without the default parameters: no control mode read and nothing waited on.
    load(false);
    // The new file has no default_parameter table, so no control-mode parameter is named.
    handler.clearCalls();
    auto& model = build<NumericAnalogInputYModel>(YInMetres);
    EXPECT_FALSE(model.isPending());
    for (uint32_t id : readIds()) {
        EXPECT_NE(955u, id);
    }
    // The stored 50 percent is still shown as 5.0 on the 0 to 10 reference.
    EXPECT_NEAR(5.0, model.getParameterValue().asFloat(), 1e-5);
}

TEST_F(NumericAnalogModelTest, yConvertsEveryFreshPercentageOnceAndSavesPercentages)
{
    load(true);
    setValues({{2046, 1}, {955, 1}, {percentElement, 50.0}});
    auto& model = build<NumericAnalogInputYModel>(YInMetres);
    // 50 percent on the 0 to 10 reference is expected to show as 5.0.
    EXPECT_NEAR(5.0, model.getParameterValue().asFloat(), 1e-5);

    // The user value 6.0, which saving must convert back.
    model.setParameterValue(DataContainer(6.0f));
    // Saving twice checks that the shown value is not converted a second time.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        handler.clearCalls();
        model.saveParameter(true);
        const std::vector<HandlerCall> writes = handler.callsOf(HandlerCall::Write);
        ASSERT_EQ(1u, writes.size());
        // Each save writes a float 60, the percentage that 6.0 is on 0 to 10, and leaves 6.0
        // shown.
        EXPECT_EQ(DataContainer::Float, writes[0].value.getType());
        EXPECT_NEAR(60.0, writes[0].value.asFloat(), 1e-4);
        EXPECT_NEAR(6.0, model.getParameterValue().asFloat(), 1e-5);
    }

    // A fresh percentage from the pump is converted again.
    model.dataReceived(answer(percentElement, DataContainer(30.0f)));
    // 30 percent shows as 3.0.
    EXPECT_NEAR(3.0, model.getParameterValue().asFloat(), 1e-5);

    // Mode 4 shows the percentage as it is.
    setValues({{955, 4}});
    // A new model reads mode 4, so it shows and writes 50 unchanged.
    auto& percent = build<NumericAnalogInputYModel>(YInMetres);
    EXPECT_NEAR(50.0, percent.getParameterValue().asFloat(), 1e-5);
    handler.clearCalls();
    percent.saveParameter(true);
    const std::vector<HandlerCall> writes = handler.callsOf(HandlerCall::Write);
    ASSERT_EQ(1u, writes.size());
    EXPECT_NEAR(50.0, writes[0].value.asFloat(), 1e-5);
}

} // namespace
