// The 24-bit row converters against a plain reading of the bytes, for every row length
// around the vector paths' group sizes. Each row is a buffer of exactly its own bytes,
// so a load before or past the row shows under AddressSanitizer.

#include "GUI_PixelRows.h"
#include "GUI_Private.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

uint32_t expected(const uint8_t* p, bool reversed)
{
    const uint32_t colour = reversed ? (p[2] | p[1] << 8 | p[0] << 16) : (p[0] | p[1] << 8 | p[2] << 16);
    return colour | GuiKit::OpaqueBits;
}

TEST(PixelRows, TwentyFourBitRowsOfEveryLengthConvertEachPixel)
{
    std::mt19937 random(7);
    for (const bool reversed : {false, true}) {
        for (int n = 1; n <= 80; ++n) {
            const std::unique_ptr<uint8_t[]> row(new uint8_t[3 * static_cast<size_t>(n)]);
            for (int i = 0; i < 3 * n; ++i) {
                row[i] = static_cast<uint8_t>(random());
            }
            std::vector<uint32_t> pixels(static_cast<size_t>(n) + 1, 0x12345678u);
            if (reversed) {
                GuiKit::convert24Reversed(row.get(), pixels.data(), n);
            } else {
                GuiKit::convert24(row.get(), pixels.data(), n);
            }
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(pixels[i], expected(row.get() + 3 * i, reversed))
                    << "pixel " << i << " of " << n << (reversed ? ", reversed" : "");
            }
            EXPECT_EQ(pixels[n], 0x12345678u) << "written past a row of " << n;
        }
    }
}

} // namespace
