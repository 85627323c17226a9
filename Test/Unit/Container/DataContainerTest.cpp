/*
 * Exercises DataContainer, a tagged value that holds a value word for numbers, booleans and nil,
 * or an owned text of at most 255 bytes for String. Most tests are tables of cases run in a loop
 * under SCOPED_TRACE, so a failure names its case. Where an operation can raise a failure report,
 * a FailureRecorder is created before the operation, and expectReport or count() then checks that
 * exactly the expected id, or nothing, was raised. The cases cover classification, reading and
 * writing across types, arithmetic, comparison, clamping, step rounding, text handling and the
 * stream image.
 */
#include "CO_DataContainer.h"

#include "FailureRecorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using Hmi::Core::Container::DataContainer;
using Type = DataContainer::DataType_enum;

namespace {

// Short names for the failure ids the cases expect; NONE marks a case that must raise no report.
constexpr FailureIdConstants NONE = HMI_FAILURE_NONE;
constexpr FailureIdConstants INVALID_TYPES = HMI_PARAM_CONTAINER_OPERATION_INVALID_DATATYPES;
constexpr FailureIdConstants ZERO_DIVISION = HMI_PARAM_CONTAINER_OPERATION_ZERO_DEVISION;
constexpr FailureIdConstants DIFFERENT_TYPES = HMI_PARAM_CONTAINER_OPERATION_DIFFERENT_DATATYPES;

// Used as an input in float cases; where NaN is an expected result, it is checked with std::isnan,
// since NaN never compares equal.
const float NaN = std::numeric_limits<float>::quiet_NaN();

// Turns a float into the unsigned word a Float container stores, so float expectations can be
// written as raw words; RawDataNarrowsAndExtendsByType checks that getFloat2RawValue turns the
// word back.
unsigned int bits(float f)
{
    return DataContainer::getRaw2FloatValue(f);
}

// Goes through the type-and-raw-word constructor, which already narrows or sign-extends the word
// to the type, as RawDataNarrowsAndExtendsByType shows; for example make(Int16, 0xFFFF) reads as
// -1.
DataContainer make(Type type, unsigned int raw)
{
    return DataContainer(type, raw);
}

DataContainer makeFloat(float f)
{
    return DataContainer(f);
}

// A String container starts without text; setNativeString then gives it a copy of the text, cut to
// 255 bytes.
DataContainer makeString(const char* text)
{
    DataContainer c(DataContainer::String);
    c.setNativeString(text);
    return c;
}

// Checks that exactly the expected failure (or none) was reported, at LevelError.
void expectReport(const FailureRecorder& recorder, FailureIdConstants expected)
{
    const auto reports = recorder.reports();
    if (expected == NONE) {
        // The streamed message is only evaluated when the expectation fails, so front() is reached
        // only when the list holds at least one report.
        EXPECT_TRUE(reports.empty()) << "unexpected failure " << reports.front().id;
        return;
    }
    // A fatal assertion here returns from the helper, so reports[0] is never read from an empty
    // list; more than one report also fails.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].id, expected);
    EXPECT_EQ(reports[0].level, LevelError);
}

TEST(DataContainer, ClassificationByType)
{
    struct Case
    {
        Type type;
        bool valid, isSigned, isUnsigned, numeric, array;
        unsigned int size;
    };
    // Bool counts as valid but neither integer nor numeric, so arithmetic and clamping later treat
    // it as a non-number. String is the only array type, and its size 0 here is the size without
    // text.
    const Case cases[] = {
        {DataContainer::InvalidDataType, false, false, false, false, false, 0},
        {DataContainer::Nil, true, false, false, false, false, 0},
        {DataContainer::Float, true, false, false, true, false, 4},
        {DataContainer::Int32, true, true, false, true, false, 4},
        {DataContainer::Int16, true, true, false, true, false, 2},
        {DataContainer::Int8, true, true, false, true, false, 1},
        {DataContainer::UInt32, true, false, true, true, false, 4},
        {DataContainer::UInt16, true, false, true, true, false, 2},
        {DataContainer::UInt8, true, false, true, true, false, 1},
        {DataContainer::Bool, true, false, false, false, false, 1},
        {DataContainer::String, true, false, false, false, true, 0},
    };
    // A default-constructed container is invalid; setType then retypes this one container case by
    // case.
    DataContainer c;
    EXPECT_FALSE(c.isValid());
    EXPECT_EQ(c.getType(), DataContainer::InvalidDataType);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.type);
        c.setType(k.type);
        EXPECT_EQ(c.getType(), k.type);
        EXPECT_EQ(c.isValid(), k.valid);
        EXPECT_EQ(c.isSignedInteger(), k.isSigned);
        EXPECT_EQ(c.isUnsignedInteger(), k.isUnsigned);
        EXPECT_EQ(c.isNumeric(), k.numeric);
        EXPECT_EQ(c.isDataArray(), k.array);
        EXPECT_EQ(c.getValueSize(), k.size);
        EXPECT_EQ(c.nativeUInt(), 0u) << "setType clears the value word";
    }
    // Once it has text, a String's value size is its byte length: 3 for abc.
    EXPECT_EQ(makeString("abc").getValueSize(), 3u);
}

TEST(DataContainer, ConstructorsAndNativeAccess)
{
    EXPECT_EQ(DataContainer(5.5f).getType(), DataContainer::Float);
    EXPECT_EQ(DataContainer(5.5f).nativeFloat(), 5.5f);
    // The constructor picks the type from the C++ argument type: unsigned char gives UInt8 and int
    // gives Int32.
    EXPECT_EQ(DataContainer(static_cast<unsigned char>(200)).getType(), DataContainer::UInt8);
    EXPECT_EQ(DataContainer(static_cast<unsigned short>(60000)).nativeUInt(), 60000u);
    EXPECT_EQ(DataContainer(-7).getType(), DataContainer::Int32);
    EXPECT_EQ(DataContainer(-7).nativeInt(), -7);
    EXPECT_EQ(make(DataContainer::UInt16, 5).nativeUInt(), 5u);
    // A Nil container drops the raw word it is given but still counts as valid.
    EXPECT_EQ(make(DataContainer::Nil, 5).nativeUInt(), 0u);
    EXPECT_TRUE(make(DataContainer::Nil, 5).isValid());

    // The native accessors work on the value word whatever the type, even invalid.
    DataContainer invalid;
    invalid.setNativeInt(123);
    EXPECT_EQ(invalid.nativeInt(), 123);
    invalid.setNativeFloat(5.5f);
    EXPECT_EQ(invalid.nativeFloat(), 5.5f);
    // Starting from the word 0x100, a first byte of 1 gives the 0x101 expected below.
    invalid.setNativeUInt(0x100);
    invalid.setNativeBool(true);
    EXPECT_TRUE(invalid.nativeBool());
    EXPECT_EQ(invalid.nativeUInt(), 0x101u) << "setNativeBool writes the first byte only";
    EXPECT_EQ(invalid.getType(), DataContainer::InvalidDataType);
}

