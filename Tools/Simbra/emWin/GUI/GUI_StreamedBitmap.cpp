// Streamed-bitmap reader. The pixel decoding of each kind is the kit's (GUI_DrawBitmap);
// this reader only finds header, palette and pixel data and checks that they agree
// with the bytes there are, before a bitmap is made over them.

#include "GUI_StreamedBitmap.h"

#include "GUI.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Eight little-endian 16-bit fields in file order, each at offset 2 × its index; the palette
// starts right after them.
constexpr uint32_t HEADER_SIZE = 16;
// Format code of the IDX kind: its bytes per pixel come from the header's bitsPerPixel, and
// fillBitmap gives it no methods descriptor.
constexpr int FORMAT_IDX = 100;
// Rows read from a file at once; a whole row always, whatever its length.
constexpr uint32_t FILE_BLOCK_BYTES = 32768;
// Bytes asked for per read while compressed pixel data is gathered from a reader into memory.
constexpr uint32_t FILE_CHUNK_BYTES = 4096;

// Header fields in the order they appear in the file; readHeader fills them from raw bytes, so the
// struct layout itself is never read from memory.
struct StreamHeader
{
    uint16_t id;
    uint16_t format;
    uint16_t xSize;
    uint16_t ySize;
    uint16_t bytesPerLine;
    uint16_t bitsPerPixel;
    uint16_t numColors;
    uint16_t hasTrans;

    // Each palette entry is 4 bytes, so 16 colours put the pixels at 16 + 64 = 80; even 65535
    // colours (262156) fits in 32 bits.
    uint32_t pixelOffset() const { return HEADER_SIZE + 4u * numColors; }
};

// Per-format facts used by the checks: whether a reader may draw it, whether its size is checked
// only for being non-empty, and the pixel width for the line-length check.
struct Kind
{
    int format;
    bool fromFile;
    bool compressed;
    unsigned bytesPerPixel; // 0: by BitsPerPixel (IDX)
};

// Formats missing here get a null kind and are refused; those with fromFile false are refused by
// checkFile and can only be drawn from memory or created over it.
const Kind kinds[] = {
    {6, true, true, 1},    {7, true, true, 1},    {8, true, false, 2},          {9, true, false, 2},
    {10, true, false, 2},  {11, true, false, 2},  {12, true, true, 2},          {13, true, true, 2},
    {15, true, true, 4},   {16, true, false, 4},  {17, true, false, 3},         {18, false, true, 4},
    {19, true, false, 2},  {20, true, false, 2},  {21, true, false, 2},         {22, true, false, 2},
    {23, true, false, 2},  {24, true, false, 2},  {25, false, false, 2},        {26, false, false, 2},
    {27, false, false, 2}, {28, false, false, 2}, {FORMAT_IDX, true, false, 0},
};

// Linear search of the static table; the pointer stays valid for the program's life, and it is
// null for an unlisted code.
const Kind* kindOf(int format)
{
    for (const Kind& kind : kinds) {
        if (kind.format == format) {
            return &kind;
        }
    }
    return nullptr;
}

