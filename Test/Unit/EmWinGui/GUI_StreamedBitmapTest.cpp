/*
 * Checks the streamed-bitmap decoder against hand-built byte streams. stream() assembles each one
 * from a 16-byte little-endian header, an optional palette of 4-byte colours and the raw pixel
 * bytes. Each image is drawn straight from memory with GUI_DrawStreamedBitmapAuto. It is also
 * drawn through readFile over a MemoryFile, a reader that hands out data in bounded pieces, either
 * into the caller's buffer or from a buffer of its own; both paths must leave the same frame
 * buffer. Further cases cover clipping, refused format codes, truncated or contradictory headers,
 * the info calls and the typed bitmap constructors, plus a seeded random run that only checks
 * nothing outside the display is written.
 */
#include "GUI_StreamedBitmap.h"

#include "KitFixture.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Header words in the order stream() writes them; the palette size is not a field here but is
// taken from the palette vector's length.
struct Header
{
    uint16_t format;
    uint16_t xSize;
    uint16_t ySize;
    uint16_t bytesPerLine;
    uint16_t bitsPerPixel;
    uint16_t hasTrans;
};

// Appends the low 16 bits of v, low byte first; higher bits are dropped, so 32-bit colours have to
// be passed in two halves.
void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Writes eight 16-bit words (a leading 0, format, xSize, ySize, bytesPerLine, bitsPerPixel,
// palette count, hasTrans) as a 16-byte header, then each palette colour as two words, then the
// pixel bytes unchanged. idxImage() comes to 16 + 4*4 + 4 = 36 bytes and rgbImage() to 16 + 12 =
// 28.
std::vector<uint8_t> stream(const Header& h, const std::vector<uint32_t>& palette, const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> out;
    // This order puts the format word at byte offsets 2 and 3 and the palette count at 12 and 13,
    // which later tests overwrite directly.
    for (uint32_t v : {0u, uint32_t{h.format}, uint32_t{h.xSize}, uint32_t{h.ySize}, uint32_t{h.bytesPerLine},
                       uint32_t{h.bitsPerPixel}, static_cast<uint32_t>(palette.size()), uint32_t{h.hasTrans}}) {
        put16(out, v);
    }
    for (uint32_t c : palette) {
        // Low half first, so 0x00FF00 is stored as the bytes 00 FF 00 00.
        put16(out, c & 0xFFFF);
        put16(out, c >> 16);
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// 3 x 2 pixels, 4 bits: entry 0 transparent, 1 red, 2 green, 3 blue.
std::vector<uint8_t> idxImage()
{
    // Four bits a pixel, high nibble first: row 0 (0x12, 0x30) gives entries 1, 2, 3 and row 1
    // (0x01, 0x20) gives 0, 1, 2, the last nibble of each row lying past xSize 3.
    return stream({100, 3, 2, 2, 4, 1}, {0x000000, 0x0000FF, 0x00FF00, 0xFF0000}, {0x12, 0x30, 0x01, 0x20});
}

// 2 x 2 pixels "24": R, G, B bytes.
std::vector<uint8_t> rgbImage()
{
    // bytesPerLine 6 is exactly two pixels of three bytes, with no padding at the row ends.
    return stream({17, 2, 2, 6, 24, 0}, {}, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30});
}

// The reader of a file that copies into the buffer it is given.
struct MemoryFile
{
    // maxBytes caps the bytes returned per call, so a small value forces the decoder to fetch a
    // stream in many reads; the default leaves only the request size and the data end as limits.
    explicit MemoryFile(std::vector<uint8_t> data, unsigned maxBytes = 0xFFFFFFFF, bool handsOutOwnBuffer = false)
        : bytes(std::move(data)), maxPerCall(maxBytes), ownBuffer(handsOutOwnBuffer)
    {}
    std::vector<uint8_t> bytes;
    unsigned maxPerCall;
    bool ownBuffer; // hand out a buffer of its own, as the segment reader does
    // Scratch space for the own-buffer mode; each read returns at most 480 bytes and overwrites
    // what the previous read handed out.
    uint8_t own[480] = {};
};

// p is the MemoryFile and Off the byte offset asked for; the result is the number of bytes
// delivered, 0 at or past the end. With a cap of 100, a request for 900 bytes at offset 16 returns
// 100.
int readFile(void* p, const uint8_t** ppData, unsigned NumBytes, uint32_t Off)
{
    auto* file = static_cast<MemoryFile*>(p);
    if (Off >= file->bytes.size()) {
        return 0;
    }
    // Smallest of the request, the per-call cap and what is left, so the last read of a stream
    // comes back short.
    unsigned n = std::min<unsigned>({NumBytes, file->maxPerCall, static_cast<unsigned>(file->bytes.size() - Off)});
    if (file->ownBuffer) {
        n = std::min<unsigned>(n, sizeof file->own);
        std::memcpy(file->own, file->bytes.data() + Off, n);
        *ppData = file->own;
    } else {
        // In copy mode the caller must already point *ppData at writable space for NumBytes; the
        // const is cast away to fill it.
        std::memcpy(const_cast<uint8_t*>(*ppData), file->bytes.data() + Off, n);
    }
    return static_cast<int>(n);
}

class StreamedBitmap : public KitTest
{
protected:
    // Returns the memory entry point's status unchanged so tests can compare it with the
    // GUI_STREAM_* values.
    int drawMemory(const std::vector<uint8_t>& bytes, int x, int y)
    {
        return GUI_DrawStreamedBitmapAuto(bytes.data(), static_cast<uint32_t>(bytes.size()), x, y);
    }
};

// At (5,6) the 3 x 2 image covers x 5..7 and y 6..7; the pixel at (5,7) uses entry 0 and stays
// untouched because hasTrans is set, so exactly five pixels change.
TEST_F(StreamedBitmap, drawsPaletteImagesWithTransparentEntryZero)
{
    ASSERT_EQ(GUI_STREAM_OK, drawMemory(idxImage(), 5, 6));
    EXPECT_EQ((PixelSet{{5, 6}, {6, 6}, {7, 6}, {6, 7}, {7, 7}}), changedPixels());
    EXPECT_EQ(0x0000FFu, color(5, 6));
    EXPECT_EQ(0x00FF00u, color(6, 6));
    EXPECT_EQ(0xFF0000u, color(7, 6));
    EXPECT_EQ(0x0000FFu, color(6, 7));
    EXPECT_EQ(0x00FF00u, color(7, 7));
}

TEST_F(StreamedBitmap, drawsTheSameFromMemoryAndThroughEitherReader)
{
    // At 36016 bytes this image is far larger than one 100-byte read or the 480-byte own buffer,
    // so the reader path has to fetch every row in several pieces.
    std::vector<uint8_t> wide;
    {
        // 300 x 40 rows of "24" pixels: several blocks of rows through the reader.
        std::vector<uint8_t> pixels;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 300; ++x) {
                // The red byte wraps at x = 256 and y*6 stays at most 234, so neighbouring pixels
                // differ while every value fits a byte.
                pixels.insert(pixels.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y * 6), 77});
            }
        }
        wide = stream({17, 300, 40, 900, 24, 0}, {}, pixels);
    }
    for (const std::vector<uint8_t>& image : {idxImage(), rgbImage(), wide}) {
        // SetUp() is rerun before every draw so that each frame buffer is produced from the same
        // starting state.
        SetUp();
        ASSERT_EQ(GUI_STREAM_OK, drawMemory(image, 3, 4));
        // Copy of the whole Width * Height frame buffer drawn from memory, taken before the next
        // SetUp() resets it.
        const std::vector<unsigned> fromMemory(SUI_getFrameBuffer0(), SUI_getFrameBuffer0() + Width * Height);
        for (bool ownBuffer : {false, true}) {
            SetUp();
            MemoryFile file(image, 100, ownBuffer);
            // The reader entry point's success value is compared with 0 rather than with
            // GUI_STREAM_OK.
            ASSERT_EQ(0, GUI_DrawStreamedBitmapExAuto(readFile, &file, 3, 4));
            EXPECT_TRUE(std::equal(fromMemory.begin(), fromMemory.end(), SUI_getFrameBuffer0())) << ownBuffer;
        }
    }
}

