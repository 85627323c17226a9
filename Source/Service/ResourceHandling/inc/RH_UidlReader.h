#ifndef RH_UIDL_READER_H
#define RH_UIDL_READER_H

#include "DA_MsgPackReader.h"
#include "FS_FileReadBuffer.h"
#include "RH_UidlLookup.h"
#include "ScreenKeys.h"
#include "UidlKeys.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

namespace Hmi {
namespace Service {
namespace ResourceHandling {

// Built by their factories, which callers include; Core reads this header for the
// default strings and must not see what an activation holds.
class UidlAction;
class UidlActivation;

// The one reader of the UIDL file. Users position it on a screen, parameter, control
// function or table entry and read that entry's values by UIDL key; it has a single
// cursor, so nobody expects the cursor to survive a call into another user.
// Application task only.
class UidlReader : public Core::Data::MsgPackReader
{
public:
    enum ViewMode_enum
    {
        Undefined = 0,
        Value = 1,
        ValueUnit = 2,
        Enum = 3,
        DoubleEnum = 4,
        ValueMin = 5,
        ValueMinUnit = 6,
        ValueMax = 7,
        ValueMaxUnit = 8,
        FuncTimestamp = 9
    };

    static constexpr uint32_t mainMenuScreenId = 0;

    // Named tables
    static const char* const valueTypeServicesString;
    static const char* const valueTypeDefaultStrings;
    static const char* const valueTypeDefaultScreens;
    static const char* const valueTypeDefaultParameters;
    static const char* const valueTypeDefaultNumerics;
    static const char* const valueTypeFailures;
    static const char* const valueTypeArraySetpointSourceId;
    static const char* const valueTypeArraySourceIdSensor1;
    static const char* const valueTypeArraySourceIdSensor2;
    // Element types
    static const char* const valueTypeNumeric;
    static const char* const valueTypeNumericSlider;
    static const char* const valueTypeNumericBrightness;
    static const char* const valueTypeNumericHomeBargraph;
    static const char* const valueTypeNumericHomeDigit;
    static const char* const valueTypeNumericHomeImage;
    static const char* const valueTypeNumericAnalogPumpLimitOffModel;
    static const char* const valueTypeNumericAnalogPumpLimitOnModel;
    static const char* const valueTypeNumericAnalogInputX1;
    static const char* const valueTypeNumericAnalogInputX2;
    static const char* const valueTypeNumericAnalogInputY;
    static const char* const valueTypeList;
    static const char* const valueTypeLanguageForCountryList;
    static const char* const valueTypeLanguageAllList;
    static const char* const valueTypeCountryList;
    static const char* const valueTypeUnitList;
    static const char* const valueTypeAnalogList;
    static const char* const valueTypeDecision;
    static const char* const valueTypeText;
    static const char* const valueTypeProgressBar;
    static const char* const valueTypeSpacer;
    static const char* const valueTypeBacNet;
    static const char* const valueTypeImage;
    // Actions
    static const char* const valueActionNavigate;
    static const char* const valueActionNavigateBack2Menu;
    static const char* const valueActionNavigateHome;
    static const char* const valueActionSetParameter;
    static const char* const valueActionSetParameterImmediate;
    static const char* const valueActionLockKeys;
    static const char* const valueActionShowHelpScreen;
    static const char* const valueActionShowDefaultHelpScreen;
    static const char* const valueActionAssignParameter;
    static const char* const valueActionAssignParameterImmediate;
    // Control mode, activation, condition operators
    static const char* const valueControlModeActive;
    static const char* const valueEnableFixed;
    static const char* const valueEnableParameter;
    static const char* const operatorGreaterThan;
    static const char* const operatorGreaterThanEqual;
    static const char* const operatorLessThan;
    static const char* const operatorLessThanEqual;
    static const char* const operatorEqual;
    static const char* const operatorUnequal;
    static const char* const operatorLogicAnd;
    static const char* const operatorLogicOr;
    // Number formats, notification triggers, other values
    static const char* const valueFormatDecimal;
    static const char* const valueFormatHexadecimal;
    static const char* const valueFormatSeparated;
    static const char* const valueTriggerNone;
    static const char* const valueTriggerShortBack;
    static const char* const valueTriggerLongBack;
    static const char* const valueTriggerAny;
    static const char* const valueInvertedMode;
    static const char* const valueSizePolicyFixed;
    static const char* const valueSizePolicyExpanding;
    static const char* const valueFixedRequestType;
    static const char* const valueDynamicRequestType;

    static UidlReader& getInstance();

    UidlReader();
    // Never copied: a copy is a fresh reader bound to nothing.
    UidlReader(const UidlReader& other);
    UidlReader& operator=(const UidlReader& other);
    ~UidlReader() override = default;

    bool setUidlFile(const char* path);

    bool enterScreenMap(uint32_t screenId, int32_t controlId);
    bool screenMapExists(const uint32_t& screenId, const int32_t& controlId) const;
    UIDL::ScreenType getScreenType(uint32_t screenId, int32_t controlId) const;
    bool getControlMode(uint32_t screenId) const;
    bool getFirstScreenId2Type(UIDL::ScreenType type, uint32_t& id) const;
    std::list<uint32_t> getAllScreenIds2Type(UIDL::ScreenType type) const;
    bool enterParameterMap(uint32_t id);
    bool enterControlFunctionMap(uint32_t id);
    bool enterFailureContentMap(uint32_t failureId);

    bool getTranslatedString(UIDL::UIDLKey_enum key, char* buffer, const size_t& size, bool truncate);
    bool getTranslatedString(UIDL::UIDLKey_enum key, std::string& text);
    bool getDefaultTranslatedString(UIDL::UIDLKey_enum key, char* buffer, const size_t& size, bool truncate);
    bool getDefaultTranslatedString(UIDL::UIDLKey_enum key, std::string& text);
    bool getDefaultScreenId(UIDL::UIDLKey_enum key, uint32_t& id);
    bool getDefaultParameterId(UIDL::UIDLKey_enum key, uint32_t& id);
    bool getDefaultNumericValue(UIDL::UIDLKey_enum key, uint32_t& value);
    bool getDefaultNumericValue(UIDL::UIDLKey_enum key, float& value);
    bool isServiceActive(UIDL::UIDLKey_enum key);
    bool getViewType(UIDL::UIDLKey_enum key, ViewMode_enum& mode);

    bool getParameterIdForSetpointSourceId(uint8_t sourceId, uint32_t& parameterId);
    bool getParameterIdForSourceIdSensor1(uint8_t sourceId, uint32_t& parameterId);
    bool getParameterIdForSourceIdSensor2(uint8_t sourceId, uint32_t& parameterId);

    // The action set of the map at the cursor; the cursor is kept.
    UidlAction getUidlAction();
    // The activation of the map at the cursor, both parts default without one; the cursor is kept.
    UidlActivation getUidlActivation();

private:
    using TablePositionGetter = bool (UidlLookup::*)(uint32_t&) const;

    bool enterTable(TablePositionGetter table);
    template <typename Read> bool readInTable(TablePositionGetter table, Read read);
    bool getParameterIdForSourceId(TablePositionGetter table, const char* arrayName, uint8_t sourceId,
                                   uint32_t& parameterId);

    Core::Filesystem::FileReadBuffer fileReadBuffer;
    UIDL::UidlKeys keyMap;
    UidlLookup uidlLookUp;
};

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi

#endif