uint16_t u16(const uint8_t* p)
{
    // Little-endian, regardless of the host's byte order.
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

StreamHeader readHeader(const uint8_t* p)
{
    return StreamHeader{u16(p), u16(p + 2), u16(p + 4), u16(p + 6), u16(p + 8), u16(p + 10), u16(p + 12), u16(p + 14)};
}

// Each entry is read bytewise as 4 little-endian bytes, so the source needs no alignment; zero
// colours give an empty vector.
std::vector<GUI_COLOR> readPalette(const uint8_t* p, uint16_t numColors)
{
    std::vector<GUI_COLOR> palette(numColors);
    for (uint16_t i = 0; i < numColors; ++i) {
        const uint8_t* e = p + 4u * i;
        // The top byte is widened before the shift so a value of 0x80 or more does not shift into
        // an int's sign bit.
        palette[i] = e[0] | e[1] << 8 | e[2] << 16 | static_cast<uint32_t>(e[3]) << 24;
    }
    return palette;
}

// Fixed-width kinds accept any header bitsPerPixel; only IDX is limited to 1, 2, 4 or 8 bits.
bool bitsPerPixelFits(const Kind& kind, const StreamHeader& h)
{
    if (kind.bytesPerPixel != 0) {
        return true;
    }
    return h.bitsPerPixel == 1 || h.bitsPerPixel == 2 || h.bitsPerPixel == 4 || h.bitsPerPixel == 8;
}

// IDX rounds bits up to whole bytes: 10 pixels at 4 bits give (40 + 7) / 8 = 5; the 24 kind with
// 10 pixels needs 10 × 3 = 30.
uint32_t minBytesPerLine(const Kind& kind, const StreamHeader& h)
{
    if (kind.bytesPerPixel == 0) {
        return (static_cast<uint32_t>(h.xSize) * h.bitsPerPixel + 7) / 8;
    }
    return static_cast<uint32_t>(h.xSize) * kind.bytesPerPixel;
}

// A side must fit the display's 16-bit signed geometry.
constexpr uint16_t MAX_SIDE = 32767;

// Checks the header against the bytes that follow it (pixelBytes after the palette).
int checkHeader(const StreamHeader& h, const Kind* kind, uint64_t pixelBytes)
{
    // An unknown code is refused rather than malformed, so callers can tell "not this reader's
    // format" from "broken file".
    if (kind == nullptr) {
        return GUI_STREAM_REFUSED;
    }
    if (!bitsPerPixelFits(*kind, h) || h.xSize > MAX_SIDE || h.ySize > MAX_SIDE) {
        return GUI_STREAM_MALFORMED;
    }
    // Run lengths are not decoded here; one byte after the palette is all that is required.
    if (kind->compressed) {
        return pixelBytes > 0 ? GUI_STREAM_OK : GUI_STREAM_MALFORMED;
    }
    // The product is taken in 64 bits, since 65535 × 32767 overflows 32; e.g. 20 bytes per line
    // and 10 lines need 200 bytes after the palette.
    if (h.bytesPerLine < minBytesPerLine(*kind, h) || static_cast<uint64_t>(h.bytesPerLine) * h.ySize > pixelBytes) {
        return GUI_STREAM_MALFORMED;
    }
    return GUI_STREAM_OK;
}

// Pixels and palette are pointed at, not copied, so both must outlive every draw of the bitmap.
void fillBitmap(GUI_BITMAP& bitmap, const StreamHeader& h, const uint8_t* pixels, uint32_t dataSize,
                const GUI_LOGPALETTE* palette)
{
    bitmap.XSize = h.xSize;
    bitmap.YSize = h.ySize;
    bitmap.BytesPerLine = h.bytesPerLine;
    bitmap.BitsPerPixel = h.bitsPerPixel;
    bitmap.pData = pixels;
    bitmap.pPal = palette;
    // IDX bitmaps are left with null methods; every other format takes the kit's descriptor for
    // its code.
    bitmap.pMethods = h.format == FORMAT_IDX ? nullptr : GUI_GetBitmapMethods(h.format);
    bitmap.DataSize = dataSize;
}

// The lock is held only for the draw itself.
void drawLocked(const GUI_BITMAP& bitmap, int x, int y)
{
    GUI_Lock();
    GUI_DrawBitmap(&bitmap, x, y);
    GUI_Unlock();
}

// What drawing from memory takes, and so what the memory info call answers for.
int checkMemory(const uint8_t* data, uint32_t numBytes, StreamHeader& h)
{
    if (data == nullptr || numBytes < HEADER_SIZE) {
        return GUI_STREAM_MALFORMED;
    }
    h = readHeader(data);
    // Makes sure the subtraction on the next line cannot wrap around.
    if (h.pixelOffset() > numBytes) {
        return GUI_STREAM_MALFORMED;
    }
    const int check = checkHeader(h, kindOf(h.format), numBytes - h.pixelOffset());
    if (check != GUI_STREAM_OK) {
        return check;
    }
    // A listed kind that the kit cannot draw is refused, so the info call fails for it as well.
    if (h.format != FORMAT_IDX && GUI_GetBitmapMethods(h.format) == nullptr) {
        return GUI_STREAM_REFUSED;
    }
    return GUI_STREAM_OK;
}

int drawFromMemory(const void* p, uint32_t numBytes, int x, int y, bool idxOnly)
{
    const auto* data = static_cast<const uint8_t*>(p);
    StreamHeader h{};
    // Non-IDX data is refused before any size checks; data shorter than a header falls through and
    // is reported malformed by checkMemory.
    if (idxOnly && data != nullptr && numBytes >= HEADER_SIZE && readHeader(data).format != FORMAT_IDX) {
        return GUI_STREAM_REFUSED;
    }
    const int check = checkMemory(data, numBytes, h);
    if (check != GUI_STREAM_OK) {
        return check;
    }
    // Copied: the entries in the data need not be aligned for 32-bit reads.
    const std::vector<GUI_COLOR> entries = readPalette(data + HEADER_SIZE, h.numColors);
    // The palette points into entries, which lives until drawLocked has returned.
    const GUI_LOGPALETTE palette{static_cast<int>(entries.size()), static_cast<char>(h.hasTrans != 0), entries.data()};
    GUI_BITMAP bitmap{};
    // DataSize covers every byte after the palette, which may be more than bytesPerLine × ySize.
    fillBitmap(bitmap, h, data + h.pixelOffset(), numBytes - h.pixelOffset(), &palette);
    drawLocked(bitmap, x, y);
    return GUI_STREAM_OK;
}

// Reads n bytes at off through the reader, in as many calls as it needs; readers may
// fill the given buffer or hand out their own.
uint32_t readThrough(GUI_GET_DATA_FUNC* pfGetData, void* p, uint8_t* buffer, uint32_t n, uint32_t off)
{
    // The reader is handed a pointer preset to the next free spot in the buffer; if it returns a
    // different pointer, the bytes are copied in from there.
    uint32_t done = 0;
    while (done < n) {
        const uint8_t* delivered = buffer + done;
        const int count = pfGetData(p, &delivered, n - done, off + done);
        // Zero or a negative count ends the loop, and the short total tells the caller the data
        // ran out.
        if (count <= 0) {
            break;
        }
        // A reader that claims more than was asked is clipped, so the buffer is never overrun.
        const uint32_t taken = std::min<uint32_t>(static_cast<uint32_t>(count), n - done);
        if (delivered != buffer + done) {
            // memmove, because the reader's own buffer may overlap ours.
            std::memmove(buffer + done, delivered, taken);
        }
        done += taken;
    }
    return done;
}

bool readHeaderThrough(GUI_GET_DATA_FUNC* pfGetData, void* p, StreamHeader& h)
{
    uint8_t bytes[HEADER_SIZE];
    // A null reader counts as malformed, not refused.
    if (pfGetData == nullptr || readThrough(pfGetData, p, bytes, HEADER_SIZE, 0) != HEADER_SIZE) {
        return false;
    }
    h = readHeader(bytes);
    return true;
}

// A run-length row never takes more than a count byte and a pixel for each pixel.
uint64_t maxCompressedBytes(const Kind& kind, const StreamHeader& h)
{
    return static_cast<uint64_t>(h.ySize) * h.xSize * (kind.bytesPerPixel + 1);
}

int drawCompressedFromFile(GUI_GET_DATA_FUNC* pfGetData, void* p, const StreamHeader& h, const Kind& kind,
                           const GUI_LOGPALETTE& palette, int x, int y)
{
    // Caps how much is read, so a stream with no end cannot grow the vector without bound.
    const uint64_t limit = maxCompressedBytes(kind, h);
    std::vector<uint8_t> stream;
    uint32_t off = h.pixelOffset();
    // Reads chunk by chunk until the cap is reached or a short read shows that the data has ended;
    // the whole stream is then held in memory for one draw.
    while (stream.size() < limit) {
        const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(FILE_CHUNK_BYTES, limit - stream.size()));
        const size_t start = stream.size();
        stream.resize(start + want);
        const uint32_t got = readThrough(pfGetData, p, stream.data() + start, want, off);
        // Shrinks to the bytes that actually arrived, so DataSize reports no unread bytes.
        stream.resize(start + got);
        off += got;
        if (got < want) {
            break;
        }
    }
    if (stream.empty()) {
        return GUI_STREAM_MALFORMED;
    }
    GUI_BITMAP bitmap{};
    fillBitmap(bitmap, h, stream.data(), static_cast<uint32_t>(stream.size()), &palette);
    drawLocked(bitmap, x, y);
    return GUI_STREAM_OK;
}

