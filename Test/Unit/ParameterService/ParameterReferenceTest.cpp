/*
 * Tests reading parameter references from a UIDL file. Each reference is built as a MsgPack
 * element whose param map holds it; these elements are appended after the fixture's parameter
 * definitions and the file is loaded. A test points the UidlReader singleton at one element and
 * calls ParameterReferenceFactory, and the helpers check that every call leaves the reader where
 * it found it. Cases cover polling periods, stepping and precision flags, dynamic minimum and
 * maximum references and read-request arguments, malformed ones included. One test resolves
 * dynamic limits through fake handlers registered with the service.
 */
#include "LogCapture.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterReferenceFactory.h"
#include "ParameterServiceFixture.h"
#include "RH_UidlReader.h"

#include <string>

using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::ExtendedParameter;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterFactory;
using Hmi::Service::ParameterService::ParameterPoller;
using Hmi::Service::ParameterService::ParameterReference;
using Hmi::Service::ParameterService::ParameterReferenceFactory;
using Hmi::Service::ResourceHandling::UidlReader;
using namespace UIDL;

namespace {

MsgPackWriter argument(const std::string& kind, std::initializer_list<int> rest)
{
    // Writes an array of the kind string followed by the numbers as unsigned integers; for example
    // argument("fix", {100, 2}) gives the 3-element array "fix", 100, 2.
    MsgPackWriter w;
    w.array(static_cast<uint32_t>(1 + rest.size())).str(kind);
    for (int v : rest) {
        w.uint(static_cast<uint64_t>(v));
    }
    return w;
}

MsgPackWriter arguments(std::initializer_list<MsgPackWriter> list)
{
    // Wraps the given arguments, in order, in one array of their count.
    MsgPackWriter w;
    w.array(static_cast<uint32_t>(list.size()));
    for (const MsgPackWriter& a : list) {
        w.append(a);
    }
    return w;
}

MsgPackWriter element(const UidlEntry& reference)
{
    // The reference map is stored under KeyParamRef in an otherwise empty element.
    return UidlEntry().value(KeyParamRef, reference.build()).build();
}

// The reference maps under test, each the "param" of one element.
enum Reference
{
    Polling16,
    Polling3,
    Polling0,
    AdaptiveWithStep,
    FixedPrecision,
    TwoArguments,
    ThreeArguments,
    FourArguments,
    ShortFix,
    UnknownKind,
    TextValue,
    NilValue,
    LimitedMax,
    UnlimitedMax,
    NoDynamicMaps,
    BadLimitHandler,
    BothLimits,
    // Number of references; it sizes the element vector and must stay last.
    ReferenceCount
};

std::vector<MsgPackWriter> referenceElements()
{
    const MsgPackWriter fix = argument("fix", {100, 2});
    // The vector is indexed by Reference, so each element's position matches its enum value.
    std::vector<MsgPackWriter> e(ReferenceCount);
    e[Polling16] = element(UidlEntry().u(KeyId, 100).u(KeyPolling, 16).b(KeyImmediate, true).u(KeyId2, 5));
    e[Polling3] = element(UidlEntry().u(KeyId, 100).u(KeyPolling, 3));
    e[Polling0] = element(UidlEntry().u(KeyId, 100).u(KeyPolling, 0));
    e[AdaptiveWithStep] = element(UidlEntry().u(KeyId, 100).b(KeyAdaptiveStepping, true).u(KeyStep, 5));
    e[FixedPrecision] = element(UidlEntry().u(KeyId, 100).b(KeyAdaptiveStepping, false).u(KeyFloatPrecision, 1));
    e[TwoArguments] = element(UidlEntry().u(KeyId, 100).value(KeyRead, arguments({fix, argument("dyn", {7, 101})})));
    e[ThreeArguments] = element(UidlEntry().u(KeyId, 100).value(KeyRead, arguments({fix, fix, fix})));
    e[FourArguments] = element(
        UidlEntry().u(KeyId, 100).value(KeyRead, arguments({fix, fix, fix, fix})).value(KeyWrite, arguments({fix})));
    e[ShortFix] = element(UidlEntry().u(KeyId, 100).value(KeyRead, arguments({argument("fix", {100})})));
    e[UnknownKind] = element(UidlEntry().u(KeyId, 100).value(KeyRead, arguments({argument("abc", {1, 2})})));
    e[TextValue] = element(
        UidlEntry().u(KeyId, 100).value(KeyRead, arguments({MsgPackWriter().array(3).str("fix").uint(100).str("x")})));
    e[NilValue] = element(
        UidlEntry().u(KeyId, 100).value(KeyRead, arguments({MsgPackWriter().array(3).str("fix").uint(100).nil()})));
    // A single fixed argument whose numbers are 101 and 3, shared as the read arguments of the
    // limited maximum.
    const MsgPackWriter limitArgs = arguments({argument("fix", {101, 3})});
    e[LimitedMax] = element(UidlEntry().u(KeyId, 20).value(
        KeyDynamicMax, UidlEntry().u(KeyId, 21).b(KeyLimit, true).value(KeyRead, limitArgs).build()));
    e[UnlimitedMax] = element(UidlEntry().u(KeyId, 20).value(KeyDynamicMax, UidlEntry().u(KeyId, 21).build()));
    e[NoDynamicMaps] = element(UidlEntry().u(KeyId, 20));
    e[BadLimitHandler] = element(UidlEntry().u(KeyId, 20).value(KeyDynamicMax, UidlEntry().u(KeyId, 22).build()));
    e[BothLimits] = element(UidlEntry()
                                .u(KeyId, 20)
                                .value(KeyDynamicMin, UidlEntry().u(KeyId, 22).build())
                                .value(KeyDynamicMax, UidlEntry().u(KeyId, 21).build()));
    return e;
}

class ParameterReferenceTest : public ParameterServiceTest
{
protected:
    void SetUp() override
    {
        ParameterServiceTest::SetUp();
        std::vector<MsgPackWriter> all = parameterDefinitions();
        // The reference elements begin at this index, so the element for r is at
        // file.offsets[first + r].
        first = all.size();
        for (const MsgPackWriter& e : referenceElements()) {
            all.push_back(e);
        }
        file = uidlFile(all);
        ASSERT_TRUE(loadUidl(volume, file));
    }

