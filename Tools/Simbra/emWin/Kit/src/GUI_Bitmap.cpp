// Bitmaps: every kind is decoded row by row into 32-bit alpha pixels (kit alpha 255
// where nothing is drawn) and blended through the target, so one clipping path serves
// them all. Encodings: docs/streamed-bitmaps.md.

#include "GUI_PixelRows.h"
#include "GUI_Private.h"

#include <algorithm>
#include <cstring>

// Each Format number picks a decoder below; a bitmap without pMethods is drawn as format 100, and
// a format missing from kinds is not drawn.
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

// Kit alpha 255 with black: blending leaves the destination pixel as it was, so out-of-range and
// transparent palette entries draw nothing.
constexpr uint32_t Transparent = 0xFF000000u;

const GUI_BITMAP_METHODS* const kinds[] = {
    &GUI_BitmapMethodsIDX,    &GUI_BitmapMethodsAlpha,   &GUI_BitmapMethods24,    &GUI_BitmapMethodsRLEAlpha,
    &GUI_BitmapMethods565,    &GUI_BitmapMethodsM565,    &GUI_BitmapMethods555,   &GUI_BitmapMethodsM555,
    &GUI_BitmapMethods444_16, &GUI_BitmapMethodsM444_16, &GUI_BitmapMethodsRLE4,  &GUI_BitmapMethodsRLE8,
    &GUI_BitmapMethodsRLE16,  &GUI_BitmapMethodsRLEM16,  &GUI_BitmapMethodsRLE32,
};

// Repeats the top bits into the low ones so the range fills 0..255: 31 gives 248 | 7 = 255, and 0
// stays 0.
uint32_t expand5(uint32_t v)
{
    return (v << 3) | (v >> 2);
}
// Same for 6 bits: 63 gives 252 | 3 = 255.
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
    // Formats 8, 9, 12 and 13 are 5-6-5 fields and 10 and 11 are 5-5-5; any other format is 4-4-4,
    // where * 17 spreads 0..15 over 0..255.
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
    // Swaps the fields for the mirrored kinds: 0xF800 has 31 in the high field, so it is blue for
    // format 8 and red for format 9.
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
    // The int cast depends on validPalette having kept NumEntries non-negative; an entry's own
    // alpha byte is masked off, so found entries draw opaque.
    if (static_cast<int>(index) >= pal->NumEntries || (pal->HasTrans && index == 0)) {
        return Transparent;
    }
    return pal->pPalEntries[index] & 0xFFFFFFu;
}

// Bounded cursor over compressed data; size 0 means the length is not given.
struct Stream
{
    const uint8_t* p;
    // Byte length from DataSize; with 0, every has() passes and the row structure is the only
    // bound.
    size_t size;
    size_t pos = 0;
    // Testing pos <= size first keeps size - pos from wrapping.
    bool has(size_t n) const { return size == 0 || (pos <= size && size - pos >= n); }
};

// RLE4 takes the high nibble unless lowNibble is set, RLE8 one index byte, the 16-bit kinds two
// bytes, RLE32 four with alpha dropped, and RLEAlpha four as stored.
template <int Format> uint32_t rlePixel(const GUI_LOGPALETTE* pal, const uint8_t* p, bool lowNibble)
{
    if constexpr (Format == 6) {
        return paletteColor(pal, lowNibble ? (p[0] & 0xF) : (p[0] >> 4));
    } else if constexpr (Format == 7) {
        return paletteColor(pal, p[0]);
    } else if constexpr (Format == 12 || Format == 13) {
        return decode16(Format, le16(p));
    } else if constexpr (Format == 15) {
        return le32(p) & 0xFFFFFFu;
    } else {
        return le32(p); // RLEAlpha
    }
}

constexpr size_t rlePixelBytes(int format)
{
    return format == 12 || format == 13 ? 2 : (format == 15 || format == 18 ? 4 : 1);
}

