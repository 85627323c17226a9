/*
 * Holds the CFP key names in enum order and translates an enum key through keyList.
 */
#include "CfpKeys.h"

#include <cassert>

namespace Cfp {

const char* const CfpNameTable[__CFP_KEYS_END__] = {
    "param_ext_id", "sid",         "ssidx_read",  "ssidx_write", "extid1",      "extid2",       "extid3",
    "ptype",        "ext1_number", "ext2_number", "param_sizes", "event_class", "bitfield_req", "bitfield_rsp",
};

uint32_t CfpKeys::replaceKey(uint32_t key) const
{
    // This check is compiled out under NDEBUG, so callers must keep key below __CFP_KEYS_END__.
    assert(key < (uint32_t)__CFP_KEYS_END__);
    return keyList[key];
}

} // namespace Cfp
