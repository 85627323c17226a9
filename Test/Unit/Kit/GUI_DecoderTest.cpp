/*
 * Tests the BMP, JPEG and GIF decoders on images built by the fixtures. Each image is drawn from a
 * memory buffer and through both entries of readers, and the drawn pixels are checked against an
 * expected pattern or against each other. The size and info calls must report the image's
 * dimensions. Malformed, truncated, oversized and foreign data must make the draw calls return
 * nonzero and the size calls return 0, without touching pixels beyond the display. Loops over
 * cases call SetUp() at the start of each pass so every case begins from a fresh fixture.
 */
#include "KitFixture.h"

#include "ImageFixtures.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace ImageFixtures;

class KitDecoders : public KitTest
{
protected:
    // Draws with drawAt at three places (memory, and each reader) and checks each.
    void expectPattern(int x0, int y0, int w, int h, const std::function<GUI_COLOR(int, int)>& expected, int tolerance)
    {
        // Walks every pixel of the w x h block at (x0, y0) and asks expected for block-relative
        // coordinates, so one pattern function serves every drawing position.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const GUI_COLOR want = expected(x, y);
                const GUI_COLOR got = color(x0 + x, y0 + y);
                // Compares only the three low bytes, at shifts 0, 8 and 16, so the top byte is
                // ignored; each channel may differ by up to tolerance. For example, with tolerance
                // 24, got 0x0000E8 against want 0x0000FF differs by 23 in the low byte and passes.
                for (int shift = 0; shift < 24; shift += 8) {
                    const int d = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
                    ASSERT_LE(std::abs(d), tolerance)
                        << x << "," << y << std::hex << " got " << got << " want " << want;
                }
            }
        }
    }
};

TEST_F(KitDecoders, BmpDrawsFromMemoryAndThroughBothReaders)
{
    // Six cases: 8, 24 and 32 bits a pixel, each stored both bottom-up and top-down.
    const struct
    {
        int bpp;
        bool topDown;
    } cases[] = {{8, false}, {8, true}, {24, false}, {24, true}, {32, false}, {32, true}};
    for (const auto& c : cases) {
        // Resets the fixture so one case's pixels cannot satisfy the next case's checks.
        SetUp();
        const Bytes bmp = writeBmp(c.bpp, c.topDown);
        ASSERT_EQ(GUI_BMP_Draw(bmp.data(), 3, 4), 0);
        expectPattern(3, 4, 7, 5, patternColor, 0);
        ReaderData rd{&bmp};
        for (int r = 0; r < 2; ++r) {
            // Reader 0 draws at x 20 and reader 1 at x 30, so neither block overlaps the memory
            // draw at x 3..9 or the other block. Each 7-wide block fits in its 10-column slot.
            ASSERT_EQ(GUI_BMP_DrawEx(readers[r], &rd, 20 + 10 * r, 4), 0);
            expectPattern(20 + 10 * r, 4, 7, 5, patternColor, 0);
            EXPECT_EQ(GUI_BMP_GetXSizeEx(readers[r], &rd), 7);
            EXPECT_EQ(GUI_BMP_GetYSizeEx(readers[r], &rd), 5);
        }
        EXPECT_EQ(GUI_BMP_GetXSize(bmp.data()), 7);
        EXPECT_EQ(GUI_BMP_GetYSize(bmp.data()), 5);
    }
}

// Each entry in bad breaks one thing: the magic byte, the dimensions, the width (offset 18) and
// height (offset 22), the compression field (offset 30, set to 1), or the file-size field (offset
// 2), which is set one byte short of the data.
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
    // A wrong signature also makes the length-less size call answer 0.
    EXPECT_EQ(GUI_BMP_GetXSize(magic.data()), 0);
    // Prefixes of 0, 10, 40 and 60 bytes, and the whole file less its last byte. All of them must
    // be refused by both readers, drawn at y 100.
    for (size_t len : {size_t{0}, size_t{10}, size_t{40}, size_t{60}, good.size() - 1}) {
        const Bytes cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(len));
        ReaderData rd{&cut};
        for (GUI_GET_DATA_FUNC* r : readers) {
            EXPECT_NE(GUI_BMP_DrawEx(r, &rd, 0, 100), 0) << len;
        }
    }
    EXPECT_TRUE(beyondDisplayUntouched());
}

// The size calls answer 0 for exactly the BMPs that drawing refuses, from memory and
// through both readers, and never for a negative or truncated size.
TEST_F(KitDecoders, BmpSizeCallsAnswerOnlyForWhatDrawingTakes)
{
    const Bytes good = writeBmp(24, false);
    Bytes huge = good;
    put32(huge, 18, 100000);
    put32(huge, 22, 100000);
    Bytes negative = good;
    // A negative height marks a top-down BMP, so this case tests that a huge magnitude is refused
    // rather than just the sign.
    put32(negative, 22, static_cast<uint32_t>(-2147483647));
    Bytes declaredShort = good;
    put32(declaredShort, 2, static_cast<uint32_t>(good.size() - 1));
    // 30 bytes hold the 14-byte file header and only part of the info header. Hence inMemory is
    // false: the memory calls have no length to stop them.
    const Bytes truncated(good.begin(), good.begin() + 30);
    const struct
    {
        const char* name;
        const Bytes* data;
        bool inMemory; // the length-less calls are asked only where the data holds the declared size
    } refused[] = {{"100000 x 100000", &huge, true},
                   {"height -2147483647", &negative, true},
                   {"rows beyond the declared size", &declaredShort, true},
                   {"30 bytes of a whole file", &truncated, false}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        if (c.inMemory) {
            EXPECT_NE(GUI_BMP_Draw(c.data->data(), 0, 0), 0);
            EXPECT_EQ(GUI_BMP_GetXSize(c.data->data()), 0);
            EXPECT_EQ(GUI_BMP_GetYSize(c.data->data()), 0);
        }
        ReaderData rd{c.data};
        for (GUI_GET_DATA_FUNC* r : readers) {
            EXPECT_NE(GUI_BMP_DrawEx(r, &rd, 0, 0), 0);
            EXPECT_EQ(GUI_BMP_GetXSizeEx(r, &rd), 0);
            EXPECT_EQ(GUI_BMP_GetYSizeEx(r, &rd), 0);
        }
    }
    // None of the refused draws may have changed a single display pixel.
    EXPECT_TRUE(changedPixels().empty());
}

