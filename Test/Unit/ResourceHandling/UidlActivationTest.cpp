/*
 * Checks that UIDL activation data read from a loaded file becomes enable and visible parts with
 * the expected validity, logic operator, condition types, log lines and enabled state. A fixture
 * writes MessagePack screens into a temporary volume and loads them into the UidlReader singleton.
 * There is one screen per table case, plus fixed screens for combined parts, missing parts and
 * float comparisons. The fixture also registers a deferred fake CANopen handler. Tests enter a
 * screen map, build the activation, give it a RecordingModel parent and request it. They then push
 * parameter answers through the handler and dispatch application events so observers see them.
 */
#include "APP_Application.h"
#include "FailureRecorder.h"
#include "LogCapture.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "ParameterFakes.h"
#include "RH_UidlActivationFactory.h"
#include "RH_UidlReader.h"
#include "RecordingModel.h"
#include "TempVolume.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Hmi::Core::Container::DataContainer;
using Hmi::Core::Gui::LayoutEvent;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterFactory;
using Hmi::Service::ParameterService::ParameterService;
using Hmi::Service::ResourceHandling::UidlActivation;
using Hmi::Service::ResourceHandling::UidlActivationFactory;
using Hmi::Service::ResourceHandling::UidlActivationType;
using Hmi::Service::ResourceHandling::UidlCondition;
using Hmi::Service::ResourceHandling::UidlReader;
using namespace UIDL;

