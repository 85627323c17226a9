/*
 * Tests the message queue. Each fixture test creates a queue over a 16-byte buffer and deletes it
 * afterwards. Reads follow a get-then-purge order: OS_Q_GetPtr or OS_Q_GetPtrCond returns the
 * oldest message without removing it, and OS_Q_Purge drops it. The wait tests cross threads: a
 * Background reader blocks on an empty queue until a put arrives, and three plain threads put at
 * the same time while the test thread drains the queue with conditional gets.
 */
#include "KernelTestTasks.h"
#include "RTOS.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace KernelTestTasks;

namespace {

class QueueTest : public ::testing::Test
{
protected:
    void SetUp() override { OS_Q_Create(&queue, buffer, sizeof buffer); }
    void TearDown() override { OS_Q_Delete(&queue); }

    void put(const std::vector<unsigned char>& bytes)
    {
        // A put must return 0; the ASSERT ends only this helper, not the calling test.
        ASSERT_EQ(OS_Q_Put(&queue, bytes.data(), static_cast<unsigned>(bytes.size())), 0);
    }

    OS_Q queue;
    char buffer[16];
};

// Consecutive byte values from first, wrapping past 255; e.g. pattern(5, 100) gives 100 to 104.
std::vector<unsigned char> pattern(size_t size, unsigned char first)
{
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<unsigned char>(first + i);
    }
    return bytes;
}

} // namespace

TEST_F(QueueTest, MessagesComeOutInOrderWithTheirSizes)
{
    // More bytes than the owner's buffer: messages are heap copies.
    const std::vector<std::vector<unsigned char>> messages = {pattern(24, 1), pattern(0, 0), pattern(5, 100)};
    // pattern(0, 0) is an empty message, which must still count and come out with size 0.
    for (const auto& m : messages) {
        put(m);
    }
    EXPECT_EQ(OS_Q_GetMessageCnt(&queue), 3);

    for (const auto& m : messages) {
        // The front message's size is reported before any get.
        EXPECT_EQ(OS_Q_GetMessageSize(&queue), static_cast<int>(m.size()));
        void* data = nullptr;
        ASSERT_EQ(OS_Q_GetPtr(&queue, &data), static_cast<int>(m.size()));
        const auto* bytes = static_cast<const unsigned char*>(data);
        EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + m.size()), m);
        void* again = nullptr;
        // A conditional get on a non-empty queue returns the same front message and pointer.
        EXPECT_EQ(OS_Q_GetPtrCond(&queue, &again), static_cast<int>(m.size()));
        EXPECT_EQ(again, data) << "a get leaves the message queued";
        OS_Q_Purge(&queue);
    }
    EXPECT_EQ(OS_Q_GetMessageCnt(&queue), 0);
}

TEST_F(QueueTest, EmptyQueueAnswersWithoutWaiting)
{
    int marker = 0;
    void* data = &marker;
    // On an empty queue the get returns 0 and leaves data unwritten, as the unchanged marker
    // pointer shows.
    EXPECT_EQ(OS_Q_GetPtrCond(&queue, &data), 0);
    EXPECT_EQ(data, &marker);
    EXPECT_EQ(OS_Q_GetMessageSize(&queue), 0);
    OS_Q_Purge(&queue); // nothing to remove: no effect
    EXPECT_EQ(OS_Q_GetMessageCnt(&queue), 0);
}

TEST_F(QueueTest, ClearEmptiesTheQueueAndLeavesItUsable)
{
    put(pattern(3, 1));
    put(pattern(4, 2));
    put(pattern(5, 3));
    OS_Q_Clear(&queue);
    EXPECT_EQ(OS_Q_GetMessageCnt(&queue), 0);
    // Clear resets the internal pointers and size, not only the count.
    EXPECT_EQ(queue.pNext, nullptr);
    EXPECT_EQ(queue.pData, nullptr);
    EXPECT_EQ(queue.Size, 0u);

    // A 7-byte message whose first byte is 9, checked after the get below.
    put(pattern(7, 9));
    void* data = nullptr;
    ASSERT_EQ(OS_Q_GetPtrCond(&queue, &data), 7);
    EXPECT_EQ(static_cast<unsigned char*>(data)[0], 9);
    OS_Q_Purge(&queue);
}

TEST(QueueWaitTest, BlockedReaderIsWokenByAPutFromAnotherThread)
{
    // Owned by the reader's call, so a reader that never wakes leaves nothing dangling.
    struct Shared
    {
        OS_Q queue;
        char buffer[8];
        // The initial values stay unchanged if the reader never gets a message.
        int size = -1;
        char first = 0;
    };
    auto shared = std::make_shared<Shared>();
    OS_Q_Create(&shared->queue, shared->buffer, sizeof shared->buffer);

    Background reader([shared] {
        void* data = nullptr;
        shared->size = OS_Q_GetPtr(&shared->queue, &data);
        shared->first = *static_cast<char*>(data);
        OS_Q_Purge(&shared->queue);
    });
    // After 100 ms with no message, the reader must still be blocked.
    EXPECT_FALSE(reader.finished(std::chrono::milliseconds(100)));
    // The string and its NUL make a 2-byte message.
    ASSERT_EQ(OS_Q_Put(&shared->queue, "x", 2), 0);
    ASSERT_TRUE(reader.finished());
    EXPECT_EQ(shared->size, 2);
    EXPECT_EQ(shared->first, 'x');
    // Reached only after the reader has finished; on a failed assert, the queue stays in place for
    // the reader that is still blocked.
    OS_Q_Delete(&shared->queue);
}

TEST(QueueWaitTest, EveryProducersMessagesArriveInTheirOrder)
{
    constexpr int producers = 3;
    constexpr int perProducer = 2000;
    struct Message
    {
        int producer;
        int sequence;
    };
    OS_Q queue;
    char buffer[8];
    OS_Q_Create(&queue, buffer, sizeof buffer);

    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        // Captures the local queue by reference; the threads are joined before the function
        // returns.
        threads.emplace_back([&queue, p] {
            for (int i = 0; i < perProducer; ++i) {
                const Message m{p, i};
                OS_Q_Put(&queue, &m, sizeof m);
            }
        });
    }

    std::vector<int> next(producers, 0);
    int taken = 0;
    bool inOrder = true;
    const bool all = waitUntil([&] {
        void* data = nullptr;
        // Drains until the queue is empty (0) or the front message has a different size.
        while (OS_Q_GetPtrCond(&queue, &data) == sizeof(Message)) {
            Message m;
            std::memcpy(&m, data, sizeof m);
            OS_Q_Purge(&queue);
            // Only each producer's own order is checked: next[p] holds the sequence expected from
            // producer p, and messages from different producers may interleave freely.
            inOrder = inOrder && m.sequence == next[m.producer];
            next[m.producer] = m.sequence + 1;
            ++taken;
        }
        // waitUntil retries this drain every 5 ms until all 6000 messages are taken or 10 s pass.
        return taken == producers * perProducer;
    });
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_TRUE(all);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(OS_Q_GetMessageCnt(&queue), 0);
    OS_Q_Delete(&queue);
}
