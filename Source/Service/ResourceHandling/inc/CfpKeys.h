#ifndef CFP_KEYS_H
#define CFP_KEYS_H

#include "DA_KeyMapTable.h"

#include <cstdint>

// Keys of the pump controller's parameter description.
namespace Cfp {

enum CfpKey_enum
{
    KeyParameterExtendedId = 0,
    KeySid = 1,
    KeySsidRead = 2,
    KeySsidWrite = 3,
    KeyExtid1 = 4,
    KeyExtid2 = 5,
    KeyExtid3 = 6,
    KeyPType = 7,
    KeyExt1Number = 8,
    KeyExt2Number = 9,
    KeyParameterSizes = 10,
    KeyEventClass = 11,
    KeyBitFieldReq = 12,
    KeyBitFieldRsp = 13,
    __CFP_KEYS_END__ = 14
};

// Key names as the files' "KeyMap" writes them, indexed by CfpKey_enum.
extern const char* const CfpNameTable[__CFP_KEYS_END__];

class CfpKeys : public Hmi::Core::Data::KeyMapTable<__CFP_KEYS_END__, CfpNameTable>
{
public:
    uint32_t replaceKey(uint32_t key) const override;
};

} // namespace Cfp

#endif