int drawRowsFromFile(GUI_GET_DATA_FUNC* pfGetData, void* p, const StreamHeader& h, const Kind& kind,
                     const GUI_LOGPALETTE& palette, int x, int y)
{
    // Repeats checkFile's line checks so this function never divides by a zero bytesPerLine below.
    if (!bitsPerPixelFits(kind, h) || h.bytesPerLine < minBytesPerLine(kind, h)) {
        return GUI_STREAM_MALFORMED;
    }
    if (h.xSize == 0 || h.ySize == 0) {
        return GUI_STREAM_OK;
    }
    // Rows per block: 1000-byte lines give 32768 / 1000 = 32 rows; a line longer than 32768 bytes
    // gives 0, raised to 1.
    const uint32_t rowsPerBlock = std::max<uint32_t>(1, std::min<uint32_t>(h.ySize, FILE_BLOCK_BYTES / h.bytesPerLine));
    std::vector<uint8_t> block(static_cast<size_t>(rowsPerBlock) * h.bytesPerLine);
    for (uint32_t row = 0; row < h.ySize; row += rowsPerBlock) {
        const uint32_t rows = std::min<uint32_t>(rowsPerBlock, h.ySize - row);
        const uint32_t bytes = rows * h.bytesPerLine;
        // Offsets fit in 32 bits: 32767 × 65535 plus the largest pixelOffset is below 2^32. On a
        // short read the blocks already drawn stay on screen.
        if (readThrough(pfGetData, p, block.data(), bytes, h.pixelOffset() + row * h.bytesPerLine) != bytes) {
            return GUI_STREAM_MALFORMED;
        }
        // Each block is drawn as its own bitmap of just its rows, placed row lines lower.
        StreamHeader part = h;
        part.ySize = static_cast<uint16_t>(rows);
        GUI_BITMAP bitmap{};
        fillBitmap(bitmap, part, block.data(), bytes, &palette);
        drawLocked(bitmap, x, y + static_cast<int>(row));
    }
    return GUI_STREAM_OK;
}

