/*
 * Checks Parameter and ExtendedParameter as plain values, with no service or task involved:
 * construction flags, value conversion, request arguments and their logged misuse, comparison, and
 * the byte stream. Stream tests write a parameter through streamOf, read it back with streamIn and
 * compare every field. They then feed cut and damaged copies to show that streamIn refuses them.
 * The helpers build parameters with read arguments, or with every streamed field set.
 */
#include "LogCapture.h"
#include "PS_ExtendedParameter.h"
#include "PS_Parameter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::ExtendedParameter;
using Hmi::Service::ParameterService::Parameter;

namespace {

// A negative entry leaves that argument Undefined; the others become fixed UInt32 arguments with
// id 100. withReadArgs(5, {-1, 3}) has two arguments, the first Undefined.
Parameter withReadArgs(uint32_t id, const std::vector<int>& values)
{
    Parameter p(id, 0, DataContainer::UInt16, Parameter::CanOpenParameter);
    p.setNumOfReadArgsAndInit(static_cast<uint8_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] >= 0) {
            p.setFixedRequestArgument(static_cast<uint8_t>(i), 100, DataContainer(DataContainer::UInt32, values[i]),
                                      false);
        }
    }
    return p;
}

std::vector<unsigned char> streamOf(const Parameter& p)
{
    // Sized for the largest stream, then cut to the number of bytes streamOut reports as written.
    std::vector<unsigned char> bytes(Parameter::maxStreamSize);
    uint32_t written = 0;
    EXPECT_TRUE(p.streamOut(bytes.data(), static_cast<unsigned int>(bytes.size()), written));
    bytes.resize(written);
    return bytes;
}

Parameter fullParameter()
{
    // Sets every part the stream carries: extended id, cache type, a 10-byte text, three fixed
    // Int16 read arguments with ids 200 to 202 and values -5 to -7, and three dynamic write
    // arguments with ids 300 to 302 and 400 to 402.
    Parameter p(4711, 0x10203040, DataContainer::String, Parameter::CfpParameter);
    p.setCacheType(Parameter::GlobalCachable);
    p.setValue(DataContainer(DataContainer::String, reinterpret_cast<const unsigned char*>("0123456789"), 10));
    p.setNumOfReadArgsAndInit(3);
    p.setNumOfWriteArgsAndInit(3);
    for (uint8_t i = 0; i < 3; ++i) {
        p.setFixedRequestArgument(i, 200 + i, DataContainer(DataContainer::Int16, static_cast<unsigned int>(-5 - i)),
                                  false);
        Parameter::RequestArg_struct dynamic;
        dynamic.type = Parameter::DynamicValue;
        dynamic.dynamicParameterId = 300 + i;
        dynamic.fixedParameterId = 400 + i;
        p.setRequestArgument(i, dynamic, true);
    }
    return p;
}

} // namespace

TEST(ParameterTest, ConstructorsSetTheFlagsAndSetValueConvertsAndClearsPending)
{
    const Parameter plain;
    // A default parameter is pending and invalid; one built with an id and a type is pending but
    // valid.
    EXPECT_TRUE(plain.isPending());
    EXPECT_FALSE(plain.isValid());
    EXPECT_EQ(plain.getInstanceType(), Parameter::ParameterInstance);
    EXPECT_EQ(plain.getCacheType(), Parameter::NotCachable);

    Parameter typed(7, 9, DataContainer::Int16, Parameter::CfpParameter);
    EXPECT_TRUE(typed.isPending());
    EXPECT_TRUE(typed.isValid());
    EXPECT_EQ(typed.getDataType(), DataContainer::Int16);
    // 2.7 is converted to the parameter's Int16 type and truncated to 2; the type stays and
    // pending is cleared.
    typed.setValue(DataContainer(2.7f));
    EXPECT_FALSE(typed.isPending());
    EXPECT_TRUE(typed.isValid());
    EXPECT_EQ(typed.getDataType(), DataContainer::Int16);
    EXPECT_EQ(typed.getValue().asInt(), 2);

    typed.setInvalid();
    // setValue does not undo setInvalid.
    typed.setValue(DataContainer(5));
    EXPECT_FALSE(typed.isValid());

    const ExtendedParameter extended;
    EXPECT_EQ(extended.getInstanceType(), Parameter::ExtendedParamterInstance);
    EXPECT_EQ(extended.getPostDecimalPlaces(), 2);
    EXPECT_EQ(extended.getUnitIdent(), Hmi::Core::Localization::UndefinedUnitIdent);
}