TEST(DataContainer, RawDataNarrowsAndExtendsByType)
{
    struct Case
    {
        Type type;
        unsigned int raw;
        int asInt;
        unsigned int rawBack;
    };
    // Each type keeps only its own width of the word. Signed types sign-extend, so Int16 0xFFFF
    // reads -1 and returns 0xFFFFFFFF, and Int8 0x1FF keeps the byte 0xFF, again -1. Unsigned
    // types mask, so UInt8 0x1FF is 255. Bool keeps the low byte as 0 or 1, so 0x100 gives 0 and
    // 0x2 gives 1. Nil and InvalidDataType drop the word. Float keeps the bits, while asInt
    // truncates -2.5 to -2.
    const Case cases[] = {
        {DataContainer::Int16, 0xFFFF, -1, 0xFFFFFFFF},
        {DataContainer::UInt16, 0xFFFF, 65535, 0xFFFF},
        {DataContainer::Int16, 0xFFFF8000, -32768, 0xFFFF8000},
        {DataContainer::Int8, 0x1FF, -1, 0xFFFFFFFF},
        {DataContainer::Int8, 0x7F, 127, 0x7F},
        {DataContainer::UInt8, 0x1FF, 255, 0xFF},
        {DataContainer::Int32, 0x80000000, INT_MIN, 0x80000000},
        {DataContainer::UInt32, 0xFFFFFFFF, -1, 0xFFFFFFFF},
        {DataContainer::Bool, 0x100, 0, 0},
        {DataContainer::Bool, 0x2, 1, 1},
        {DataContainer::Float, bits(-2.5f), -2, bits(-2.5f)},
        {DataContainer::Nil, 0x1234, 0, 0},
        {DataContainer::InvalidDataType, 0x1234, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << k.type << " raw " << std::hex << k.raw);
        DataContainer c(k.type, k.raw);
        EXPECT_EQ(c.asInt(), k.asInt);
        EXPECT_EQ(c.getRawData(), k.rawBack);
    }
    // The default limits are raw words too; read back through an Int16 container, they give -32768
    // and 32767, so min stays below max.
    EXPECT_LT(make(DataContainer::Int16, DataContainer::getDefaultRawMinValue2Type(DataContainer::Int16)).asInt(),
              make(DataContainer::Int16, DataContainer::getDefaultRawMaxValue2Type(DataContainer::Int16)).asInt());
    EXPECT_EQ(DataContainer::getFloat2RawValue(bits(3.25f)), 3.25f);
}

TEST(DataContainer, StringHasNoRawForm)
{
    DataContainer s = makeString("abc");
    // A String has no raw word: setRawData leaves the text alone, and getRawData reports 0.
    s.setRawData(7);
    EXPECT_STREQ(s.asString(), "abc");
    EXPECT_EQ(s.getRawData(), 0u);
}

TEST(DataContainer, ReadingAsAnotherType)
{
    struct Case
    {
        const char* name;
        DataContainer value;
        int asInt;
        unsigned int asUInt;
        float asFloat;
        bool asBool;
    };
    // asInt truncates floats toward zero and saturates at the int range. asUInt gives -2.7 as
    // 0xFFFFFFFE, keeps 3e9, turns 2^32 into 0, and clamps 1e30 and -1e30 to 0xFFFFFFFF and 0. NaN
    // reads as 0 and false, while 0.4 reads as 0 yet asBool true. UInt32 0xFFFFFFFF reads as
    // 4294967296.0f because a float cannot hold it exactly. A String's text is never parsed, so 12
    // reads as 0.
    const Case cases[] = {
        {"float truncates toward zero", makeFloat(-2.7f), -2, 0xFFFFFFFE, -2.7f, true},
        {"float -1 via 64 bits", makeFloat(-1.0f), -1, 0xFFFFFFFF, -1.0f, true},
        {"float 3e9", makeFloat(3.0e9f), INT_MAX, 3000000000u, 3.0e9f, true},
        {"float 2^32 keeps low bits", makeFloat(4294967296.0f), INT_MAX, 0, 4294967296.0f, true},
        {"float huge saturates", makeFloat(1.0e30f), INT_MAX, 0xFFFFFFFF, 1.0e30f, true},
        {"float -huge saturates", makeFloat(-1.0e30f), INT_MIN, 0, -1.0e30f, true},
        {"float NaN", makeFloat(NaN), 0, 0, NaN, false},
        {"float 0.4", makeFloat(0.4f), 0, 0, 0.4f, true},
        {"int32 negative", DataContainer(-5), -5, 0xFFFFFFFB, -5.0f, true},
        {"uint32 above int range", make(DataContainer::UInt32, 0xFFFFFFFF), -1, 0xFFFFFFFF, 4294967296.0f, true},
        {"int16 negative", make(DataContainer::Int16, 0xFFFE), -2, 0xFFFFFFFE, -2.0f, true},
        {"bool true", make(DataContainer::Bool, 1), 1, 1, 1.0f, true},
        {"string", makeString("12"), 0, 0, 0.0f, false},
        {"nil", DataContainer(DataContainer::Nil), 0, 0, 0.0f, false},
        {"invalid", DataContainer(), 0, 0, 0.0f, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.value.asInt(), k.asInt);
        EXPECT_EQ(k.value.asUInt(), k.asUInt);
        // NaN never compares equal to itself, so a NaN expectation is checked by kind.
        if (std::isnan(k.asFloat)) {
            EXPECT_TRUE(std::isnan(k.value.asFloat()));
        } else {
            EXPECT_EQ(k.value.asFloat(), k.asFloat);
        }
        EXPECT_EQ(k.value.asBool(), k.asBool);
    }
}