TEST_F(StreamedBitmap, isClippedAtTheDisplayEdges)
{
    // All bytes 0xFF: a 20 x 20 square of one colour, 60 bytes a row.
    std::vector<uint8_t> pixels(20 * 20 * 3, 0xFF);
    const std::vector<uint8_t> square = stream({17, 20, 20, 60, 24, 0}, {}, pixels);
    // At (470,262) only columns 470..479 and rows 262..271 stay on the display; at (-15,-12) only
    // 20-15 = 5 columns and 20-12 = 8 rows do.
    ASSERT_EQ(GUI_STREAM_OK, drawMemory(square, 470, 262));
    ASSERT_EQ(GUI_STREAM_OK, drawMemory(square, -15, -12));
    PixelSet expected = rectPixels(470, 262, 479, 271);
    const PixelSet topLeft = rectPixels(0, 0, 4, 7);
    expected.insert(topLeft.begin(), topLeft.end());
    EXPECT_EQ(expected, changedPixels());
    EXPECT_TRUE(beyondDisplayUntouched());
}

TEST_F(StreamedBitmap, refusesFormatCodesOutsideTheTable)
{
    // Each code replaces the format word at bytes 2 and 3 of an otherwise valid 24-bit stream;
    // memory must answer GUI_STREAM_REFUSED, the reader any non-zero status.
    for (uint16_t format : {0, 5, 14, 29, 99, 101, 0xFFFF}) {
        std::vector<uint8_t> bytes = rgbImage();
        bytes[2] = static_cast<uint8_t>(format);
        bytes[3] = static_cast<uint8_t>(format >> 8);
        EXPECT_EQ(GUI_STREAM_REFUSED, drawMemory(bytes, 0, 0)) << format;
        MemoryFile file(bytes);
        EXPECT_NE(0, GUI_DrawStreamedBitmapExAuto(readFile, &file, 0, 0)) << format;
    }
    // Refusal comes before any pixel is written, for every code in the loop.
    EXPECT_TRUE(changedPixels().empty());
}

