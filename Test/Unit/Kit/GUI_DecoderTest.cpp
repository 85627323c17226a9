#include "KitFixture.h"

#include <gif_lib.h>
#include <turbojpeg.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Readers as the image element has them: one delivers at most 480 bytes from its own
// buffer, the other copies into the buffer it is given.
struct ReaderData {
    const Bytes* data;
};

int segmentReader(void* p, const uint8_t** ppData, unsigned numBytes, uint32_t off)
{
    static uint8_t buffer[480];
    const Bytes& d = *static_cast<ReaderData*>(p)->data;
    if (off >= d.size()) {
        return 0;
    }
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
    std::memcpy(const_cast<uint8_t*>(*ppData), d.data() + off, n);
    return static_cast<int>(n);
}

GUI_GET_DATA_FUNC* const readers[] = {segmentReader, copyReader};

// Test image: colour of (x, y).
GUI_COLOR patternColor(int x, int y) { return static_cast<GUI_COLOR>(x * 30) | static_cast<GUI_COLOR>(y * 40) << 8 | 100u << 16; }

void put16(Bytes& b, size_t at, uint32_t v) { b[at] = v & 0xFF; b[at + 1] = (v >> 8) & 0xFF; }
void put32(Bytes& b, size_t at, uint32_t v) { put16(b, at, v & 0xFFFF); put16(b, at + 2, v >> 16); }

Bytes writeBmp(int bpp, bool topDown, int w = 7, int h = 5)
{
    const int colors = bpp == 8 ? w * h : 0;
    const uint32_t rowBytes = ((w * bpp + 31) / 32) * 4;
    const uint32_t offset = 54 + 4 * colors;
    Bytes b(offset + rowBytes * h);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 10, offset);
    put32(b, 14, 40);
    put32(b, 18, static_cast<uint32_t>(w));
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
                uint8_t* p = row + x * (bpp / 8);
                p[0] = (c >> 16) & 0xFF;
                p[1] = (c >> 8) & 0xFF;
                p[2] = c & 0xFF;
            }
        }
    }
    return b;
}

class KitDecoders : public KitTest {
protected:
    // Draws with drawAt at three places (memory, and each reader) and checks each.
    void expectPattern(int x0, int y0, int w, int h, const std::function<GUI_COLOR(int, int)>& expected, int tolerance)
    {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const GUI_COLOR want = expected(x, y);
                const GUI_COLOR got = color(x0 + x, y0 + y);
                for (int shift = 0; shift < 24; shift += 8) {
                    const int d = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
                    ASSERT_LE(std::abs(d), tolerance) << x << "," << y << std::hex << " got " << got << " want " << want;
                }
            }
        }
    }
};

TEST_F(KitDecoders, BmpDrawsFromMemoryAndThroughBothReaders)
{
    const struct {
        int bpp;
        bool topDown;
    } cases[] = {{8, false}, {8, true}, {24, false}, {24, true}, {32, false}, {32, true}};
    for (const auto& c : cases) {
        SetUp();
        const Bytes bmp = writeBmp(c.bpp, c.topDown);
        ASSERT_EQ(GUI_BMP_Draw(bmp.data(), 3, 4), 0);
        expectPattern(3, 4, 7, 5, patternColor, 0);
        ReaderData rd{&bmp};
        for (int r = 0; r < 2; ++r) {
            ASSERT_EQ(GUI_BMP_DrawEx(readers[r], &rd, 20 + 10 * r, 4), 0);
            expectPattern(20 + 10 * r, 4, 7, 5, patternColor, 0);
            EXPECT_EQ(GUI_BMP_GetXSizeEx(readers[r], &rd), 7);
            EXPECT_EQ(GUI_BMP_GetYSizeEx(readers[r], &rd), 5);
        }
        EXPECT_EQ(GUI_BMP_GetXSize(bmp.data()), 7);
        EXPECT_EQ(GUI_BMP_GetYSize(bmp.data()), 5);
    }
}