// One run-length compressed row into out, each pixel with the bits 'set' added; false on
// malformed or exhausted data. A function per kind keeps the kind's test out of the
// pixel loops.
template <int Format> bool decodeRleRowOf(const GUI_LOGPALETTE* pal, Stream& s, uint32_t* out, int width, uint32_t set)
{
    constexpr size_t pixelBytes = rlePixelBytes(Format);
    int x = 0;
    while (x < width) {
        if (!s.has(1)) {
            return false;
        }
        // Control byte: 0..127 starts a literal run of n + 1 pixels, and 128..255 repeats the
        // following pixel n - 127 times, so 0 means one literal pixel and 255 means 128 copies.
        const unsigned n = s.p[s.pos++];
        if (n < 128) {
            const int count = static_cast<int>(n) + 1;
            // Literal RLE4 runs take half a byte a pixel, rounded up: 3 pixels take 2 bytes, and
            // the last low nibble is unused.
            const size_t bytes = Format == 6 ? static_cast<size_t>(count + 1) / 2 : count * pixelBytes;
            // A run may not reach past the row's end, so each row begins on a new control byte.
            if (count > width - x || !s.has(bytes)) {
                return false;
            }
            const uint8_t* literal = s.p + s.pos;
            if constexpr (Format == 15) {
                // Picture rows are mostly literal groups of up to 128 pixels.
                maskPixels(literal, out + x, count, 0xFFFFFFu, set);
            } else {
                for (int i = 0; i < count; ++i) {
                    // Odd pixels of an RLE4 literal take the low nibble of byte i / 2: pixel 3 is
                    // the low nibble of byte 1.
                    out[x + i] =
                        rlePixel<Format>(pal, literal + (Format == 6 ? i / 2 : i * pixelBytes), (i & 1) != 0) | set;
                }
            }
            x += count;
            s.pos += bytes;
        } else {
            const int count = static_cast<int>(n) - 127;
            if (count > width - x || !s.has(pixelBytes)) {
                return false;
            }
            // A repeated RLE4 index sits in the low nibble of its byte.
            fillPixels(out + x, count, rlePixel<Format>(pal, s.p + s.pos, true) | set);
            x += count;
            s.pos += pixelBytes;
        }
    }
    return true;
}

// Any format not listed decodes as RLEAlpha, so only RLE formats may be passed; with set 0 the
// decoded alpha stays, keeping transparent pixels transparent.
bool decodeRleRow(int format, const GUI_LOGPALETTE* pal, Stream& s, uint32_t* out, int width, uint32_t set = 0)
{
    switch (format) {
    case 6:
        return decodeRleRowOf<6>(pal, s, out, width, set);
    case 7:
        return decodeRleRowOf<7>(pal, s, out, width, set);
    case 12:
        return decodeRleRowOf<12>(pal, s, out, width, set);
    case 13:
        return decodeRleRowOf<13>(pal, s, out, width, set);
    case 15:
        return decodeRleRowOf<15>(pal, s, out, width, set);
    default:
        return decodeRleRowOf<18>(pal, s, out, width, set);
    }
}