// Run-length alpha pixels are drawn from memory only.
TEST_F(StreamedBitmap, drawsRleAlphaFromMemoryButNotFromAFile)
{
    // One row of 3 pixels: a run of 3 opaque green (alpha byte 0 = opaque).
    const std::vector<uint8_t> rle = stream({18, 3, 1, 12, 32, 0}, {}, {130, 0, 255, 0, 0});
    // The reader path refuses this format outright and draws nothing; the same bytes from memory
    // fill all three pixels of row 0.
    MemoryFile file(rle);
    EXPECT_EQ(GUI_STREAM_REFUSED, GUI_DrawStreamedBitmapExAuto(readFile, &file, 0, 0));
    EXPECT_TRUE(changedPixels().empty());
    EXPECT_EQ(GUI_STREAM_OK, drawMemory(rle, 0, 0));
    EXPECT_EQ(rectPixels(0, 0, 2, 0), changedPixels());
    EXPECT_EQ(0x00FF00u, color(1, 0));
}

TEST_F(StreamedBitmap, refusesEveryTruncationAndEveryInconsistentHeader)
{
    for (const std::vector<uint8_t>& image : {idxImage(), rgbImage()}) {
        // Every prefix, from the empty stream up to one byte short, must be malformed from memory;
        // through the reader any non-OK status passes.
        for (size_t length = 0; length < image.size(); ++length) {
            const std::vector<uint8_t> cut(image.begin(), image.begin() + static_cast<long>(length));
            EXPECT_EQ(GUI_STREAM_MALFORMED, GUI_DrawStreamedBitmapAuto(cut.data(), static_cast<uint32_t>(length), 0, 0))
                << length;
            MemoryFile file(cut);
            EXPECT_NE(GUI_STREAM_OK, GUI_DrawStreamedBitmapExAuto(readFile, &file, 0, 0)) << length;
        }
    }
    // Lengths look plausible but the headers contradict the data: a stride of 5 below the 6 bytes
    // two 24-bit pixels need, a depth of 3 bits, a 300-entry palette taking 1200 bytes and leaving
    // no pixels, and 65535 x 65535 backed by 64 bytes.
    const std::vector<uint8_t> bad[] = {
        stream({17, 2, 2, 5, 24, 0}, {}, std::vector<uint8_t>(12)),                // rows shorter than the pixels
        stream({100, 3, 2, 2, 3, 0}, {0, 0}, std::vector<uint8_t>(4)),             // 3 bits a pixel
        stream({100, 3, 2, 2, 4, 0}, std::vector<uint32_t>(300), {}),              // palette eats the pixels
        stream({16, 0xFFFF, 0xFFFF, 0xFFFF, 32, 0}, {}, std::vector<uint8_t>(64)), // huge declared size
    };
    for (const std::vector<uint8_t>& image : bad) {
        EXPECT_EQ(GUI_STREAM_MALFORMED, drawMemory(image, 0, 0));
        MemoryFile file(image);
        EXPECT_NE(GUI_STREAM_OK, GUI_DrawStreamedBitmapExAuto(readFile, &file, 0, 0));
    }
    EXPECT_TRUE(changedPixels().empty());
}