TEST_F(KitDecoders, BmpRefusesMalformedHeadersAndTruncatedData)
{
    const Bytes good = writeBmp(24, false);
    std::vector<Bytes> bad;
    Bytes magic = good;
    magic[0] = 'X';
    bad.push_back(magic);
    bad.push_back(writeBmp(24, false, 0, 0));
    Bytes wide = writeBmp(24, false, 1, 1);
    put32(wide, 18, 5000);
    put32(wide, 22, 10);
    bad.push_back(wide);
    Bytes rle = good;
    put32(rle, 30, 1);
    bad.push_back(rle);
    Bytes declaredShort = good;
    put32(declaredShort, 2, static_cast<uint32_t>(good.size() - 1));
    bad.push_back(declaredShort);
    for (const Bytes& b : bad) {
        EXPECT_NE(GUI_BMP_Draw(b.data(), 0, 0), 0);
    }
    EXPECT_EQ(GUI_BMP_GetXSize(magic.data()), 0);
    for (size_t len : {size_t{0}, size_t{10}, size_t{40}, size_t{60}, good.size() - 1}) {
        const Bytes cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(len));
        ReaderData rd{&cut};
        for (GUI_GET_DATA_FUNC* r : readers) {
            EXPECT_NE(GUI_BMP_DrawEx(r, &rd, 0, 100), 0) << len;
        }
    }
    EXPECT_TRUE(beyondDisplayUntouched());
}

Bytes writeJpeg(int w, int h)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            p[0] = x < w / 2 ? 255 : 0;
            p[1] = 0;
            p[2] = x < w / 2 ? 0 : 255;
        }
    }
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    EXPECT_EQ(tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_444, 95, 0), 0);
    Bytes jpeg(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return jpeg;
}

TEST_F(KitDecoders, JpegDrawsTheSamePixelsOnEveryPath)
{
    const Bytes jpeg = writeJpeg(32, 16);
    auto expected = [](int x, int) -> GUI_COLOR { return x < 16 ? 0x0000FF : 0xFF0000; };
    ASSERT_EQ(GUI_JPEG_Draw(jpeg.data(), static_cast<int>(jpeg.size()), 0, 0), 0);
    expectPattern(0, 0, 32, 16, expected, 24);
    ReaderData rd{&jpeg};
    for (int r = 0; r < 2; ++r) {
        ASSERT_EQ(GUI_JPEG_DrawEx(readers[r], &rd, 0, 20 + 20 * r), 0);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x) {
                ASSERT_EQ(pixel(x, 20 + 20 * r + y), pixel(x, y));
            }
        }
        GUI_JPEG_INFO info{};
        EXPECT_EQ(GUI_JPEG_GetInfoEx(readers[r], &rd, &info), 0);
        EXPECT_EQ(info.XSize, 32);
        EXPECT_EQ(info.YSize, 16);
    }
    GUI_JPEG_INFO info{};
    EXPECT_EQ(GUI_JPEG_GetInfo(jpeg.data(), static_cast<int>(jpeg.size()), &info), 0);
    EXPECT_EQ(info.XSize, 32);
}

TEST_F(KitDecoders, JpegRefusesTruncatedAndForeignData)
{
    const Bytes jpeg = writeJpeg(32, 16);
    for (size_t len : {size_t{0}, size_t{2}, size_t{20}, jpeg.size() / 2, jpeg.size() - 4}) {
        EXPECT_NE(GUI_JPEG_Draw(jpeg.data(), static_cast<int>(len), 0, 0), 0) << len;
        const Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<ptrdiff_t>(len));
        ReaderData rd{&cut};
        EXPECT_NE(GUI_JPEG_DrawEx(segmentReader, &rd, 0, 0), 0) << len;
    }
    const Bytes bmp = writeBmp(24, false);
    GUI_JPEG_INFO info{};
    EXPECT_NE(GUI_JPEG_GetInfo(bmp.data(), static_cast<int>(bmp.size()), &info), 0);
    EXPECT_NE(GUI_JPEG_Draw(nullptr, 10, 0, 0), 0);
}

