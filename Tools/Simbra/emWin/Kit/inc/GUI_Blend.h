#ifndef GUI_BLEND_H
#define GUI_BLEND_H

#include <stdint.h>

/* The one alpha rule of the kit and the host: a = 255 - kitAlpha,
   out = (src * a + dst * (255 - a) + 127) / 255 per channel. Works on any byte order
   as long as src and dst share it; the result's top byte is 0. */
static inline uint32_t GUI_BlendChannel(uint32_t src, uint32_t dst, unsigned a, unsigned shift)
{
    unsigned s = (src >> shift) & 0xFFu;
    unsigned d = (dst >> shift) & 0xFFu;
    return (uint32_t)((s * a + d * (255u - a) + 127u) / 255u) << shift;
}

/* Spelt out per channel: a loop over the shifts was not unrolled, and text edges blend
   every pixel. */
static inline uint32_t GUI_BlendChannels(uint32_t src, uint32_t dst, unsigned a)
{
    return GUI_BlendChannel(src, dst, a, 0) | GUI_BlendChannel(src, dst, a, 8) | GUI_BlendChannel(src, dst, a, 16);
}

#endif
