// Image files made by the tests themselves, and the two kinds of data reader.

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace ImageFixtures {

// Readers as the image element has them: one delivers at most 480 bytes from its own
// buffer, the other copies into the buffer it is given.

int segmentReader(void* p, const uint8_t** ppData, unsigned numBytes, uint32_t off)
{
    // The buffer is static, so the pointer handed back stays valid after the call until the next
    // call overwrites it.
    static uint8_t buffer[480];
    const Bytes& d = *static_cast<ReaderData*>(p)->data;
    if (off >= d.size()) {
        return 0;
    }
    // Example: 1000 bytes of data, off 960 and numBytes 100 give min(100, 480, 40) = 40 bytes.
    const size_t n = std::min<size_t>({numBytes, sizeof buffer, d.size() - off});
    std::memcpy(buffer, d.data() + off, n);
    *ppData = buffer;
    return static_cast<int>(n);
}

int copyReader(void* p, const uint8_t** ppData, unsigned numBytes, uint32_t off)
{
    const Bytes& d = *static_cast<ReaderData*>(p)->data;
    if (off >= d.size()) {
        return 0;
    }
    const size_t n = std::min<size_t>(numBytes, d.size() - off);
    // The caller's buffer arrives through *ppData, which is left pointing at it.
    std::memcpy(const_cast<uint8_t*>(*ppData), d.data() + off, n);
    return static_cast<int>(n);
}

// Test image: colour of (x, y).
GUI_COLOR patternColor(int x, int y)
{
    // x * 30 fills the low byte, y * 40 the second and 100 the third; writeBmp stores the third
    // byte first, where BMP keeps blue.
    return static_cast<GUI_COLOR>(x * 30) | static_cast<GUI_COLOR>(y * 40) << 8 | 100u << 16;
}

void put16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
void put32(Bytes& b, size_t at, uint32_t v)
{
    // Low half first: 0x12345678 is stored as 78 56 34 12.
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

Bytes writeBmp(int bpp, bool topDown, int w, int h)
{
    // An 8-bit file gets one palette entry per pixel, so pixel (x, y) uses index y * w + x, whose
    // entry holds that pixel's colour.
    const int colors = bpp == 8 ? w * h : 0;
    // Rows pad to a multiple of 4 bytes: w 7 at 24 bits gives (168 + 31) / 32 * 4 = 24 bytes, 21
    // of pixels and 3 of padding.
    const uint32_t rowBytes = ((w * bpp + 31) / 32) * 4;
    // Pixel data follows the 14-byte file header, the 40-byte info header and 4 bytes per palette
    // entry.
    const uint32_t offset = 54 + 4 * colors;
    Bytes b(offset + rowBytes * h);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 10, offset);
    put32(b, 14, 40);
    put32(b, 18, static_cast<uint32_t>(w));
    // A negative height marks rows stored top row first.
    put32(b, 22, static_cast<uint32_t>(topDown ? -h : h));
    put16(b, 26, 1);
    put16(b, 28, static_cast<uint32_t>(bpp));
    put32(b, 46, static_cast<uint32_t>(colors));
    for (int i = 0; i < colors; ++i) {
        const GUI_COLOR c = patternColor(i % w, i / w);
        b[54 + 4 * i] = (c >> 16) & 0xFF;
        b[55 + 4 * i] = (c >> 8) & 0xFF;
        b[56 + 4 * i] = c & 0xFF;
    }
    for (int y = 0; y < h; ++y) {
        const int fileRow = topDown ? y : h - 1 - y;
        uint8_t* row = b.data() + offset + fileRow * rowBytes;
        for (int x = 0; x < w; ++x) {
            const GUI_COLOR c = patternColor(x, y);
            if (bpp == 8) {
                row[x] = static_cast<uint8_t>(y * w + x);
            } else {
                // At 32 bits only three bytes of each pixel are set; the fourth keeps the vector's
                // zero.
                uint8_t* p = row + x * (bpp / 8);
                p[0] = (c >> 16) & 0xFF;
                p[1] = (c >> 8) & 0xFF;
                p[2] = c & 0xFF;
            }
        }
    }
    return b;
}

Bytes writeJpeg(int w, int h)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            // With w 5, columns 0 and 1 are red and 2 to 4 blue, since w / 2 is 2.
            p[0] = x < w / 2 ? 255 : 0;
            p[1] = 0;
            p[2] = x < w / 2 ? 0 : 255;
        }
    }
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Pitch 0 means rows of w * 3 bytes, and 4:4:4 keeps chroma at full resolution; the library
    // allocates out, which is freed after the copy.
    EXPECT_EQ(tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_444, 95, 0), 0);
    Bytes jpeg(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return jpeg;
}

static int writeToBytes(GifFileType* gif, const GifByteType* data, int len)
{
    // Appends each chunk giflib writes to the Bytes given to EGifOpen as user data.
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + len);
    return len;
}

// 6 x 4 image at (2, 1) on a 10 x 6 screen; index = (x + y) % 4, index 0 transparent.
const GifColorType gifColors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

Bytes writeGif(bool interlaced, int width, int height)
{
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, writeToBytes, &error);
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(4, gifColors);
    EGifPutScreenDesc(gif, 10, 6, 8, 0, map);
    // Disposal 0, no user input, delay 0 and transparent index 0.
    GraphicsControlBlock gcb{0, false, 0, 0};
    GifByteType ext[4];
    const size_t len = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
    EGifPutImageDesc(gif, 2, 1, width, height, interlaced, nullptr);
    std::vector<int> order;
    if (interlaced) {
        // Interlaced rows are handed over in pass order: for height 4 that is rows 0, 2, 1, 3.
        const int starts[] = {0, 4, 2, 1};
        const int steps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int y = starts[pass]; y < height; y += steps[pass]) {
                order.push_back(y);
            }
        }
    } else {
        for (int y = 0; y < height; ++y) {
            order.push_back(y);
        }
    }
    for (int y : order) {
        std::vector<GifPixelType> line(static_cast<size_t>(width));
        for (int x = 0; x < width; ++x) {
            // Index 0 recurs wherever (x + y) % 4 is 0, and those pixels are transparent.
            line[static_cast<size_t>(x)] = static_cast<GifPixelType>((x + y) % 4);
        }
        EGifPutLine(gif, line.data(), width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

} // namespace ImageFixtures
