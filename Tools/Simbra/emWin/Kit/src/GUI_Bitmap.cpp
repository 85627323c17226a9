// Bitmaps: every kind is decoded row by row into 32-bit alpha pixels (kit alpha 255
// where nothing is drawn) and blended through the target, so one clipping path serves
// them all. Encodings: docs/streamed-bitmaps.md.

#include "GUI_Private.h"

#include <algorithm>
#include <cstring>

const GUI_BITMAP_METHODS GUI_BitmapMethodsIDX = {100, "IDX"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsAlpha = {16, "Alpha"};
const GUI_BITMAP_METHODS GUI_BitmapMethods24 = {17, "24"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsRLEAlpha = {18, "RLEAlpha"};
const GUI_BITMAP_METHODS GUI_BitmapMethods565 = {8, "565"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsM565 = {9, "M565"};
const GUI_BITMAP_METHODS GUI_BitmapMethods555 = {10, "555"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsM555 = {11, "M555"};
const GUI_BITMAP_METHODS GUI_BitmapMethods444_16 = {23, "444_16"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsM444_16 = {24, "M444_16"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsRLE4 = {6, "RLE4"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsRLE8 = {7, "RLE8"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsRLE16 = {12, "RLE16"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsRLEM16 = {13, "RLEM16"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsRLE32 = {15, "RLE32"};

namespace GuiKit {

namespace {

constexpr uint32_t Transparent = 0xFF000000u;

const GUI_BITMAP_METHODS* const kinds[] = {
    &GUI_BitmapMethodsIDX,    &GUI_BitmapMethodsAlpha,   &GUI_BitmapMethods24,    &GUI_BitmapMethodsRLEAlpha,
    &GUI_BitmapMethods565,    &GUI_BitmapMethodsM565,    &GUI_BitmapMethods555,   &GUI_BitmapMethodsM555,
    &GUI_BitmapMethods444_16, &GUI_BitmapMethodsM444_16, &GUI_BitmapMethodsRLE4,  &GUI_BitmapMethodsRLE8,
    &GUI_BitmapMethodsRLE16,  &GUI_BitmapMethodsRLEM16,  &GUI_BitmapMethodsRLE32,
};

uint32_t expand5(uint32_t v)
{
    return (v << 3) | (v >> 2);
}
uint32_t expand6(uint32_t v)
{
    return (v << 2) | (v >> 4);
}
uint32_t rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r | g << 8 | b << 16;
}

// 16-bit pixel kinds: the "M" forms hold blue in the low field.
uint32_t decode16(int format, uint32_t v)
{
    uint32_t lo = 0;
    uint32_t mid = 0;
    uint32_t hi = 0;
    switch (format) {
    case 8:
    case 9:
    case 12:
    case 13:
        lo = expand5(v & 0x1F);
        mid = expand6((v >> 5) & 0x3F);
        hi = expand5((v >> 11) & 0x1F);
        break;
    case 10:
    case 11:
        lo = expand5(v & 0x1F);
        mid = expand5((v >> 5) & 0x1F);
        hi = expand5((v >> 10) & 0x1F);
        break;
    default: // 444_16
        lo = (v & 0xF) * 17;
        mid = ((v >> 4) & 0xF) * 17;
        hi = ((v >> 8) & 0xF) * 17;
        break;
    }
    const bool mirrored = format == 9 || format == 11 || format == 13 || format == 24;
    return mirrored ? rgb(hi, mid, lo) : rgb(lo, mid, hi);
}

uint32_t le16(const uint8_t* p)
{
    return p[0] | p[1] << 8;
}
uint32_t le32(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint32_t paletteColor(const GUI_LOGPALETTE* pal, unsigned index)
{
    if (static_cast<int>(index) >= pal->NumEntries || (pal->HasTrans && index == 0)) {
        return Transparent;
    }
    return pal->pPalEntries[index] & 0xFFFFFFu;
}

// Bounded cursor over compressed data; size 0 means the length is not given.
struct Stream
{
    const uint8_t* p;
    size_t size;
    size_t pos = 0;
    bool has(size_t n) const { return size == 0 || (pos <= size && size - pos >= n); }
};

// One run-length compressed row into out; false on malformed or exhausted data.
bool decodeRleRow(int format, const GUI_LOGPALETTE* pal, Stream& s, uint32_t* out, int width)
{
    const size_t pixelBytes = format == 12 || format == 13 ? 2 : (format == 15 || format == 18 ? 4 : 1);
    auto pixel = [&](const uint8_t* p, bool lowNibble) -> uint32_t {
        switch (format) {
        case 6:
            return paletteColor(pal, lowNibble ? (p[0] & 0xF) : (p[0] >> 4));
        case 7:
            return paletteColor(pal, p[0]);
        case 12:
        case 13:
            return decode16(format, le16(p));
        case 15:
            return le32(p) & 0xFFFFFFu;
        default:
            return le32(p); // RLEAlpha
        }
    };
    int x = 0;
    while (x < width) {
        if (!s.has(1)) {
            return false;
        }
        const unsigned n = s.p[s.pos++];
        if (n < 128) {
            const int count = static_cast<int>(n) + 1;
            const size_t bytes = format == 6 ? static_cast<size_t>(count + 1) / 2 : count * pixelBytes;
            if (count > width - x || !s.has(bytes)) {
                return false;
            }
            for (int i = 0; i < count; ++i) {
                const uint8_t* p = s.p + s.pos + (format == 6 ? i / 2 : i * pixelBytes);
                out[x++] = pixel(p, (i & 1) != 0);
            }
            s.pos += bytes;
        } else {
            const int count = static_cast<int>(n) - 127;
            if (count > width - x || !s.has(pixelBytes)) {
                return false;
            }
            // A repeated RLE4 index sits in the low nibble of its byte.
            const uint32_t v = pixel(s.p + s.pos, true);
            std::fill(out + x, out + x + count, v);
            x += count;
            s.pos += pixelBytes;
        }
    }
    return true;
}

void decodePlainRow(const GUI_BITMAP& bm, int format, const uint8_t* row, uint32_t* out)
{
    const int w = bm.XSize;
    switch (format) {
    case 100: {
        const int bpp = bm.BitsPerPixel;
        const unsigned mask = (1u << bpp) - 1;
        for (int i = 0; i < w; ++i) {
            const int bit = i * bpp;
            const unsigned index = (row[bit / 8] >> (8 - bpp - bit % 8)) & mask;
            out[i] = paletteColor(bm.pPal, index);
        }
        break;
    }
    case 16:
        for (int i = 0; i < w; ++i) {
            out[i] = le32(row + 4 * i);
        }
        break;
    case 17:
        // One 32-bit load a pixel, but not past the row's last byte.
        for (int i = 0; i + 1 < w; ++i) {
            out[i] = le32(row + 3 * i) & 0xFFFFFFu;
        }
        if (w > 0) {
            out[w - 1] = rgb(row[3 * w - 3], row[3 * w - 2], row[3 * w - 1]);
        }
        break;
    default:
        for (int i = 0; i < w; ++i) {
            out[i] = decode16(format, le16(row + 2 * i));
        }
        break;
    }
}

int minBytesPerLine(int format, const GUI_BITMAP& bm)
{
    switch (format) {
    case 100:
        return (bm.XSize * bm.BitsPerPixel + 7) / 8;
    case 16:
        return bm.XSize * 4;
    case 17:
        return bm.XSize * 3;
    default:
        return bm.XSize * 2;
    }
}

bool isRle(int format)
{
    return format == 6 || format == 7 || format == 12 || format == 13 || format == 15 || format == 18;
}

bool validPalette(const GUI_LOGPALETTE* pal)
{
    return pal != nullptr && pal->NumEntries >= 0 && (pal->NumEntries == 0 || pal->pPalEntries != nullptr);
}

} // namespace

void drawAlphaRow(int x, int y, const uint32_t* px, int n)
{
    const Context& c = context();
    blendScreenAlpha32(x + c.orgX, y + c.orgY, n, 1, reinterpret_cast<const uint8_t*>(px), n * 4);
}

bool rowReachesTarget(int y)
{
    Target* t = currentTarget();
    if (t == nullptr) {
        return false;
    }
    const int sy = y + context().orgY;
    return sy >= t->bounds().y0 && sy <= t->bounds().y1;
}

} // namespace GuiKit

using namespace GuiKit;

extern "C" {

const GUI_BITMAP_METHODS* GUI_GetBitmapMethods(int Format)
{
    for (const GUI_BITMAP_METHODS* k : kinds) {
        if (k->Format == Format) {
            return k;
        }
    }
    return nullptr;
}

void GUI_DrawBitmap(const GUI_BITMAP* pBM, int x, int y)
{
    Lock lock;
    if (pBM == nullptr) {
        return;
    }
    recordCall("GUI_DrawBitmap", "%ux%u,%d,%d", pBM->XSize, pBM->YSize, x, y);
    const GUI_BITMAP& bm = *pBM;
    const int format = bm.pMethods != nullptr ? bm.pMethods->Format : 100;
    if (bm.XSize == 0 || bm.YSize == 0 || bm.pData == nullptr || currentTarget() == nullptr ||
        GUI_GetBitmapMethods(format) == nullptr) {
        return;
    }
    const bool paletted = format == 100 || format == 6 || format == 7;
    if (paletted && !validPalette(bm.pPal)) {
        return;
    }
    if (format == 100 && bm.BitsPerPixel != 1 && bm.BitsPerPixel != 2 && bm.BitsPerPixel != 4 && bm.BitsPerPixel != 8) {
        return;
    }
    x = std::clamp(x, -32768, 32767);
    y = std::clamp(y, -32768, 32767);
    if (format == 16 && bm.BytesPerLine >= minBytesPerLine(format, bm)) {
        // Alpha pixels go to the target as they are stored: the display hands them to its
        // 32-bit device function per visible rectangle.
        const Context& c = context();
        blendScreenAlpha32(x + c.orgX, y + c.orgY, bm.XSize, bm.YSize, bm.pData, bm.BytesPerLine);
        return;
    }
    std::vector<uint32_t> row(bm.XSize);
    if (isRle(format)) {
        Stream s{bm.pData, bm.DataSize};
        for (int j = 0; j < bm.YSize; ++j) {
            if (!decodeRleRow(format, bm.pPal, s, row.data(), bm.XSize)) {
                return;
            }
            drawAlphaRow(x, y + j, row.data(), bm.XSize);
        }
        return;
    }
    if (bm.BytesPerLine < minBytesPerLine(format, bm)) {
        return;
    }
    for (int j = 0; j < bm.YSize; ++j) {
        if (!rowReachesTarget(y + j)) {
            continue;
        }
        decodePlainRow(bm, format, bm.pData + static_cast<size_t>(j) * bm.BytesPerLine, row.data());
        drawAlphaRow(x, y + j, row.data(), bm.XSize);
    }
}

} // extern "C"
