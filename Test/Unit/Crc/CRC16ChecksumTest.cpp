#include "CRC16Checksum.h"

#include "TempVolume.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string pattern(size_t size)
{
    std::string bytes;
    for (size_t i = 0; i < size; ++i) {
        bytes += static_cast<char>((i * 37 + 11) & 0xFF);
    }
    return bytes;
}

TEST(CRC16ChecksumTest, BlockValues)
{
    const char digits[] = "123456789";
    EXPECT_EQ(0xFFFF, CRC16Checksum::crc16_ccitt(digits, 0u));
    EXPECT_EQ(0x29B1, CRC16Checksum::crc16_ccitt(digits, 9u));
    // Bytes above 0x7F must not be sign-extended into the table index.
    const char high[] = {static_cast<char>(0xFF), static_cast<char>(0x80)};
    EXPECT_EQ(0x8F78, CRC16Checksum::crc16_ccitt(high, 2u));
}

// Files are read in 128-byte blocks; sizes around a block's edge catch a lost last block.
TEST(CRC16ChecksumTest, FileEqualsBlock)
{
    TempVolume volume;
    for (const size_t size : {size_t(0), size_t(127), size_t(128), size_t(129), size_t(300)}) {
        SCOPED_TRACE(size);
        const std::string bytes = pattern(size);
        volume.writeFile("\\crc.bin", bytes);
        EXPECT_EQ(CRC16Checksum::crc16_ccitt(bytes.data(), static_cast<unsigned int>(bytes.size())),
                  CRC16Checksum::crc16_ccitt("\\crc.bin"));
    }
    EXPECT_EQ(0xFFFF, CRC16Checksum::crc16_ccitt("\\missing.bin"));
}

} // namespace