int writeToBytes(GifFileType* gif, const GifByteType* data, int len)
{
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + len);
    return len;
}

// 6 x 4 image at (2, 1) on a 10 x 6 screen; index = (x + y) % 4, index 0 transparent.
const GifColorType gifColors[] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

Bytes writeGif(bool interlaced, int width = 6, int height = 4)
{
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, writeToBytes, &error);
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(4, gifColors);
    EGifPutScreenDesc(gif, 10, 6, 8, 0, map);
    GraphicsControlBlock gcb{0, false, 0, 0};
    GifByteType ext[4];
    const size_t len = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
    EGifPutImageDesc(gif, 2, 1, width, height, interlaced, nullptr);
    std::vector<int> order;
    if (interlaced) {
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
            line[static_cast<size_t>(x)] = static_cast<GifPixelType>((x + y) % 4);
        }
        EGifPutLine(gif, line.data(), width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

TEST_F(KitDecoders, GifDrawsItsFirstImageWithTransparencyOnEveryPath)
{
    for (bool interlaced : {false, true}) {
        SetUp();
        const Bytes gif = writeGif(interlaced, 6, 10);
        auto check = [&](int x0, int y0) {
            for (int y = 0; y < 10; ++y) {
                for (int x = 0; x < 6; ++x) {
                    const int index = (x + y) % 4;
                    const int px = x0 + 2 + x;
                    const int py = y0 + 1 + y;
                    if (index == 0) {
                        ASSERT_EQ(pixel(px, py), Background) << x << "," << y;
                    } else {
                        const GifColorType& c = gifColors[index];
                        ASSERT_EQ(color(px, py), c.Red | c.Green << 8 | c.Blue << 16u) << x << "," << y;
                    }
                }
            }
        };
        ASSERT_EQ(GUI_GIF_Draw(gif.data(), static_cast<int>(gif.size()), 0, 0), 0);
        check(0, 0);
        ReaderData rd{&gif};
        for (int r = 0; r < 2; ++r) {
            ASSERT_EQ(GUI_GIF_DrawEx(readers[r], &rd, 20 + 20 * r, 0), 0);
            check(20 + 20 * r, 0);
            GUI_GIF_IMAGE_INFO info{};
            EXPECT_EQ(GUI_GIF_GetImageInfoEx(readers[r], &rd, &info, 0), 0);
            EXPECT_EQ(info.xSize, 6);
        }
        GUI_GIF_IMAGE_INFO info{};
        ASSERT_EQ(GUI_GIF_GetImageInfo(gif.data(), static_cast<int>(gif.size()), &info, 0), 0);
        EXPECT_EQ(info.xPos, 2);
        EXPECT_EQ(info.yPos, 1);
        EXPECT_EQ(info.xSize, 6);
        EXPECT_EQ(info.ySize, 10);
        EXPECT_NE(GUI_GIF_GetImageInfo(gif.data(), static_cast<int>(gif.size()), &info, 1), 0);
    }
}

TEST_F(KitDecoders, GifRefusesTruncatedAndOversizedImages)
{
    const Bytes gif = writeGif(false);
    for (size_t len : {size_t{0}, size_t{5}, size_t{13}, size_t{30}, gif.size() - 3}) {
        EXPECT_NE(GUI_GIF_Draw(gif.data(), static_cast<int>(len), 0, 100), 0) << len;
        const Bytes cut(gif.begin(), gif.begin() + static_cast<ptrdiff_t>(len));
        ReaderData rd{&cut};
        EXPECT_NE(GUI_GIF_DrawEx(segmentReader, &rd, 0, 100), 0) << len;
    }
    const Bytes wide = writeGif(false, 5000, 1);
    EXPECT_NE(GUI_GIF_Draw(wide.data(), static_cast<int>(wide.size()), 0, 0), 0);
    const Bytes bmp = writeBmp(24, false);
    EXPECT_NE(GUI_GIF_Draw(bmp.data(), static_cast<int>(bmp.size()), 0, 0), 0);
    EXPECT_TRUE(beyondDisplayUntouched());
}

}  // namespace