namespace {

// Encodes a fixed condition as the two-item array ["fixed", state].
MsgPackWriter fixed(bool state)
{
    return MsgPackWriter().array(2).str("fixed").boolean(state);
}

// Encodes ["parameter", id, value, op]: the parameter id, the signed constant it is compared with
// and the comparison operator text.
MsgPackWriter parameterCondition(uint32_t id, int value, const std::string& op)
{
    return MsgPackWriter().array(4).str("parameter").uint(id).sint(value).str(op);
}

// A part map: the operator when not empty, then the conditions.
MsgPackWriter part(const std::string& op, const std::vector<MsgPackWriter>& conditions)
{
    MsgPackWriter w;
    // The entry count must match the pairs written below: 2 with an operator and 1 without, or the
    // map read back is malformed.
    w.map(op.empty() ? 1 : 2);
    if (!op.empty()) {
        w.uint(fileKey(KeyOperator)).str(op);
    }
    w.uint(fileKey(KeyCondition)).array(static_cast<uint32_t>(conditions.size()));
    for (const MsgPackWriter& c : conditions) {
        // Each condition is already a complete encoded item, appended as is into the array whose
        // length was written just before.
        w.append(c);
    }
    return w;
}

// One row of the part table: the encoded enable part and what the activation must report for it,
// both after reading and after request().
struct PartCase
{
    const char* name;
    MsgPackWriter part;
    bool valid;
    // Expected isEnabled() of the enable part after request(), with no parameter answered yet.
    bool enabled;
    UidlActivationType::LogicOperator logicOperator;
    // Expected condition types in slot order; every row lists two, and the test indexes this
    // vector up to maxNumberOfConditions.
    std::vector<UidlCondition::ConditionType> types;
    // Exact messages expected while the factory parses, after messages() has stripped each line's
    // prefix and suffix.
    std::vector<std::string> logs;
};

std::vector<PartCase> partCases()
{
    using C = UidlCondition;
    using T = UidlActivationType;
    // Row i becomes screen i + 1 in SetUp, so the table must stay short enough that its screens
    // stay below id 50. Without an operator the first condition alone decides, so a malformed
    // second one only logs. A third condition is dropped with a log. A parameter condition is
    // valid but not enabled until its value arrives.
    return {
        {"fixed false", part("", {fixed(false)}), true, false, T::Null, {C::FixedCondition, C::Null}, {}},
        {"or", part("|", {fixed(false), fixed(true)}), true, true, T::Or, {C::FixedCondition, C::FixedCondition}, {}},
        {"and",
         part("&", {fixed(false), fixed(true)}),
         true,
         false,
         T::And,
         {C::FixedCondition, C::FixedCondition},
         {}},
        {"no operator: the first decides",
         part("", {fixed(true), MsgPackWriter().array(1).str("fixed")}),
         true,
         true,
         T::Null,
         {C::FixedCondition, C::Unknown},
         {"Fixed condition requires at least 1 item!"}},
        {"unknown operator",
         part("^", {fixed(false), fixed(true)}),
         false,
         false,
         T::Unknown,
         {C::FixedCondition, C::FixedCondition},
         {}},
        {"operator too long",
         part("&&&&&&&&&&", {fixed(true), fixed(true)}),
         false,
         true,
         T::Unknown,
         {C::FixedCondition, C::FixedCondition},
         {}},
        {"two items after the name",
         part("", {MsgPackWriter().array(3).str("parameter").uint(100).uint(5)}),
         false,
         true,
         T::Null,
         {C::Unknown, C::Null},
         {"Parameter condition requires at least 3 items!"}},
        {"string constant",
         part("", {MsgPackWriter().array(4).str("parameter").uint(100).str("5").str("==")}),
         false,
         true,
         T::Null,
         {C::Unknown, C::Null},
         {}},
        {"nil constant",
         part("", {MsgPackWriter().array(4).str("parameter").uint(100).nil().str("==")}),
         false,
         true,
         T::Null,
         {C::Unknown, C::Null},
         {}},
        {"parameter neither id nor reference",
         part("", {MsgPackWriter().array(4).str("parameter").str("p").uint(5).str("==")}),
         false,
         true,
         T::Null,
         {C::Unknown, C::Null},
         {"Failed to parse parameter id or reference from uidl!"}},
        {"fixed value no bool",
         part("", {MsgPackWriter().array(2).str("fixed").uint(1)}),
         false,
         true,
         T::Null,
         {C::Unknown, C::Null},
         {"Fixed condition value could not be parsed from uidl."}},
        {"unknown condition type",
         part("", {MsgPackWriter().array(2).str("always").boolean(true)}),
         false,
         true,
         T::Null,
         {C::Unknown, C::Null},
         {}},
        {"condition no array", part("", {MsgPackWriter().uint(1)}), false, true, T::Null, {C::Null, C::Null}, {}},
        {"third condition ignored",
         part("&", {fixed(true), fixed(true), fixed(false)}),
         true,
         true,
         T::And,
         {C::FixedCondition, C::FixedCondition},
         {"Too many conditions"}},
        {"parameter condition without value yet",
         part("", {parameterCondition(100, 5, ">=")}),
         true,
         false,
         T::Null,
         {C::ParameterCondition, C::Null},
         {}},
    };
}

// ["parameter", 3, 5, op] against the Float 5.5: compared as Float, not as the integers 5 and 5.
const struct FloatCase
{
    const char* op;
    bool result;
} floatCaseTable[] = {{">", true},   {"==", false}, {">=", true}, {"<", false},
                      {"<=", false}, {"!=", true},  {"=~", false}};
// Copied into a vector so SetUp and the test share one order: case i lives on screen 60 + i.
const std::vector<FloatCase> floatCases(std::begin(floatCaseTable), std::end(floatCaseTable));

// Reduces each captured line to its message text. The text starts two characters after the first
// colon, which skips ": ". It ends before a "    [ " marker or, if there is none, before any
// trailing newlines. For example, "x: Too many conditions    [ y" gives "Too many conditions".
std::vector<std::string> messages(const LogCapture& log)
{
    std::vector<std::string> out;
    for (const std::string& line : log.lines()) {
        const size_t text = line.find(':') + 2;
        const size_t end = line.find("    [ ");
        out.push_back(line.substr(text, (end == std::string::npos ? line.find_last_not_of('\n') + 1 : end) - text));
    }
    return out;
}

// Each test gets a fresh temporary volume, a reloaded UIDL file and a reset parameter service.
class UidlActivationTest : public ::testing::Test
{
protected:
    // Screen i + 1 has case i's part as "enable"; screen 50 has both parts, screen 51
    // no "activation", screen 52 an "activation" without parts.
    void SetUp() override
    {
        std::vector<MsgPackWriter> elements;
        const std::vector<PartCase> cases = partCases();
        for (size_t i = 0; i < cases.size(); ++i) {
            elements.push_back(
                screen(static_cast<uint32_t>(i + 1), "screen_submenu")
                    .u(KeyTTitle, 1)
                    .value(KeyActivation, MsgPackWriter().map(1).uint(fileKey(KeyEnable)).append(cases[i].part))
                    .build());
        }
        elements.push_back(screen(50, "screen_submenu")
                               .value(KeyActivation,
                                      MsgPackWriter()
                                          .map(2)
                                          .uint(fileKey(KeyVisible))
                                          .append(part("", {parameterCondition(100, 5, ">=")}))
                                          .uint(fileKey(KeyEnable))
                                          .append(part("", {parameterCondition(102, 5, ">=")})))
                               .build());
        // Screens 60 onward compare float parameter 3 with the integer 5, using each operator from
        // floatCases in turn.
        for (size_t i = 0; i < floatCases.size(); ++i) {
            elements.push_back(screen(static_cast<uint32_t>(60 + i), "screen_submenu")
                                   .value(KeyActivation,
                                          MsgPackWriter()
                                              .map(1)
                                              .uint(fileKey(KeyEnable))
                                              .append(part("", {parameterCondition(3, 5, floatCases[i].op)})))
                                   .build());
        }
        elements.push_back(screen(51, "screen_submenu").u(KeyTTitle, 1).build());
        elements.push_back(screen(52, "screen_submenu").value(KeyActivation, MsgPackWriter().map(0)).build());
        // Parameter 3 is declared float so its conditions compare as Float. 100 and 102 are
        // uint16, and 102 is cachable so the cache test can store its value beforehand.
        elements.push_back(parameterDefinition(3, "canopen", "float").u(KeyParameterExtId, 33).build());
        elements.push_back(parameterDefinition(100, "canopen", "uint16").u(KeyParameterExtId, 200).build());
        elements.push_back(
            parameterDefinition(102, "canopen", "uint16").u(KeyParameterExtId, 202).s(KeyCachable, "s").build());
        ASSERT_TRUE(loadUidl(volume, uidlFile(elements)));
        // The service is reset before the fake handler is registered, so no registration from an
        // earlier test remains; dispatch then runs events queued by the reset.
        resetParameterService();
        ParameterService::getInstance().registerHandler(Parameter::CanOpenParameter, &handler);
        dispatch();
    }

