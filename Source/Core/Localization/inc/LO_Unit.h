#ifndef LO_UNIT_H
#define LO_UNIT_H

#include "CO_DataContainer.h"
#include "LO_UnitSet.h"

#include <string>

namespace Hmi {
namespace Core {
namespace Localization {

// A fixed underlying type: codes read from storage, the pump or the package are cast
// to it and checked, and a code outside the list must still be a valid value.
enum UnitIdent_enum : int
{
    NoUnit = 0,
    DegreesCelsius = 1,
    DegreesFahrenheit = 2,
    Kelvin = 3,
    DegreesRankine = 4,
    Millisecond = 5,
    Second = 6,
    Hour = 7,
    DateAndTime = 8,
    Meter = 9,
    Kilopascal = 10,
    Feet = 11,
    CubicMeterPerHour = 12,
    LiterPerSeconds = 13,
    UsGallonePerMinute = 14,
    Volt = 15,
    Ampere = 16,
    Milliampere = 17,
    Watt = 18,
    HorsePower = 19,
    Kilowatt = 20,
    WattHour = 21,
    KilowattHour = 22,
    MegawattHour = 23,
    TurnsPerMinute = 24,
    RotationPerSixtySeconds = 25,
    RotationPerMinute = 26,
    Percent = 27,
    Ohm = 28,
    UndefinedUnitIdent = 29
};

enum UnitClass_enum : int
{
    Neutral = 0,
    TemperatureAbsolute = 1,
    TemperatureDifference = 2,
    DurationS = 3,
    DurationH = 4,
    Timestamp = 5,
    PressureHead = 6,
    VolumeFlow = 7,
    Voltage = 8,
    ElectricalCurrentA = 9,
    ElectricalCurrentMA = 10,
    ElectricalPower = 11,
    HeatingPower = 12,
    ElectricalEnergy = 13,
    HeatingEnergy = 14,
    RotationSpeed = 15,
    Percentage = 16,
    ElectricalResistance = 17,
    UndefinedUnitClass = 18
};

// The units in which the display shows values: which unit a unit set uses for each
// class, the text behind a value and the conversion between units. A value travels
// from the unit the pump delivers to its class's base unit and from there to the
// unit of the current set.
class Unit
{
public:
    static UnitIdent_enum getUnitIdent(UnitClass_enum unitClass, UnitSetIdent_enum unitSet);
    static UnitIdent_enum getBaseUnit(UnitClass_enum unitClass);
    static std::string getUnitString(const UnitIdent_enum& unit);

    // `result` becomes a copy of `value` converted from `from` to `to`; false (and the
    // unconverted copy) when no conversion between the two exists.
    static bool convertValue(const Container::DataContainer& value, UnitIdent_enum from, UnitIdent_enum to,
                             Container::DataContainer& result);
};

} // namespace Localization
} // namespace Core
} // namespace Hmi

#endif