// What drawing through a reader takes, and so what the reader info call answers for:
// a kind drawn from files, a readable palette, and pixel data that reaches as far as
// the header says (for the compressed kinds: that there is any).
int checkFile(GUI_GET_DATA_FUNC* pfGetData, void* p, StreamHeader& h, std::vector<uint8_t>& paletteBytes)
{
    if (!readHeaderThrough(pfGetData, p, h)) {
        return GUI_STREAM_MALFORMED;
    }
    const Kind* kind = kindOf(h.format);
    if (kind == nullptr || !kind->fromFile || (h.format != FORMAT_IDX && GUI_GetBitmapMethods(h.format) == nullptr)) {
        return GUI_STREAM_REFUSED;
    }
    if (h.xSize > MAX_SIDE || h.ySize > MAX_SIDE) {
        return GUI_STREAM_MALFORMED;
    }
    // Zero colours read nothing, and a zero-length read matches its size of 0.
    paletteBytes.resize(4u * h.numColors);
    if (readThrough(pfGetData, p, paletteBytes.data(), static_cast<uint32_t>(paletteBytes.size()), HEADER_SIZE) !=
        paletteBytes.size()) {
        return GUI_STREAM_MALFORMED;
    }
    // For compressed kinds only the first pixel byte has to exist.
    uint64_t dataEnd = h.pixelOffset() + 1ull;
    if (!kind->compressed) {
        if (!bitsPerPixelFits(*kind, h) || h.bytesPerLine < minBytesPerLine(*kind, h)) {
            return GUI_STREAM_MALFORMED;
        }
        if (h.xSize == 0 || h.ySize == 0) {
            return GUI_STREAM_OK;
        }
        // One past the last byte of uncompressed pixel data.
        dataEnd = h.pixelOffset() + static_cast<uint64_t>(h.bytesPerLine) * h.ySize;
    }
    uint8_t lastByte = 0;
    // A single-byte read at the end stands in for reading all the pixels; an end past 32-bit
    // offsets is malformed.
    if (dataEnd > UINT32_MAX || readThrough(pfGetData, p, &lastByte, 1, static_cast<uint32_t>(dataEnd - 1)) != 1) {
        return GUI_STREAM_MALFORMED;
    }
    return GUI_STREAM_OK;
}

int createTyped(int format, GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t numBytes)
{
    const auto* data = static_cast<const uint8_t*>(p);
    if (pBMP == nullptr || data == nullptr || numBytes < HEADER_SIZE) {
        return 1;
    }
    const StreamHeader h = readHeader(data);
    const bool drawable = format == FORMAT_IDX || GUI_GetBitmapMethods(format) != nullptr;
    // Palette entries are used in place, so the data needs GUI_COLOR alignment; the header's 16
    // bytes keep the entries aligned whenever the data is.
    const bool aligned = reinterpret_cast<uintptr_t>(data) % alignof(GUI_COLOR) == 0;
    // The header's format must equal the creator's fixed code; colours without a pPAL, or in
    // misaligned data, are refused.
    if (h.format != format || !drawable || h.pixelOffset() > numBytes ||
        checkHeader(h, kindOf(format), numBytes - h.pixelOffset()) != GUI_STREAM_OK ||
        (h.numColors != 0 && (pPAL == nullptr || !aligned))) {
        return 1;
    }
    const GUI_LOGPALETTE* palette = nullptr;
    if (pPAL != nullptr) {
        // pPAL is filled even with zero colours, and its entries are null then.
        pPAL->NumEntries = h.numColors;
        pPAL->HasTrans = static_cast<char>(h.hasTrans != 0);
        pPAL->pPalEntries = h.numColors != 0 ? reinterpret_cast<const GUI_COLOR*>(data + HEADER_SIZE) : nullptr;
        palette = pPAL;
    }
    fillBitmap(*pBMP, h, data + h.pixelOffset(), numBytes - h.pixelOffset(), palette);
    return 0;
}