    void TearDown() override
    {
        // Resetting and dispatching again drops this test's registrations before the fake handler
        // member is destroyed.
        resetParameterService();
        dispatch();
    }

    // Parameter answers pushed to the fake handler reach the conditions when this runs the queued
    // events.
    static void dispatch() { Hmi::Core::Application::Application::getInstance().processEvents(); }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions can't be used in a function
    // that returns a value.
    UidlActivation activationOf(uint32_t screenId)
    {
        EXPECT_TRUE(reader().enterScreenMap(screenId, -1));
        return reader().getUidlActivation();
    }

    void answer(uint32_t id, unsigned int value)
    {
        // The answer is a UInt16 container, matching the uint16 definitions of 100 and 102.
        handler.push(id, DataContainer(DataContainer::UInt16, value));
        dispatch();
    }

    static UidlReader& reader() { return UidlReader::getInstance(); }

    TempVolume volume;
    FailureRecorder failures;
    // Deferred: reads are recorded but answered only when the test pushes a value, which keeps
    // parameter conditions pending until then.
    FakeParameterHandler handler{FakeParameterHandler::Deferred};
};

TEST_F(UidlActivationTest, PartsGiveTheirStateValidityAndLogLines)
{
    const std::vector<PartCase> cases = partCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const PartCase& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(reader().enterScreenMap(static_cast<uint32_t>(i + 1), -1));
        // The cursor is saved so the checks below show that building the activation leaves the
        // lexer where it was, whether built directly or through the reader.
        const size_t cursor = reader().getLexerPosition();
        // Capture starts after entering the screen, so only the factory's parse messages are
        // compared.
        LogCapture log;
        UidlActivation activation = UidlActivationFactory::getUidlActivation(reader());
        EXPECT_EQ(reader().getLexerPosition(), cursor);
        EXPECT_EQ(messages(log), c.logs);
        const UidlActivationType& enable = activation.getEnable();
        EXPECT_EQ(enable.isValid(), c.valid);
        EXPECT_EQ(enable.getLogicOperator(), c.logicOperator);
        for (unsigned int n = 0; n < UidlActivationType::maxNumberOfConditions; ++n) {
            EXPECT_EQ(enable.getCondition(n).getType(), c.types[n]) << "condition " << n;
        }
        EXPECT_TRUE(activation.getVisible().isNull());
        EXPECT_FALSE(activation.getVisible().isValid());
        EXPECT_EQ(activation.isValid(), c.valid);

        RecordingModel model;
        activation.setParent(&model);
        // request() settles fixed conditions at once. A parameter condition stays pending under
        // the deferred handler, and request itself sends no LayoutEvent.
        activation.request();
        EXPECT_EQ(enable.isEnabled(), c.enabled);
        const bool parameterCase = c.types[0] == UidlCondition::ParameterCondition;
        EXPECT_EQ(activation.isPending(), parameterCase) << "only a parameter waits for its value";
        EXPECT_TRUE(model.events.empty());

        // The reader's own entry point must give the same part as the factory and also leave the
        // cursor unmoved.
        const UidlActivation viaReader = reader().getUidlActivation();
        EXPECT_EQ(reader().getLexerPosition(), cursor);
        EXPECT_EQ(viaReader.getEnable().isValid(), enable.isValid());
        EXPECT_EQ(viaReader.getEnable().getLogicOperator(), enable.getLogicOperator());
    }
}

TEST_F(UidlActivationTest, MapsWithoutPartsGiveDefaultParts)
{
    // Screen 51 has no activation key and 52 an empty activation map; both must yield null,
    // invalid parts.
    for (uint32_t screenId : {51u, 52u}) {
        SCOPED_TRACE(screenId);
        const UidlActivation activation = activationOf(screenId);
        for (const UidlActivationType* p : {&activation.getEnable(), &activation.getVisible()}) {
            EXPECT_TRUE(p->isNull());
            EXPECT_FALSE(p->isValid());
            EXPECT_TRUE(p->isEnabled()) << "an invalid part counts as enabled";
            EXPECT_EQ(p->getLogicOperator(), UidlActivationType::Null);
        }
        EXPECT_FALSE(activation.isValid());
    }
    // Neither position 0 nor the position just after the screen map's start holds an activation
    // map, so both lookups give a null part.
    EXPECT_TRUE(UidlActivationFactory::getActivationTypeElement(reader(), 0).isNull());
    ASSERT_TRUE(reader().enterScreenMap(51, -1));
    EXPECT_TRUE(UidlActivationFactory::getActivationTypeElement(reader(), reader().getLexerPosition() + 1).isNull())
        << "a position that holds no map";
}

TEST_F(UidlActivationTest, AParameterConditionFollowsItsAnswers)
{
    // Screen 50: visible needs parameter 100 >= 5 and enable needs 102 >= 5, and neither has been
    // answered.
    UidlActivation activation = activationOf(50);
    RecordingModel model;
    activation.setParent(&model);
    activation.request();
    UidlActivationType& visible = activation.getVisible();
    ASSERT_TRUE(visible.isValid());
    EXPECT_TRUE(visible.isPending());
    // Request reads both parameters at once, though the test only ever answers 100.
    EXPECT_EQ(handler.callsOf(HandlerCall::Read).size(), 2u) << "both parts' parameters are read";
    EXPECT_EQ(visible.getConditionParameterIds(), std::list<uint32_t>{100});

    const struct
    {
        unsigned int value;
        size_t events;
        bool enabled;
    } steps[] = {{4, 1, false}, {5, 2, true}, {6, 2, true}, {3, 3, false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.value);
        answer(100, step.value);
        EXPECT_FALSE(visible.isPending());
        EXPECT_EQ(model.count(LayoutEvent), step.events);
        EXPECT_EQ(visible.isEnabled(), step.enabled);
    }
    EXPECT_TRUE(activation.isPending()) << "the enable part still waits for 102";
}

