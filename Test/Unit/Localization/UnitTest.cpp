/*
 * Checks the static Unit helpers: which unit each class displays in each unit set, the unit texts,
 * and convertValue between unit idents for float and integer DataContainer values. A parameterized
 * suite runs every listed pair forward and then backward, where only pairs listed in both
 * directions succeed. Separate tests cover rounding, saturation, unlisted pairs and a value that
 * cannot do arithmetic. A FailureRecorder collects failures reported by the container layer, so
 * tests can check that none, or one specific failure, was raised.
 */
#include "LO_Unit.h"

#include "FailureRecorder.h"

#include <gtest/gtest.h>

#include <string>

using Hmi::Core::Container::DataContainer;
using namespace Hmi::Core::Localization;

namespace {

TEST(Unit, DisplayedUnitDependsOnClassAndSet)
{
    struct Case
    {
        UnitClass_enum unitClass;
        UnitIdent_enum si1, si2, si3, us, base;
    };
    // Rows give the ident for SI1, SI2, SI3, US and the base unit. PressureHead shows Meter in SI1
    // but Kilopascal in SI2 and SI3, and Timestamp displays DateAndTime in every set while its
    // base unit is Second.
    const Case cases[] = {
        {Neutral, NoUnit, NoUnit, NoUnit, NoUnit, NoUnit},
        {TemperatureAbsolute, DegreesCelsius, DegreesCelsius, DegreesCelsius, DegreesFahrenheit, DegreesCelsius},
        {TemperatureDifference, Kelvin, Kelvin, Kelvin, DegreesRankine, Kelvin},
        {Timestamp, DateAndTime, DateAndTime, DateAndTime, DateAndTime, Second},
        {PressureHead, Meter, Kilopascal, Kilopascal, Feet, Meter},
        {VolumeFlow, CubicMeterPerHour, CubicMeterPerHour, LiterPerSeconds, UsGallonePerMinute, CubicMeterPerHour},
        {ElectricalPower, Watt, Watt, Watt, HorsePower, Watt},
        {RotationSpeed, TurnsPerMinute, RotationPerSixtySeconds, RotationPerSixtySeconds, RotationPerMinute,
         TurnsPerMinute},
        {ElectricalResistance, Ohm, Ohm, Ohm, Ohm, Ohm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitClass);
        EXPECT_EQ(c.si1, Unit::getUnitIdent(c.unitClass, UnitSI1));
        EXPECT_EQ(c.si2, Unit::getUnitIdent(c.unitClass, UnitSI2));
        EXPECT_EQ(c.si3, Unit::getUnitIdent(c.unitClass, UnitSI3));
        EXPECT_EQ(c.us, Unit::getUnitIdent(c.unitClass, UnitUS));
        EXPECT_EQ(c.base, Unit::getBaseUnit(c.unitClass));
        EXPECT_EQ(UndefinedUnitIdent, Unit::getUnitIdent(c.unitClass, UndefinedUnitSet));
    }
    // An undefined class or set, and values outside the enums, all give UndefinedUnitIdent.
    EXPECT_EQ(UndefinedUnitIdent, Unit::getUnitIdent(UndefinedUnitClass, UnitSI1));
    EXPECT_EQ(UndefinedUnitIdent, Unit::getUnitIdent(static_cast<UnitClass_enum>(200), UnitSI1));
    EXPECT_EQ(UndefinedUnitIdent, Unit::getUnitIdent(Voltage, static_cast<UnitSetIdent_enum>(6)));
}

TEST(Unit, TextsKeepTheirMixedEncodings)
{
    // Texts are compared as raw bytes, some single-byte and Ohm as a two-byte sequence. Units with
    // nothing to display give an empty text, while WattHour and undefined or out-of-range idents
    // give "undef".
    EXPECT_EQ(std::string("\xB0"
                          "C"),
              Unit::getUnitString(DegreesCelsius));
    EXPECT_EQ(std::string("m\xB3/h"), Unit::getUnitString(CubicMeterPerHour));
    EXPECT_EQ(std::string("\xCE\xA9"), Unit::getUnitString(Ohm));
    EXPECT_EQ("U/Min", Unit::getUnitString(TurnsPerMinute));
    EXPECT_EQ("", Unit::getUnitString(NoUnit));
    EXPECT_EQ("", Unit::getUnitString(DateAndTime));
    EXPECT_EQ("undef", Unit::getUnitString(WattHour));
    EXPECT_EQ("undef", Unit::getUnitString(UndefinedUnitIdent));
    EXPECT_EQ("undef", Unit::getUnitString(static_cast<UnitIdent_enum>(77)));
}

// Each listed conversion forward, with a float and an integer value, and backward,
// where only the pairs the table lists both ways convert.
struct ConversionCase
{
    UnitIdent_enum from;
    UnitIdent_enum to;
    float floatIn;
    // Expected float result; the backward check feeds it into the reverse conversion.
    float floatOut;
    // Integer input whose DataContainer type the result must keep.
    DataContainer intIn;
    DataContainer intOut;
    // Whether converting floatOut from to back to from succeeds.
    bool backward;
};

std::ostream& operator<<(std::ostream& os, const ConversionCase& c)
{
    return os << c.from << "->" << c.to;
}

// Shorthand for an unsigned 32-bit container, the type used by the time, flow, power and energy
// rows.
DataContainer u32(unsigned int v)
{
    return DataContainer(DataContainer::UInt32, v);
}

const ConversionCase conversionCases[] = {
    {DegreesCelsius, DegreesFahrenheit, 20.0f, 68.0f, DataContainer(20), DataContainer(68), false},
    {DegreesCelsius, DegreesFahrenheit, -40.0f, -40.0f, DataContainer(-40), DataContainer(-40), false},
    {Kelvin, DegreesRankine, 10.0f, 18.0f, DataContainer(5), DataContainer(9), false},
    {Millisecond, Hour, 5400000.0f, 1.5f, u32(5400000), u32(1), true},
    {Millisecond, DateAndTime, 1500.0f, 1.5f, u32(1999), u32(1), false},
    {Millisecond, Second, 2500.0f, 2.5f, u32(2500), u32(2), true},
    {Second, Hour, 5400.0f, 1.5f, u32(7199), u32(1), true},
    {Second, DateAndTime, 86400.0f, 86400.0f, u32(86400), u32(86400), false},
    {Second, Millisecond, 1.5f, 1500.0f, u32(3), u32(3000), true},
    {Hour, Millisecond, 1.5f, 5400000.0f, u32(2), u32(7200000), true},
    {Hour, Second, 0.5f, 1800.0f, u32(2), u32(7200), true},
    {Meter, Kilopascal, 10.0f, 98.0665f, DataContainer(10), DataContainer(98), false},
    {Meter, Feet, 10.0f, 32.8084f, DataContainer(10), DataContainer(33), false},
    {CubicMeterPerHour, LiterPerSeconds, 36.0f, 10.000008f, u32(100), u32(28), false},
    {CubicMeterPerHour, UsGallonePerMinute, 10.0f, 44.0288f, u32(10), u32(44), false},
    {Watt, HorsePower, 1000.0f, 1.3596f, u32(2000), u32(3), false},
    {WattHour, KilowattHour, 1500.0f, 1.5f, u32(1999), u32(1), true},
    {WattHour, MegawattHour, 2500000.0f, 2.5f, u32(2500000), u32(2), true},
    {KilowattHour, WattHour, 1.5f, 1500.0f, u32(2), u32(2000), true},
    {KilowattHour, MegawattHour, 1500.0f, 1.5f, u32(1500), u32(1), true},
    {MegawattHour, WattHour, 1.5f, 1500000.0f, u32(2), u32(2000000), true},
    {MegawattHour, KilowattHour, 1.5f, 1500.0f, u32(2), u32(2000), true},
    {TurnsPerMinute, RotationPerSixtySeconds, 1450.0f, 1450.0f, u32(1450), u32(1450), true},
    {TurnsPerMinute, RotationPerMinute, 1450.0f, 1450.0f, u32(1450), u32(1450), true},
    {RotationPerSixtySeconds, RotationPerMinute, 1450.0f, 1450.0f, u32(1450), u32(1450), true},
};

class UnitConversion : public ::testing::TestWithParam<ConversionCase>
{
protected:
    FailureRecorder failures;
};

TEST_P(UnitConversion, ConvertsForwardAndOnlyListedPairsBackward)
{
    const ConversionCase& c = GetParam();
    DataContainer result;

    // A float input must come back as Float, equal to the expected value within float tolerance.
    ASSERT_TRUE(Unit::convertValue(DataContainer(c.floatIn), c.from, c.to, result));
    EXPECT_EQ(DataContainer::Float, result.getType());
    EXPECT_FLOAT_EQ(c.floatOut, result.nativeFloat());

    ASSERT_TRUE(Unit::convertValue(c.intIn, c.from, c.to, result));
    // Raw data is compared after the type check, so a result that keeps its type but holds a wrong
    // value still fails.
    EXPECT_EQ(c.intIn.getType(), result.getType());
    EXPECT_EQ(c.intOut.getRawData(), result.getRawData());

    // Success of the reverse conversion must match backward; when it fails, result must still hold
    // the unconverted input.
    const DataContainer back(c.floatOut);
    EXPECT_EQ(c.backward, Unit::convertValue(back, c.to, c.from, result));
    if (!c.backward) {
        EXPECT_EQ(back, result) << "a failed conversion leaves the copy unconverted";
    }
    EXPECT_EQ(0u, failures.count());
}

INSTANTIATE_TEST_SUITE_P(EveryListedPair, UnitConversion, ::testing::ValuesIn(conversionCases));

TEST(Unit, MeterToKilopascalUsesTheSinglePrecisionFactor)
{
    DataContainer result;
    ASSERT_TRUE(Unit::convertValue(DataContainer(10.0f), Meter, Kilopascal, result));
    // Compared exactly with the product of 10 and 9.80665 taken in float, so the conversion must
    // multiply in single precision.
    EXPECT_EQ(10.0f * 9.80665f, result.nativeFloat());
}

TEST(Unit, IntegerScalingRoundsToNearestAndSaturates)
{
    const DataContainer int16(DataContainer::Int16, 0xFFFFu); // -1
    DataContainer result;
    ASSERT_TRUE(Unit::convertValue(int16, DegreesCelsius, DegreesFahrenheit, result));
    EXPECT_EQ(DataContainer::Int16, result.getType());
    EXPECT_EQ(30, result.asInt()); // -1.8 rounds to -2, plus 32

    // -2e9 times 9.80665 is about -1.96e10, below INT32_MIN, so the result clamps; 4e9 times about
    // 4.403 exceeds the unsigned range and clamps to UINT32_MAX.
    ASSERT_TRUE(Unit::convertValue(DataContainer(-2000000000), Meter, Kilopascal, result));
    EXPECT_EQ(INT32_MIN, result.asInt());
    ASSERT_TRUE(Unit::convertValue(u32(4000000000u), CubicMeterPerHour, UsGallonePerMinute, result));
    EXPECT_EQ(UINT32_MAX, result.asUInt());
}

TEST(Unit, UnlistedPairsFailAndEqualUnitsPass)
{
    struct Case
    {
        UnitIdent_enum from;
        UnitIdent_enum to;
        bool converts;
    };
    const Case cases[] = {
        {DegreesFahrenheit, DegreesCelsius, false},
        {Kilopascal, Meter, false},
        {NoUnit, Percent, false},
        {Volt, Ampere, false},
        {Milliampere, Ampere, false},
        {Kilowatt, Watt, false},
        {Ohm, NoUnit, false},
        {Percent, Percent, true},
        {UndefinedUnitIdent, Second, false},
        {Kelvin, Kelvin, true},
        {Second, Kelvin, false},
        {DateAndTime, Second, false},
    };
    // The result container starts as Int8, yet after every call, converting or not, it equals the
    // float input: equal units pass the value through, and failed pairs leave a copy of it.
    const DataContainer value(7.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        DataContainer result(DataContainer::Int8);
        EXPECT_EQ(c.converts, Unit::convertValue(value, c.from, c.to, result));
        EXPECT_EQ(value, result);
    }
}

TEST(Unit, ValueWithoutArithmeticReachesTheContainerFailure)
{
    FailureRecorder failures;
    DataContainer flag(DataContainer::Bool);
    // A Bool container holds a value but supports no arithmetic.
    flag = true;
    DataContainer result;

    // The listed pair still reports success; the container layer's failure is the only sign of the
    // rejected arithmetic, and result keeps the flag.
    EXPECT_TRUE(Unit::convertValue(flag, Meter, Feet, result));
    EXPECT_TRUE(failures.wasReported(HMI_PARAM_CONTAINER_OPERATION_INVALID_DATATYPES));
    EXPECT_EQ(flag, result);

    failures.clear();
    // Equal units need no arithmetic, so the same flag passes with no failure reported.
    EXPECT_TRUE(Unit::convertValue(flag, Second, Second, result));
    EXPECT_EQ(0u, failures.count());
}

} // namespace
