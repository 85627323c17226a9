#include "GenericKeys.h"

#include <cassert>

namespace Generic {

const char* const GenericNameTable[__GENERIC_KEYS_END__] = {
    "filename",
    "size",
    "id",
    "description",
    "uidl",
    "style",
    "cfp",
    "translation",
    "interpreter_version",
    "bootup_image",
    "package_download_image",
    "brand_id",
};

GenericKeys::GenericKeys()
{
    clear();
}

void GenericKeys::clear()
{
    _clear(keyList, __GENERIC_KEYS_END__);
}

bool GenericKeys::setDynamicKey(const char* name, uint32_t id)
{
    return _setDynamicKey(name, id, GenericNameTable, keyList, __GENERIC_KEYS_END__);
}

const char* GenericKeys::getStringToKey(uint32_t id) const
{
    return _getStringToKey(id, GenericNameTable, keyList, __GENERIC_KEYS_END__);
}

uint32_t GenericKeys::replaceKey(uint32_t key) const
{
    assert(key < (uint32_t) __GENERIC_KEYS_END__);
    return keyList[key];
}

bool GenericKeys::check()
{
    return _check(GenericNameTable, keyList, __GENERIC_KEYS_END__);
}

} // namespace Generic
