/*
 * Records where each screen, parameter and control function entry and each named table begins in
 * the UIDL file, so the getters answer from maps instead of walking the file again.
 * generateFastLookUps hands the reader to indexElements, which passes each element to
 * indexElement; that one files it through addScreenElement or addTableElement. A screen id can
 * carry several variants, and selectScreenVariant picks one by control id. Every position getter
 * returns a bool and gives the offset through its reference argument.
 */
#ifndef RH_UIDL_LOOKUP_H
#define RH_UIDL_LOOKUP_H

#include "DA_MsgPackReader.h"
#include "MemoryAllocator.h"
#include "ScreenKeys.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <utility>

namespace Hmi {
namespace Service {
namespace ResourceHandling {

struct UidlObject_struct
{
    // 0: not present; no entry can start where the top-level map starts.
    uint32_t uidlFileSeekPos;
};

using ControlIdList = std::list<int32_t, Core::Memory::MemoryAllocator<int32_t>>;

// One variant of a screen; several variants may share a screen id in screenObjectMap.
struct UidlScreenObject_struct
{
    uint32_t uidlFileSeekPos;
    UIDL::ScreenType type;
    // The control ids of this variant, allocated through MemoryAllocator like the maps.
    ControlIdList controlIdList;
    bool controlModeActive;
};

// The byte offsets of the UIDL's screens, parameters, control functions and named
// tables, taken in one walk over "Data" so that nothing is searched later. The maps
// live in the resource cache's arena.
class UidlLookup
{
public:
    UidlLookup();
    virtual ~UidlLookup() = default;

    // Walks the reader passed in; every getter below depends on the maps and records this fills.
    bool generateFastLookUps(Core::Data::MsgPackReader& reader);
    bool isValid() const;

    bool getUidlScreenPosition(uint32_t screenId, int32_t controlId, uint32_t& position) const;
    // Takes its ids by const reference, unlike getUidlScreenPosition, but names the same screen
    // and control id pair.
    bool hasUidlScreenPosition(const uint32_t& screenId, const int32_t& controlId) const;
    UIDL::ScreenType getScreenType(uint32_t screenId, int32_t controlId) const;
    bool getControlMode(uint32_t screenId) const;
    bool getFirstScreenId2Type(UIDL::ScreenType type, uint32_t& id) const;
    // Returns a plain std::list, not one allocated in the arena.
    std::list<uint32_t> getAllScreenIds2Type(UIDL::ScreenType type) const;

    bool getUidlParameterPosition(uint32_t id, uint32_t& position) const;
    bool getUidlControlFunctionPosition(uint32_t id, uint32_t& position) const;

    bool getUidlParameterListPosition(uint32_t& position) const;
    bool getUidlStringListPosition(uint32_t& position) const;
    bool getUidlScreenListPosition(uint32_t& position) const;
    bool getUidlNumericListPosition(uint32_t& position) const;
    bool getUidlServiceListPosition(uint32_t& position) const;
    bool getUidlFailuresPosition(uint32_t& position) const;
    bool getUidlArraySetpointSourceIdPosition(uint32_t& position) const;
    bool getUidlArraySourceIdSensor1Position(uint32_t& position) const;
    bool getUidlArraySourceIdSensor2Position(uint32_t& position) const;

private:
    // Map nodes come from MemoryAllocator instead of the default heap.
    template <typename K, typename V>
    using ArenaMap = std::map<K, V, std::less<K>, Core::Memory::MemoryAllocator<std::pair<const K, V>>>;
    template <typename K, typename V>
    using ArenaMultimap = std::multimap<K, V, std::less<K>, Core::Memory::MemoryAllocator<std::pair<const K, V>>>;

    void clear();
    void indexElements(Core::Data::MsgPackReader& reader);
    void indexElement(Core::Data::MsgPackReader& reader, uint32_t position);
    void addScreenElement(Core::Data::MsgPackReader& reader, uint32_t screenId, uint32_t position);
    void addTableElement(Core::Data::MsgPackReader& reader, uint32_t position);
    const UidlScreenObject_struct* selectScreenVariant(uint32_t screenId, int32_t controlId) const;
    // Static, because it reads only the record passed in; one helper can therefore serve every
    // table getter.
    static bool tablePosition(const UidlObject_struct& table, uint32_t& position);

    bool valid;
    // A multimap, so one screen id can hold several control variants.
    ArenaMultimap<uint32_t, UidlScreenObject_struct> screenObjectMap;
    ArenaMap<uint32_t, UidlObject_struct> parameterObjectMap;
    ArenaMap<uint32_t, UidlObject_struct> controlFunctionObjectMap;
    // One record per named table, each filled during the same walk that indexes the elements.
    UidlObject_struct defaultParameterObject;
    UidlObject_struct defaultStringObject;
    UidlObject_struct defaultScreenObject;
    UidlObject_struct defaultNumericObject;
    UidlObject_struct servicesObject;
    UidlObject_struct failuresObject;
    UidlObject_struct arraySetpointSourceIdObject;
    UidlObject_struct arraySourceIdSensor1Object;
    UidlObject_struct arraySourceIdSensor2Object;
};

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi

#endif