    // Puts the reader on the element of that reference and returns where it stands.
    size_t enter(Reference r)
    {
        // EXPECT rather than ASSERT: a failed entry is reported but the caller still goes on.
        EXPECT_TRUE(reader().enterMap(file.offsets[first + r]));
        return reader().getLexerPosition();
    }

    bool read(Reference r, ParameterReference& ref)
    {
        const size_t position = enter(r);
        const bool ok = ParameterReferenceFactory::getParameterReferenceData(reader(), ref);
        // The factory call must leave the reader where entering the element put it.
        EXPECT_EQ(reader().getLexerPosition(), position) << "reference " << r;
        return ok;
    }

    bool inject(Reference r, Parameter& p)
    {
        const size_t position = enter(r);
        const bool ok = ParameterReferenceFactory::injectRequestArguments(reader(), p);
        EXPECT_EQ(reader().getLexerPosition(), position) << "reference " << r;
        return ok;
    }

    // All factory calls read through this one shared reader.
    static UidlReader& reader() { return UidlReader::getInstance(); }

    UidlFile file;
    size_t first = 0;
};

} // namespace

TEST_F(ParameterReferenceTest, ReferenceMapsAndTheirEdgeCases)
{
    struct Case
    {
        Reference reference;
        ParameterPoller::PollingTime_enum polling;
    };
    const Case pollings[] = {{Polling16, ParameterPoller::PollingTime16S},
                             {Polling3, ParameterPoller::PollingTimeInvalid},
                             {Polling0, ParameterPoller::PollingTimeInvalid}};
    for (const Case& c : pollings) {
        ParameterReference ref;
        // An invalid period such as 3 or 0 does not fail the read; it leaves pollingTime at
        // PollingTimeInvalid.
        EXPECT_TRUE(read(c.reference, ref));
        EXPECT_EQ(ref.pollingTime, c.polling) << c.reference;
        EXPECT_EQ(ref.getId(), 100u);
    }
    ParameterReference polled;
    read(Polling16, polled);
    EXPECT_TRUE(polled.immediate);

    ParameterReference adaptive;
    EXPECT_TRUE(read(AdaptiveWithStep, adaptive));
    EXPECT_TRUE(adaptive.hasFlagAdaptiveStepping);
    // With adaptive stepping set, the step of 5 is not kept as a raw step size.
    EXPECT_FALSE(adaptive.rawStepSize.isValid());

    ParameterReference precision;
    EXPECT_TRUE(read(FixedPrecision, precision));
    EXPECT_TRUE(precision.hasPostDecimalPlaces);
    EXPECT_EQ(precision.postDecimalPlaces, 1);

    ParameterReference none;
    EXPECT_TRUE(read(NoDynamicMaps, none));
    EXPECT_FALSE(none.hasDynamicMaxParameter());
    EXPECT_EQ(none.getMaxReadArg(0), nullptr);
    ExtendedParameter e;
    // Without dynamic maps the extended parameter gets no min/max provider.
    ParameterFactory::createExtendedParameter(none, e);
    EXPECT_FALSE(e.hasDynamicMinMaxProvider());

    ParameterReference limited;
    EXPECT_TRUE(read(LimitedMax, limited));
    EXPECT_TRUE(limited.dynamicMaxRef.limitToOriginal());
    EXPECT_EQ(limited.getMaxParameterId(), 21u);
    ASSERT_EQ(limited.getNumMaxReadArgs(), 1);
    EXPECT_EQ(limited.getMaxReadArg(0)->fixedParameterId, 101u);
    // An index past the last read argument gives nullptr.
    EXPECT_EQ(limited.getMaxReadArg(1), nullptr);

    // The single-key getters all run on the same entered map, one after another.
    enter(Polling16);
    uint32_t value = 0;
    bool flag = false;
    EXPECT_TRUE(ParameterReferenceFactory::getParameterId(reader(), value));
    EXPECT_EQ(value, 100u);
    EXPECT_TRUE(ParameterReferenceFactory::getParameterId2(reader(), value));
    EXPECT_EQ(value, 5u);
    EXPECT_TRUE(ParameterReferenceFactory::getParameterPollingValue(reader(), value));
    EXPECT_EQ(value, 16u);
    EXPECT_TRUE(ParameterReferenceFactory::getParameterImmediateFlag(reader(), flag));
    EXPECT_TRUE(flag);
    ParameterReference dyn;
    // Polling16 has no dynamic maximum, so that getter fails there.
    EXPECT_FALSE(ParameterReferenceFactory::getParameterDynMaxParameter(reader(), dyn));
    enter(LimitedMax);
    EXPECT_TRUE(ParameterReferenceFactory::getParameterDynMaxParameter(reader(), dyn));
    EXPECT_EQ(dyn.getMaxParameterId(), 21u);
    EXPECT_FALSE(dyn.dynamicMaxRef.limitToOriginal()) << "the limit flag is not read here";
    // LimitedMax's map has no KeyId2, so this getter fails.
    EXPECT_FALSE(ParameterReferenceFactory::getParameterId2(reader(), value));
}