// Copied straight from the header; nothing here is checked again.
void fillInfo(const StreamHeader& h, GUI_BITMAPSTREAM_INFO* pInfo)
{
    pInfo->XSize = h.xSize;
    pInfo->YSize = h.ySize;
    pInfo->BitsPerPixel = h.bitsPerPixel;
    pInfo->NumColors = h.numColors;
    pInfo->HasTrans = h.hasTrans;
}

} // namespace

extern "C" {

int GUI_DrawStreamedBitmapAuto(const void* p, uint32_t NumBytes, int x, int y)
{
    return drawFromMemory(p, NumBytes, x, y, false);
}

int GUI_DrawStreamedBitmap(const void* p, uint32_t NumBytes, int x, int y)
{
    // The same path as the Auto form, but limited to IDX data.
    return drawFromMemory(p, NumBytes, x, y, true);
}

int GUI_DrawStreamedBitmapExAuto(GUI_GET_DATA_FUNC* pfGetData, void* p, int x, int y)
{
    StreamHeader h{};
    std::vector<uint8_t> paletteBytes;
    const int check = checkFile(pfGetData, p, h, paletteBytes);
    if (check != GUI_STREAM_OK) {
        return check;
    }
    // Non-null here: checkFile has already refused unknown codes.
    const Kind* kind = kindOf(h.format);
    const std::vector<GUI_COLOR> entries = readPalette(paletteBytes.data(), h.numColors);
    // The palette points into entries, which lives until the chosen draw returns.
    const GUI_LOGPALETTE palette{static_cast<int>(entries.size()), static_cast<char>(h.hasTrans != 0), entries.data()};
    if (kind->compressed) {
        return drawCompressedFromFile(pfGetData, p, h, *kind, palette, x, y);
    }
    return drawRowsFromFile(pfGetData, p, h, *kind, palette, x, y);
}

int GUI_GetStreamedBitmapInfo(const void* p, uint32_t NumBytes, GUI_BITMAPSTREAM_INFO* pInfo)
{
    StreamHeader h{};
    // Uses the same checkMemory as drawing from memory, so both accept the same data.
    if (pInfo == nullptr || checkMemory(static_cast<const uint8_t*>(p), NumBytes, h) != GUI_STREAM_OK) {
        return 1;
    }
    fillInfo(h, pInfo);
    return 0;
}

int GUI_GetStreamedBitmapInfoEx(GUI_GET_DATA_FUNC* pfGetData, void* p, GUI_BITMAPSTREAM_INFO* pInfo)
{
    StreamHeader h{};
    std::vector<uint8_t> paletteBytes;
    // Runs the same checkFile as drawing through a reader, including the palette read and the
    // last-byte probe.
    if (pInfo == nullptr || checkFile(pfGetData, p, h, paletteBytes) != GUI_STREAM_OK) {
        return 1;
    }
    fillInfo(h, pInfo);
    return 0;
}

// Each generated creator passes its own fixed format code to createTyped.
#define STREAM_CREATOR(name, format)                                                                                   \
    int GUI_CreateBitmapFromStream##name(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes)     \
    {                                                                                                                  \
        return createTyped(format, pBMP, pPAL, p, NumBytes);                                                           \
    }

// The codes here match those in the kinds table, so checkHeader finds a kind for each.
STREAM_CREATOR(IDX, 100)
STREAM_CREATOR(RLE4, 6)
STREAM_CREATOR(RLE8, 7)
STREAM_CREATOR(565, 8)
STREAM_CREATOR(M565, 9)
STREAM_CREATOR(555, 10)
STREAM_CREATOR(M555, 11)
STREAM_CREATOR(RLE16, 12)
STREAM_CREATOR(RLEM16, 13)
STREAM_CREATOR(RLE32, 15)
STREAM_CREATOR(Alpha, 16)
STREAM_CREATOR(24, 17)
STREAM_CREATOR(RLEAlpha, 18)
STREAM_CREATOR(444_12, 19)
STREAM_CREATOR(M444_12, 20)
STREAM_CREATOR(444_12_1, 21)
STREAM_CREATOR(M444_12_1, 22)
STREAM_CREATOR(444_16, 23)
STREAM_CREATOR(M444_16, 24)
STREAM_CREATOR(A555, 25)
STREAM_CREATOR(AM555, 26)
STREAM_CREATOR(A565, 27)
STREAM_CREATOR(AM565, 28)

} // extern "C"