TEST(ParameterTest, CompareMatchesIdsAndArgumentValues)
{
    struct Case
    {
        Parameter a;
        Parameter b;
        bool same;
    };
    // Arguments compare by fixed value, but one missing on either side or left Undefined matches
    // anything: {1} equals {}, {-1} equals {5}, {5} differs from {6}, and ids 5 and 6 differ.
    const Case cases[] = {
        {withReadArgs(5, {1}), withReadArgs(5, {}), true},   {withReadArgs(5, {5}), withReadArgs(5, {6}), false},
        {withReadArgs(5, {-1}), withReadArgs(5, {5}), true}, {withReadArgs(5, {5, 6}), withReadArgs(5, {5, 6}), true},
        {withReadArgs(5, {}), withReadArgs(6, {}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.compare(c.b), c.same) << c.a.getParameterId() << " vs " << c.b.getParameterId();
    }
}

TEST(ParameterTest, ArgumentsLogTheirMisuseAndReadAndWriteValuesDiffer)
{
    LogCapture log;
    Parameter p(1, 0, DataContainer::UInt8, Parameter::LocalParameter);
    // Before any argument count is set, both setters fail and log.
    EXPECT_FALSE(p.setReadArgumentValue(0, 3));
    EXPECT_TRUE(log.contains("Setting read request arguments before number of arguments was set is not allowed!"));
    EXPECT_FALSE(p.setWriteArgumentValue(0, 3));
    EXPECT_TRUE(log.contains("Setting write request arguments before number of arguments was set is not allowed!"));

    p.setNumOfReadArgsAndInit(2);
    log.clear();
    // Index 2 with a count of 2 is out of range and is refused without a log line.
    EXPECT_FALSE(p.setReadArgumentValue(2, 3));
    EXPECT_TRUE(log.lines().empty());
    uint32_t value = 0;
    EXPECT_FALSE(p.getReadArgumentValue(0, value)) << "an Undefined argument has no value";
    EXPECT_TRUE(p.setReadArgumentValue(1, 9));
    EXPECT_TRUE(p.getReadArgumentValue(1, value));
    EXPECT_EQ(value, 9u);

    // A read argument is converted to unsigned, a write argument gives its raw bits.
    p.setFixedRequestArgument(0, 50, DataContainer(2.5f), false);
    EXPECT_TRUE(p.getReadArgumentValue(0, value));
    EXPECT_EQ(value, 2u);
    p.setNumOfWriteArgsAndInit(1);
    p.setFixedRequestArgument(0, 50, DataContainer(2.5f), true);
    EXPECT_TRUE(p.getWriteArgumentValue(0, value));
    EXPECT_EQ(value, DataContainer::getRaw2FloatValue(2.5f));

    log.clear();
    // Index 1 with one write argument is refused and logged.
    p.setFixedRequestArgument(1, 50, DataContainer(1), true);
    EXPECT_TRUE(log.contains("Could not set write request argument at index 1."));
    // A String container is refused as a read argument, and argument 0 keeps its earlier value.
    p.setFixedRequestArgument(0, 50, DataContainer(DataContainer::String), false);
    EXPECT_TRUE(log.contains("Could not set read request argument at index 0."));
    EXPECT_TRUE(p.getReadArgumentValue(0, value)) << "a refused text keeps the old argument";

    Parameter copy(2, 0, DataContainer::UInt8, Parameter::LocalParameter);
    // Copying read arguments takes over the count of 2 as well.
    EXPECT_TRUE(copy.copyReadArgumentsFrom(p));
    EXPECT_EQ(copy.getNumOfReadArgs(), 2);
    Parameter none;
    Parameter target;
    // Copying from a parameter without write arguments fails and leaves the target's list null.
    EXPECT_FALSE(target.copyWriteArgumentsFrom(none));
    EXPECT_EQ(target.getWriteArgList(), nullptr);
}

TEST(ParameterTest, StreamsHaveTheirSizesAndRoundTripEveryField)
{
    Parameter small(1, 0, DataContainer::Int32, Parameter::LocalParameter);
    // An Int32 parameter without arguments streams 30 bytes; a 10-byte text streams 40.
    EXPECT_EQ(streamOf(small).size(), 30u);
    Parameter text(1, 0, DataContainer::String, Parameter::LocalParameter);
    text.setValue(DataContainer(DataContainer::String, reinterpret_cast<const unsigned char*>("abcdefghij"), 10));
    EXPECT_EQ(streamOf(text).size(), 40u);

    const Parameter full = fullParameter();
    const std::vector<unsigned char> bytes = streamOf(full);
    // The 144 extra bytes are six arguments of 24 bytes each.
    ASSERT_EQ(bytes.size(), 40u + 144u);

    Parameter back;
    ASSERT_TRUE(back.streamIn(bytes.data(), static_cast<unsigned int>(bytes.size())));
    EXPECT_EQ(back.getParameterId(), 4711u);
    EXPECT_EQ(back.getParamExtId(), 0x10203040u);
    EXPECT_EQ(back.getParameterType(), Parameter::CfpParameter);
    EXPECT_FALSE(back.isPending());
    EXPECT_TRUE(back.isValid());
    EXPECT_EQ(back.getCacheType(), Parameter::GlobalCachable);
    EXPECT_EQ(back.getValue(), full.getValue());
    ASSERT_EQ(back.getNumOfReadArgs(), 3);
    ASSERT_EQ(back.getNumOfWriteArgs(), 3);
    for (uint8_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.getReadArgList()[i].type, Parameter::FixedValue);
        EXPECT_EQ(back.getReadArgList()[i].fixedParameterId, 200u + i);
        EXPECT_EQ(back.getReadArgList()[i].data, full.getReadArgList()[i].data);
        EXPECT_EQ(back.getWriteArgList()[i].type, Parameter::DynamicValue);
        EXPECT_EQ(back.getWriteArgList()[i].dynamicParameterId, 300u + i);
        EXPECT_EQ(back.getWriteArgList()[i].fixedParameterId, 400u + i);
    }
    // Streaming the read-back copy gives the same bytes again.
    EXPECT_EQ(streamOf(back), bytes);

    std::vector<unsigned char> shortBuffer(bytes.size() - 1, 0xEE);
    uint32_t written = 99;
    // A buffer one byte short is refused before anything is written: written is reset to 0 and
    // every byte keeps 0xEE.
    EXPECT_FALSE(full.streamOut(shortBuffer.data(), static_cast<unsigned int>(shortBuffer.size()), written));
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(shortBuffer, std::vector<unsigned char>(bytes.size() - 1, 0xEE));
}