TEST_F(ParameterReferenceTest, RequestArguments)
{
    LogCapture log;
    Parameter two = ParameterFactory::createParameter(100);
    EXPECT_TRUE(inject(TwoArguments, two));
    ASSERT_EQ(two.getNumOfReadArgs(), 2);
    EXPECT_EQ(two.getReadArgList()[0].type, Parameter::FixedValue);
    EXPECT_EQ(two.getReadArgList()[0].fixedParameterId, 100u);
    // A fix argument becomes a FixedValue whose two numbers are the parameter id and the data.
    EXPECT_EQ(two.getReadArgList()[0].data.asUInt(), 2u);
    EXPECT_EQ(two.getReadArgList()[1].type, Parameter::DynamicValue);
    EXPECT_EQ(two.getReadArgList()[1].dynamicParameterId, 7u);
    // A dyn argument keeps its first number as the dynamic id and its second as the fixed id.
    EXPECT_EQ(two.getReadArgList()[1].fixedParameterId, 101u);

    Parameter three = ParameterFactory::createParameter(100);
    EXPECT_TRUE(inject(ThreeArguments, three));
    EXPECT_EQ(three.getNumOfReadArgs(), 3);

    Parameter four = ParameterFactory::createParameter(100);
    // A fourth argument fails the call; the first three are kept and the write list is never read.
    EXPECT_FALSE(inject(FourArguments, four));
    EXPECT_EQ(four.getNumOfReadArgs(), 3);
    EXPECT_EQ(four.getNumOfWriteArgs(), 0) << "the write arguments are not read";
    EXPECT_TRUE(log.contains("Too many read request arguments defined for parameter 100."));

    struct Broken
    {
        Reference reference;
        const char* line;
    };
    const Broken broken[] = {
        {ShortFix, "Incorrect definition for request argument of type: 0"},
        {UnknownKind, "Unknown request argument type: 2"},
        {TextValue, nullptr},
        {NilValue, nullptr},
    };
    // Each malformed argument fails the call and leaves one Undefined argument behind; for the
    // text and nil values no log line is checked.
    for (const Broken& b : broken) {
        log.clear();
        Parameter p = ParameterFactory::createParameter(100);
        EXPECT_FALSE(inject(b.reference, p)) << b.reference;
        ASSERT_EQ(p.getNumOfReadArgs(), 1);
        EXPECT_EQ(p.getReadArgList()[0].type, Parameter::Undefined) << b.reference;
        if (b.line) {
            EXPECT_TRUE(log.contains(b.line)) << b.line;
        }
    }
}