TEST_F(StreamedBitmap, reportsTheHeaderInformation)
{
    const std::vector<uint8_t> image = idxImage();
    GUI_BITMAPSTREAM_INFO info{};
    // The palette image reports its header values, NumColors being the palette count of 4.
    ASSERT_EQ(0, GUI_GetStreamedBitmapInfo(image.data(), static_cast<uint32_t>(image.size()), &info));
    EXPECT_EQ(3, info.XSize);
    EXPECT_EQ(2, info.YSize);
    EXPECT_EQ(4, info.BitsPerPixel);
    EXPECT_EQ(4, info.NumColors);
    EXPECT_EQ(1, info.HasTrans);
    // At most 5 bytes a call, so the 16-byte header arrives in four reads; the result must still
    // match the memory call byte for byte.
    MemoryFile file(image, 5);
    GUI_BITMAPSTREAM_INFO viaReader{};
    ASSERT_EQ(0, GUI_GetStreamedBitmapInfoEx(readFile, &file, &viaReader));
    EXPECT_EQ(0, std::memcmp(&info, &viaReader, sizeof info));

    // 15 bytes is one short of the header, which both info calls reject.
    EXPECT_NE(0, GUI_GetStreamedBitmapInfo(image.data(), 15, &info));
    MemoryFile shortFile(std::vector<uint8_t>(image.begin(), image.begin() + 15));
    EXPECT_NE(0, GUI_GetStreamedBitmapInfoEx(readFile, &shortFile, &info));
}

// The info calls answer for exactly what the matching drawing call draws.
TEST_F(StreamedBitmap, infoFailsWhereDrawingRefuses)
{
    // Each of these must be refused by both drawing paths and by both info calls.
    const std::vector<uint8_t> refused[] = {
        stream({100, 0xFFFF, 0xFFFF, 8192, 1, 0}, {0, 0xFFFFFF}, std::vector<uint8_t>(64)), // 65535 x 65535
        [] {
            std::vector<uint8_t> b = stream({100, 3, 2, 2, 4, 0}, {}, std::vector<uint8_t>(16));
            // Bytes 12 and 13 hold the palette count; 65535 colours of 4 bytes each cannot fit a
            // stream of 32 bytes in all.
            b[12] = b[13] = 0xFF; // 65535 palette colours in 32 bytes
            return b;
        }(),
        stream({17, 2, 2, 0, 24, 0}, {}, std::vector<uint8_t>(12)), // zero bytes per line
        stream({15, 0xFFFF, 2, 0, 32, 0}, {}, {1, 2, 3, 4}),        // compressed, wider than 16-bit geometry
    };
    // SCOPED_TRACE(i) names a failing stream by its index in refused.
    for (size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(i);
        const std::vector<uint8_t>& image = refused[i];
        GUI_BITMAPSTREAM_INFO info{};
        EXPECT_NE(GUI_STREAM_OK, drawMemory(image, 0, 0));
        EXPECT_NE(0, GUI_GetStreamedBitmapInfo(image.data(), static_cast<uint32_t>(image.size()), &info));
        MemoryFile drawn(image);
        EXPECT_NE(GUI_STREAM_OK, GUI_DrawStreamedBitmapExAuto(readFile, &drawn, 0, 0));
        MemoryFile asked(image);
        EXPECT_NE(0, GUI_GetStreamedBitmapInfoEx(readFile, &asked, &info));
    }
    // Drawn from memory only: the reader's info call refuses it as its drawing does.
    const std::vector<uint8_t> memoryOnly = stream({18, 1, 1, 0, 32, 0}, {}, {1, 0, 0, 0, 0});
    GUI_BITMAPSTREAM_INFO info{};
    // From memory format 18 is drawn, so its info call from memory succeeds as well.
    EXPECT_EQ(0, GUI_GetStreamedBitmapInfo(memoryOnly.data(), static_cast<uint32_t>(memoryOnly.size()), &info));
    MemoryFile file(memoryOnly);
    EXPECT_NE(0, GUI_GetStreamedBitmapInfoEx(readFile, &file, &info));
    // Rows cut short in a file: its drawing fails, and so does the info call.
    std::vector<uint8_t> cut = rgbImage();
    // Dropping the last pixel byte leaves the header intact, yet the reader's info call must still
    // reject the short rows.
    cut.pop_back();
    MemoryFile shortRows(cut);
    EXPECT_NE(0, GUI_GetStreamedBitmapInfoEx(readFile, &shortRows, &info));
}

