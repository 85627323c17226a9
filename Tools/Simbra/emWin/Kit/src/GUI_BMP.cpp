// Windows BMP files: uncompressed 1/4/8-bit palette, 16-bit (555, or 565 by bit
// fields), 24- and 32-bit (alpha ignored), either row order. Nothing is read beyond
// the file size the header declares.

#include "GUI_ImageSource.h"
#include "GUI_PixelRows.h"
#include "GUI_Private.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace GuiKit {

namespace {

constexpr uint32_t FileHeaderSize = 14;
constexpr uint32_t MinInfoSize = 40;
constexpr uint32_t BiRgb = 0;
constexpr uint32_t BiBitfields = 3;

uint32_t u16(const uint8_t* p)
{
    return p[0] | p[1] << 8;
}
uint32_t u32(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

struct BmpHeader
{
    uint32_t fileSize = 0;
    uint32_t dataOffset = 0;
    uint32_t infoSize = 0;
    int width = 0;
    int height = 0; // absolute
    bool bottomUp = true;
    int bpp = 0;
    uint32_t compression = 0;
    uint32_t colors = 0;
    bool is565 = false;
    uint32_t rowBytes = 0;
};

bool readHeader(ImageSource& src, MemorySource* memory, BmpHeader& bh)
{
    uint8_t h[FileHeaderSize + MinInfoSize];
    if (!src.read(0, FileHeaderSize, h) || h[0] != 'B' || h[1] != 'M') {
        return false;
    }
    bh.fileSize = u32(h + 2);
    bh.dataOffset = u32(h + 10);
    if (bh.fileSize < FileHeaderSize + MinInfoSize) {
        return false;
    }
    if (memory != nullptr) {
        memory->setLimit(bh.fileSize);
    }
    if (!src.read(FileHeaderSize, MinInfoSize, h + FileHeaderSize)) {
        return false;
    }
    bh.infoSize = u32(h + 14);
    const int32_t w = static_cast<int32_t>(u32(h + 18));
    const int32_t ht = static_cast<int32_t>(u32(h + 22));
    bh.bpp = static_cast<int>(u16(h + 28));
    bh.compression = u32(h + 30);
    bh.colors = u32(h + 46);
    if (bh.infoSize < MinInfoSize || w <= 0 || w > MaxImageSide || ht == 0 || ht < -MaxImageSide || ht > MaxImageSide) {
        return false;
    }
    bh.width = w;
    bh.height = ht < 0 ? -ht : ht;
    bh.bottomUp = ht > 0;
    const bool paletted = bh.bpp == 1 || bh.bpp == 4 || bh.bpp == 8;
    if (!paletted && bh.bpp != 16 && bh.bpp != 24 && bh.bpp != 32) {
        return false;
    }
    if (bh.compression == BiBitfields && (bh.bpp == 16 || bh.bpp == 32)) {
        // The three masks follow a 40-byte header and open the longer ones: the same offset.
        uint8_t masks[12];
        if (!src.read(FileHeaderSize + MinInfoSize, sizeof masks, masks)) {
            return false;
        }
        bh.is565 = bh.bpp == 16 && u32(masks + 4) == 0x07E0;
    } else if (bh.compression != BiRgb) {
        return false;
    }
    if (paletted) {
        const uint32_t maxColors = 1u << bh.bpp;
        if (bh.colors == 0) {
            bh.colors = maxColors;
        }
        if (bh.colors > maxColors) {
            return false;
        }
    } else {
        bh.colors = 0;
    }
    bh.rowBytes = ((static_cast<uint32_t>(bh.width) * bh.bpp + 31) / 32) * 4;
    // The declared size must hold the palette and every row.
    const uint64_t paletteEnd = uint64_t{FileHeaderSize} + bh.infoSize + 4ull * bh.colors;
    const uint64_t pixelEnd = uint64_t{bh.dataOffset} + uint64_t{bh.rowBytes} * bh.height;
    return bh.dataOffset >= FileHeaderSize + MinInfoSize && paletteEnd <= bh.fileSize && pixelEnd <= bh.fileSize;
}

// The size calls answer only for what drawing takes: the whole header check, and the
// last pixel row present (drawing fails on a source that ends before it).
bool readCheckedSize(ImageSource& src, MemorySource* memory, int& width, int& height)
{
    BmpHeader bh;
    if (!readHeader(src, memory, bh)) {
        return false;
    }
    const uint64_t pixelEnd = uint64_t{bh.dataOffset} + uint64_t{bh.rowBytes} * bh.height;
    uint8_t lastByte = 0;
    if (!src.read(static_cast<uint32_t>(pixelEnd - 1), 1, &lastByte)) {
        return false;
    }
    width = bh.width;
    height = bh.height;
    return true;
}

// Blue, green, red in the file; the kit's colour has red in the low byte.
uint32_t fromBgr(const uint8_t* p)
{
    return p[2] | p[1] << 8 | p[0] << 16;
}

uint32_t decode16(const BmpHeader& bh, uint32_t v)
{
    const uint32_t b = v & 0x1F;
    const uint32_t g = bh.is565 ? (v >> 5) & 0x3F : (v >> 5) & 0x1F;
    const uint32_t r = bh.is565 ? (v >> 11) & 0x1F : (v >> 10) & 0x1F;
    const uint32_t g8 = bh.is565 ? (g << 2 | g >> 4) : (g << 3 | g >> 2);
    return (r << 3 | r >> 2) | g8 << 8 | (b << 3 | b >> 2) << 16;
}

// One switch a row, not a pixel: the pixel loops are what a full-screen picture costs.
void decodeRow(const BmpHeader& bh, const uint8_t* row, const std::vector<uint32_t>& palette, uint32_t* out)
{
    const int w = bh.width;
    switch (bh.bpp) {
    case 1:
    case 4:
    case 8:
        for (int i = 0; i < w; ++i) {
            const int bit = i * bh.bpp;
            const unsigned index = (row[bit / 8] >> (8 - bh.bpp - bit % 8)) & ((1u << bh.bpp) - 1);
            out[i] = index < palette.size() ? palette[index] : 0xFF000000u;
        }
        break;
    case 16:
        for (int i = 0; i < w; ++i) {
            out[i] = decode16(bh, u16(row + 2 * i));
        }
        break;
    case 24:
        // One 32-bit load a pixel, but not past the row's last byte.
        for (int i = 0; i + 1 < w; ++i) {
            out[i] = __builtin_bswap32(u32(row + 3 * i)) >> 8;
        }
        if (w > 0) {
            out[w - 1] = fromBgr(row + 3 * (w - 1));
        }
        break;
    default:
        for (int i = 0; i < w; ++i) {
            out[i] = fromBgr(row + i * (bh.bpp / 8));
        }
        break;
    }
}

// The visible part of one row in place; 24-bit rows, what photographs are, take the
// converter's shuffle.
void convertRowDirect(const BmpHeader& bh, const uint8_t* row, int first, uint32_t* dst, int n)
{
    switch (bh.bpp) {
    case 24:
        convert24Reversed(row + 3 * first, dst, n);
        break;
    case 32:
        for (int i = 0; i < n; ++i) {
            dst[i] = fromBgr(row + 4 * (first + i)) | OpaqueBits;
        }
        break;
    default: // 16
        for (int i = 0; i < n; ++i) {
            dst[i] = decode16(bh, u16(row + 2 * (first + i))) | OpaqueBits;
        }
        break;
    }
}

enum class Direct
{
    NotTaken,
    Drawn,
    Failed
};

// The kinds without a transparent pixel straight into the target's memory, each visible
// pixel converted once, rows in file order as the other kinds are drawn (a source that
// ends early leaves the same rows drawn).
Direct drawDirect(ImageSource& src, const BmpHeader& bh, int x0, int y0, std::vector<uint8_t>& buffer)
{
    Target* t = currentTarget();
    if (t == nullptr || (bh.bpp != 16 && bh.bpp != 24 && bh.bpp != 32) || t->directRow(t->bounds().y0) == nullptr) {
        return Direct::NotTaken;
    }
    const int sx = x0 + context().orgX;
    const int sy = y0 + context().orgY;
    const Rect area = intersect(Rect{sx, sy, sx + bh.width - 1, sy + bh.height - 1}, t->bounds());
    const ClipRegion& clips = context().clip;
    Rect drawn{area.x0, INT_MAX, area.x1, INT_MIN};
    Direct result = Direct::Drawn;
    for (int i = 0; i < bh.height && !area.empty(); ++i) {
        const int y = sy + (bh.bottomUp ? bh.height - 1 - i : i);
        if (y < area.y0 || y > area.y1) {
            continue;
        }
        const uint32_t off = bh.dataOffset + static_cast<uint32_t>(i) * bh.rowBytes;
        const uint8_t* row = src.view(off, bh.rowBytes);
        if (row == nullptr) {
            if (!src.read(off, bh.rowBytes, buffer.data())) {
                result = Direct::Failed;
                break;
            }
            row = buffer.data();
        }
        for (const Rect& clip : clips) {
            const Rect v = intersect(area, clip);
            if (!v.empty() && y >= v.y0 && y <= v.y1) {
                convertRowDirect(bh, row, v.x0 - sx, t->directRow(y) + v.x0, v.x1 - v.x0 + 1);
            }
        }
        drawn.y0 = std::min(drawn.y0, y);
        drawn.y1 = std::max(drawn.y1, y);
    }
    for (const Rect& clip : clips) {
        t->directWritten(intersect(drawn, clip));
    }
    return result;
}

int drawBmp(ImageSource& src, MemorySource* memory, int x0, int y0)
{
    BmpHeader bh;
    if (!readHeader(src, memory, bh)) {
        return 1;
    }
    std::vector<uint32_t> palette(bh.colors);
    for (uint32_t i = 0; i < bh.colors; ++i) {
        uint8_t e[4];
        if (!src.read(FileHeaderSize + bh.infoSize + 4 * i, 4, e)) {
            return 1;
        }
        palette[i] = e[2] | e[1] << 8 | e[0] << 16;
    }
    std::vector<uint8_t> row(bh.rowBytes);
    const Direct direct = drawDirect(src, bh, x0, y0, row);
    if (direct != Direct::NotTaken) {
        return direct == Direct::Failed ? 1 : 0;
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(bh.width));
    for (int i = 0; i < bh.height; ++i) {
        const int y = bh.bottomUp ? bh.height - 1 - i : i;
        if (!rowReachesTarget(y0 + y)) {
            continue;
        }
        if (!src.read(bh.dataOffset + static_cast<uint32_t>(i) * bh.rowBytes, bh.rowBytes, row.data())) {
            return 1;
        }
        decodeRow(bh, row.data(), palette, pixels.data());
        drawAlphaRow(x0, y0 + y, pixels.data(), bh.width);
    }
    return 0;
}

} // namespace

} // namespace GuiKit