TEST(DataContainer, CastToDoesNotNarrow)
{
    struct Case
    {
        const char* name;
        DataContainer source;
        Type target;
        unsigned int raw;
    };
    // castTo changes the type but does not narrow the word: 100000 stays 100000 as UInt16, and
    // -300 stays -300 as Int8. Between float and integer the value is converted: -7.9 truncates to
    // -7, and 200 becomes the bits of 200.0f. 0.5 cast to Bool is 1, being non-zero, and Nil gets
    // 0.
    const Case cases[] = {
        {"int32 to uint16", DataContainer(100000), DataContainer::UInt16, 100000},
        {"int32 to int8", DataContainer(-300), DataContainer::Int8, static_cast<unsigned int>(-300)},
        {"float to int16", makeFloat(-7.9f), DataContainer::Int16, static_cast<unsigned int>(-7)},
        {"uint8 to float", make(DataContainer::UInt8, 200), DataContainer::Float, bits(200.0f)},
        {"float to bool", makeFloat(0.5f), DataContainer::Bool, 1},
        {"int to nil", DataContainer(5), DataContainer::Nil, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const DataContainer cast = k.source.castTo(k.target);
        EXPECT_EQ(cast.getType(), k.target);
        EXPECT_EQ(cast.nativeUInt(), k.raw);
    }
    // A number cast to String yields no text, while a String cast to String keeps its text.
    EXPECT_EQ(DataContainer(5).castTo(DataContainer::String).asString(), nullptr);
    const DataContainer text = makeString("hi").castTo(DataContainer::String);
    EXPECT_STREQ(text.asString(), "hi");
}

TEST(DataContainer, AssigningANativeValueKeepsTheType)
{
    struct Case
    {
        const char* name;
        Type type;
        DataContainer& (*assign)(DataContainer&);
        unsigned int raw;
    };
    // Unlike castTo, assigning a native value keeps the container's type and narrows to its width.
    // Unsigned sources keep low bits: 300 in UInt8 is 300 & 0xFF = 44, 200 in Int8 reads signed as
    // -56, and 0x18000 in Int16 keeps 0x8000, that is -32768. Bool takes unsigned 256 as 1 but
    // 0.5f as 0. Floats truncate: 70000.0f in UInt16 gives 70000 & 0xFFFF = 4464, 1e20 in Int32
    // and -1e20 in Int16 saturate, and NaN gives 0.
    const Case cases[] = {
        {"uint to uint8", DataContainer::UInt8, [](DataContainer& c) -> DataContainer& { return c = 300u; }, 44},
        {"uint to int8", DataContainer::Int8, [](DataContainer& c) -> DataContainer& { return c = 200u; },
         static_cast<unsigned int>(-56)},
        {"uint to int16", DataContainer::Int16, [](DataContainer& c) -> DataContainer& { return c = 0x18000u; },
         static_cast<unsigned int>(-32768)},
        {"uint to float", DataContainer::Float, [](DataContainer& c) -> DataContainer& { return c = 7u; }, bits(7.0f)},
        {"uint to bool", DataContainer::Bool, [](DataContainer& c) -> DataContainer& { return c = 256u; }, 1},
        {"uint to nil", DataContainer::Nil, [](DataContainer& c) -> DataContainer& { return c = 9u; }, 0},
        {"0.5 to bool", DataContainer::Bool, [](DataContainer& c) -> DataContainer& { return c = 0.5f; }, 0},
        {"float to int32", DataContainer::Int32, [](DataContainer& c) -> DataContainer& { return c = -3.9f; },
         static_cast<unsigned int>(-3)},
        {"float to int8 via 16 bits", DataContainer::Int8,
         [](DataContainer& c) -> DataContainer& { return c = 200.0f; }, static_cast<unsigned int>(-56)},
        {"float to uint32 via 64 bits", DataContainer::UInt32,
         [](DataContainer& c) -> DataContainer& { return c = -1.0f; }, 0xFFFFFFFF},
        {"float to uint16 via 32 bits", DataContainer::UInt16,
         [](DataContainer& c) -> DataContainer& { return c = 70000.0f; }, 70000 & 0xFFFF},
        {"float to uint8 via 16 bits", DataContainer::UInt8,
         [](DataContainer& c) -> DataContainer& { return c = 300.0f; }, 44},
        {"huge float saturates int32", DataContainer::Int32,
         [](DataContainer& c) -> DataContainer& { return c = 1.0e20f; }, 0x7FFFFFFF},
        {"huge float saturates int16", DataContainer::Int16,
         [](DataContainer& c) -> DataContainer& { return c = -1.0e20f; }, static_cast<unsigned int>(-32768)},
        {"NaN gives 0", DataContainer::Int32, [](DataContainer& c) -> DataContainer& { return c = NaN; }, 0},
        {"NaN to bool false", DataContainer::Bool, [](DataContainer& c) -> DataContainer& { return c = NaN; }, 0},
        {"bool to float", DataContainer::Float, [](DataContainer& c) -> DataContainer& { return c = true; },
         bits(1.0f)},
        {"bool to int16", DataContainer::Int16, [](DataContainer& c) -> DataContainer& { return c = true; }, 1},
        {"bool to invalid", DataContainer::InvalidDataType, [](DataContainer& c) -> DataContainer& { return c = true; },
         0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Where the type keeps a word, it starts at 0x5A, so an assignment that left the word
        // alone would show up.
        DataContainer c(k.type, 0x5A);
        k.assign(c);
        EXPECT_EQ(c.getType(), k.type);
        EXPECT_EQ(c.nativeUInt(), k.raw);
    }
    DataContainer text = makeString("keep");
    // Number and bool assignments to a String keep both its type and its text.
    text = 5u;
    text = 1.5f;
    text = true;
    EXPECT_STREQ(text.asString(), "keep");
}

// The six ways apply can change a container; the two compound operators follow other rules than
// the named methods.
enum class Op
{
    Add,
    Sub,
    Mul,
    Div,
    PlusAssign,
    MinusAssign
};

// raw is the expected value word after the operation, and failure is the one report expected, or
// NONE for none.
struct ArithmeticCase
{
    const char* name;
    DataContainer value;
    Op op;
    DataContainer operand;
    unsigned int raw;
    FailureIdConstants failure;
};

// Maps each Op to one call, so one table drives both the named methods and the compound operators.
void apply(DataContainer& c, Op op, const DataContainer& operand)
{
    switch (op) {
    case Op::Add:
        c.addValue(operand);
        break;
    case Op::Sub:
        c.substractValue(operand);
        break;
    case Op::Mul:
        c.multiplyWithValue(operand);
        break;
    case Op::Div:
        c.devideByValue(operand);
        break;
    case Op::PlusAssign:
        c += operand;
        break;
    case Op::MinusAssign:
        c -= operand;
        break;
    }
}

TEST(DataContainer, ArithmeticInItsOwnType)
{
    const DataContainer u8_250 = make(DataContainer::UInt8, 250);
    // The named methods read the operand in the container's own type and do not narrow the result,
    // so UInt8 250 + 10 stays 260. The operand is narrowed first: 0x10005 as Int16 is 5, and 1 + 5
    // = 6; 0x1FF as Int8 is -1, and 0 - (-1) = 1; float 2.9 as an integer is 2, giving 20. UInt32
    // wraps, while Int32 saturates, so (1 << 20) * -(1 << 20) gives INT_MIN. A divisor that reads
    // as 0, such as 0x10000 in Int16 or 0.5 in Int32, reports ZERO_DIVISION and leaves the value.
    const ArithmeticCase cases[] = {
        {"uint8 not wrapped", u8_250, Op::Add, DataContainer(10), 260, NONE},
        {"operand read as float", makeFloat(1.5f), Op::Add, DataContainer(2), bits(3.5f), NONE},
        {"operand narrowed to int16", make(DataContainer::Int16, 1), Op::Add, DataContainer(0x10005), 6, NONE},
        {"operand narrowed to int8", make(DataContainer::Int8, 0), Op::Sub, DataContainer(0x1FF), 1, NONE},
        {"operand narrowed to uint8", make(DataContainer::UInt8, 1), Op::Mul, DataContainer(0x103), 3, NONE},
        {"float operand truncated for int", DataContainer(10), Op::Mul, makeFloat(2.9f), 20, NONE},
        {"uint32 wraps", make(DataContainer::UInt32, 0), Op::Sub, DataContainer(1), 0xFFFFFFFF, NONE},
        {"int32 overflow saturates", DataContainer(INT_MAX), Op::Add, DataContainer(1), 0x7FFFFFFF, NONE},
        {"int32 underflow saturates", DataContainer(INT_MIN), Op::Sub, DataContainer(1), 0x80000000, NONE},
        {"int32 product saturates", DataContainer(1 << 20), Op::Mul, DataContainer(-(1 << 20)), 0x80000000, NONE},
        {"INT_MIN / -1 saturates", DataContainer(INT_MIN), Op::Div, DataContainer(-1), 0x7FFFFFFF, NONE},
        {"division truncates toward zero", DataContainer(-7), Op::Div, DataContainer(2), static_cast<unsigned int>(-3),
         NONE},
        {"division by zero", DataContainer(7), Op::Div, DataContainer(0), 7, ZERO_DIVISION},
        {"division by narrowed zero", make(DataContainer::Int16, 7), Op::Div, DataContainer(0x10000), 7, ZERO_DIVISION},
        {"uint division by zero", u8_250, Op::Div, make(DataContainer::UInt8, 0), 250, ZERO_DIVISION},
        {"float division by zero", makeFloat(1.0f), Op::Div, makeFloat(0.0f), bits(1.0f), ZERO_DIVISION},
        {"float divides by 0.5", makeFloat(1.0f), Op::Div, makeFloat(0.5f), bits(2.0f), NONE},
        {"int division by 0.5 reads as zero", DataContainer(3), Op::Div, makeFloat(0.5f), 3, ZERO_DIVISION},
        {"bool refused", make(DataContainer::Bool, 1), Op::Add, DataContainer(1), 1, INVALID_TYPES},
        {"nil refused", DataContainer(DataContainer::Nil), Op::Mul, DataContainer(1), 0, INVALID_TYPES},
        {"string refused", makeString(""), Op::Sub, DataContainer(1), 0, INVALID_TYPES},
        {"invalid refused", DataContainer(), Op::Div, DataContainer(1), 0, INVALID_TYPES},

        {"+= not wrapped", u8_250, Op::PlusAssign, make(DataContainer::UInt8, 10), 260, NONE},
        {"+= uses the whole stored operand", make(DataContainer::Int16, 1), Op::PlusAssign,
         DataContainer(0x10005).castTo(DataContainer::Int16), 0x10006, NONE},
        {"-= float", makeFloat(1.0f), Op::MinusAssign, makeFloat(0.25f), bits(0.75f), NONE},
        {"+= int32 saturates", DataContainer(INT_MAX), Op::PlusAssign, DataContainer(INT_MAX), 0x7FFFFFFF, NONE},
        {"+= different types", u8_250, Op::PlusAssign, DataContainer(1), 250, DIFFERENT_TYPES},
        {"-= different types", DataContainer(1), Op::MinusAssign, makeFloat(1.0f), 1, DIFFERENT_TYPES},
        {"bool += is AND", make(DataContainer::Bool, 1), Op::PlusAssign, make(DataContainer::Bool, 0), 0, NONE},
        {"bool += true AND true", make(DataContainer::Bool, 1), Op::PlusAssign, make(DataContainer::Bool, 1), 1, NONE},
        {"bool -= is OR", make(DataContainer::Bool, 0), Op::MinusAssign, make(DataContainer::Bool, 1), 1, NONE},
        {"bool -= false OR false", make(DataContainer::Bool, 0), Op::MinusAssign, make(DataContainer::Bool, 0), 0,
         NONE},
        {"nil += does nothing", DataContainer(DataContainer::Nil), Op::PlusAssign, DataContainer(DataContainer::Nil), 0,
         NONE},
    };
    // The compound operators need both sides to be of the same type; otherwise they report
    // DIFFERENT_TYPES and change nothing. They use the operand's whole word: castTo Int16 of
    // 0x10005 keeps 0x10005, so 1 + 0x10005 = 0x10006. On Bool, += acts as AND and -= as OR, and
    // Nil += Nil changes nothing without a report. Bool, Nil, String and invalid containers refuse
    // the named methods with INVALID_TYPES.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        FailureRecorder recorder;
        DataContainer c(k.value);
        apply(c, k.op, k.operand);
        // No operation here changes the container's type, whether it fails or not.
        EXPECT_EQ(c.getType(), k.value.getType());
        // String cases skip the word check because a String has no raw word.
        if (c.getType() != DataContainer::String) {
            EXPECT_EQ(c.nativeUInt(), k.raw);
        }
        expectReport(recorder, k.failure);
    }
}

TEST(DataContainer, StringArithmeticChangesNothing)
{
    // Unlike the named methods, which refuse a String with INVALID_TYPES, += and -= on two Strings
    // neither change the text nor report anything.
    FailureRecorder recorder;
    DataContainer a = makeString("a");
    a += makeString("b");
    a -= makeString("b");
    EXPECT_STREQ(a.asString(), "a");
    EXPECT_EQ(recorder.count(), 0u);
}

// Steps with the postfix operators from a start value and checks every value on
// the way (as the built-in unit-test mode does), and the wrap at the end.
TEST(DataContainer, IncrementAndDecrementWrapToTheTypesWidth)
{
    struct Case
    {
        Type type;
        unsigned int start;
        unsigned int steps;
        int direction;
        unsigned int end;
    };
    // Each case makes steps - 1 postfix steps, checked one by one, then one prefix step whose
    // result is end. UInt8 from 0 passes 255 and then wraps to 0. Int8 from 0 reaches 127 and then
    // wraps to -128, held as 0xFFFFFF80. Counting down from 5 reaches 0, and the last step gives
    // 255 for UInt8 or 0xFFFFFFFF for the signed types. Int32 0x80000000 stepped down wraps to
    // 0x7FFFFFFF instead of saturating as subtraction does.
    const Case cases[] = {
        {DataContainer::UInt8, 0, 256, +1, 0},
        {DataContainer::UInt16, 0, 65536, +1, 0},
        {DataContainer::UInt32, 0xFFFFFFFF, 1, +1, 0},
        {DataContainer::Int8, 0, 128, +1, static_cast<unsigned int>(-128)},
        {DataContainer::Int16, 0, 32768, +1, static_cast<unsigned int>(-32768)},
        {DataContainer::Int32, 0x7FFFFFFF, 1, +1, 0x80000000},
        {DataContainer::UInt8, 5, 6, -1, 255},
        {DataContainer::UInt16, 5, 6, -1, 65535},
        {DataContainer::UInt32, 5, 6, -1, 0xFFFFFFFF},
        {DataContainer::Int8, 5, 6, -1, 0xFFFFFFFF},
        {DataContainer::Int16, 5, 6, -1, 0xFFFFFFFF},
        {DataContainer::Int32, 5, 6, -1, 0xFFFFFFFF},
        {DataContainer::Int8, static_cast<unsigned int>(-128), 1, -1, 127},
        {DataContainer::Int32, 0x80000000, 1, -1, 0x7FFFFFFF},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << k.type << " from " << k.start << " by " << k.direction);
        // setNativeUInt writes the word whatever the type, so the start is stored exactly as
        // given, for example 0xFFFFFF80 for Int8 -128.
        DataContainer c(k.type, 0);
        c.setNativeUInt(k.start);
        for (unsigned int i = 1; i < k.steps; ++i) {
            const DataContainer before = k.direction > 0 ? c++ : c--;
            // The expectation uses unsigned arithmetic, so a direction of -1 becomes 0xFFFFFFFF
            // and the product wraps like the stored word: from 5, step 2 expects 5 + 2 *
            // 0xFFFFFFFF = 3 modulo 2^32. The loop stops before any wrap, so these values need no
            // narrowing.
            ASSERT_EQ(before.nativeUInt(), k.start + (i - 1) * static_cast<unsigned int>(k.direction));
            ASSERT_EQ(c.nativeUInt(), k.start + i * static_cast<unsigned int>(k.direction));
        }
        if (k.direction > 0) {
            ++c;
        } else {
            --c;
        }
        EXPECT_EQ(c.nativeUInt(), k.end);
    }
}

TEST(DataContainer, IncrementOfFloatBoolAndNonNumbers)
{
    // Float ++ and -- move by 1.0, so four steps from 0 reach 4, and one step down from 0 gives
    // -1.
    DataContainer f = makeFloat(0.0f);
    for (float expected : {1.0f, 2.0f, 3.0f, 4.0f}) {
        f++;
        EXPECT_EQ(f.nativeFloat(), expected);
    }
    f.setNativeFloat(0.0f);
    f--;
    EXPECT_EQ(f.nativeFloat(), -1.0f);

    // On Bool each step toggles whatever its direction: true, false going up, then true, false,
    // true going down.
    DataContainer b(DataContainer::Bool, 0);
    for (bool expected : {true, false}) {
        b++;
        EXPECT_EQ(b.nativeBool(), expected);
    }
    for (bool expected : {true, false, true}) {
        --b;
        EXPECT_EQ(b.nativeBool(), expected);
    }

    // Nil and String ignore both operators: Nil stays 0, and the text is unchanged.
    DataContainer nil(DataContainer::Nil);
    ++nil;
    EXPECT_EQ(nil.nativeUInt(), 0u);
    DataContainer text = makeString("x");
    ++text;
    EXPECT_STREQ(text.asString(), "x");
}

// The expected results of !=, ==, >, >=, < and <=, and whether the four ordering operators are
// expected to report.
struct CompareCase
{
    const char* name;
    DataContainer a;
    DataContainer b;
    bool ne, eq, gt, ge, lt, le;
    bool reportsOrdering;
};

