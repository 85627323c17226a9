#ifndef GENERIC_KEYS_H
#define GENERIC_KEYS_H

#include "DA_KeyMapTable.h"

#include <cstdint>

// Keys of the package list and package description files.
namespace Generic {

enum GenericKey_enum
{
    KeyFilename = 0,
    KeySize = 1,
    KeyId = 2,
    KeyDescription = 3,
    KeyUidl = 4,
    KeyStyle = 5,
    KeyCfp = 6,
    KeyTranslation = 7,
    KeyInterpreterVersion = 8,
    KeyBootupImage = 9,
    KeyPackageDownloadImage = 10,
    KeyBrandId = 11,
    __GENERIC_KEYS_END__ = 12
};

// Key names as the files' "KeyMap" writes them, indexed by GenericKey_enum.
extern const char* const GenericNameTable[__GENERIC_KEYS_END__];

class GenericKeys : public Hmi::Core::Data::KeyMapTable<__GENERIC_KEYS_END__, GenericNameTable>
{
public:
    uint32_t replaceKey(uint32_t key) const override;
};

} // namespace Generic

#endif
