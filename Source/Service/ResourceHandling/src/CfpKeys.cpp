#include "CfpKeys.h"

#include <cassert>

namespace Cfp {

const char* const CfpNameTable[__CFP_KEYS_END__] = {
    "param_ext_id",
    "sid",
    "ssidx_read",
    "ssidx_write",
    "extid1",
    "extid2",
    "extid3",
    "ptype",
    "ext1_number",
    "ext2_number",
    "param_sizes",
    "event_class",
    "bitfield_req",
    "bitfield_rsp",
};

CfpKeys::CfpKeys()
{
    clear();
}

void CfpKeys::clear()
{
    _clear(keyList, __CFP_KEYS_END__);
}

bool CfpKeys::setDynamicKey(const char* name, uint32_t id)
{
    return _setDynamicKey(name, id, CfpNameTable, keyList, __CFP_KEYS_END__);
}

const char* CfpKeys::getStringToKey(uint32_t id) const
{
    return _getStringToKey(id, CfpNameTable, keyList, __CFP_KEYS_END__);
}

uint32_t CfpKeys::replaceKey(uint32_t key) const
{
    assert(key < (uint32_t) __CFP_KEYS_END__);
    return keyList[key];
}

bool CfpKeys::check()
{
    return _check(CfpNameTable, keyList, __CFP_KEYS_END__);
}

} // namespace Cfp