// Where the next row ends, with the checks decoding makes, without decoding it; 0 when
// the row is malformed or cut short.
size_t rleRowEnd(int format, Stream s, int width)
{
    // s is a copy, so the caller's stream does not move. With a width above 0 at least one byte is
    // read, so a good row never ends at 0.
    const size_t pixelBytes = rlePixelBytes(format);
    int x = 0;
    while (x < width) {
        if (!s.has(1)) {
            return 0;
        }
        const unsigned n = s.p[s.pos++];
        const int count = n < 128 ? static_cast<int>(n) + 1 : static_cast<int>(n) - 127;
        size_t bytes = pixelBytes;
        if (n < 128) {
            bytes = format == 6 ? static_cast<size_t>(count + 1) / 2 : count * pixelBytes;
        }
        if (count > width - x || !s.has(bytes)) {
            return 0;
        }
        s.pos += bytes;
        x += count;
    }
    return s.pos;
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
            // Pixels are packed from the MSB and never span two bytes. With 2 bpp, pixel 5 is bit
            // 10: byte 1, shift 8 - 2 - 2 = 4.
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
    // Shortest stride holding XSize pixels: 10 pixels at 4 bpp need (40 + 7) / 8 = 5 bytes. RLE
    // kinds have no stride.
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

// Kinds without a transparent pixel, which may go straight into the target's memory.
bool isOpaque(int format)
{
    // RLE32 counts as opaque because rlePixel drops its alpha byte; palette kinds are left out
    // because an entry can be transparent.
    return format != 100 && format != 16 && format != 6 && format != 7 && format != 18;
}

// Each visible pixel converted once, where it shows.
void drawPlainDirect(Target& t, const Rect& area, int sx, int sy, const GUI_BITMAP& bm, int format)
{
    // Only 24-bit and the 16-bit kinds get here; palette and alpha kinds fail isOpaque.
    const int bytesPerPixel = format == 17 ? 3 : 2;
    for (const Rect& clip : context().clip) {
        const Rect v = intersect(area, clip);
        if (v.empty()) {
            continue;
        }
        const int n = v.x1 - v.x0 + 1;
        for (int y = v.y0; y <= v.y1; ++y) {
            // Maps the clipped screen position back into the bitmap: a clip 3 pixels right of and
            // 2 below the corner reads row 2 from byte 3 * bytesPerPixel.
            const uint8_t* src = bm.pData + static_cast<size_t>(y - sy) * bm.BytesPerLine +
                static_cast<size_t>(v.x0 - sx) * bytesPerPixel;
            uint32_t* dst = t.directRow(y) + v.x0;
            if (format == 17) {
                convert24(src, dst, n);
            } else {
                for (int i = 0; i < n; ++i) {
                    // Pixels stored without blending get OpaqueBits added to decoded values whose
                    // top byte is 0.
                    dst[i] = decode16(format, le16(src + 2 * i)) | OpaqueBits;
                }
            }
        }
        t.directWritten(v);
    }
}

// A row is checked whole before any of it is drawn (a malformed row ends the bitmap),
// then decoded straight into the target where one clip rectangle shows all of it, as
// on a full screen, else through the row buffer.
void drawRleDirect(Target& t, const Rect& area, int sx, int sy, const GUI_BITMAP& bm, int format,
                   std::vector<uint32_t>& row)
{
    const ClipRegion& clips = context().clip;
    Stream s{bm.pData, bm.DataSize};
    int lastRow = area.y0 - 1;
    // Rows above the visible area are still walked, since a row's start is known only from the end
    // of the one before; rows below area.y1 are never read.
    for (int y = sy; y <= area.y1; ++y) {
        const size_t end = rleRowEnd(format, s, bm.XSize);
        // A malformed or short row stops drawing; rows above it stay drawn.
        if (end == 0) {
            break;
        }
        if (y < area.y0) {
            s.pos = end;
            continue;
        }
        const Rect whole{sx, y, sx + bm.XSize - 1, y};
        // Direct decoding writes all XSize pixels, so it needs the whole row inside one clip
        // rectangle and not cut by the target bounds.
        const bool shownWhole = std::any_of(clips.begin(), clips.end(), [&](const Rect& clip) {
            return clip.contains(whole.x0, y) && clip.contains(whole.x1, y) && area.x0 == whole.x0 &&
                area.x1 == whole.x1;
        });
        if (shownWhole) {
            decodeRleRow(format, bm.pPal, s, t.directRow(y) + sx, bm.XSize, OpaqueBits);
        } else {
            // Otherwise the row is decoded into the buffer, and only its visible slices are
            // converted into the target.
            decodeRleRow(format, bm.pPal, s, row.data(), bm.XSize);
            for (const Rect& clip : clips) {
                const Rect v = intersect(area, clip);
                if (!v.empty() && y >= v.y0 && y <= v.y1) {
                    convertOpaque(row.data() + (v.x0 - sx), t.directRow(y) + v.x0, v.x1 - v.x0 + 1);
                }
            }
        }
        lastRow = y;
    }
    for (const Rect& clip : clips) {
        Rect v = intersect(area, clip);
        // Dirty rectangles end at the last row drawn; when none was drawn, y1 becomes area.y0 - 1,
        // below y0.
        v.y1 = std::min(v.y1, lastRow);
        t.directWritten(v);
    }
}

bool validPalette(const GUI_LOGPALETTE* pal)
{
    // A palette of 0 entries needs no array; every index then decodes as Transparent.
    return pal != nullptr && pal->NumEntries >= 0 && (pal->NumEntries == 0 || pal->pPalEntries != nullptr);
}

} // namespace

