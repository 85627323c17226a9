/*
 * Checks how NumericModel steps a parameter value, keeps it within the limits and decides when to
 * write it, all against a fake CANopen handler. The fixture builds one UIDL file from parameter
 * definitions, a single screen and the numeric elements, and loads it into a temporary volume.
 * Each model is made from an element's offset in that file. Events are then dispatched so the
 * model's first read is answered before the test turns it. The step table puts every case into one
 * file, with one definition and one element per case.
 */
#include "ME_NumericModel.h"

#include "APP_Application.h"
#include "FailureRecorder.h"
#include "ParameterFakes.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "TempVolume.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Hmi::App::Model::Element::NumericModel;
using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterFactory;
using Hmi::Service::ParameterService::ParameterService;
using namespace UIDL;

// A parameter definition of the pump ("canopen"), numbers written in its own type.
struct Definition
{
    std::string ptype;
    double step = 0;      // 0: none given
    double largeStep = 0; // 0: none given
    bool adaptive = false;
    std::string unit;
    std::string unitClass;
    double min = NAN; // NaN: none given
    double max = NAN;

    // Each builder returns *this, so a definition can be written as one chain after type().
    Definition& withStep(double s, double large = 0)
    {
        step = s;
        largeStep = large;
        return *this;
    }
    Definition& adaptiveSteps()
    {
        adaptive = true;
        return *this;
    }
    Definition& inUnit(const std::string& u, const std::string& c)
    {
        unit = u;
        unitClass = c;
        return *this;
    }
    Definition& limits(double lo, double hi)
    {
        min = lo;
        max = hi;
        return *this;
    }
};

Definition type(const std::string& ptype)
{
    Definition d;
    d.ptype = ptype;
    return d;
}

// Writes the value in the parameter's own type: float for "float", otherwise signed when negative
// and unsigned when not. For example -10 on a "float" definition becomes -10.0f, while 5 on
// "uint16" becomes an unsigned 5; a fraction on an integer type is cut off by the cast.
void number(UidlEntry& e, UIDLKey_enum key, const std::string& ptype, double value)
{
    if (ptype == "float") {
        e.f(key, static_cast<float>(value));
    } else if (value < 0) {
        e.i(key, static_cast<int64_t>(value));
    } else {
        e.u(key, static_cast<uint64_t>(value));
    }
}

MsgPackWriter definitionEntry(uint32_t id, const Definition& d)
{
    // The external id is 1000 + id, so the parameter with id 100 gets external id 1100.
    UidlEntry e = parameterDefinition(id, "canopen", d.ptype);
    e.u(KeyParameterExtId, 1000 + id);
    // Optional keys are written only when the definition gives them, so the model falls back to
    // whatever it does when a key is absent.
    if (d.step != 0) {
        number(e, KeyStep, d.ptype, d.step);
    }
    if (d.largeStep != 0) {
        number(e, KeyLargeStep, d.ptype, d.largeStep);
    }
    if (d.adaptive) {
        e.b(KeyAdaptiveStepping, true);
    }
    if (!d.unit.empty()) {
        // A unit is always written together with its class.
        e.s(KeyUnit, d.unit).s(KeyUnitClass, d.unitClass);
    }
    if (!std::isnan(d.min)) {
        number(e, KeyMinValue, d.ptype, d.min);
    }
    if (!std::isnan(d.max)) {
        number(e, KeyMaxValue, d.ptype, d.max);
    }
    return e.build();
}

// Non-float values go through int64_t to unsigned int, so a negative integer keeps its bit
// pattern; -1 becomes 4294967295.
DataContainer valueOf(DataContainer::DataType_enum t, double v)
{
    if (t == DataContainer::Float) {
        return DataContainer(static_cast<float>(v));
    }
    return DataContainer(t, static_cast<unsigned int>(static_cast<int64_t>(v)));
}

class NumericModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetParameterService();
        // The handler is registered after the reset, so every test starts with only this fake
        // behind CanOpenParameter.
        ASSERT_TRUE(ParameterService::getInstance().registerHandler(Parameter::CanOpenParameter, &handler));
        // Clearing here keeps reports raised during setup out of each test's count.
        failures.clear();
    }
    void TearDown() override
    {
        // Models are destroyed first, while the service and handler still exist; dispatch then
        // drains any events still queued.
        models.clear();
        resetParameterService();
        dispatch();
    }
    static void dispatch() { Hmi::Core::Application::Application::getInstance().processEvents(); }

    // Writes the file; element i of `elements` starts at position(i).
    void load(std::vector<MsgPackWriter> definitions, const std::vector<MsgPackWriter>& elements)
    {
        // The reader wants at least one screen in a file.
        definitions.push_back(screen(1, "editor_full").build());
        // Elements follow the definitions and the screen. With 22 step cases plus the screen,
        // element 0 sits at offsets[23].
        firstElement = definitions.size();
        definitions.insert(definitions.end(), elements.begin(), elements.end());
        file = uidlFile(definitions);
        ASSERT_TRUE(loadUidl(volume, file));
    }
    uint32_t position(size_t element) const { return file.offsets[firstElement + element]; }

    // The model of element i, after the answer to its first read.
    NumericModel& build(size_t element)
    {
        // The model gets no parent; dispatch delivers the handler's answer to the first read, so
        // the model must no longer be pending.
        models.emplace_back(new NumericModel(position(element), nullptr));
        dispatch();
        EXPECT_FALSE(models.back()->isPending());
        return *models.back();
    }

    TempVolume volume;
    FailureRecorder failures;
    FakeParameterHandler handler;
    UidlFile file;
    size_t firstElement = 0;
    // Holding models here keeps the references from build() valid until TearDown, even when the
    // vector grows.
    std::vector<std::unique_ptr<NumericModel>> models;
};

MsgPackWriter element(const MsgPackWriter& reference, bool refresh = false)
{
    UidlEntry e;
    // A numeric element that points at a parameter through a reference map.
    e.s(KeyType, "numeric").value(KeyParamRef, reference);
    if (refresh) {
        e.b(KeyRefreshTag, true);
    }
    return e.build();
}

MsgPackWriter reference(uint32_t id)
{
    // The smallest reference: a map with only the parameter id.
    return UidlEntry().u(KeyId, id).build();
}

enum Direction
{
    Up,
    Down
};

struct Turn
{
    Direction direction;
    bool fast;
    // Steps asked for in one turn; a fast turn uses the large step.
    uint16_t count;
};

const Turn up{Up, false, 1};
const Turn down{Down, false, 1};

struct StepCase
{
    const char* name;
    Definition definition;
    double from;
    Turn turn;
    double to; // NaN: false and nothing written
    // The report expected from the turn; none by default.
    FailureIdConstants failure = HMI_FAILURE_NONE;
};

