/*
 * Tests the device that reads from caller-owned memory: the shared random script over several
 * sizes with no inline limit, the edges of a ten-byte buffer, and an empty default device.
 */
#include "DeviceScript.h"
#include "FS_ExternalBufferDevice.h"

#include <gtest/gtest.h>

#include <string>

using Hmi::Core::Filesystem::ExternalBufferDevice;

namespace {

// The low byte of i × 7 repeats every 256 bytes; adding i / 251 shifts each later block. For
// example, byte 0 is 0 but byte 256 is (1792 + 1) & 0xFF = 1, so a misplaced 256-byte block is
// caught.
std::string pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return s;
}

TEST(ExternalBufferDevice, AnswersLikeItsMemoryUnderMixedOperations)
{
    for (size_t size : {0u, 1u, 255u, 256u, 257u, 4000u}) {
        SCOPED_TRACE(size);
        std::string content = pattern(size);
        ExternalBufferDevice device(content.data(), static_cast<unsigned int>(size));
        EXPECT_TRUE(device.isOpen());
        // The inline limit of 0xFFFFFFFF means in-place reads fail only at the end of the memory.
        // The size doubles as the seed.
        checkAgainstContent(device, content, 0xFFFFFFFFu, static_cast<unsigned int>(size));
    }
}

TEST(ExternalBufferDevice, TenByteBuffer)
{
    std::string content = "0123456789";
    ExternalBufferDevice device(content.data(), 10);
    char target[12] = {};
    unsigned int count = 0;
    // Twelve are asked for and only ten are delivered, so the read fails but still reports and
    // copies the ten.
    EXPECT_FALSE(device.read(target, 12, &count));
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(std::string(target, 10), content);

    EXPECT_TRUE(device.seek(10));
    EXPECT_FALSE(device.seek(11));
    EXPECT_EQ(device.pos(), 10u);
    EXPECT_FALSE(device.skipBytes(1));
    // The position is 10 here, so 10 + 0xFFFFFFFF would wrap to 9 in 32 bits; the skip must be
    // refused instead.
    EXPECT_FALSE(device.skipBytes(0xFFFFFFFFu)) << "a skip must not wrap round";

    // After clear() the full ten bytes can be read in place again, so it returns the position to
    // the start.
    EXPECT_TRUE(device.clear());
    const char* data = nullptr;
    EXPECT_TRUE(device.readInline(&data, 10));
    // In-place reads hand out a pointer into the caller's memory itself.
    EXPECT_EQ(data, content.data());
    EXPECT_FALSE(device.readInline(&data, 1));
    EXPECT_TRUE(device.read(target, 0, nullptr));
    EXPECT_TRUE(device.close());
    EXPECT_EQ(device.pos(), 0u);
}

TEST(ExternalBufferDevice, EmptyDeviceReadsNothing)
{
    // The default device has no memory: a read fails, reports zero and leaves the target
    // untouched.
    ExternalBufferDevice device;
    char c = 'x';
    unsigned int count = 7;
    EXPECT_FALSE(device.read(&c, 1, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(c, 'x');
    EXPECT_TRUE(device.seek(0));
    EXPECT_FALSE(device.seek(1));
}

} // namespace
