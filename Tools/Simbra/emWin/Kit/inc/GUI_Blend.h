#ifndef GUI_BLEND_H
#define GUI_BLEND_H

#include <stdint.h>

/* The one alpha rule of the kit and the host: a = 255 - kitAlpha,
   out = (src * a + dst * (255 - a) + 127) / 255 per channel. Works on any byte order
   as long as src and dst share it; the result's top byte is 0. */
static inline uint32_t GUI_BlendChannels(uint32_t src, uint32_t dst, unsigned a)
{
    uint32_t out = 0;
    for (unsigned shift = 0; shift < 24; shift += 8) {
        unsigned s = (src >> shift) & 0xFFu;
        unsigned d = (dst >> shift) & 0xFFu;
        out |= (uint32_t)((s * a + d * (255u - a) + 127u) / 255u) << shift;
    }
    return out;
}

#endif