// A 30-byte buffer that declares its 30 bytes: the length-less calls read the file header
// and stop there (AddressSanitizer reports any byte read beyond the allocation).
TEST_F(KitDecoders, LengthLessBmpCallsReadWithinTheDeclaredSize)
{
    const Bytes whole = writeBmp(24, false);
    // A heap block of exactly 30 bytes, so any read past it lands outside the allocation.
    auto* cut = new uint8_t[30];
    std::memcpy(cut, whole.data(), 30);
    // Bytes 2..5 are the little-endian file-size field, which now declares 30.
    cut[2] = 30;
    cut[3] = cut[4] = cut[5] = 0;
    EXPECT_EQ(GUI_BMP_GetXSize(cut), 0);
    EXPECT_EQ(GUI_BMP_GetYSize(cut), 0);
    EXPECT_NE(GUI_BMP_Draw(cut, 0, 0), 0);
    delete[] cut;
}

TEST_F(KitDecoders, JpegDrawsTheSamePixelsOnEveryPath)
{
    const Bytes jpeg = writeJpeg(32, 16);
    // Within tolerance, the left 16 columns show one colour and the right 16 the other.
    auto expected = [](int x, int) -> GUI_COLOR { return x < 16 ? 0x0000FF : 0xFF0000; };
    ASSERT_EQ(GUI_JPEG_Draw(jpeg.data(), static_cast<int>(jpeg.size()), 0, 0), 0);
    // JPEG is lossy, so each channel may be off by 24.
    expectPattern(0, 0, 32, 16, expected, 24);
    ReaderData rd{&jpeg};
    for (int r = 0; r < 2; ++r) {
        ASSERT_EQ(GUI_JPEG_DrawEx(readers[r], &rd, 0, 20 + 20 * r), 0);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Reader output must match the memory draw exactly, not merely within tolerance.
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
    // Cuts from empty to the whole stream less its last 4 bytes. Each cut is tried from memory
    // with the shortened length and through segmentReader.
    for (size_t len : {size_t{0}, size_t{2}, size_t{20}, jpeg.size() / 2, jpeg.size() - 4}) {
        EXPECT_NE(GUI_JPEG_Draw(jpeg.data(), static_cast<int>(len), 0, 0), 0) << len;
        const Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<ptrdiff_t>(len));
        ReaderData rd{&cut};
        EXPECT_NE(GUI_JPEG_DrawEx(segmentReader, &rd, 0, 0), 0) << len;
    }
    const Bytes bmp = writeBmp(24, false);
    GUI_JPEG_INFO info{};
    EXPECT_NE(GUI_JPEG_GetInfo(bmp.data(), static_cast<int>(bmp.size()), &info), 0);
    // A null buffer with a nonzero length must be refused.
    EXPECT_NE(GUI_JPEG_Draw(nullptr, 10, 0, 0), 0);
}

TEST_F(KitDecoders, GifDrawsItsFirstImageWithTransparencyOnEveryPath)
{
    for (bool interlaced : {false, true}) {
        SetUp();
        const Bytes gif = writeGif(interlaced, 6, 10);
        auto check = [&](int x0, int y0) {
            for (int y = 0; y < 10; ++y) {
                for (int x = 0; x < 6; ++x) {
                    // Index 0 is transparent and the rest come from gifColors. For example, x 1, y
                    // 2 gives index 3.
                    const int index = (x + y) % 4;
                    // The image sits at offset (2, 1) inside its logical screen, which the info
                    // checks below confirm.
                    const int px = x0 + 2 + x;
                    const int py = y0 + 1 + y;
                    if (index == 0) {
                        // Transparent pixels must keep the fixture's Background value.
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
        // Only image 0 exists, so asking for image 1 fails.
        EXPECT_NE(GUI_GIF_GetImageInfo(gif.data(), static_cast<int>(gif.size()), &info, 1), 0);
    }
}

TEST_F(KitDecoders, GifRefusesTruncatedAndOversizedImages)
{
    const Bytes gif = writeGif(false);
    // 5 and 13 bytes stop inside the header; size - 3 drops the tail.
    for (size_t len : {size_t{0}, size_t{5}, size_t{13}, size_t{30}, gif.size() - 3}) {
        EXPECT_NE(GUI_GIF_Draw(gif.data(), static_cast<int>(len), 0, 100), 0) << len;
        const Bytes cut(gif.begin(), gif.begin() + static_cast<ptrdiff_t>(len));
        ReaderData rd{&cut};
        EXPECT_NE(GUI_GIF_DrawEx(segmentReader, &rd, 0, 100), 0) << len;
    }
    // A 5000 x 1 image is refused.
    const Bytes wide = writeGif(false, 5000, 1);
    EXPECT_NE(GUI_GIF_Draw(wide.data(), static_cast<int>(wide.size()), 0, 0), 0);
    const Bytes bmp = writeBmp(24, false);
    // BMP bytes are not a GIF and must be refused.
    EXPECT_NE(GUI_GIF_Draw(bmp.data(), static_cast<int>(bmp.size()), 0, 0), 0);
    EXPECT_TRUE(beyondDisplayUntouched());
}

} // namespace
