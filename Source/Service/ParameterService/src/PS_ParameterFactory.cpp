/*
 * Creates Parameter and ExtendedParameter objects from the parameter maps read through the shared
 * UidlReader, and answers single lookups such as a parameter's default value, format and unit.
 * Each call that reads holds a CursorKeeper on the reader while it enters the map for the id and
 * reads keys. Text values are turned into enums through small name tables, where an unknown name
 * yields an undefined value that marks the parameter invalid. Extended parameters are built in
 * stages: base fields, extended fields from the map, an optional dynamic limit provider, then
 * overrides from the ParameterReference.
 */
#include "PS_ParameterFactory.h"

#include "LogManager.h"
#include "PS_ParameterDynamicMinMaxProvider.h"
#include "PS_ParameterReference.h"
#include "RH_UidlReader.h"
#include "DA_CursorKeeper.h"

#include <cassert>
#include <cstring>

namespace Hmi {
namespace Service {
namespace ParameterService {

using Core::Container::DataContainer;
using Core::Data::CursorKeeper;
using Core::Localization::UnitClass_enum;
using Core::Localization::UnitIdent_enum;
using ResourceHandling::UidlReader;

namespace {

template <typename Value> struct NameEntry
{
    const char* name;
    Value value;
};

// Linear search with strcmp; the first matching name wins, and a null or unmatched name returns
// unknown. For example "s" in cacheNames gives ScreenBasedCachable, while "S" gives the fallback.
template <typename Value, size_t N> Value lookUp(const NameEntry<Value> (&table)[N], const char* name, Value unknown)
{
    if (name == nullptr) {
        return unknown;
    }
    for (const NameEntry<Value>& entry : table) {
        if (std::strcmp(entry.name, name) == 0) {
            return entry.value;
        }
    }
    return unknown;
}

const NameEntry<Parameter::ParameterType_enum> kindNames[] = {
    {"local", Parameter::LocalParameter},
    {"canopen", Parameter::CanOpenParameter},
    {"cfp", Parameter::CfpParameter},
    {"cfunct", Parameter::CfunctParameter},
    {"canopenhmi", Parameter::CanOpenHmiParameter},
    {"testhandler", Parameter::TestHdlrParameter},
};

const NameEntry<DataContainer::DataType_enum> typeNames[] = {
    {"float", DataContainer::Float}, {"int32", DataContainer::Int32},   {"int16", DataContainer::Int16},
    {"int8", DataContainer::Int8},   {"uint32", DataContainer::UInt32}, {"uint16", DataContainer::UInt16},
    {"uint8", DataContainer::UInt8}, {"bool", DataContainer::Bool},     {"string", DataContainer::String},
};

const NameEntry<Parameter::CacheType_enum> cacheNames[] = {
    {"n", Parameter::NotCachable},
    {"s", Parameter::ScreenBasedCachable},
    {"g", Parameter::GlobalCachable},
};

using namespace Core::Localization;
const NameEntry<UnitIdent_enum> unitNames[] = {
    {"none", NoUnit},
    {"degrees_celsius", DegreesCelsius},
    {"kelvin", Kelvin},
    {"millisecond", Millisecond},
    {"second", Second},
    {"hour", Hour},
    {"meter", Meter},
    {"cubic_meter_per_hour", CubicMeterPerHour},
    {"volt", Volt},
    {"ampere", Ampere},
    {"milliampere", Milliampere},
    {"watt", Watt},
    {"kilowatt", Kilowatt},
    {"watt_hour", WattHour},
    {"kilowatt_hour", KilowattHour},
    {"megawatt_hour", MegawattHour},
    {"turns_per_minute", TurnsPerMinute},
    {"percent", Percent},
    {"ohm", Ohm},
};

const NameEntry<UnitClass_enum> unitClassNames[] = {
    {"neutral", Neutral},
    {"temperature_absolute", TemperatureAbsolute},
    {"temperature_difference", TemperatureDifference},
    {"duration_s", DurationS},
    {"duration_h", DurationH},
    {"timestamp", Timestamp},
    {"pressure_head", PressureHead},
    {"volume_flow", VolumeFlow},
    {"voltage", Voltage},
    {"electrical_current_a", ElectricalCurrentA},
    {"electrical_current_ma", ElectricalCurrentMA},
    {"electrical_power", ElectricalPower},
    {"heating_power", HeatingPower},
    {"electrical_energy", ElectricalEnergy},
    {"heating_energy", HeatingEnergy},
    {"rotation_speed", RotationSpeed},
    {"percentage", Percentage},
    {"electrical_resistance", ElectricalResistance},
};

bool readString(UidlReader& reader, UIDL::UIDLKey_enum key, char (&buffer)[ParameterFactory::stringBufferSize])
{
    // Cleared first so the buffer holds an empty string when the key is missing.
    buffer[0] = '\0';
    return reader.getMapStringValue(static_cast<uint32_t>(key), buffer, sizeof(buffer));
}

// Limits and steps of a text parameter have no raw form, so they are never read.
bool readRaw(UIDL::UIDLKey_enum key, DataContainer::DataType_enum type, uint32_t& raw)
{
    if (type == DataContainer::String) {
        return false;
    }
    DataContainer value;
    // Requires the reader to be inside the parameter's map already.
    if (!ParameterFactory::getDataContainer2Key(key, type, value)) {
        return false;
    }
    raw = value.getRawData();
    return true;
}

} // namespace

Parameter ParameterFactory::createParameter(uint32_t id)
{
    Parameter p;
    parseParameter(id, p);
    return p;
}

Parameter* ParameterFactory::createHeapParameter(uint32_t id)
{
    Parameter* p = new Parameter();
    parseParameter(id, *p);
    return p;
}

void ParameterFactory::parseParameter(uint32_t id, Parameter& p)
{
    UidlReader& reader = UidlReader::getInstance();
    CursorKeeper keeper(reader);
    // The id is set and validity cleared first, so an unknown id returns an invalid parameter that
    // still carries its id.
    p.setParameterId(id);
    p.setValid(false);
    bool ok = true;
    if (!reader.enterParameterMap(id)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Unknown parameter [%lu]", static_cast<unsigned long>(id));
        return;
    }
    char text[stringBufferSize];
    if (!readString(reader, UIDL::KeyKind, text)) {
        ok = false;
        HMI_LOG(LOG_LEVEL_ERROR, "Undefined kind of parameter %lu", static_cast<unsigned long>(id));
    } else {
        p.setParameterType(getParameterType2String(text));
    }
    // Local parameters need no extension id, so the key is not read for them.
    if (p.getParameterType() != Parameter::LocalParameter) {
        unsigned int extId = 0;
        if (!reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyParameterExtId), extId)) {
            ok = false;
            HMI_LOG(LOG_LEVEL_ERROR, "Undefined extended parameter id %lu", static_cast<unsigned long>(id));
        } else {
            p.setParamExtId(extId);
        }
    }
    if (!readString(reader, UIDL::KeyPType, text)) {
        ok = false;
        HMI_LOG(LOG_LEVEL_ERROR, "No parameter type available.");
    } else {
        p.setDataType(getType2String(text));
    }
    // A missing or unrecognised cache key falls back to NotCachable and does not affect validity.
    p.setCacheType(readString(reader, UIDL::KeyCachable, text) ? lookUp(cacheNames, text, Parameter::NotCachable)
                                                               : Parameter::NotCachable);
    // Valid only if every required key was present and both kind and data type resolved to known
    // values.
    p.setValid(ok && p.getDataType() != DataContainer::InvalidDataType &&
               p.getParameterType() != Parameter::UndefinedParameter);
}

void ParameterFactory::parseExtendedParameter(uint32_t id, ExtendedParameter& e)
{
    UidlReader& reader = UidlReader::getInstance();
    CursorKeeper keeper(reader);
    // An unknown id was already logged and marked invalid by parseParameter, so the extended
    // fields are left as they are.
    if (!reader.enterParameterMap(id)) {
        return;
    }
    char text[stringBufferSize];
    // A missing unit key defaults to NoUnit or Neutral, but an unrecognised name yields the
    // undefined value and invalidates the parameter below.
    e.unitIdent = readString(reader, UIDL::KeyUnit, text) ? getUnitIdent2String(text) : NoUnit;
    e.unitClass = readString(reader, UIDL::KeyUnitClass, text) ? getUnitClass2String(text) : Neutral;
    // Relies on parseParameter having set the data type.
    const DataContainer::DataType_enum type = e.getDataType();
    unsigned int places = 0;
    if (type == DataContainer::Float &&
        reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyFloatPrecision), places)) {
        e.postDecimalPlaces = static_cast<uint8_t>(places);
    }
    // Missing limits take the type's default raw range, and texts always do, because readRaw
    // refuses them.
    if (!readRaw(UIDL::KeyMinValue, type, e.rawMinValue)) {
        e.rawMinValue = DataContainer::getDefaultRawMinValue2Type(type);
    }
    if (!readRaw(UIDL::KeyMaxValue, type, e.rawMaxValue)) {
        e.rawMaxValue = DataContainer::getDefaultRawMaxValue2Type(type);
    }
    bool adaptive = false;
    if (reader.getMapBoolValue(static_cast<uint32_t>(UIDL::KeyAdaptiveStepping), adaptive)) {
        e.flagAdaptiveStepping = adaptive;
    }
    // adaptive stays false when the key is absent, so step sizes are read unless the map turns
    // adaptive stepping on.
    if (!adaptive) {
        readRaw(UIDL::KeyStep, type, e.rawStepSize);
        readRaw(UIDL::KeyLargeStep, type, e.rawLargeStepSize);
    }
    // Keeps the validity from parseParameter and adds the extended checks on top.
    e.setValid(e.isValid() && type != DataContainer::InvalidDataType && e.unitIdent != UndefinedUnitIdent &&
               e.unitClass != UndefinedUnitClass && e.getParameterType() != Parameter::UndefinedParameter);
}