TEST(DataContainer, Comparisons)
{
    const DataContainer noText(DataContainer::String);
    // Only containers of one type compare; across types all six results are false except !=. Two
    // Nils or two invalid containers never compare equal, and NaN is unequal to itself. Integers
    // compare by their own signedness, so UInt32 0xFFFFFFFF is above 1, while Int16 0xFFFF is -1
    // and below 0. Texts compare by content; a String without text orders below the empty text and
    // equals another String without text.
    const CompareCase cases[] = {
        {"uint8 equal", make(DataContainer::UInt8, 0), make(DataContainer::UInt8, 0), false, true, false, true, false,
         true, false},
        {"uint8 less", make(DataContainer::UInt8, 0), make(DataContainer::UInt8, 1), true, false, false, false, true,
         true, false},
        {"mixed types", make(DataContainer::UInt16, 0), make(DataContainer::UInt8, 1), true, false, false, false, false,
         false, true},
        {"uint32 compares unsigned", make(DataContainer::UInt32, 0xFFFFFFFF), make(DataContainer::UInt32, 1), true,
         false, true, true, false, false, false},
        {"int32 compares signed", DataContainer(-1), DataContainer(1), true, false, false, false, true, true, false},
        {"int16 compares signed", make(DataContainer::Int16, 0xFFFF), make(DataContainer::Int16, 0), true, false, false,
         false, true, true, false},
        {"float", makeFloat(1.5f), makeFloat(-2.0f), true, false, true, true, false, false, false},
        {"float NaN", makeFloat(NaN), makeFloat(NaN), true, false, false, false, false, false, false},
        {"bool false vs true", make(DataContainer::Bool, 0), make(DataContainer::Bool, 1), true, false, false, true,
         true, true, false},
        {"bool true vs false", make(DataContainer::Bool, 1), make(DataContainer::Bool, 0), true, false, true, true,
         false, true, false},
        {"two nil", DataContainer(DataContainer::Nil), DataContainer(DataContainer::Nil), true, false, false, false,
         false, false, false},
        {"two invalid", DataContainer(), DataContainer(), true, false, false, false, false, false, false},
        {"two texts", makeString("abc"), makeString("abd"), true, false, false, false, true, true, false},
        {"equal texts", makeString("abc"), makeString("abc"), false, true, false, true, false, true, false},
        {"no text vs empty text", noText, makeString(""), true, false, false, false, true, true, false},
        {"text vs no text", makeString("a"), noText, true, false, true, true, false, false, false},
        {"no text vs no text", noText, noText, false, true, false, true, false, true, false},
        {"number vs text", DataContainer(0), makeString("0"), true, false, false, false, false, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        FailureRecorder recorder;
        EXPECT_EQ(k.a != k.b, k.ne);
        EXPECT_EQ(k.a == k.b, k.eq);
        EXPECT_EQ(recorder.count(), 0u) << "equality never reports";
        EXPECT_EQ(k.a > k.b, k.gt);
        EXPECT_EQ(k.a >= k.b, k.ge);
        EXPECT_EQ(k.a < k.b, k.lt);
        EXPECT_EQ(k.a <= k.b, k.le);
        const auto reports = recorder.reports();
        if (k.reportsOrdering) {
            // When the types differ, each of the four ordering operators reports DIFFERENT_TYPES
            // once at LevelError, which gives exactly four reports.
            ASSERT_EQ(reports.size(), 4u);
            for (const auto& r : reports) {
                EXPECT_EQ(r.id, DIFFERENT_TYPES);
                EXPECT_EQ(r.level, LevelError);
            }
        } else {
            EXPECT_TRUE(reports.empty());
        }
    }
}

TEST(DataContainer, LimitContainer)
{
    struct Case
    {
        const char* name;
        DataContainer value;
        DataContainer min;
        DataContainer max;
        unsigned int raw;
    };
    // limitContainer clamps to the bounds, comparing in the value's own type, so UInt32 0x80000000
    // is above 100 unsigned and becomes 100. A bound that is invalid or of another type is ignored
    // on its own, so a Float min leaves -5 as it is. With min 20 above max 10, 0 ends at 10, the
    // max. Bool is not numeric and stays 1. No case reports a failure.
    const Case cases[] = {
        {"inside", DataContainer(5), DataContainer(0), DataContainer(10), 5},
        {"below min", DataContainer(-5), DataContainer(0), DataContainer(10), 0},
        {"above max", DataContainer(50), DataContainer(0), DataContainer(10), 10},
        {"min above max: max wins", DataContainer(0), DataContainer(20), DataContainer(10), 10},
        {"min of other type ignored", DataContainer(50), makeFloat(0.0f), DataContainer(10), 10},
        {"min of other type does not lift", DataContainer(-5), makeFloat(0.0f), DataContainer(10),
         static_cast<unsigned int>(-5)},
        {"invalid bounds ignored", DataContainer(-5), DataContainer(), DataContainer(), static_cast<unsigned int>(-5)},
        {"unsigned order", make(DataContainer::UInt32, 0x80000000), make(DataContainer::UInt32, 0),
         make(DataContainer::UInt32, 100), 100},
        {"float", makeFloat(2.5f), makeFloat(-1.0f), makeFloat(1.0f), bits(1.0f)},
        {"bool is not numeric", make(DataContainer::Bool, 1), make(DataContainer::Bool, 0),
         make(DataContainer::Bool, 0), 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        FailureRecorder recorder;
        DataContainer c(k.value);
        c.limitContainer(k.min, k.max);
        EXPECT_EQ(c.nativeUInt(), k.raw);
        EXPECT_EQ(recorder.count(), 0u);
    }
}

// Selects floorToStep, ceilToStep or normalizeToStep in the loop below.
enum class Rounding
{
    Floor,
    Ceil,
    Normalize
};

// expected is a whole container, so both the type and the word of the result are checked.
struct StepCase
{
    const char* name;
    DataContainer value;
    Rounding rounding;
    DataContainer step;
    DataContainer expected;
    FailureIdConstants failure;
};

TEST(DataContainer, StepRounding)
{
    // Floor and ceil move to the multiple at or below, or at or above, but a float within a tenth
    // of the step of the other neighbour goes there: 0.95 floors to 1.0 with step 1, and 1.05
    // ceils to 1.0. Normalize takes the nearest multiple, with ties upward, so 2.5 gives 3, and
    // -15 with step 10 gives -10. A step of 0, a negative step or a NaN step reports ZERO_DIVISION
    // and keeps the value.
    const StepCase cases[] = {
        // Float: single precision with a tolerance of a tenth of the step.
        {"float floor within tolerance rounds up", makeFloat(0.95f), Rounding::Floor, makeFloat(1.0f), makeFloat(1.0f),
         NONE},
        {"float floor mirrored", makeFloat(-0.95f), Rounding::Floor, makeFloat(1.0f), makeFloat(-1.0f), NONE},
        {"float floor", makeFloat(1.85f), Rounding::Floor, makeFloat(0.5f), makeFloat(1.5f), NONE},
        {"float ceil within tolerance rounds down", makeFloat(1.05f), Rounding::Ceil, makeFloat(1.0f), makeFloat(1.0f),
         NONE},
        {"float ceil", makeFloat(1.2f), Rounding::Ceil, makeFloat(1.0f), makeFloat(2.0f), NONE},
        {"float ceil of 0 stays +0", makeFloat(0.0f), Rounding::Ceil, makeFloat(1.0f), makeFloat(0.0f), NONE},
        {"float ceil mirrored", makeFloat(-1.2f), Rounding::Ceil, makeFloat(1.0f), makeFloat(-1.0f), NONE},
        {"float step 0.1", makeFloat(0.29999998f), Rounding::Floor, makeFloat(0.1f), makeFloat(0.3f), NONE},
        {"float normalize", makeFloat(1.4f), Rounding::Normalize, makeFloat(1.0f), makeFloat(1.0f), NONE},
        {"float normalize tie goes up", makeFloat(2.5f), Rounding::Normalize, makeFloat(1.0f), makeFloat(3.0f), NONE},
        {"float step 0", makeFloat(1.5f), Rounding::Floor, makeFloat(0.0f), makeFloat(1.5f), ZERO_DIVISION},
        {"float negative step", makeFloat(-1.5f), Rounding::Ceil, makeFloat(-1.0f), makeFloat(-1.5f), ZERO_DIVISION},
        {"float NaN step", makeFloat(1.5f), Rounding::Normalize, makeFloat(NaN), makeFloat(1.5f), ZERO_DIVISION},
        // Signed integers: no tolerance, negatives mirrored.
        {"int ceil", DataContainer(11), Rounding::Ceil, DataContainer(5), DataContainer(15), NONE},
        {"int ceil mirrored", DataContainer(-11), Rounding::Ceil, DataContainer(5), DataContainer(-10), NONE},
        {"int floor", DataContainer(14), Rounding::Floor, DataContainer(5), DataContainer(10), NONE},
        {"int floor mirrored", DataContainer(-11), Rounding::Floor, DataContainer(5), DataContainer(-15), NONE},
        {"int normalize tie goes up", DataContainer(15), Rounding::Normalize, DataContainer(10), DataContainer(20),
         NONE},
        {"int normalize down", DataContainer(14), Rounding::Normalize, DataContainer(10), DataContainer(10), NONE},
        {"int normalize negative tie", DataContainer(-15), Rounding::Normalize, DataContainer(10), DataContainer(-10),
         NONE},
        {"int16 step read unnarrowed", make(DataContainer::Int16, 7), Rounding::Floor, DataContainer(0x10000),
         make(DataContainer::Int16, 0), NONE},
        {"int ceil beyond range takes nearest multiple inside", DataContainer(INT_MAX), Rounding::Ceil,
         DataContainer(10), DataContainer(2147483640), NONE},
        {"int floor of INT_MIN", DataContainer(INT_MIN), Rounding::Floor, DataContainer(3), DataContainer(-2147483646),
         NONE},
        {"int step 0", DataContainer(-7), Rounding::Floor, DataContainer(0), DataContainer(-7), ZERO_DIVISION},
        {"int negative step", DataContainer(7), Rounding::Normalize, DataContainer(-5), DataContainer(7),
         ZERO_DIVISION},
        // Unsigned integers.
        {"uint floor", make(DataContainer::UInt16, 17), Rounding::Floor, DataContainer(5),
         make(DataContainer::UInt16, 15), NONE},
        {"uint ceil", make(DataContainer::UInt16, 16), Rounding::Ceil, DataContainer(5),
         make(DataContainer::UInt16, 20), NONE},
        {"uint ceil exact", make(DataContainer::UInt16, 15), Rounding::Ceil, DataContainer(5),
         make(DataContainer::UInt16, 15), NONE},
        {"uint ceil beyond range", make(DataContainer::UInt32, 0xFFFFFFFF), Rounding::Ceil, DataContainer(2),
         make(DataContainer::UInt32, 0xFFFFFFFE), NONE},
        {"uint normalize", make(DataContainer::UInt8, 13), Rounding::Normalize, DataContainer(5),
         make(DataContainer::UInt8, 15), NONE},
        {"uint step 0", make(DataContainer::UInt8, 13), Rounding::Ceil, DataContainer(0),
         make(DataContainer::UInt8, 13), ZERO_DIVISION},
        // Not numbers.
        {"bool refused", make(DataContainer::Bool, 1), Rounding::Floor, DataContainer(1), make(DataContainer::Bool, 1),
         INVALID_TYPES},
        {"nil refused", DataContainer(DataContainer::Nil), Rounding::Normalize, DataContainer(1),
         DataContainer(DataContainer::Nil), INVALID_TYPES},
        {"string refused", DataContainer(DataContainer::String), Rounding::Ceil, DataContainer(1),
         DataContainer(DataContainer::String), INVALID_TYPES},
    };
    // Integer results stay inside the type's range: INT_MAX ceiled to 10 gives 2147483640, INT_MIN
    // floored to 3 gives -2147483646, and UInt32 0xFFFFFFFF ceiled to 2 gives 0xFFFFFFFE. The step
    // is read unnarrowed, so with a step of 0x10000 an Int16 7 floors to 0.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        FailureRecorder recorder;
        DataContainer c(k.value);
        switch (k.rounding) {
        case Rounding::Floor:
            c.floorToStep(k.step);
            break;
        case Rounding::Ceil:
            c.ceilToStep(k.step);
            break;
        case Rounding::Normalize:
            c.normalizeToStep(k.step);
            break;
        }
        EXPECT_EQ(c.getType(), k.expected.getType());
        if (c.getType() == DataContainer::Float) {
            EXPECT_EQ(c.nativeFloat(), k.expected.nativeFloat());
        }
        // Bit patterns too: a rounded 0 must not turn into -0.
        EXPECT_EQ(c.nativeUInt(), k.expected.nativeUInt());
        expectReport(recorder, k.failure);
    }
}

TEST(DataContainer, DefaultLimits)
{
    struct Case
    {
        Type type;
        unsigned int min, max;
    };
    // Limits come back as raw words. Signed minima are sign-extended, so Int16's -32768 is
    // 0xFFFF8000. Bool runs from 0 to 1, while Nil, String and invalid have 0 for both.
    const Case cases[] = {
        {DataContainer::Float, 0xFF7FFFFF, 0x7F7FFFFF},
        {DataContainer::Int32, 0x80000000, 0x7FFFFFFF},
        {DataContainer::Int16, 0xFFFF8000, 32767},
        {DataContainer::Int8, 0xFFFFFF80, 127},
        {DataContainer::UInt32, 0, 0xFFFFFFFF},
        {DataContainer::UInt16, 0, 65535},
        {DataContainer::UInt8, 0, 255},
        {DataContainer::Bool, 0, 1},
        {DataContainer::Nil, 0, 0},
        {DataContainer::String, 0, 0},
        {DataContainer::InvalidDataType, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.type);
        EXPECT_EQ(DataContainer::getDefaultRawMinValue2Type(k.type), k.min);
        EXPECT_EQ(DataContainer::getDefaultRawMaxValue2Type(k.type), k.max);
    }
}

TEST(DataContainer, StringsAreOwnedAndCopiedDeeply)
{
    // Copy construction and copy assignment each give the copy its own text buffer, so changing a
    // afterwards leaves b and c as they were.
    DataContainer a = makeString("hello");
    DataContainer b(a);
    DataContainer c;
    c = a;
    ASSERT_NE(a.asString(), nullptr);
    EXPECT_NE(a.asString(), b.asString());
    EXPECT_NE(a.asString(), c.asString());
    a.setNativeString("other");
    EXPECT_STREQ(b.asString(), "hello");
    EXPECT_STREQ(c.asString(), "hello");
    c = c;
    EXPECT_STREQ(c.asString(), "hello");
    // Assigning a whole container drops the text and takes over both its type and its value.
    c = DataContainer(7);
    EXPECT_EQ(c.asString(), nullptr);
    EXPECT_EQ(c.nativeInt(), 7);

    // A null text empties the String, giving value size 0; assigning a C string afterwards gives
    // it new text.
    a.setNativeString(nullptr);
    EXPECT_EQ(a.asString(), nullptr);
    EXPECT_EQ(a.getValueSize(), 0u);
    a = "assigned";
    EXPECT_STREQ(a.asString(), "assigned");

    DataContainer number(5);
    // setNativeString is ignored on a non-String: no text appears, and the number stays 5.
    number.setNativeString("ignored");
    EXPECT_EQ(number.asString(), nullptr);
    EXPECT_EQ(number.nativeInt(), 5);
}

TEST(DataContainer, NativeWritesDoNotTouchAStringsText)
{
    DataContainer text = makeString("safe");
    text.setNativeInt(1);
    text.setNativeUInt(2);
    text.setNativeFloat(3.0f);
    text.setNativeBool(true);
    EXPECT_STREQ(text.asString(), "safe");
}

TEST(DataContainer, RawDataArray)
{
    // The middle byte is a NUL, so the stored length must come from the count given, not from the
    // text.
    const unsigned char bytes[] = {'a', 0, 'b'};
    DataContainer s(DataContainer::String, bytes, 3);
    // Starts at 99, so the checks see the length actually written by each call.
    unsigned int length = 99;
    const unsigned char* stored = s.getRawDataArray(length);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(std::memcmp(stored, bytes, 3), 0);
    EXPECT_EQ(stored[3], 0) << "stored with a NUL behind it";

    // A zero count is accepted but leaves no text: the call returns null and length 0.
    EXPECT_TRUE(s.setRawDataArray(bytes, 0));
    EXPECT_EQ(s.getRawDataArray(length), nullptr);
    EXPECT_EQ(length, 0u);

    DataContainer number(5);
    // A number refuses a byte array, keeps its value and answers null with length 0; constructing
    // an Int32 from bytes likewise gives 0.
    EXPECT_FALSE(number.setRawDataArray(bytes, 3));
    EXPECT_EQ(number.getRawDataArray(length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(number.nativeInt(), 5);
    EXPECT_EQ(DataContainer(DataContainer::Int32, bytes, 3).nativeInt(), 0);
}

TEST(DataContainer, LongTextsAreCutOnACharacterBoundary)
{
    struct Case
    {
        const char* name;
        std::string text;
        size_t kept;
    };
    const std::string twoByte = "\xC3\xA4";       // one character in two bytes
    const std::string threeByte = "\xE2\x82\xAC"; // one character in three bytes
    // Texts are cut to 255 bytes, and a multi-byte character that would cross the cut is dropped
    // whole. After 254 x, the two-byte character would need bytes 255 and 256, so 254 bytes
    // remain; after 253 x it ends at byte 255 and stays. A three-byte character after 253 x would
    // end at byte 256, so 253 bytes remain.
    const Case cases[] = {
        {"exactly 255", std::string(255, 'x'), 255},
        {"ascii 300", std::string(300, 'x'), 255},
        {"two-byte character across the cut", std::string(254, 'x') + twoByte + "yy", 254},
        {"two-byte character ending at the cut", std::string(253, 'x') + twoByte + "yy", 255},
        {"three-byte character across the cut", std::string(254, 'x') + threeByte, 254},
        {"three-byte character one byte before the end", std::string(253, 'x') + threeByte, 253},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        DataContainer viaNative = makeString(k.text.c_str());
        EXPECT_EQ(viaNative.getValueSize(), k.kept);
        EXPECT_EQ(std::string(viaNative.asString()), k.text.substr(0, k.kept));
        DataContainer viaRaw(DataContainer::String, reinterpret_cast<const unsigned char*>(k.text.data()),
                             static_cast<unsigned int>(k.text.size()));
        EXPECT_EQ(viaRaw.getValueSize(), k.kept);
        // setNativeString and the byte-array constructor apply the same cut, so the two containers
        // compare equal.
        EXPECT_EQ(viaRaw, viaNative);
    }
}

TEST(DataContainer, StreamRoundTrip)
{
    const DataContainer values[] = {makeString("abc"),
                                    DataContainer(DataContainer::String),
                                    DataContainer(-5),
                                    makeFloat(2.5f),
                                    make(DataContainer::Bool, 1),
                                    make(DataContainer::UInt16, 65535),
                                    DataContainer(DataContainer::Nil)};
    for (const auto& v : values) {
        SCOPED_TRACE(v.getType());
        // Large enough for the 12-byte head plus the longest text of 255 bytes.
        unsigned char buffer[12 + 255];
        unsigned int written = 0;
        const unsigned int size = v.sizeofStreamOut();
        // The image is a 12-byte head followed by the text bytes, for a String only, so abc needs
        // 15 and -5 needs 12; the bool product adds the value size only for Strings.
        EXPECT_EQ(size, 12u + v.getValueSize() * (v.getType() == DataContainer::String));

        std::memset(buffer, 0xEE, sizeof(buffer));
        // A buffer one byte short is refused before anything is written, leaving written at 0 and
        // the 0xEE fill in place.
        EXPECT_FALSE(v.streamOut(buffer, size - 1, written));
        EXPECT_EQ(written, 0u);
        EXPECT_EQ(buffer[0], 0xEE) << "nothing written into a buffer that is too small";

        ASSERT_TRUE(v.streamOut(buffer, sizeof(buffer), written));
        EXPECT_EQ(written, size);
        // Byte 4 of the head carries the type.
        EXPECT_EQ(buffer[4], v.getType());

        // The target starts with other text, so the check shows streamIn replaces it, down to no
        // text for a String without text.
        DataContainer back = makeString("old text is dropped");
        ASSERT_TRUE(back.streamIn(buffer, written));
        EXPECT_EQ(back.getType(), v.getType());
        if (v.getType() == DataContainer::String) {
            if (v.asString() == nullptr) {
                EXPECT_EQ(back.asString(), nullptr);
            } else {
                EXPECT_STREQ(back.asString(), v.asString());
            }
        } else {
            EXPECT_EQ(back.nativeUInt(), v.nativeUInt());
        }
    }
    // A buffer of exactly the needed size, 15 bytes for abc, is enough.
    unsigned char small[15];
    unsigned int written = 0;
    ASSERT_TRUE(makeString("abc").streamOut(small, sizeof(small), written));
    EXPECT_EQ(written, 15u);
}

TEST(DataContainer, MalformedStreamImagesAreRefused)
{
    struct Case
    {
        const char* name;
        uint8_t type;
        uint8_t length;
        unsigned int size;
    };
    // The head carries the type at byte 4 and the text length at byte 5, and the image size must
    // be exactly 12 plus that length. 11 bytes is too short, and a String of length 5 in 16 bytes
    // disagrees. 13 bytes for an Int32 leave one byte trailing, and an Int32 with a length of 2
    // carries text it cannot hold. MaxIndexDataType is no type.
    const Case cases[] = {
        {"shorter than the head", DataContainer::Int32, 0, 11},
        {"size disagrees with length", DataContainer::String, 5, 12 + 4},
        {"trailing bytes", DataContainer::Int32, 0, 13},
        {"text on a number", DataContainer::Int32, 2, 14},
        {"unknown type", DataContainer::MaxIndexDataType, 0, 12},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        unsigned char image[32] = {};
        image[4] = k.type;
        image[5] = k.length;
        // Starts as Int32 7, so the checks show that a refused image changes neither type nor
        // value.
        DataContainer c(7);
        EXPECT_FALSE(c.streamIn(image, k.size));
        EXPECT_EQ(c.getType(), DataContainer::Int32);
        EXPECT_EQ(c.nativeInt(), 7);
    }
    DataContainer c(7);
    // A null buffer is refused even with a plausible size.
    EXPECT_FALSE(c.streamIn(nullptr, 12));
}

} // namespace