using namespace GuiKit;

extern "C" {

int GUI_BMP_Draw(const void* pFileData, int x0, int y0)
{
    Lock lock;
    recordCall("GUI_BMP_Draw", "%d,%d", x0, y0);
    if (pFileData == nullptr) {
        return 1;
    }
    MemorySource src(pFileData, FileHeaderSize);
    return drawBmp(src, &src, std::clamp(x0, -32768, 32767), std::clamp(y0, -32768, 32767));
}

int GUI_BMP_DrawEx(GUI_GET_DATA_FUNC* pfGetData, void* p, int x0, int y0)
{
    Lock lock;
    recordCall("GUI_BMP_Draw", "%d,%d", x0, y0);
    ReaderSource src(pfGetData, p);
    return drawBmp(src, nullptr, std::clamp(x0, -32768, 32767), std::clamp(y0, -32768, 32767));
}

// Like GUI_BMP_Draw, the length-less size calls read the 14-byte file header and then no
// further than the file size it declares: the caller vouches that the data holds that much.
int GUI_BMP_GetXSize(const void* pFileData)
{
    Lock lock;
    int w = 0;
    int h = 0;
    MemorySource src(pFileData, FileHeaderSize);
    return readCheckedSize(src, &src, w, h) ? w : 0;
}

int GUI_BMP_GetYSize(const void* pFileData)
{
    Lock lock;
    int w = 0;
    int h = 0;
    MemorySource src(pFileData, FileHeaderSize);
    return readCheckedSize(src, &src, w, h) ? h : 0;
}

int GUI_BMP_GetXSizeEx(GUI_GET_DATA_FUNC* pfGetData, void* p)
{
    Lock lock;
    int w = 0;
    int h = 0;
    ReaderSource src(pfGetData, p);
    return readCheckedSize(src, nullptr, w, h) ? w : 0;
}

int GUI_BMP_GetYSizeEx(GUI_GET_DATA_FUNC* pfGetData, void* p)
{
    Lock lock;
    int w = 0;
    int h = 0;
    ReaderSource src(pfGetData, p);
    return readCheckedSize(src, nullptr, w, h) ? h : 0;
}

} // extern "C"