void ParameterFactory::createExtendedParameter(const ParameterReference& ref, ExtendedParameter& e)
{
    parseParameter(ref.getId(), e);
    parseExtendedParameter(ref.getId(), e);
    if (ref.hasDynamicMaxParameter() || ref.hasDynamicMinParameter()) {
        // Built before the reference overrides are applied; its constructor performs blocking
        // reads of the limit parameters.
        ParameterDynamicMinMaxProvider* provider = new ParameterDynamicMinMaxProvider(ref);
        assert(provider != NULL);
        e.dynamicMinMaxProvider.reset(provider);
        // Both limit flags are copied whenever either dynamic limit exists.
        e.limitMin = ref.dynamicMinRef.limitToOriginal();
        e.limitMax = ref.dynamicMaxRef.limitToOriginal();
    }
    // Reference values override those from the map, so they are applied after parsing.
    applyReference(ref, e);
    if (e.getDataType() != DataContainer::String) {
        // Runs last so it works on the final limits and overrides; texts are skipped.
        e.setPredecimalPlaces();
    }
}

void ParameterFactory::applyReference(const ParameterReference& ref, ExtendedParameter& e)
{
    const DataContainer::DataType_enum type = e.getDataType();
    if (type != DataContainer::String) {
        // Binds each reference value to the field it may replace, by reference, so one loop covers
        // all four.
        struct Override
        {
            const DataContainer& value;
            uint32_t& field;
        };
        const Override overrides[] = {{ref.rawMaxValue, e.rawMaxValue},
                                      {ref.rawMinValue, e.rawMinValue},
                                      {ref.rawStepSize, e.rawStepSize},
                                      {ref.rawLargeStepSize, e.rawLargeStepSize}};
        for (const Override& o : overrides) {
            // Only numeric or boolean reference values replace a field; any other type keeps the
            // map value. The value is cast to the parameter's type first, so an integer maximum
            // for a Float parameter is stored as the raw word of the cast Float.
            if (o.value.isNumeric() || o.value.getType() == DataContainer::Bool) {
                o.field = o.value.castTo(type).getRawData();
            }
        }
    }
    // Units and the two flagged settings change only when the reference defines them.
    if (ref.unitIdent != UndefinedUnitIdent) {
        e.unitIdent = ref.unitIdent;
    }
    if (ref.unitClass != UndefinedUnitClass) {
        e.unitClass = ref.unitClass;
    }
    if (ref.hasFlagAdaptiveStepping) {
        e.flagAdaptiveStepping = ref.flagAdaptiveStepping;
    }
    if (ref.hasPostDecimalPlaces) {
        e.postDecimalPlaces = ref.postDecimalPlaces;
    }
}

