/*
 * Shared script for the device tests: a seeded random sequence of reads, in-place reads, seeks and
 * skips is run against a device and mirrored on a position model over the expected content. After
 * every step the device's bytes, success flags, counts and pos() must match the model. The same
 * seed always gives the same sequence, so a failure can be replayed.
 */
#ifndef TEST_FILESYSTEM_DEVICE_SCRIPT_H
#define TEST_FILESYSTEM_DEVICE_SCRIPT_H

#include "FS_IODevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

// Drives a device through random reads, in-place reads, skips and seeks within its
// content and checks every answer against the content itself.
inline void checkAgainstContent(Hmi::Core::Filesystem::IODevice& device, const std::string& content,
                                unsigned int inlineLimit, unsigned int seed)
{
    // The sizes include zero, the neighbours of 256 and values larger than most contents, so short
    // reads and end-of-content cases come up often. The largest, 5000, fits in the 6000-byte
    // target.
    const unsigned int sizes[] = {0, 1, 2, 3, 7, 16, 100, 255, 256, 257, 300, 511, 1000, 5000};
    std::mt19937 rng(seed);
    unsigned int pos = 0;
    const auto size = static_cast<unsigned int>(content.size());
    std::vector<char> target(6000);

    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step) + " at " + std::to_string(pos));
        const unsigned int n = sizes[rng() % (sizeof(sizes) / sizeof(sizes[0]))];
        switch (rng() % 4) {
        case 0: {
            // The count starts at a value no correct answer gives, so a read that does not write
            // it fails the check.
            unsigned int count = 12345;
            const bool ok = device.read(target.data(), n, &count);
            // The model keeps pos at most size, so size - pos cannot wrap. For size 10, pos 7 and
            // n 16, three bytes are expected and ok must be false.
            const unsigned int expected = std::min(n, size - pos);
            ASSERT_EQ(count, expected);
            ASSERT_EQ(ok, expected == n);
            ASSERT_EQ(0, std::memcmp(target.data(), content.data() + pos, expected));
            pos += expected;
            break;
        }
        case 1: {
            const char* data = nullptr;
            const bool ok = device.readInline(&data, n);
            // An in-place read succeeds only if n is within the device's inline limit and within
            // what remains. On failure pos must not move, which the check after the switch
            // confirms.
            ASSERT_EQ(ok, n <= inlineLimit && n <= size - pos);
            if (ok) {
                ASSERT_EQ(0, std::memcmp(data, content.data() + pos, n));
                pos += n;
            }
            break;
        }
        case 2: {
            // Either a step back of up to 299 bytes, clamped to pos so it cannot underflow, or a
            // jump to anywhere from 0 to size inclusive. Every target is valid, so the seek must
            // succeed.
            const unsigned int back = std::min<unsigned int>(pos, rng() % 300);
            const unsigned int to = (rng() % 2) ? pos - back : rng() % (size + 1);
            ASSERT_TRUE(device.seek(to));
            pos = to;
            break;
        }
        default:
            // A skip is only tried when it fits in what remains, so skips past the end are left to
            // the device tests themselves.
            if (n <= size - pos) {
                ASSERT_TRUE(device.skipBytes(n));
                pos += n;
            }
            break;
        }
        ASSERT_EQ(device.pos(), pos);
    }
}

#endif