TEST(ParameterTest, StreamInRefusesEveryStreamThatDoesNotAddUp)
{
    const std::vector<unsigned char> bytes = streamOf(fullParameter());
    // Every prefix shorter than the full stream must be refused, from length 0 up.
    for (size_t length = 0; length < bytes.size(); ++length) {
        // A copy of exactly that length, so that a read past it is seen by ASan.
        std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
        Parameter p;
        EXPECT_FALSE(p.streamIn(cut.data(), static_cast<unsigned int>(cut.size()))) << length;
    }
    struct Damage
    {
        const char* what;
        size_t offset;
        unsigned char value;
    };
    // The offsets these damages assume: read count at 16, 24-byte arguments from 17, the write
    // count after three read arguments at 89, and the value head after it and all six arguments at
    // 162.
    const size_t writeCount = 17 + 24 * 3;
    const size_t valueHead = 18 + 24 * 6;
    // Each damage changes one byte. Counts of 4 exceed the three arguments present, and a text
    // length of 9 disagrees with the 10 bytes there. The rest put values into the kind, pending
    // and argument type bytes that streamIn must reject.
    const Damage damages[] = {
        {"four read arguments", 16, 4},
        {"four write arguments", writeCount, 4},
        {"wrong text length", valueHead + 5, 9},
        {"text in an argument head", 17 + 12 + 5, 3},
        {"unknown kind", 9, 7},
        {"pending flag 2", 10, 2},
        {"argument type 3", 17, 3},
    };
    for (const Damage& d : damages) {
        std::vector<unsigned char> broken = bytes;
        broken[d.offset] = d.value;
        Parameter p;
        EXPECT_FALSE(p.streamIn(broken.data(), static_cast<unsigned int>(broken.size()))) << d.what;
    }
}

TEST(ExtendedParameterTest, AdaptivePlacesAndPredecimalCounts)
{
    // By the table, magnitude 10 or more gives 0 places, 1 up to under 10 gives 1, below 1 gives
    // 2, and exactly 0 gives 3.
    const std::pair<float, int> adaptive[] = {{-10.0f, 0}, {-5.0f, 1}, {-0.5f, 2}, {-0.1f, 2}, {0.0f, 3},
                                              {0.1f, 2},   {0.5f, 2},  {1.0f, 1},  {9.99f, 1}, {10.0f, 0}};
    for (const auto& c : adaptive) {
        EXPECT_EQ(ExtendedParameter::getAdaptivePostDecimalPlaces(c.first), c.second) << c.first;
    }
    // Counts digits before the point, with a minus sign included: -5 gives 2, -0.5 gives 2, 0
    // gives 1, a Bool 1, a String 0, and the most negative Int32 gives 10 digits plus the sign,
    // 11.
    const std::pair<DataContainer, int> counts[] = {
        {DataContainer(-5), 2},
        {DataContainer(DataContainer::UInt32, 123), 3},
        {DataContainer(0), 1},
        {DataContainer(DataContainer::Bool, 1), 1},
        {DataContainer(DataContainer::String), 0},
        {DataContainer(-0.5f), 2},
        {DataContainer(DataContainer::UInt32, 4000000000u), 10},
        {DataContainer(DataContainer::Int32, 0x80000000u), 11},
    };
    for (const auto& c : counts) {
        EXPECT_EQ(ExtendedParameter::countPredecimalPlaces(c.first), c.second) << c.first.getType();
    }
}
