#ifndef DA_KEY_MAP_TABLE_H
#define DA_KEY_MAP_TABLE_H

#include "DA_AbstractKeyMap.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace Core {
namespace Data {

// A key map over one fixed key enumeration: N keys, Names[i] naming key i. Each map
// keeps its own replaceKey, so that its assertion names the map's key enumeration.
template <size_t N, const char* const (&Names)[N]> class KeyMapTable : public AbstractKeyMap
{
public:
    KeyMapTable() { _clear(keyList, N); }

    void clear() override { _clear(keyList, N); }

    bool setDynamicKey(const char* name, uint32_t id) override { return _setDynamicKey(name, id, Names, keyList, N); }

    const char* getStringToKey(uint32_t id) const override { return _getStringToKey(id, Names, keyList, N); }

    bool check() override { return _check(Names, keyList, N); }

protected:
    uint32_t keyList[N];
};

} // namespace Data
} // namespace Core
} // namespace Hmi

#endif
