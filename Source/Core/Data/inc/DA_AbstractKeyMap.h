#ifndef DA_ABSTRACT_KEY_MAP_H
#define DA_ABSTRACT_KEY_MAP_H

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace Core {
namespace Data {

// Binds the program's key enumeration of one table to the key numbers that a
// resource file assigns in its "KeyMap". KeyMapTable (DA_KeyMapTable.h) implements
// it for one fixed key enumeration with the static helpers below.
class AbstractKeyMap
{
public:
    // A key number that marks a key as not mapped; no file can use it.
    static constexpr uint32_t KEY_NOT_MAPPED = 0xFFFFFFFFu;

    virtual ~AbstractKeyMap() = default;

    virtual void clear() = 0;
    virtual bool setDynamicKey(const char* name, uint32_t id) = 0;
    virtual const char* getStringToKey(uint32_t id) const = 0;
    virtual uint32_t replaceKey(uint32_t key) const = 0;
    virtual bool check() = 0;

protected:
    static void _clear(uint32_t* keyList, size_t n);
    static bool _setDynamicKey(const char* name, uint32_t id, const char* const* names, uint32_t* keyList, size_t n);
    static const char* _getStringToKey(uint32_t id, const char* const* names, const uint32_t* keyList, size_t n);
    static bool _check(const char* const* names, uint32_t* keyList, size_t n);
};

} // namespace Data
} // namespace Core
} // namespace Hmi

#endif
