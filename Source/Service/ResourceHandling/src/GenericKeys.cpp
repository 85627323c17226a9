/*
 * Holds the generic key names in enum order and translates an enum key through keyList.
 */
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

uint32_t GenericKeys::replaceKey(uint32_t key) const
{
    // Under NDEBUG nothing checks the range, so the caller keeps key below __GENERIC_KEYS_END__.
    assert(key < (uint32_t)__GENERIC_KEYS_END__);
    return keyList[key];
}

} // namespace Generic
