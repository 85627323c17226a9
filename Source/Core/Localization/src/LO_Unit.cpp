/*
 * Maps each unit class and unit set to a unit, gives each unit its display text, and converts
 * values between units. getUnitIdent reads the class-by-set table, getUnitString indexes the text
 * table by unit value, and convertValue finds a direct from-to pair in the conversion table and
 * applies its steps, in order, to a copy of the value. An integer value that meets a fractional
 * factor takes a rounding path, so the fraction still counts in the product. Only pairs listed in
 * the table convert; nothing chains through a third unit.
 */
#include "LO_Unit.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Hmi {
namespace Core {
namespace Localization {

using Container::DataContainer;

namespace {

// Columns: UnitSI1, UnitSI2, UnitSI3, UnitUS, BaseUnitSet.
constexpr unsigned int NUMBER_OF_UNIT_COLUMNS = 5;
// Column read for BaseUnitSet, whose own enum value is not used as an index.
constexpr unsigned int BASE_UNIT_COLUMN = 4;

// Rows follow UnitClass_enum order and are indexed by its value, so a new class needs its row at
// the same position; the static_assert below checks the count only, not the order.
constexpr UnitIdent_enum unitsOfClass[][NUMBER_OF_UNIT_COLUMNS] = {
    /* Neutral */ {NoUnit, NoUnit, NoUnit, NoUnit, NoUnit},
    /* TemperatureAbsolute */ {DegreesCelsius, DegreesCelsius, DegreesCelsius, DegreesFahrenheit, DegreesCelsius},
    /* TemperatureDifference */ {Kelvin, Kelvin, Kelvin, DegreesRankine, Kelvin},
    /* DurationS */ {Second, Second, Second, Second, Second},
    /* DurationH */ {Hour, Hour, Hour, Hour, Hour},
    /* Timestamp */ {DateAndTime, DateAndTime, DateAndTime, DateAndTime, Second},
    /* PressureHead */ {Meter, Kilopascal, Kilopascal, Feet, Meter},
    /* VolumeFlow */
    {CubicMeterPerHour, CubicMeterPerHour, LiterPerSeconds, UsGallonePerMinute, CubicMeterPerHour},
    /* Voltage */ {Volt, Volt, Volt, Volt, Volt},
    /* ElectricalCurrentA */ {Ampere, Ampere, Ampere, Ampere, Ampere},
    /* ElectricalCurrentMA */ {Milliampere, Milliampere, Milliampere, Milliampere, Milliampere},
    /* ElectricalPower */ {Watt, Watt, Watt, HorsePower, Watt},
    /* HeatingPower */ {Kilowatt, Kilowatt, Kilowatt, Kilowatt, Kilowatt},
    /* ElectricalEnergy */ {KilowattHour, KilowattHour, KilowattHour, KilowattHour, KilowattHour},
    /* HeatingEnergy */ {MegawattHour, MegawattHour, MegawattHour, MegawattHour, MegawattHour},
    /* RotationSpeed */
    {TurnsPerMinute, RotationPerSixtySeconds, RotationPerSixtySeconds, RotationPerMinute, TurnsPerMinute},
    /* Percentage */ {Percent, Percent, Percent, Percent, Percent},
    /* ElectricalResistance */ {Ohm, Ohm, Ohm, Ohm, Ohm},
};
constexpr unsigned int NUMBER_OF_UNIT_CLASSES = sizeof(unitsOfClass) / sizeof(unitsOfClass[0]);
static_assert(NUMBER_OF_UNIT_CLASSES == UndefinedUnitClass, "one row per unit class");

// The degree sign and the superscript three are single Latin-1 bytes, the omega is
// UTF-8: the text decoder shows a byte that starts no UTF-8 sequence as Latin-1.
const char* const unitTexts[] = {
    "", // NoUnit
    "\xB0"
    "C", // DegreesCelsius
    "\xB0"
    "F",        // DegreesFahrenheit
    "K",        // Kelvin
    "R",        // DegreesRankine
    "ms",       // Millisecond
    "s",        // Second
    "h",        // Hour
    "",         // DateAndTime
    "m",        // Meter
    "kPa",      // Kilopascal
    "ft",       // Feet
    "m\xB3/h",  // CubicMeterPerHour
    "L/s",      // LiterPerSeconds
    "USGPM",    // UsGallonePerMinute
    "V",        // Volt
    "A",        // Ampere
    "mA",       // Milliampere
    "W",        // Watt
    "hp",       // HorsePower
    "kW",       // Kilowatt
    nullptr,    // WattHour
    "kWh",      // KilowattHour
    "MWh",      // MegawattHour
    "U/Min",    // TurnsPerMinute
    "/60s",     // RotationPerSixtySeconds
    "rpm",      // RotationPerMinute
    "%",        // Percent
    "\xCE\xA9", // Ohm
};
// Texts are indexed by UnitIdent_enum value and must follow that enum's order; the assert catches
// a missing or extra entry, not a swapped one.
static_assert(sizeof(unitTexts) / sizeof(unitTexts[0]) == UndefinedUnitIdent, "one text per unit");
// Returned for a unit past the table and for a unit whose text is null, such as WattHour.
const char* const NO_UNIT_TEXT = "undef";

enum class Operation
{
    Multiply,
    Divide,
    Add
};

struct ConversionStep
{
    Operation operation;
    float operand;
};

constexpr unsigned int MAX_CONVERSION_STEPS = 3;

// A direct conversion: only the first numberOfSteps entries of steps are applied, and a pair with
// zero steps passes the value through unchanged.
struct Conversion
{
    UnitIdent_enum from;
    UnitIdent_enum to;
    unsigned int numberOfSteps;
    ConversionStep steps[MAX_CONVERSION_STEPS];
};

constexpr ConversionStep times(float factor)
{
    return {Operation::Multiply, factor};
}
constexpr ConversionStep by(float divisor)
{
    return {Operation::Divide, divisor};
}
constexpr ConversionStep plus(float summand)
{
    return {Operation::Add, summand};
}

// Searched for an exact from-to pair; a reverse direction exists only where it is listed, so
// DegreesFahrenheit to DegreesCelsius, for one, makes convertValue return false.
const Conversion conversions[] = {
    {DegreesCelsius, DegreesFahrenheit, 2, {times(1.8f), plus(32.0f)}},
    {Kelvin, DegreesRankine, 1, {times(1.8f)}},
    {Millisecond, Hour, 3, {by(1000.0f), by(60.0f), by(60.0f)}},
    {Millisecond, DateAndTime, 1, {by(1000.0f)}},
    {Millisecond, Second, 1, {by(1000.0f)}},
    {Second, Hour, 2, {by(60.0f), by(60.0f)}},
    {Second, DateAndTime, 0, {}},
    {Second, Millisecond, 1, {times(1000.0f)}},
    {Hour, Millisecond, 3, {times(60.0f), times(60.0f), times(1000.0f)}},
    {Hour, Second, 2, {times(60.0f), times(60.0f)}},
    {Meter, Kilopascal, 1, {times(9.80665f)}},
    {Meter, Feet, 1, {times(3.28084f)}},
    {CubicMeterPerHour, LiterPerSeconds, 1, {times(0.277778f)}},
    {CubicMeterPerHour, UsGallonePerMinute, 1, {times(4.40288f)}},
    {Watt, HorsePower, 1, {times(0.0013596f)}},
    {WattHour, KilowattHour, 1, {by(1000.0f)}},
    {WattHour, MegawattHour, 2, {by(1000.0f), by(1000.0f)}},
    {KilowattHour, WattHour, 1, {times(1000.0f)}},
    {KilowattHour, MegawattHour, 1, {by(1000.0f)}},
    {MegawattHour, WattHour, 2, {times(1000.0f), times(1000.0f)}},
    {MegawattHour, KilowattHour, 1, {times(1000.0f)}},
    // The three rotation units are the same quantity.
    {TurnsPerMinute, RotationPerSixtySeconds, 0, {}},
    {TurnsPerMinute, RotationPerMinute, 0, {}},
    {RotationPerSixtySeconds, TurnsPerMinute, 0, {}},
    {RotationPerSixtySeconds, RotationPerMinute, 0, {}},
    {RotationPerMinute, TurnsPerMinute, 0, {}},
    {RotationPerMinute, RotationPerSixtySeconds, 0, {}},
};

// Linear search in table order; the first matching entry wins.
const Conversion* findConversion(UnitIdent_enum from, UnitIdent_enum to)
{
    for (const Conversion& conversion : conversions) {
        if (conversion.from == from && conversion.to == to) {
            return &conversion;
        }
    }
    return nullptr;
}

bool isInteger(const DataContainer& value)
{
    return value.isSignedInteger() || value.isUnsignedInteger();
}

// True for 60.0 or 1000.0, false for 1.8; whole factors go through the container's own multiply.
bool isWhole(float number)
{
    return std::trunc(number) == number;
}

// An integer read as a whole factor would turn 1.8 into 1 and 0.277778 into 0, so
// 20 degrees Celsius would read 52 degrees Fahrenheit and every flow 0 L/s. Such a
// factor is applied exactly and the product rounded to the nearest integer,
// saturated to the 32-bit word.
void scaleIntegerRounded(DataContainer& value, float factor)
{
    if (value.isSignedInteger()) {
        // Computed in double so the fraction survives: an integer 10 cubic meters per hour times
        // 0.277778 gives 2.77778, rounded to 3.
        const double product = std::round(static_cast<double>(value.asInt()) * factor);
        const double low = std::numeric_limits<int32_t>::min();
        const double high = std::numeric_limits<int32_t>::max();
        // Clamped before the cast, since converting a double outside the int32_t range is
        // undefined.
        value.setNativeInt(static_cast<int32_t>(product < low ? low : (product > high ? high : product)));
    } else {
        const double product = std::round(static_cast<double>(value.asUInt()) * factor);
        const double high = std::numeric_limits<uint32_t>::max();
        value.setNativeUInt(static_cast<uint32_t>(product > high ? high : product));
    }
}

// Only a fractional multiply on an integer takes the rounding path; divisions, additions and whole
// factors use the DataContainer arithmetic, with the operand wrapped as a float container.
void applyStep(DataContainer& value, const ConversionStep& step)
{
    if (step.operation == Operation::Multiply && isInteger(value) && !isWhole(step.operand)) {
        scaleIntegerRounded(value, step.operand);
        return;
    }
    const DataContainer operand(step.operand);
    switch (step.operation) {
    case Operation::Multiply:
        value.multiplyWithValue(operand);
        break;
    case Operation::Divide:
        value.devideByValue(operand);
        break;
    case Operation::Add:
        value.addValue(operand);
        break;
    }
}

} // namespace

// Gives UndefinedUnitIdent for a class past the table or a set other than the five handled;
// TemperatureAbsolute with UnitUS, for example, gives DegreesFahrenheit.
UnitIdent_enum Unit::getUnitIdent(UnitClass_enum unitClass, UnitSetIdent_enum unitSet)
{
    const unsigned int row = static_cast<unsigned int>(unitClass);
    if (row >= NUMBER_OF_UNIT_CLASSES) {
        return UndefinedUnitIdent;
    }
    switch (unitSet) {
    case UnitSI1:
    case UnitSI2:
    case UnitSI3:
    case UnitUS:
        // Uses the set's enum value as the column, so UnitSI1 to UnitUS must have the values 0 to
        // 3 in column order.
        return unitsOfClass[row][unitSet];
    case BaseUnitSet:
        return unitsOfClass[row][BASE_UNIT_COLUMN];
    default:
        return UndefinedUnitIdent;
    }
}

UnitIdent_enum Unit::getBaseUnit(UnitClass_enum unitClass)
{
    return getUnitIdent(unitClass, BaseUnitSet);
}

std::string Unit::getUnitString(const UnitIdent_enum& unit)
{
    const unsigned int index = static_cast<unsigned int>(unit);
    // The range test runs first so unitTexts is never read past its end; NoUnit gives an empty
    // string, WattHour gives undef.
    if (index >= UndefinedUnitIdent || unitTexts[index] == nullptr) {
        return NO_UNIT_TEXT;
    }
    return unitTexts[index];
}

bool Unit::convertValue(const DataContainer& value, UnitIdent_enum from, UnitIdent_enum to, DataContainer& result)
{
    // Copied first, so on a false return result holds the unconverted value.
    result = value;
    // Equal units succeed without a table entry, which is why no same-unit pairs are listed.
    if (from == to) {
        return true;
    }
    const Conversion* conversion = findConversion(from, to);
    if (conversion == nullptr) {
        return false;
    }
    // Steps run in table order: for Celsius to Fahrenheit a float 20 becomes 36 after times(1.8)
    // and 68 after plus(32).
    for (unsigned int i = 0; i < conversion->numberOfSteps; ++i) {
        applyStep(result, conversion->steps[i]);
    }
    return true;
}

} // namespace Localization
} // namespace Core
} // namespace Hmi