ExtendedParameter* ParameterFactory::createExtendedHeapParameter(const ParameterReference& ref)
{
    ExtendedParameter* e = new ExtendedParameter();
    createExtendedParameter(ref, *e);
    return e;
}

void ParameterFactory::retypeParameterToCfp(Parameter& parameter)
{
    parameter.setParameterType(Parameter::CfpParameter);
}

DataContainer ParameterFactory::getDefaultValue2Parameter(const Parameter& p)
{
    UidlReader& reader = UidlReader::getInstance();
    CursorKeeper keeper(reader);
    DataContainer result;
    // An unknown parameter and a missing default both return a default-constructed container; only
    // the first is logged as an error.
    if (!reader.enterParameterMap(p.getParameterId())) {
        HMI_LOG(LOG_LEVEL_ERROR, "Unknown parameter for reading default type (id: %lu)",
                static_cast<unsigned long>(p.getParameterId()));
        return result;
    }
    if (!getDataContainer2Key(UIDL::KeyDefault, p.getDataType(), result)) {
        HMI_LOG(LOG_LEVEL_TRACE, "No default value for parameter: %lu", static_cast<unsigned long>(p.getParameterId()));
        return DataContainer();
    }
    return result;
}

FormatConfig_struct ParameterFactory::getFormatConfig2Parameter(const Parameter& p)
{
    UidlReader& reader = UidlReader::getInstance();
    CursorKeeper keeper(reader);
    // Starts from the locale default and overrides only the precisions the map defines; an unknown
    // id returns the default unchanged.
    FormatConfig_struct format = Locale::getDefaultFormatConfig();
    if (reader.enterParameterMap(p.getParameterId())) {
        unsigned int value = 0;
        if (reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyFloatPrecision), value)) {
            format.floatPrecision = static_cast<uint8_t>(value);
        }
        if (reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyIntPrecision), value)) {
            format.integerPrecision = static_cast<uint8_t>(value);
        }
    }
    return format;
}

UnitIdent_enum ParameterFactory::getUnitIdent2Parameter(const Parameter& p)
{
    UidlReader& reader = UidlReader::getInstance();
    CursorKeeper keeper(reader);
    char text[stringBufferSize];
    if (reader.enterParameterMap(p.getParameterId()) && readString(reader, UIDL::KeyUnit, text)) {
        return getUnitIdent2String(text);
    }
    // Unlike parseExtendedParameter, which turns a missing unit into NoUnit, this returns the
    // undefined value when the key or the parameter is missing.
    return UndefinedUnitIdent;
}

UnitClass_enum ParameterFactory::getUnitClass2Parameter(const Parameter& p)
{
    UidlReader& reader = UidlReader::getInstance();
    CursorKeeper keeper(reader);
    char text[stringBufferSize];
    if (reader.enterParameterMap(p.getParameterId()) && readString(reader, UIDL::KeyUnitClass, text)) {
        return getUnitClass2String(text);
    }
    return UndefinedUnitClass;
}

bool ParameterFactory::getDataContainer2Key(UIDL::UIDLKey_enum key, DataContainer::DataType_enum type,
                                            DataContainer& out)
{
    // The container is typed before the read; if the reader fills it with another type it is cast
    // back below, and a failed read leaves it InvalidDataType. The reader must already be inside a
    // parameter map, since this does not enter one.
    out.setType(type);
    UidlReader& reader = UidlReader::getInstance();
    if (!reader.getMapNumericValue(static_cast<uint32_t>(key), out)) {
        out.setType(DataContainer::InvalidDataType);
        return false;
    }
    if (out.getType() != type) {
        out = out.castTo(type);
    }
    return true;
}

Parameter::ParameterType_enum ParameterFactory::getParameterType2String(const char* name)
{
    return lookUp(kindNames, name, Parameter::UndefinedParameter);
}

DataContainer::DataType_enum ParameterFactory::getType2String(const char* name)
{
    return lookUp(typeNames, name, DataContainer::InvalidDataType);
}

UnitIdent_enum ParameterFactory::getUnitIdent2String(const char* name)
{
    return lookUp(unitNames, name, UndefinedUnitIdent);
}

UnitClass_enum ParameterFactory::getUnitClass2String(const char* name)
{
    return lookUp(unitClassNames, name, UndefinedUnitClass);
}

} // namespace ParameterService
} // namespace Service
} // namespace Hmi
