/*
 * Keeps key maps as two parallel arrays: names[i] names key i, and keyList[i] holds the number the
 * file gives it, or KEY_NOT_MAPPED. _clear empties every slot, _setDynamicKey fills one slot by
 * name, _getStringToKey maps a number back to a name, and _check logs each slot left empty.
 */
#include "DA_AbstractKeyMap.h"

#include "LogManager.h"

#include <cstring>

namespace Hmi {
namespace Core {
namespace Data {

constexpr uint32_t AbstractKeyMap::KEY_NOT_MAPPED;

void AbstractKeyMap::_clear(uint32_t* keyList, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        keyList[i] = KEY_NOT_MAPPED;
    }
}

// Only the first equal name is set, and a repeated name overwrites the earlier number after the
// warning. An unknown name changes nothing and gives false.
bool AbstractKeyMap::_setDynamicKey(const char* name, uint32_t id, const char* const* names, uint32_t* keyList,
                                    size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (std::strcmp(names[i], name) == 0) {
            if (keyList[i] != KEY_NOT_MAPPED) {
                HMI_LOG(LOG_LEVEL_WARNING, "Keys: \"%s\" gets set twice!", name);
            }
            keyList[i] = id;
            return true;
        }
    }
    return false;
}

const char* AbstractKeyMap::_getStringToKey(uint32_t id, const char* const* names, const uint32_t* keyList, size_t n)
{
    // The marker of unmapped keys names no key, else it would name the first unmapped one.
    if (id == KEY_NOT_MAPPED) {
        return nullptr;
    }
    for (size_t i = 0; i < n; ++i) {
        if (keyList[i] == id) {
            return names[i];
        }
    }
    return nullptr;
}

bool AbstractKeyMap::_check(const char* const* names, uint32_t* keyList, size_t n)
{
    bool allMapped = true;
    for (size_t i = 0; i < n; ++i) {
        if (keyList[i] == KEY_NOT_MAPPED) {
            HMI_LOG(LOG_LEVEL_WARNING, "KeyMap: Key not mapped: \"%s\"", names[i]);
            allMapped = false;
        }
    }
    return allMapped;
}

} // namespace Data
} // namespace Core
} // namespace Hmi
