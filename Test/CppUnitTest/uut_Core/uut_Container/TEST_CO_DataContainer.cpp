/*
 * Checks DataContainer through its public surface: construction with and without a type, which
 * types count as signed or unsigned integers, the native getters and setters, the six comparison
 * operators, and postfix ++ and -- including each integer type's wrap at its bounds. Every case
 * works on containers of its own and sets the type before the value. The integer step runs share
 * IntegerSteps rows with two helpers. startAt puts a container at a row's type and start value.
 * nativeAsInt reads it back as a plain int, so signed and unsigned rows compare against one int
 * column.
 */
#include "TEST_CO_DataContainer.h"

#include "CO_DataContainer.h"

#include <cppunit/TestAssert.h>

#include <cstdint>

namespace Simbra {

using Hmi::Core::Container::DataContainer;

namespace {

// One integer type's run of postfix steps: from the start, one step at a time to the
// last value, then once more across the type's bound.
struct IntegerSteps
{
    DataContainer::DataType_enum type;
    bool isSigned;
    // Value the container is put at by startAt before the first step.
    int start;
    // countUp steps up to this value; the decrement loop stops at zero without reading it.
    int last;
    // Value read after the one extra step past the end, e.g. 0 for UInt8 after 255 or -128 for
    // Int8 after 127.
    int across;
};

// Unsigned contents go through static_cast<int>, so a UInt32 holding 4294967295 reads as -1 and
// matches the -1 in the decrement rows.
int nativeAsInt(const DataContainer& container, bool isSigned)
{
    return isSigned ? container.nativeInt() : static_cast<int>(container.nativeUInt());
}

// Sets the type before the value, as every case here does, then writes start through the setter
// that matches the row's signedness.
void startAt(DataContainer& container, const IntegerSteps& steps)
{
    container.setType(steps.type);
    if (steps.isSigned) {
        container.setNativeInt(steps.start);
    } else {
        container.setNativeUInt(static_cast<unsigned int>(steps.start));
    }
}

} // namespace

void TEST_CO_DataContainer::setUp() {}

void TEST_CO_DataContainer::tearDown() {}

void TEST_CO_DataContainer::checkConstructor()
{
    DataContainer first;
    // The asserts compare the enumerators' numeric values: 0 for a default container, 7 for
    // UInt16, 2 for Float and 1 for Nil. Reordering DataType_enum breaks this case.
    CPPUNIT_ASSERT_EQUAL_MESSAGE("Check default constructor", static_cast<int>(first.getType()), 0);

    DataContainer second(DataContainer::UInt16, 5);
    CPPUNIT_ASSERT_EQUAL_MESSAGE("Check default constructor with type: Uint16", static_cast<int>(second.getType()), 7);
    CPPUNIT_ASSERT_EQUAL_MESSAGE("Check default constructor with type: Uint16 and value", second.nativeUInt(), 5u);

    DataContainer third;
    third.setType(DataContainer::Float);
    third.setNativeFloat(5.0f);
    CPPUNIT_ASSERT_EQUAL_MESSAGE("Check default constructor with type: Float", static_cast<int>(third.getType()), 2);
    CPPUNIT_ASSERT_EQUAL_MESSAGE("Check default constructor with type: Float and value", third.nativeFloat(), 5.0f);

    // A Nil container built with a value still reports type Nil; only the type is checked.
    DataContainer fourth(DataContainer::Nil, 5);
    CPPUNIT_ASSERT_EQUAL_MESSAGE("Check default constructor with type: Nil", static_cast<int>(fourth.getType()), 1);
}

void TEST_CO_DataContainer::checkIntegerDetection()
{
    struct Detection
    {
        DataContainer::DataType_enum type;
        bool isUnsigned;
        bool isSigned;
    };
    const Detection detections[] = {
        {DataContainer::UInt8, true, false},  {DataContainer::UInt16, true, false},
        {DataContainer::UInt32, true, false}, {DataContainer::Int8, false, true},
        {DataContainer::Int16, false, true},  {DataContainer::Int32, false, true},
        {DataContainer::Float, false, false}, {DataContainer::Nil, false, false},
        {DataContainer::Bool, false, false},
    };
    // One container is reused. It is invalid before any setType and valid after each listed type
    // is set. Float, Nil and Bool count as neither signed nor unsigned integers.
    DataContainer container;
    CPPUNIT_ASSERT_EQUAL(container.isValid(), false);
    for (const Detection& detection : detections) {
        container.setType(detection.type);
        CPPUNIT_ASSERT_EQUAL(container.isValid(), true);
        CPPUNIT_ASSERT_EQUAL(container.isUnsignedInteger(), detection.isUnsigned);
        CPPUNIT_ASSERT_EQUAL(container.isSignedInteger(), detection.isSigned);
    }
}

void TEST_CO_DataContainer::checkNativeFunctions()
{
    // No type is set, so this only checks that each setter's value comes back through the matching
    // getter.
    DataContainer container;
    container.setNativeInt(5);
    CPPUNIT_ASSERT_EQUAL(container.nativeInt(), 5);
    container.setNativeInt(123);
    CPPUNIT_ASSERT_EQUAL(container.nativeInt(), 123);
    container.setNativeFloat(5.5f);
    CPPUNIT_ASSERT_EQUAL(container.nativeFloat(), 5.5f);
    container.setNativeBool(true);
    CPPUNIT_ASSERT_EQUAL(container.nativeBool(), true);
}

void TEST_CO_DataContainer::checkValueCasts() {}

void TEST_CO_DataContainer::checkCompareOperators()
{
    struct Comparison
    {
        DataContainer::DataType_enum typeA;
        unsigned int valueA;
        DataContainer::DataType_enum typeB;
        unsigned int valueB;
        bool notEqual, equal, greater, greaterOrEqual, less, lessOrEqual;
    };
    // The third row mixes UInt16 and UInt8. The values differ, so != holds and == fails, and with
    // mixed types none of the four ordering operators holds, not even <= for 0 against 1.
    const Comparison comparisons[] = {
        {DataContainer::UInt8, 0, DataContainer::UInt8, 0, false, true, false, true, false, true},
        {DataContainer::UInt8, 0, DataContainer::UInt8, 1, true, false, false, false, true, true},
        {DataContainer::UInt16, 0, DataContainer::UInt8, 1, true, false, false, false, false, false},
    };
    DataContainer a(DataContainer::UInt8, 0);
    DataContainer b(DataContainer::UInt8, 1);
    // a and b are retyped and refilled for each row, so their constructor values never reach an
    // assert.
    for (const Comparison& comparison : comparisons) {
        a.setType(comparison.typeA);
        a.setNativeUInt(comparison.valueA);
        b.setType(comparison.typeB);
        b.setNativeUInt(comparison.valueB);
        CPPUNIT_ASSERT_EQUAL(a != b, comparison.notEqual);
        CPPUNIT_ASSERT_EQUAL(a == b, comparison.equal);
        CPPUNIT_ASSERT_EQUAL(a > b, comparison.greater);
        CPPUNIT_ASSERT_EQUAL(a >= b, comparison.greaterOrEqual);
        CPPUNIT_ASSERT_EQUAL(a < b, comparison.less);
        CPPUNIT_ASSERT_EQUAL(a <= b, comparison.lessOrEqual);
    }
}

void TEST_CO_DataContainer::checkIncrementOperators()
{
    // UInt8 takes 255 steps from 0 to 255 and then wraps to 0; Int8 climbs to 127 and the next
    // step gives -128.
    const IntegerSteps counts[] = {
        {DataContainer::UInt8, false, 0, 255, 0},
        {DataContainer::UInt16, false, 0, 65535, 0},
    };
    const IntegerSteps signedCounts[] = {
        {DataContainer::Int8, true, 0, 127, -128},
        {DataContainer::Int16, true, 0, 32767, -32768},
    };
    DataContainer c(DataContainer::UInt8, 0);
    // Captures c by reference, so each row leaves c at its wrapped value until startAt resets type
    // and value for the next row.
    auto countUp = [&c](const IntegerSteps& steps) {
        startAt(c, steps);
        for (int i = steps.start + 1; i <= steps.last; ++i) {
            c++;
            CPPUNIT_ASSERT_EQUAL(nativeAsInt(c, steps.isSigned), i);
        }
        c++;
        CPPUNIT_ASSERT_EQUAL(nativeAsInt(c, steps.isSigned), steps.across);
    };
    for (const IntegerSteps& steps : counts) {
        countUp(steps);
    }

    c.setType(DataContainer::UInt32);
    // UInt32 is not walked step by step: it starts at its maximum, and one ++ must give 0.
    c.setNativeUInt(4294967295u);
    CPPUNIT_ASSERT_EQUAL(c.nativeUInt(), 4294967295u);
    c++;
    CPPUNIT_ASSERT_EQUAL(c.nativeUInt(), 0u);

    for (const IntegerSteps& steps : signedCounts) {
        countUp(steps);
    }

    c.setType(DataContainer::Int32);
    // Written through the unsigned setter and read through the signed getter: 2147483647 reads as
    // INT32_MAX, and one ++ must give INT32_MIN.
    c.setNativeUInt(2147483647u);
    CPPUNIT_ASSERT_EQUAL(c.nativeInt(), INT32_MAX);
    c++;
    CPPUNIT_ASSERT_EQUAL(c.nativeInt(), INT32_MIN);

    // On Bool, ++ toggles: false to true and back to false.
    c.setType(DataContainer::Bool);
    c.setNativeBool(false);
    CPPUNIT_ASSERT_EQUAL(c.nativeBool(), false);
    c++;
    CPPUNIT_ASSERT_EQUAL(c.nativeBool(), true);
    c++;
    CPPUNIT_ASSERT_EQUAL(c.nativeBool(), false);

    c.setType(DataContainer::Float);
    c.setNativeFloat(0.0f);
    CPPUNIT_ASSERT_EQUAL(c.nativeFloat(), 0.0f);
    // On Float, ++ adds 1.0, from 0 up to 4.
    for (float expected : {1.0f, 2.0f, 3.0f, 4.0f}) {
        c++;
        CPPUNIT_ASSERT_EQUAL(c.nativeFloat(), expected);
    }
}

void TEST_CO_DataContainer::checkDecrementOperators()
{
    // UInt32 below 0 has all 32 bits set: -1 when read as int.
    const IntegerSteps countsDown[] = {
        {DataContainer::UInt8, false, 5, 0, 255}, {DataContainer::UInt16, false, 5, 0, 65535},
        {DataContainer::UInt32, false, 5, 0, -1}, {DataContainer::Int8, true, 5, 0, -1},
        {DataContainer::Int16, true, 5, 0, -1},   {DataContainer::Int32, true, 5, 0, -1},
    };
    // Each row counts down from 5 to 0, checking every value, then one more -- must give the row's
    // wrapped value: the type's maximum for UInt8 and UInt16, and -1 for the signed types.
    DataContainer d(DataContainer::UInt8, 0);
    for (const IntegerSteps& steps : countsDown) {
        startAt(d, steps);
        for (int i = steps.start; i >= 1; --i) {
            d--;
            CPPUNIT_ASSERT_EQUAL(nativeAsInt(d, steps.isSigned), i - 1);
        }
        d--;
        CPPUNIT_ASSERT_EQUAL(nativeAsInt(d, steps.isSigned), steps.across);
    }

    d.setType(DataContainer::Float);
    d.setNativeFloat(5.0f);
    for (int i = 5; i >= 1; --i) {
        d--;
        // i - 1.0 is computed in double and then cast; the values 4 down to 0 are exact in float,
        // so the equality is exact.
        CPPUNIT_ASSERT_EQUAL(d.nativeFloat(), static_cast<float>(i - 1.0));
    }
    d--;
    // Unlike the integer rows, Float goes below zero without wrapping.
    CPPUNIT_ASSERT_EQUAL(d.nativeFloat(), -1.0f);

    d.setType(DataContainer::Bool);
    d.setNativeBool(true);
    // On Bool, -- toggles like ++: from true to false, true, false.
    for (bool expected : {false, true, false}) {
        d--;
        CPPUNIT_ASSERT_EQUAL(d.nativeBool(), expected);
    }
}

} // namespace Simbra
