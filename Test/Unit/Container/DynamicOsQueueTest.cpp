/*
 * Checks the byte-message queue from three sides. A queue never given memory through init refuses
 * put and take and reports size zero. After init on the shared array, messages come out whole and
 * in put order, and a take whose buffer is shorter than the head message fails and leaves that
 * message in place. The last test runs a writer thread against a polling reader to check order
 * under concurrent use.
 */
#include "CO_DynamicOsQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

using Hmi::Core::Container::DynamicOsQueue;

namespace {

// Backing store for the byte queue; each test that needs memory calls init on this same array for
// a new local queue.
char memory[256];

TEST(DynamicOsQueue, NeverInitialisedRefusesEverything)
{
    DynamicOsQueue bytes;
    const unsigned char data[] = {1, 2, 3};
    unsigned char buffer[8];
    // Starts at 99 so the check below shows that a refused take writes zero, not that length kept
    // its old value.
    unsigned int length = 99;
    EXPECT_FALSE(bytes.put(data, sizeof(data)));
    EXPECT_FALSE(bytes.take(buffer, sizeof(buffer), length));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(bytes.size(), 0u);
    bytes.clear();
}

TEST(DynamicOsQueue, ByteMessagesTooLongForTheBufferStayFirst)
{
    DynamicOsQueue bytes;
    bytes.init(memory, sizeof(memory));
    const unsigned char six[] = {1, 2, 3, 4, 5, 6};
    const unsigned char two[] = {7, 8};
    ASSERT_TRUE(bytes.put(six, sizeof(six)));
    ASSERT_TRUE(bytes.put(two, sizeof(two)));
    // A null source or a zero length is refused, which is why size still reads 2 further down.
    EXPECT_FALSE(bytes.put(nullptr, 3));
    EXPECT_FALSE(bytes.put(two, 0));

    unsigned char buffer[8];
    unsigned int length = 99;
    // The 4-byte buffer is smaller than the 6-byte head message, so take fails, sets length to 0
    // and keeps both messages; the next take with 8 bytes still gets the six bytes first.
    EXPECT_FALSE(bytes.take(buffer, 4, length));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(bytes.size(), 2u);
    ASSERT_TRUE(bytes.take(buffer, sizeof(buffer), length));
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(std::memcmp(buffer, six, 6), 0);
    // A buffer exactly as long as the message is enough.
    ASSERT_TRUE(bytes.take(buffer, 2, length));
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(buffer[1], 8);
    EXPECT_FALSE(bytes.take(buffer, sizeof(buffer), length));

    ASSERT_TRUE(bytes.put(two, sizeof(two)));
    // clear empties a queue that holds a message, and the queue still accepts puts afterwards.
    bytes.clear();
    EXPECT_EQ(bytes.size(), 0u);
    EXPECT_TRUE(bytes.put(two, sizeof(two)));
    EXPECT_EQ(bytes.size(), 1u);
}

TEST(DynamicOsQueue, OnePutsWhileAnotherTakes)
{
    DynamicOsQueue bytes;
    bytes.init(memory, sizeof(memory));
    // The writer ignores put's result, so the reader's strict sequence check passes only if no
    // message is dropped or reordered; the 30-second deadline ends the loop if messages stop
    // arriving.
    constexpr unsigned int COUNT = 2000;
    std::thread writer([&] {
        for (unsigned int i = 0; i < COUNT; ++i) {
            unsigned char value[4];
            // The payload is the first four bytes of the counter, and the reader copies them back
            // the same way, so byte order does not matter.
            std::memcpy(value, &i, sizeof(value));
            bytes.put(value, sizeof(value));
        }
    });
    unsigned int expected = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (expected < COUNT && std::chrono::steady_clock::now() < deadline) {
        unsigned char buffer[4];
        unsigned int length = 0;
        if (bytes.take(buffer, sizeof(buffer), length)) {
            unsigned int value = 0;
            std::memcpy(&value, buffer, sizeof(value));
            ASSERT_EQ(value, expected);
            ++expected;
        } else {
            std::this_thread::yield();
        }
    }
    writer.join();
    EXPECT_EQ(expected, COUNT);
}

} // namespace