void drawAlphaRow(int x, int y, const uint32_t* px, int n)
{
    const Context& c = context();
    // Moves the row from window to screen coordinates by the context origin and passes it as a
    // one-row image with stride n * 4.
    blendScreenAlpha32(x + c.orgX, y + c.orgY, n, 1, reinterpret_cast<const uint8_t*>(px), n * 4);
}

bool rowReachesTarget(int y)
{
    // Lets row loops skip decoding rows outside the target's vertical bounds; horizontal clipping
    // is left to the blend.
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
    // Recorded before the checks below, so a bitmap that is then rejected still leaves its line.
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
    // Only depths that divide 8 are drawn, as the shift arithmetic in decodePlainRow needs.
    if (format == 100 && bm.BitsPerPixel != 1 && bm.BitsPerPixel != 2 && bm.BitsPerPixel != 4 && bm.BitsPerPixel != 8) {
        return;
    }
    x = std::clamp(x, -32768, 32767);
    y = std::clamp(y, -32768, 32767);
    // A stride shorter than XSize * 4 skips this path; format 16 is neither opaque nor RLE, so the
    // stride check below then rejects it.
    if (format == 16 && bm.BytesPerLine >= minBytesPerLine(format, bm)) {
        // Alpha pixels go to the target as they are stored: the display hands them to its
        // 32-bit device function per visible rectangle.
        const Context& c = context();
        blendScreenAlpha32(x + c.orgX, y + c.orgY, bm.XSize, bm.YSize, bm.pData, bm.BytesPerLine);
        return;
    }
    std::vector<uint32_t> row(bm.XSize);
    Target& t = *currentTarget();
    // directRow of the first bounds row is non-null only when the target exposes its memory; RLE
    // kinds have no stride to check.
    if (isOpaque(format) && t.directRow(t.bounds().y0) != nullptr &&
        (isRle(format) || bm.BytesPerLine >= minBytesPerLine(format, bm))) {
        const int sx = x + context().orgX;
        const int sy = y + context().orgY;
        const Rect area = intersect(Rect{sx, sy, sx + bm.XSize - 1, sy + bm.YSize - 1}, t.bounds());
        if (area.empty()) {
            return;
        }
        if (isRle(format)) {
            drawRleDirect(t, area, sx, sy, bm, format, row);
        } else {
            drawPlainDirect(t, area, sx, sy, bm, format);
        }
        return;
    }
    // Every RLE row is decoded even when it is off the target, since the stream must advance past
    // it; a bad row ends drawing and keeps earlier rows.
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
        // Each plain row starts j * BytesPerLine bytes into the data; size_t keeps the product
        // from overflowing int.
        decodePlainRow(bm, format, bm.pData + static_cast<size_t>(j) * bm.BytesPerLine, row.data());
        drawAlphaRow(x, y + j, row.data(), bm.XSize);
    }
}

} // extern "C"