TEST_F(ParameterReferenceTest, DynamicLimitsAreReadThroughTheService)
{
    LogCapture log;
    FakeParameterHandler handler;
    FakeParameterHandler refusing(FakeParameterHandler::Refusing);
    ASSERT_TRUE(service().registerHandler(Parameter::CanOpenParameter, &handler));
    ASSERT_TRUE(service().registerHandler(Parameter::CfpParameter, &refusing));
    // The CanOpen handler holds 80 for id 21; the refusing handler is bound to CfpParameter.
    handler.setValue(21, DataContainer(DataContainer::UInt16, 80));

    struct Case
    {
        Reference reference;
        unsigned int max;
    };
    for (const Case& c : {Case{LimitedMax, 60}, Case{UnlimitedMax, 80}}) {
        ParameterReference ref;
        ASSERT_TRUE(read(c.reference, ref));
        ExtendedParameter e;
        ParameterFactory::createExtendedParameter(ref, e);
        ASSERT_TRUE(e.hasDynamicMinMaxProvider());
        // The limited maximum is expected to come out at 60, the unlimited one at the handler's
        // 80.
        EXPECT_EQ(e.getMaxValue(), DataContainer(DataContainer::UInt16, c.max)) << c.reference;
    }
    // The limit read carries the map's "read" arguments.
    const auto reads = handler.callsOf(HandlerCall::Read);
    ASSERT_GE(reads.size(), 2u);
    EXPECT_EQ(reads[1].id, 21u);
    // The limit read for id 21 carries the data value 3 of its fix argument.
    EXPECT_EQ(reads[1].readArgs, std::vector<uint32_t>{3});

    ParameterReference bad;
    ASSERT_TRUE(read(BadLimitHandler, bad));
    ExtendedParameter withBadLimit;
    ParameterFactory::createExtendedParameter(bad, withBadLimit);
    // A maximum whose blocking request fails is logged, yet the provider is still created.
    EXPECT_TRUE(log.contains("Blocking request for dynamic maximum parameter 22 was unsuccessful."));
    EXPECT_TRUE(withBadLimit.hasDynamicMinMaxProvider());

    ParameterReference both;
    ASSERT_TRUE(read(BothLimits, both));
    ExtendedParameter e;
    ParameterFactory::createExtendedParameter(both, e);
    handler.clearCalls();
    // Refreshing fails because the minimum's handler refuses, but the maximum is still read.
    EXPECT_FALSE(e.getDynamicMinMaxProvider()->refreshBlocking()) << "the minimum's handler refuses";
    ASSERT_EQ(handler.callsOf(HandlerCall::Read).size(), 1u) << "the maximum is still read";
    e.setValue(DataContainer(DataContainer::UInt16, 1));
    handler.clearCalls();
    // The parameter's own refresh reads both its own value and its maximum, and fails as well.
    EXPECT_FALSE(e.refreshBlocking());
    EXPECT_EQ(handler.callsOf(HandlerCall::Read).size(), 2u) << "its own read and the maximum's";
    // Delivers any answers these reads queued before the test ends.
    dispatch();
}
