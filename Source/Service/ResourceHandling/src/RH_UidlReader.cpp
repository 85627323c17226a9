/*
 * Implements the process-wide UIDL reader: a MsgPack reader bound to one file, whose setUidlFile
 * loads the version banner, the key map and a UidlLookup index of element positions. Queries go
 * through the index and then either enter a map and leave the cursor there for the caller
 * (enterScreenMap, enterParameterMap, enterFailureContentMap and the like) or read one value
 * inside a table and restore the cursor afterwards (readInTable and the getDefault methods). The
 * string constants are the values that strings read from the file are compared against: table
 * types, view types, actions, operators and modes.
 */
#include "RH_UidlReader.h"

#include "DA_CursorKeeper.h"
#include "DA_VersionBanner.h"
#include "FH_FailureHandler.h"
#include "LO_Translator.h"
#include "LogManager.h"
#include "RH_UidlActionFactory.h"
#include "RH_UidlActivationFactory.h"

#include <cstring>

namespace Hmi {
namespace Service {
namespace ResourceHandling {

using Core::Localization::Translator;
using Core::Localization::TrSmallDataBuffer;

const char* const UidlReader::valueTypeServicesString = "services";
const char* const UidlReader::valueTypeDefaultStrings = "default_strings";
const char* const UidlReader::valueTypeDefaultScreens = "screen_ids";
const char* const UidlReader::valueTypeDefaultParameters = "default_parameter";
const char* const UidlReader::valueTypeDefaultNumerics = "default_values";
const char* const UidlReader::valueTypeFailures = "failure_content_table";
const char* const UidlReader::valueTypeArraySetpointSourceId = "array_setpoint_source_id";
const char* const UidlReader::valueTypeArraySourceIdSensor1 = "array_source_id_sensor_1";
const char* const UidlReader::valueTypeArraySourceIdSensor2 = "array_source_id_sensor_2";
const char* const UidlReader::valueTypeNumeric = "numeric";
const char* const UidlReader::valueTypeNumericSlider = "numeric_slider";
const char* const UidlReader::valueTypeNumericBrightness = "numeric_brightness";
const char* const UidlReader::valueTypeNumericHomeBargraph = "numeric_home_bargraph";
const char* const UidlReader::valueTypeNumericHomeDigit = "numeric_home_digit";
const char* const UidlReader::valueTypeNumericHomeImage = "numeric_home_image";
const char* const UidlReader::valueTypeNumericAnalogPumpLimitOffModel = "numeric_analog_pump_limit_off";
const char* const UidlReader::valueTypeNumericAnalogPumpLimitOnModel = "numeric_analog_pump_limit_on";
const char* const UidlReader::valueTypeNumericAnalogInputX1 = "numeric_analog_input_x1";
const char* const UidlReader::valueTypeNumericAnalogInputX2 = "numeric_analog_input_x2";
const char* const UidlReader::valueTypeNumericAnalogInputY = "numeric_analog_input_y";
const char* const UidlReader::valueTypeList = "list";
const char* const UidlReader::valueTypeLanguageForCountryList = "language_for_country";
const char* const UidlReader::valueTypeLanguageAllList = "language_all";
const char* const UidlReader::valueTypeCountryList = "country_list";
const char* const UidlReader::valueTypeUnitList = "unit_list";
const char* const UidlReader::valueTypeAnalogList = "analoglist";
const char* const UidlReader::valueTypeDecision = "decision";
const char* const UidlReader::valueTypeText = "text";
const char* const UidlReader::valueTypeProgressBar = "progress";
const char* const UidlReader::valueTypeSpacer = "spacer";
const char* const UidlReader::valueTypeBacNet = "bacnet";
const char* const UidlReader::valueTypeImage = "image";
const char* const UidlReader::valueActionNavigate = "navigate";
const char* const UidlReader::valueActionNavigateBack2Menu = "navigate_back_menu";
const char* const UidlReader::valueActionNavigateHome = "navigate_home";
const char* const UidlReader::valueActionSetParameter = "set_param";
const char* const UidlReader::valueActionSetParameterImmediate = "set_param_i";
const char* const UidlReader::valueActionLockKeys = "lock_keys";
const char* const UidlReader::valueActionShowHelpScreen = "show_help";
const char* const UidlReader::valueActionShowDefaultHelpScreen = "show_default_help";
const char* const UidlReader::valueActionAssignParameter = "assign_param";
const char* const UidlReader::valueActionAssignParameterImmediate = "assign_param_i";
const char* const UidlReader::valueControlModeActive = "active";
const char* const UidlReader::valueEnableFixed = "fixed";
const char* const UidlReader::valueEnableParameter = "parameter";
const char* const UidlReader::operatorGreaterThan = ">";
const char* const UidlReader::operatorGreaterThanEqual = ">=";
const char* const UidlReader::operatorLessThan = "<";
const char* const UidlReader::operatorLessThanEqual = "<=";
const char* const UidlReader::operatorEqual = "==";
const char* const UidlReader::operatorUnequal = "!=";
const char* const UidlReader::operatorLogicAnd = "&";
const char* const UidlReader::operatorLogicOr = "|";
const char* const UidlReader::valueFormatDecimal = "decimal";
const char* const UidlReader::valueFormatHexadecimal = "hexadecimal";
const char* const UidlReader::valueFormatSeparated = "separated";
const char* const UidlReader::valueTriggerNone = "none";
const char* const UidlReader::valueTriggerShortBack = "short_back";
const char* const UidlReader::valueTriggerLongBack = "long_back";
const char* const UidlReader::valueTriggerAny = "any";
const char* const UidlReader::valueInvertedMode = "inverted";
const char* const UidlReader::valueSizePolicyFixed = "fixed";
const char* const UidlReader::valueSizePolicyExpanding = "expanding";
const char* const UidlReader::valueFixedRequestType = "fix";
const char* const UidlReader::valueDynamicRequestType = "dyn";

namespace {
constexpr size_t VIEW_TYPE_BUFFER_SIZE = 64;

// Maps view-type strings to ViewMode_enum values; getViewType reads a string not listed here as
// Undefined.
const struct
{
    const char* name;
    UidlReader::ViewMode_enum mode;
} viewModeTable[] = {
    {"value", UidlReader::Value},
    {"valueunit", UidlReader::ValueUnit},
    {"enum", UidlReader::Enum},
    {"doubleenum", UidlReader::DoubleEnum},
    {"valuemin", UidlReader::ValueMin},
    {"valueminunit", UidlReader::ValueMinUnit},
    {"valuemax", UidlReader::ValueMax},
    {"valuemaxunit", UidlReader::ValueMaxUnit},
    {"func_timestamp", UidlReader::FuncTimestamp},
};

} // namespace

// One reader for the process, created on first use; each setUidlFile call rebinds this same object
// to a new file.
UidlReader& UidlReader::getInstance()
{
    static UidlReader instance;
    return instance;
}

UidlReader::UidlReader() = default;

UidlReader::UidlReader(const UidlReader&) : Core::Data::MsgPackReader() {}

UidlReader& UidlReader::operator=(const UidlReader&)
{
    return *this;
}

bool UidlReader::setUidlFile(const char* path)
{
    // Offsets of an earlier file mean nothing in the next one.
    uidlLookUp = UidlLookup();
    // Both the index and the key map are emptied before any check, so a failed load leaves empty
    // lookups and later queries find nothing rather than stale positions.
    keyMap.clear();
    // The order matters: the device must be set before the banner is read, the banner before the
    // key map, and the index is built last from the data section. Any failing step returns false
    // with the index still empty.
    if (!fileReadBuffer.setFile(path) || !setDevice(&fileReadBuffer)) {
        return false;
    }
    // The error line keeps the letters it has always had in the log.
    if (!Core::Data::readVersionBanner(*this, {"UIDL", "UIDL", "uild"})) {
        return false;
    }
    if (!setKeyMapAndMapToFile(&keyMap)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Error on reading uidl KeyMap informations");
        return false;
    }
    return uidlLookUp.generateFastLookUps(*this);
}

// --- screens, parameters, control functions ---------------------------------------

bool UidlReader::enterScreenMap(uint32_t screenId, int32_t controlId)
{
    // On success the cursor stays inside the entered map, ready for the caller's key reads; a
    // screen or variant missing from the index causes no cursor move.
    uint32_t position = 0;
    return uidlLookUp.getUidlScreenPosition(screenId, controlId, position) && enterMap(position);
}

// Asks the index only and never moves the cursor, so it can be called between reads of an entered
// map.
bool UidlReader::screenMapExists(const uint32_t& screenId, const int32_t& controlId) const
{
    return uidlLookUp.hasUidlScreenPosition(screenId, controlId);
}

UIDL::ScreenType UidlReader::getScreenType(uint32_t screenId, int32_t controlId) const
{
    return uidlLookUp.getScreenType(screenId, controlId);
}

bool UidlReader::getControlMode(uint32_t screenId) const
{
    return uidlLookUp.getControlMode(screenId);
}

bool UidlReader::getFirstScreenId2Type(UIDL::ScreenType type, uint32_t& id) const
{
    return uidlLookUp.getFirstScreenId2Type(type, id);
}

std::list<uint32_t> UidlReader::getAllScreenIds2Type(UIDL::ScreenType type) const
{
    return uidlLookUp.getAllScreenIds2Type(type);
}

bool UidlReader::enterParameterMap(uint32_t id)
{
    uint32_t position = 0;
    // Parameter ids and control-function ids are looked up in separate indexes, so the same number
    // may name one of each.
    return uidlLookUp.getUidlParameterPosition(id, position) && enterMap(position);
}

bool UidlReader::enterControlFunctionMap(uint32_t id)
{
    uint32_t position = 0;
    return uidlLookUp.getUidlControlFunctionPosition(id, position) && enterMap(position);
}

// Searches the failures array of the failure-content table linearly for the map whose user trouble
// code equals failureId, leaving the cursor at that map on success. A non-map element, a map
// without a trouble code, or running off the end of the array ends the search with false.
bool UidlReader::enterFailureContentMap(uint32_t failureId)
{
    if (!enterTable(&UidlLookup::getUidlFailuresPosition)) {
        return false;
    }
    // The failures array sits under KeyFailures in the table's map; the log names that key only by
    // its number.
    if (!gotoMapKey(static_cast<uint32_t>(UIDL::KeyFailures))) {
        HMI_LOG(LOG_LEVEL_ERROR, "The uidl type %d could not be found!", static_cast<int>(UIDL::KeyFailures));
        return false;
    }
    size_t failures = 0;
    if (!streamArrayValue(failures)) {
        HMI_LOG(LOG_LEVEL_ERROR, "The streamed object is no array!");
        return false;
    }
    for (size_t i = 0; i < failures; ++i) {
        Core::Data::MsgPackValueTypes kind = Core::Data::MSG_PACK_UNKNOWN;
        // The result is not checked: kind stays MSG_PACK_UNKNOWN when the peek fails, and the map
        // test below then rejects it.
        streamPeekValueType(kind);
        if (kind != Core::Data::MSG_PACK_MAP) {
            HMI_LOG(LOG_LEVEL_ERROR, "The entered object is no map!");
            return false;
        }
        unsigned int code = 0;
        if (!getMapUIntValue(static_cast<uint32_t>(UIDL::KeyFailureUserTroubleCode), code)) {
            HMI_LOG(LOG_LEVEL_ERROR, "Could not parse key %d for failure id!",
                    static_cast<int>(UIDL::KeyFailureUserTroubleCode));
            return false;
        }
        if (code == failureId) {
            return true;
        }
        if (!streamSkipNextTag()) {
            return false;
        }
    }
    return false;
}

// --- texts --------------------------------------------------------------------------

bool UidlReader::getTranslatedString(UIDL::UIDLKey_enum key, char* buffer, const size_t& size, bool truncate)
{
    // The map holds a text id, not the text itself; the translator turns that id into the string
    // written to buffer.
    unsigned int textId = 0;
    if (!getMapUIntValue(static_cast<uint32_t>(key), textId)) {
        return false;
    }
    Translator& translator = Translator::getInstance();
    if (translator.tr(textId, buffer, size, truncate)) {
        return true;
    }
    // On a failed translation the buffer becomes an empty string so that earlier contents never
    // reach the display, and a translator error of a too-small buffer is also reported to the
    // failure handler.
    if (size != 0 && buffer != nullptr) {
        buffer[0] = '\0';
    }
    if (translator.getLastError() == TrSmallDataBuffer) {
        FailureHandling::FailureHandler::reportFailure(HMI_TRANSLATOR_END_OF_MEM, LevelError);
    }
    return false;
}

bool UidlReader::getTranslatedString(UIDL::UIDLKey_enum key, std::string& text)
{
    unsigned int textId = 0;
    // This form neither clears the text nor reports a failure; the result is only the key read and
    // the translator call.
    return getMapUIntValue(static_cast<uint32_t>(key), textId) && Translator::getInstance().tr(textId, text);
}

bool UidlReader::getDefaultTranslatedString(UIDL::UIDLKey_enum key, char* buffer, const size_t& size, bool truncate)
{
    // Reads the key in the default-strings table instead of the map at the cursor, and readInTable
    // restores the cursor afterwards.
    return readInTable(&UidlLookup::getUidlStringListPosition,
                       [&] { return getTranslatedString(key, buffer, size, truncate); });
}

bool UidlReader::getDefaultTranslatedString(UIDL::UIDLKey_enum key, std::string& text)
{
    return readInTable(&UidlLookup::getUidlStringListPosition, [&] { return getTranslatedString(key, text); });
}

// --- named tables -------------------------------------------------------------------

bool UidlReader::enterTable(TablePositionGetter table)
{
    uint32_t position = 0;
    // Calls the given UidlLookup getter through its member pointer; unlike readInTable, it leaves
    // the cursor inside the table for the caller's following reads.
    return (uidlLookUp.*table)(position) && enterMap(position);
}

template <typename Read> bool UidlReader::readInTable(TablePositionGetter table, Read read)
{
    // Without the table there is nothing to read and no cursor to keep.
    uint32_t position = 0;
    if (!(uidlLookUp.*table)(position)) {
        return false;
    }
    // Created only after the table is known to exist, so the cursor is restored whether enterMap
    // or the read fails.
    Core::Data::CursorKeeper keeper(*this);
    return enterMap(position) && read();
}

bool UidlReader::getDefaultScreenId(UIDL::UIDLKey_enum key, uint32_t& id)
{
    // Read into a local first so id stays untouched on any failure.
    unsigned int value = 0;
    if (!readInTable(&UidlLookup::getUidlScreenListPosition,
                     [&] { return getMapUIntValue(static_cast<uint32_t>(key), value); })) {
        return false;
    }
    id = value;
    return true;
}

bool UidlReader::getDefaultParameterId(UIDL::UIDLKey_enum key, uint32_t& id)
{
    unsigned int value = 0;
    // Same pattern as getDefaultScreenId, against the default-parameters table.
    if (!readInTable(&UidlLookup::getUidlParameterListPosition,
                     [&] { return getMapUIntValue(static_cast<uint32_t>(key), value); })) {
        return false;
    }
    id = value;
    return true;
}

bool UidlReader::getDefaultNumericValue(UIDL::UIDLKey_enum key, uint32_t& value)
{
    unsigned int read = 0;
    if (!readInTable(&UidlLookup::getUidlNumericListPosition,
                     [&] { return getMapUIntValue(static_cast<uint32_t>(key), read); })) {
        return false;
    }
    value = read;
    return true;
}

bool UidlReader::getDefaultNumericValue(UIDL::UIDLKey_enum key, float& value)
{
    // Uses the same numeric table as the unsigned form; only the kind of read differs.
    return readInTable(&UidlLookup::getUidlNumericListPosition,
                       [&] { return getMapFloatValue(static_cast<uint32_t>(key), value); });
}

bool UidlReader::isServiceActive(UIDL::UIDLKey_enum key)
{
    bool active = true;
    if (!readInTable(&UidlLookup::getUidlServiceListPosition,
                     [&] { return getMapBoolValue(static_cast<uint32_t>(key), active); })) {
        // A switch the package does not set leaves the service as the device ships it: on.
        HMI_LOG(LOG_LEVEL_ERROR, "Looking for active service failed. Service key: %lu",
                static_cast<unsigned long>(key));
        return true;
    }
    return active;
}

bool UidlReader::getViewType(UIDL::UIDLKey_enum key, ViewMode_enum& mode)
{
    char name[VIEW_TYPE_BUFFER_SIZE];
    if (!getMapStringValue(static_cast<uint32_t>(key), name, sizeof(name))) {
        return false;
    }
    // Returns true with Undefined for a string missing from viewModeTable; the result is false
    // only when the key cannot be read as a string.
    mode = Undefined;
    for (const auto& entry : viewModeTable) {
        if (std::strcmp(name, entry.name) == 0) {
            mode = entry.mode;
            break;
        }
    }
    return true;
}

// --- source-id arrays ---------------------------------------------------------------

bool UidlReader::getParameterIdForSourceId(TablePositionGetter table, const char* arrayName, uint8_t sourceId,
                                           uint32_t& parameterId)
{
    if (!enterTable(table)) {
        return false;
    }
    // Each source-id table keeps its parameter ids as an array under KeyParameterIds.
    if (!gotoMapKey(static_cast<uint32_t>(UIDL::KeyParameterIds))) {
        HMI_LOG(LOG_LEVEL_ERROR, "The uidl type %d could not be found!", static_cast<int>(UIDL::KeyParameterIds));
        return false;
    }
    size_t elements = 0;
    if (!streamArrayValue(elements)) {
        HMI_LOG(LOG_LEVEL_ERROR, "The streamed object (which should hold the parameter ids for %s) is no array!",
                arrayName);
        return false;
    }
    // Source ids count from 1.
    if (sourceId == 0 || sourceId > elements) {
        return false;
    }
    // Skips the sourceId - 1 entries before the wanted one. Example: sourceId 3 in an array of 5
    // skips entries 1 and 2 and then reads the third as the parameter id, while sourceId 6 was
    // already rejected above.
    for (uint8_t skipped = 1; skipped < sourceId; ++skipped) {
        if (!streamSkipNextTag()) {
            return false;
        }
    }
    unsigned int value = 0;
    // An entry that is not an unsigned integer fails here and leaves parameterId unchanged.
    if (!streamUintValue(value)) {
        return false;
    }
    parameterId = value;
    return true;
}

bool UidlReader::getParameterIdForSetpointSourceId(uint8_t sourceId, uint32_t& parameterId)
{
    // The array name is used only in the log message when the table holds no array.
    return getParameterIdForSourceId(&UidlLookup::getUidlArraySetpointSourceIdPosition, "SetpointSourceId", sourceId,
                                     parameterId);
}

bool UidlReader::getParameterIdForSourceIdSensor1(uint8_t sourceId, uint32_t& parameterId)
{
    return getParameterIdForSourceId(&UidlLookup::getUidlArraySourceIdSensor1Position, "SourceIdSensor1", sourceId,
                                     parameterId);
}

bool UidlReader::getParameterIdForSourceIdSensor2(uint8_t sourceId, uint32_t& parameterId)
{
    return getParameterIdForSourceId(&UidlLookup::getUidlArraySourceIdSensor2Position, "SourceIdSensor2", sourceId,
                                     parameterId);
}

// --- elements of the map at the cursor -----------------------------------------------

UidlAction UidlReader::getUidlAction()
{
    // Builds the action from the map at the current cursor, so the caller must have entered the
    // right map first.
    return UidlActionFactory::getUidlAction(*this);
}

UidlActivation UidlReader::getUidlActivation()
{
    // Like getUidlAction, reads the activation from the map the caller has entered.
    return UidlActivationFactory::getUidlActivation(*this);
}

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi
