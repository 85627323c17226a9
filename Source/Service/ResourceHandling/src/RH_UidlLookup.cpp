/*
 * Builds and serves an index of a UIDL file's top-level array: the byte position of each screen,
 * parameter and control-function map by id, and of each named table by its type string.
 * generateFastLookUps walks the array once after clear() and sorts each element into one of the
 * maps or table slots; the getters then only look positions up and never touch a reader. Screens
 * live in a multimap because one id may have several variants, told apart by their control-id
 * lists, and selectScreenVariant picks one of them for the variant-aware screen queries. A table
 * slot holding 0 counts as absent.
 */
#include "RH_UidlLookup.h"

#include "LogManager.h"
#include "RH_UidlReader.h"
#include "UidlKeys.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Hmi {
namespace Service {
namespace ResourceHandling {

namespace {
constexpr size_t SCREEN_TYPE_BUFFER_SIZE = 128;
constexpr size_t CONTROL_MODE_BUFFER_SIZE = 15;
constexpr size_t TABLE_TYPE_BUFFER_SIZE = 50;
} // namespace

// valid starts false, so a lookup that has never been generated reports itself invalid.
UidlLookup::UidlLookup() : valid(false)
{
    clear();
}

void UidlLookup::clear()
{
    screenObjectMap.clear();
    parameterObjectMap.clear();
    controlFunctionObjectMap.clear();
    for (UidlObject_struct* table :
         {&defaultParameterObject, &defaultStringObject, &defaultScreenObject, &defaultNumericObject, &servicesObject,
          &failuresObject, &arraySetpointSourceIdObject, &arraySourceIdSensor1Object, &arraySourceIdSensor2Object}) {
        table->uidlFileSeekPos = 0;
    }
}

bool UidlLookup::generateFastLookUps(Core::Data::MsgPackReader& reader)
{
    // Cleared first so a second call never mixes positions from an earlier file with new ones.
    valid = false;
    clear();
    try {
        indexElements(reader);
    } catch (const std::bad_alloc&) {
        // The arena is shared with the cached files; a half-built index is useless.
        clear();
        HMI_LOG(LOG_LEVEL_ERROR, "Resource cache exhausted on generating uidl fast access refs");
    }
    // Screens and parameters are both required; a file that parsed but yields only tables or
    // control functions is rejected.
    valid = !screenObjectMap.empty() && !parameterObjectMap.empty();
    if (!valid) {
        HMI_LOG(LOG_LEVEL_ERROR, "Error on generating uild fast access refs;");
    }
    return valid;
}

void UidlLookup::indexElements(Core::Data::MsgPackReader& reader)
{
    size_t elements = 0;
    if (!reader.gotoDataPosition() || !reader.streamArrayValue(elements)) {
        return;
    }
    for (size_t i = 0; i < elements; ++i) {
        // The element's start is saved before indexElement reads keys from it, because those reads
        // move the cursor; restoring it lets the skip land on the next element.
        const size_t position = reader.getLexerPosition();
        indexElement(reader, static_cast<uint32_t>(position));
        // A value that cannot be skipped ends the file for the index.
        if (!reader.setLexerPosition(position) || !reader.streamSkipNextTag()) {
            break;
        }
    }
}

void UidlLookup::indexElement(Core::Data::MsgPackReader& reader, uint32_t position)
{
    unsigned int id = 0;
    // Keys are tried in a fixed order, so a map carrying both a screen id and a plain id is
    // indexed only as a screen. A later element with the same parameter or control-function id
    // overwrites the earlier position.
    if (reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyScreenId), id)) {
        addScreenElement(reader, id, position);
    } else if (reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyId), id)) {
        parameterObjectMap[id] = UidlObject_struct{position};
    } else if (reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyCfunctId), id)) {
        controlFunctionObjectMap[id] = UidlObject_struct{position};
    } else {
        addTableElement(reader, position);
    }
}

void UidlLookup::addScreenElement(Core::Data::MsgPackReader& reader, uint32_t screenId, uint32_t position)
{
    // A variant without a readable type keeps SCREEN_TYPE_UNDEFINED, an absent control-id list
    // makes it a generic variant of its id, and control mode is active only when the string equals
    // valueControlModeActive exactly.
    UidlScreenObject_struct screen{position, UIDL::SCREEN_TYPE_UNDEFINED, ControlIdList(), false};
    char typeName[SCREEN_TYPE_BUFFER_SIZE];
    if (reader.getMapStringValue(static_cast<uint32_t>(UIDL::KeyType), typeName, sizeof(typeName))) {
        screen.type = UIDL::ScreenKeys::getScreenType(typeName);
    }
    for (const int controlId : reader.getIntArrayValues(static_cast<uint32_t>(UIDL::KeyControlIds))) {
        screen.controlIdList.push_back(controlId);
    }
    char controlMode[CONTROL_MODE_BUFFER_SIZE];
    screen.controlModeActive =
        reader.getMapStringValue(static_cast<uint32_t>(UIDL::KeyControlMode), controlMode, sizeof(controlMode)) &&
        std::strcmp(controlMode, UidlReader::valueControlModeActive) == 0;
    // Equal keys go behind those already there, so variants keep the file's order.
    screenObjectMap.insert(std::make_pair(screenId, screen));
}

void UidlLookup::addTableElement(Core::Data::MsgPackReader& reader, uint32_t position)
{
    const struct
    {
        const char* name;
        UidlObject_struct* table;
    } tables[] = {
        {UidlReader::valueTypeDefaultParameters, &defaultParameterObject},
        {UidlReader::valueTypeDefaultStrings, &defaultStringObject},
        {UidlReader::valueTypeDefaultScreens, &defaultScreenObject},
        {UidlReader::valueTypeDefaultNumerics, &defaultNumericObject},
        {UidlReader::valueTypeServicesString, &servicesObject},
        {UidlReader::valueTypeFailures, &failuresObject},
        {UidlReader::valueTypeArraySetpointSourceId, &arraySetpointSourceIdObject},
        {UidlReader::valueTypeArraySourceIdSensor1, &arraySourceIdSensor1Object},
        {UidlReader::valueTypeArraySourceIdSensor2, &arraySourceIdSensor2Object},
    };
    char typeName[TABLE_TYPE_BUFFER_SIZE];
    if (!reader.getMapStringValue(static_cast<uint32_t>(UIDL::KeyType), typeName, sizeof(typeName))) {
        return;
    }
    // An unknown type is ignored; a later element of a known type overwrites the slot, so the last
    // one in the file wins.
    for (const auto& entry : tables) {
        if (std::strcmp(typeName, entry.name) == 0) {
            entry.table->uidlFileSeekPos = position;
            return;
        }
    }
}

bool UidlLookup::isValid() const
{
    return valid;
}

// Walks the variants of screenId in file order. A controlId of -1 asks for the first variant with
// an empty list; any other id takes the first variant listing it, else the last generic variant
// seen. Example: variants A {3, 5} then B {}; id 5 gives A, id 7 gives B, -1 gives B; without B,
// id 7 gives null.
const UidlScreenObject_struct* UidlLookup::selectScreenVariant(uint32_t screenId, int32_t controlId) const
{
    const UidlScreenObject_struct* fallback = nullptr;
    const auto range = screenObjectMap.equal_range(screenId);
    for (auto it = range.first; it != range.second; ++it) {
        const ControlIdList& ids = it->second.controlIdList;
        if (ids.empty()) {
            fallback = &it->second;
        }
        const bool applies = controlId == -1 ? ids.empty() : std::find(ids.begin(), ids.end(), controlId) != ids.end();
        if (applies) {
            return &it->second;
        }
    }
    return fallback;
}

bool UidlLookup::getUidlScreenPosition(uint32_t screenId, int32_t controlId, uint32_t& position) const
{
    const UidlScreenObject_struct* screen = selectScreenVariant(screenId, controlId);
    if (screen == nullptr) {
        return false;
    }
    position = screen->uidlFileSeekPos;
    return true;
}