TEST_F(NumericModelTest, stepsOntoTheGridAndWithinTheLimits)
{
    // Shared by the adaptive cases; the limits -10..2000 let results go negative, as in 0 down to
    // -0.001.
    const Definition signedFloat = type("float").adaptiveSteps().limits(-10, 2000);
    const StepCase cases[] = {
        {"uint16 up off the grid", type("uint16").withStep(5), 7, up, 10},
        {"uint16 down off the grid", type("uint16").withStep(5), 7, down, 5},
        {"float rounds up to the grid first", type("float").withStep(0.5), 1.96, up, 2.5},
        {"fast: grid of the small step, then count large steps", type("int32").withStep(2, 3), 7, {Up, true, 4}, 18},
        {"uint8 sum above the type's maximum", type("uint8").withStep(10), 250, up, 255},
        {"uint16 difference that wraps", type("uint16").withStep(5, 15), 2, {Down, true, 1}, 0},
        {"at the maximum", type("uint16").withStep(1).limits(0, 100), 100, up, NAN},
        {"at the minimum", type("uint16").withStep(1).limits(0, 100), 0, down, NAN},
        {"adaptive up from 0", signedFloat, 0, up, 0.001},
        {"adaptive up from 0.5", signedFloat, 0.5, up, 0.51},
        {"adaptive up from 0.995", signedFloat, 0.995, up, 1.1},
        {"adaptive up from 9.95", signedFloat, 9.95, up, 11},
        {"adaptive up from 1000", signedFloat, 1000, up, 1100},
        {"adaptive up from -5", signedFloat, -5, up, -4.9},
        {"adaptive down from 1", signedFloat, 1, down, 0.99},
        {"adaptive down from 1000", signedFloat, 1000, down, 990},
        {"adaptive down from 0", signedFloat, 0, down, -0.001},
        {"adaptive down from -5", signedFloat, -5, down, -5.1},
        {"adaptive on an integer", type("uint16").adaptiveSteps(), 5, up, NAN,
         HMI_PARAM_CONTAINER_OPERATION_ZERO_DEVISION},
        {"step in the base unit", type("uint32").withStep(1).inUnit("millisecond", "duration_s"), 5000, up, 6000},
        {"unit that is not its class's base", type("uint16").withStep(1).inUnit("kelvin", "temperature_absolute"), 5,
         up, NAN, HMI_PARAM_INVALID_UNIT_CONVERSION},
        {"not a number", type("float").withStep(1), NAN, up, NAN},
    };
    std::vector<MsgPackWriter> definitions;
    std::vector<MsgPackWriter> elements;
    uint32_t id = 100;
    // Case i gets parameter id 100 + i and element i, in table order, so the loop below can find
    // both again.
    for (const StepCase& c : cases) {
        definitions.push_back(definitionEntry(id, c.definition));
        elements.push_back(element(reference(id)));
        ++id;
    }
    load(definitions, elements);

    // Counts the ids again from 100, exactly as the loop above did.
    id = 100;
    size_t index = 0;
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t thisId = id++;
        // The container type comes from the type name, so the start value and the expected result
        // share the definition's type.
        const DataContainer::DataType_enum t = ParameterFactory::getType2String(c.definition.ptype.c_str());
        handler.setValue(thisId, valueOf(t, c.from));
        NumericModel& model = build(index++);
        const DataContainer before = model.getParameterValue();
        // Both are cleared after the first read, so only the effects of the turn itself are
        // checked.
        failures.clear();
        handler.clearCalls();

        const bool changed = c.turn.direction == Up ? model.incrementValue(c.turn.fast, c.turn.count)
                                                    : model.decrementValue(c.turn.fast, c.turn.count);
        // No case writes: these elements carry no immediate flag, so a turn only changes the held
        // value.
        EXPECT_TRUE(handler.callsOf(HandlerCall::Write).empty());
        if (std::isnan(c.to)) {
            EXPECT_FALSE(changed);
            const DataContainer after = model.getParameterValue();
            // NaN never equals NaN, so the "not a number" case counts as unchanged when both
            // readings are NaN.
            EXPECT_TRUE(after == before || (std::isnan(after.asFloat()) && std::isnan(before.asFloat())));
        } else {
            EXPECT_TRUE(changed);
            EXPECT_EQ(t, model.getParameterValue().getType());
            // A tolerance because float results such as 0.51 are not exact.
            EXPECT_NEAR(c.to, model.getParameterValue().asFloat(), 1e-5);
        }
        if (c.failure != HMI_FAILURE_NONE) {
            ASSERT_EQ(1u, failures.count());
            EXPECT_EQ(c.failure, failures.reports()[0].id);
            if (c.failure == HMI_PARAM_INVALID_UNIT_CONVERSION) {
                EXPECT_EQ(LevelError, failures.reports()[0].level);
            }
        } else {
            EXPECT_EQ(0u, failures.count());
        }
    }
}

