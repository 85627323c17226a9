#ifndef IMAGE_FIXTURES_H
#define IMAGE_FIXTURES_H

#include "GUI_Type.h"

#include <gif_lib.h>
#include <turbojpeg.h>

#include <cstdint>
#include <vector>

namespace ImageFixtures {

using Bytes = std::vector<uint8_t>;

struct ReaderData
{
    const Bytes* data;
};
// Delivers at most 480 bytes a call from its own buffer.
int segmentReader(void* p, const uint8_t** ppData, unsigned numBytes, uint32_t off);
// Copies into the buffer it is given.
int copyReader(void* p, const uint8_t** ppData, unsigned numBytes, uint32_t off);
inline GUI_GET_DATA_FUNC* const readers[] = {segmentReader, copyReader};

// Little-endian stores.
void put16(Bytes& b, size_t at, uint32_t v);
void put32(Bytes& b, size_t at, uint32_t v);
// Colour of (x, y) in the BMP pattern.
GUI_COLOR patternColor(int x, int y);
// 8-bit (palette), 24- or 32-bit BMP of the pattern.
Bytes writeBmp(int bpp, bool topDown, int w = 7, int h = 5);
// Left half red, right half blue.
Bytes writeJpeg(int w, int h);
// width x height image at (2, 1) on a 10 x 6 screen; index (x + y) % 4 of gifColors, 0 transparent.
extern const GifColorType gifColors[4];
Bytes writeGif(bool interlaced, int width = 6, int height = 4);

} // namespace ImageFixtures

#endif
