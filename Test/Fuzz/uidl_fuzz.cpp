// The UIDL reader over the input as the package's UIDL file: the index it builds, then
// every screen, parameter, control function and failure that the entries name, and
// every named table under every key.

#include "FuzzSupport.h"
#include "RH_UidlReader.h"

#include <string>
#include <vector>

using Hmi::Service::ResourceHandling::UidlReader;

namespace {

// Bounds the look-ups of a file with very many entries.
constexpr size_t MAX_ENTRIES = 256;

struct Names
{
    std::vector<uint32_t> ids;
    std::vector<uint32_t> screens;
    std::vector<int32_t> controlIds{-1};
};

// The ids the entries of "Data" give themselves, read as the index reads them.
Names namesOf(UidlReader& reader)
{
    Names names;
    if (!reader.gotoDataPosition()) {
        return names;
    }
    size_t count = 0;
    for (uint32_t position : reader.streamArrayInfo()) {
        if (++count > MAX_ENTRIES) {
            break;
        }
        unsigned int value = 0;
        reader.setLexerPosition(position);
        if (reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyId), value) ||
            reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyFailureUserTroubleCode), value)) {
            names.ids.push_back(value);
        }
        reader.setLexerPosition(position);
        if (reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyScreenId), value)) {
            names.screens.push_back(value);
        }
        reader.setLexerPosition(position);
        for (int id : reader.getIntArrayValues(static_cast<uint32_t>(UIDL::KeyControlIds))) {
            if (names.controlIds.size() < 16) {
                names.controlIds.push_back(id);
            }
        }
    }
    return names;
}

void lookUpScreens(UidlReader& reader, const Names& names)
{
    for (int type = 0; type < UIDL::SCREEN_TYPE_COUNT; ++type) {
        uint32_t first = 0;
        reader.getFirstScreenId2Type(static_cast<UIDL::ScreenType>(type), first);
        for (uint32_t id : reader.getAllScreenIds2Type(static_cast<UIDL::ScreenType>(type))) {
            reader.getControlMode(id);
            reader.enterScreenMap(id, -1);
        }
    }
    for (uint32_t screen : names.screens) {
        for (int32_t controlId : names.controlIds) {
            reader.screenMapExists(screen, controlId);
            reader.getScreenType(screen, controlId);
            reader.enterScreenMap(screen, controlId);
        }
    }
}

// Each key with one kind of look-up in turn: every key and every kind is asked, at a
// ninth of the cost of all pairs (each look-up walks a table of the file).
void lookUpTables(UidlReader& reader)
{
    for (uint32_t k = 0; k < UIDL::__UIDL_KEYS_END__; ++k) {
        const auto key = static_cast<UIDL::UIDLKey_enum>(k);
        std::string text;
        char buffer[32];
        uint32_t id = 0;
        float number = 0;
        UidlReader::ViewMode_enum mode;
        switch (k % 9) {
        case 0:
            reader.getTranslatedString(key, text);
            break;
        case 1:
            reader.getDefaultTranslatedString(key, text);
            break;
        case 2:
            reader.getDefaultTranslatedString(key, buffer, sizeof buffer, true);
            break;
        case 3:
            reader.getDefaultScreenId(key, id);
            break;
        case 4:
            reader.getDefaultParameterId(key, id);
            break;
        case 5:
            reader.getDefaultNumericValue(key, id);
            break;
        case 6:
            reader.getDefaultNumericValue(key, number);
            break;
        case 7:
            reader.isServiceActive(key);
            break;
        default:
            reader.getViewType(key, mode);
            break;
        }
    }
    for (unsigned source = 0; source < 8; ++source) {
        uint32_t parameter = 0;
        reader.getParameterIdForSetpointSourceId(static_cast<uint8_t>(source), parameter);
        reader.getParameterIdForSourceIdSensor1(static_cast<uint8_t>(source), parameter);
        reader.getParameterIdForSourceIdSensor2(static_cast<uint8_t>(source), parameter);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::setUpOnce();
    Fuzz::writeVolumeFile("\\resources\\input.uidl", data, size);
    UidlReader reader;
    if (!reader.setUidlFile("\\resources\\input.uidl")) {
        return 0;
    }
    const Names names = namesOf(reader);
    lookUpScreens(reader, names);
    for (uint32_t id : names.ids) {
        reader.enterParameterMap(id);
        reader.enterControlFunctionMap(id);
        reader.enterFailureContentMap(id);
    }
    lookUpTables(reader);
    return 0;
}