bool UidlLookup::hasUidlScreenPosition(const uint32_t& screenId, const int32_t& controlId) const
{
    return selectScreenVariant(screenId, controlId) != nullptr;
}

UIDL::ScreenType UidlLookup::getScreenType(uint32_t screenId, int32_t controlId) const
{
    const UidlScreenObject_struct* screen = selectScreenVariant(screenId, controlId);
    return screen != nullptr ? screen->type : UIDL::SCREEN_TYPE_UNDEFINED;
}

bool UidlLookup::getControlMode(uint32_t screenId) const
{
    // find lands on one variant of this id whatever its control ids, so per-variant control modes
    // are not told apart here; an unknown id gives false, the normal mode.
    const auto it = screenObjectMap.find(screenId);
    if (it == screenObjectMap.end()) {
        HMI_LOG(LOG_LEVEL_INFO, "Screen %lu does not define a control mode. Defaulting to control mode active normal.",
                static_cast<unsigned long>(screenId));
        return false;
    }
    return it->second.controlModeActive;
}

bool UidlLookup::getFirstScreenId2Type(UIDL::ScreenType type, uint32_t& id) const
{
    // The multimap is ordered by id, so this yields the smallest id of that type.
    for (const auto& element : screenObjectMap) {
        if (element.second.type == type) {
            id = element.first;
            return true;
        }
    }
    return false;
}

std::list<uint32_t> UidlLookup::getAllScreenIds2Type(UIDL::ScreenType type) const
{
    std::list<uint32_t> ids;
    // Ids come out ascending, and an id with several variants of the type appears once per such
    // variant.
    for (const auto& element : screenObjectMap) {
        if (element.second.type == type) {
            ids.push_back(element.first);
        }
    }
    return ids;
}

bool UidlLookup::getUidlParameterPosition(uint32_t id, uint32_t& position) const
{
    const auto it = parameterObjectMap.find(id);
    if (it == parameterObjectMap.end()) {
        return false;
    }
    position = it->second.uidlFileSeekPos;
    return true;
}

bool UidlLookup::getUidlControlFunctionPosition(uint32_t id, uint32_t& position) const
{
    const auto it = controlFunctionObjectMap.find(id);
    if (it == controlFunctionObjectMap.end()) {
        return false;
    }
    position = it->second.uidlFileSeekPos;
    return true;
}

bool UidlLookup::tablePosition(const UidlObject_struct& table, uint32_t& position)
{
    // 0 is the value clear() sets, so a table never found in the file reports false here.
    if (table.uidlFileSeekPos == 0) {
        return false;
    }
    position = table.uidlFileSeekPos;
    return true;
}

bool UidlLookup::getUidlParameterListPosition(uint32_t& position) const
{
    return tablePosition(defaultParameterObject, position);
}

bool UidlLookup::getUidlStringListPosition(uint32_t& position) const
{
    return tablePosition(defaultStringObject, position);
}

bool UidlLookup::getUidlScreenListPosition(uint32_t& position) const
{
    return tablePosition(defaultScreenObject, position);
}

bool UidlLookup::getUidlNumericListPosition(uint32_t& position) const
{
    return tablePosition(defaultNumericObject, position);
}

bool UidlLookup::getUidlServiceListPosition(uint32_t& position) const
{
    return tablePosition(servicesObject, position);
}

bool UidlLookup::getUidlFailuresPosition(uint32_t& position) const
{
    return tablePosition(failuresObject, position);
}

bool UidlLookup::getUidlArraySetpointSourceIdPosition(uint32_t& position) const
{
    return tablePosition(arraySetpointSourceIdObject, position);
}

bool UidlLookup::getUidlArraySourceIdSensor1Position(uint32_t& position) const
{
    return tablePosition(arraySourceIdSensor1Object, position);
}

bool UidlLookup::getUidlArraySourceIdSensor2Position(uint32_t& position) const
{
    return tablePosition(arraySourceIdSensor2Object, position);
}

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi
