#ifndef GUI_PIXELROWS_H
#define GUI_PIXELROWS_H

// Row converters into pixels written in place (GUI_Private.h, Target::directRow): each
// takes n source pixels and writes n pixels with the top byte OpaqueBits.

#include <cstdint>

namespace GuiKit {

// Three bytes a pixel, the colour's low byte first (streamed "24" bitmaps).
void convert24(const uint8_t* src, uint32_t* dst, int n);
// Three bytes a pixel, the colour's high byte first (BMP files).
void convert24Reversed(const uint8_t* src, uint32_t* dst, int n);
// 0x00RRGGBB colours as they are.
void convertOpaque(const uint32_t* src, uint32_t* dst, int n);
// n copies of v (runs of the run-length kinds: the plain loop was not vectorised).
void fillPixels(uint32_t* p, int n, uint32_t v);
// n little-endian 32-bit pixels from src (any alignment), each (v & keep) | set.
void maskPixels(const uint8_t* src, uint32_t* dst, int n, uint32_t keep, uint32_t set);

} // namespace GuiKit

#endif