// Element 0 lowers parameter 1's maximum to 59, and element 1 takes parameter 2's maximum from
// parameter 3. Element 2 writes parameter 1 on every change, while element 3 waits for a save.
TEST_F(NumericModelTest, referencesNarrowTheLimitsAndDecideWhenTheValueIsWritten)
{
    load({definitionEntry(1, type("uint16").withStep(5).limits(0, 100)),
          definitionEntry(2, type("uint16").withStep(10).limits(0, 100)),
          definitionEntry(3, type("uint16").limits(0, 1000))},
         {element(UidlEntry().u(KeyId, 1).u(KeyMaxValue, 59).build()),
          element(UidlEntry().u(KeyId, 2).value(KeyDynamicMax, reference(3)).build()),
          element(UidlEntry().u(KeyId, 1).b(KeyImmediate, true).build()), element(reference(1))});
    // Values are set before build(), so each first read sees them.
    handler.setValue(1, valueOf(DataContainer::UInt16, 58));
    handler.setValue(2, valueOf(DataContainer::UInt16, 50));
    handler.setValue(3, valueOf(DataContainer::UInt16, 55));

    NumericModel& overridden = build(0);
    // 58 plus step 5 exceeds the element's maximum of 59 and ends at 59, below the definition's
    // 100.
    EXPECT_TRUE(overridden.incrementValue(false, 1));
    EXPECT_EQ(59u, overridden.getParameterValue().asUInt());
    NumericModel& dynamic = build(1);
    // 50 plus step 10 is 60, which is cut to parameter 3's value of 55; at 55 a further step
    // changes nothing and returns false.
    EXPECT_TRUE(dynamic.incrementValue(false, 1));
    EXPECT_EQ(55u, dynamic.getParameterValue().asUInt());
    EXPECT_FALSE(dynamic.incrementValue(false, 1));

    NumericModel& immediate = build(2);
    NumericModel& held = build(3);
    handler.clearCalls();
    EXPECT_TRUE(immediate.incrementValue(false, 1));
    std::vector<HandlerCall> writes = handler.callsOf(HandlerCall::Write);
    ASSERT_EQ(1u, writes.size());
    // 58 up by step 5 lands on 60, written at once because of the immediate flag.
    EXPECT_EQ(60u, writes[0].value.asUInt());

    handler.clearCalls();
    // 58 down by step 5 gives 55, held until saveParameter writes it.
    EXPECT_TRUE(held.decrementValue(false, 1));
    EXPECT_TRUE(handler.callsOf(HandlerCall::Write).empty());
    held.saveParameter(false);
    writes = handler.callsOf(HandlerCall::Write);
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ(55u, writes[0].value.asUInt());
    EXPECT_EQ(0u, failures.count());
}

// Without the refresh tag, refreshParameter does not read again. Inside a transaction, a value
// saved there is served ahead of the handler.
TEST_F(NumericModelTest, refreshReadsAgainOnlyWithTheTagAndPrefersTheTransaction)
{
    load({definitionEntry(1, type("uint16").withStep(1).limits(0, 100))},
         {element(reference(1), true), element(reference(1), false), element(reference(1), true)});
    handler.setValue(1, valueOf(DataContainer::UInt16, 50));
    NumericModel& tagged = build(0);
    NumericModel& untagged = build(1);

    handler.clearCalls();
    untagged.refreshParameter();
    EXPECT_TRUE(handler.callsOf(HandlerCall::Read).empty());
    // The handler's value changes between reads, so 52 proves the tagged model really read again.
    handler.setValue(1, valueOf(DataContainer::UInt16, 52));
    tagged.refreshParameter();
    EXPECT_EQ(1u, handler.callsOf(HandlerCall::Read).size());
    EXPECT_EQ(52u, tagged.getParameterValue().asUInt());

    ParameterService& service = ParameterService::getInstance();
    service.startTransaction(11);
    // The untagged model still holds 50 from its first read, so three steps of 1 give 53.
    ASSERT_TRUE(untagged.incrementValue(false, 3));
    untagged.saveParameter(false);
    // Saved inside transaction 11, the value reaches the transaction and not the handler.
    EXPECT_TRUE(handler.callsOf(HandlerCall::Write).empty());
    NumericModel& later = build(2);
    handler.clearCalls();
    later.refreshParameter();
    EXPECT_TRUE(handler.callsOf(HandlerCall::Read).empty());
    // 53 comes from the transaction, not from the handler's 52.
    EXPECT_EQ(53u, later.getParameterValue().asUInt());
    // Cancelling keeps the open transaction from leaking into later tests.
    service.cancelTransaction();
    EXPECT_EQ(0u, failures.count());
}

} // namespace