TEST_F(StreamedBitmap, typedEntryPointsTakeOnlyTheirOwnFormat)
{
    // Copied into 4-byte aligned storage: the palette stays in the data.
    const std::vector<uint8_t> bytes = idxImage();
    // Rounded up to whole words: 36 bytes make 9; memcpy fills them and value-initialised padding
    // stays zero.
    std::vector<uint32_t> aligned((bytes.size() + 3) / 4);
    std::memcpy(aligned.data(), bytes.data(), bytes.size());
    const auto size = static_cast<uint32_t>(bytes.size());

    GUI_BITMAP bitmap{};
    GUI_LOGPALETTE palette{};
    // Fills bitmap and palette from the word-aligned data; drawing the result changes the same
    // five pixels as the first test.
    ASSERT_EQ(0, GUI_CreateBitmapFromStreamIDX(&bitmap, &palette, aligned.data(), size));
    EXPECT_EQ(3, bitmap.XSize);
    EXPECT_EQ(4, palette.NumEntries);
    EXPECT_EQ(1, palette.HasTrans);
    GUI_DrawBitmap(&bitmap, 5, 6);
    EXPECT_EQ(5u, changedPixels().size());

    // The 24-bit constructor rejects a palette stream, and the palette constructor rejects a
    // stream one byte short as well as one starting one byte past a word boundary.
    EXPECT_NE(0, GUI_CreateBitmapFromStream24(&bitmap, &palette, aligned.data(), size));
    EXPECT_NE(0, GUI_CreateBitmapFromStreamIDX(&bitmap, &palette, aligned.data(), size - 1));
    EXPECT_NE(0,
              GUI_CreateBitmapFromStreamIDX(&bitmap, &palette, reinterpret_cast<const uint8_t*>(aligned.data()) + 1,
                                            size - 1));
    const std::vector<uint8_t> rgb = rgbImage();
    // A null palette pointer is accepted for a stream that carries no palette.
    EXPECT_EQ(0, GUI_CreateBitmapFromStream24(&bitmap, nullptr, rgb.data(), static_cast<uint32_t>(rgb.size())));
    // The plain memory draw call returns GUI_STREAM_REFUSED for this 24-bit stream, which the auto
    // call draws.
    EXPECT_EQ(GUI_STREAM_REFUSED, GUI_DrawStreamedBitmap(rgb.data(), static_cast<uint32_t>(rgb.size()), 0, 0));
}

// Random headers and bodies: drawing from memory and through a reader stays inside the
// data (the sanitizer build checks) and ends.
TEST_F(StreamedBitmap, randomStreamsAreDrawnOrRefusedSafely)
{
    // Includes 14, which refusesFormatCodesOutsideTheTable expects to be refused, so some rounds
    // also go down the refusal path.
    const uint16_t formats[] = {6, 7, 8, 9, 12, 13, 15, 16, 17, 18, 19, 23, 25, 100, 14};
    // A fixed seed makes every run produce the same 1500 streams, so a failing round can be
    // replayed.
    std::mt19937 random(99);
    for (int round = 0; round < 1500; ++round) {
        // Sizes up to 39 x 39, strides up to 129 and depths of 1, 2, 4, 8, 16 or 32 bits; with
        // random palette and body lengths most headers disagree with their data.
        const Header h{formats[random() % (sizeof formats / sizeof formats[0])],
                       static_cast<uint16_t>(random() % 40),
                       static_cast<uint16_t>(random() % 40),
                       static_cast<uint16_t>(random() % 130),
                       static_cast<uint16_t>(1u << (random() % 6)),
                       static_cast<uint16_t>(random() % 2)};
        std::vector<uint32_t> palette(random() % 20);
        for (uint32_t& c : palette) {
            c = random();
        }
        std::vector<uint8_t> pixels(random() % 2000);
        for (uint8_t& b : pixels) {
            b = static_cast<uint8_t>(random());
        }
        const std::vector<uint8_t> image = stream(h, palette, pixels);
        // The status is ignored: any answer is acceptable, only staying in bounds and returning
        // matter. Positions run from -10 to 489 and -10 to 289, partly off the display.
        drawMemory(image, static_cast<int>(random() % 500) - 10, static_cast<int>(random() % 300) - 10);
        // A per-call limit of 1 to 600 bytes, sometimes below and sometimes above the 480-byte own
        // buffer, in either buffer mode.
        MemoryFile file(image, 1 + static_cast<unsigned>(random() % 600), random() % 2 == 0);
        GUI_DrawStreamedBitmapExAuto(readFile, &file, 0, 0);
    }
    EXPECT_TRUE(beyondDisplayUntouched());
}

} // namespace