TEST_F(UidlActivationTest, ACacheHitIsSettledAtOnce)
{
    // 102 is marked cachable and 7 is stored before the activation is read, so its condition can
    // be answered from the cache.
    ParameterService::getInstance().addCachableParameterId(102, Parameter::ScreenBasedCachable);
    ParameterService::getInstance().cacheParameterValue(DataContainer(DataContainer::UInt16, 7u), 102);
    UidlActivation activation = activationOf(50);
    RecordingModel model;
    activation.setParent(&model);
    UidlCondition condition = activation.getEnable().getCondition(0);
    // SyncRequest means the value came without waiting, and 7 >= 5, so the condition is enabled at
    // once.
    EXPECT_EQ(condition.requestCondition(), UidlCondition::SyncRequest);
    EXPECT_FALSE(condition.isPending());
    EXPECT_TRUE(condition.isConditionStateEnabled());
    // With the cached value, request() settles enable synchronously, so no LayoutEvent reaches the
    // model.
    activation.request();
    EXPECT_FALSE(activation.getEnable().isPending());
    EXPECT_TRUE(activation.getEnable().isEnabled());
    EXPECT_TRUE(model.events.empty());
}

TEST_F(UidlActivationTest, ACopyMadeAfterTheRequestHearsNothingUntilRequested)
{
    UidlActivation original = activationOf(50);
    RecordingModel originalModel;
    original.setParent(&originalModel);
    original.request();
    // The copy is made after the original has registered for parameter 100.
    UidlActivation copy = original;
    RecordingModel copyModel;
    copy.setParent(&copyModel);

    // 9 >= 5 is delivered only to the original's model.
    answer(100, 9);
    EXPECT_EQ(originalModel.count(LayoutEvent), 1u);
    EXPECT_TRUE(copy.getVisible().isPending()) << "the registration stays with the original";
    EXPECT_TRUE(copyModel.events.empty());

    // The copy registers only through its own request. The answer 2 < 5 then disables it, with its
    // first event.
    copy.request();
    answer(100, 2);
    EXPECT_FALSE(copy.getVisible().isPending());
    EXPECT_FALSE(copy.getVisible().isEnabled());
    EXPECT_EQ(copyModel.count(LayoutEvent), 1u);
}

TEST_F(UidlActivationTest, AFloatIsComparedAsFloat)
{
    for (size_t i = 0; i < floatCases.size(); ++i) {
        SCOPED_TRACE(floatCases[i].op);
        UidlActivation activation = activationOf(static_cast<uint32_t>(60 + i));
        UidlCondition condition = activation.getEnable().getCondition(0);
        ASSERT_EQ(condition.getType(), UidlCondition::ParameterCondition);
        // A fresh condition has no earlier value, so setting one is a change and returns true.
        EXPECT_TRUE(condition.setAndUpdateCondition(DataContainer(5.5f))) << "the first value is a change";
        // The result comes from comparing as Float: 5.5 > 5 holds, whereas comparing the integers
        // 5 and 5 would make > false and == true.
        EXPECT_EQ(condition.isConditionStateEnabled(), floatCases[i].result);
    }
}

} // namespace
