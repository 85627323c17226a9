/*
 * Tests HandleTable's handle layout: the slot number sits in the low 12 bits and the generation
 * above it. Storing again into a released slot bumps its generation, so older handles find
 * nullptr. The generation wraps back to 1 so handles stay positive, a full table yields 0, and
 * clear() leaves every earlier handle stale.
 */
#include "GUI_HandleTable.h"

#include <gtest/gtest.h>

#include <memory>

using GuiKit::HandleTable;

namespace {

using Table = HandleTable<int, int32_t>;

TEST(GUI_HandleTable, HandlesHoldSlotAndGeneration)
{
    Table t;
    // The first store gets slot 1, generation 1: 4097.
    EXPECT_EQ(t.store(std::make_unique<int>(1)), (1 << 12) | 1);
    EXPECT_EQ(t.store(std::make_unique<int>(2)), (1 << 12) | 2);
    t.release((1 << 12) | 1);
    const int32_t again = t.store(std::make_unique<int>(3));
    // The freed slot 1 is reused with generation 2.
    EXPECT_EQ(again, (2 << 12) | 1);
    EXPECT_EQ(t.find((1 << 12) | 1), nullptr);
    ASSERT_NE(t.find(again), nullptr);
    EXPECT_EQ(*t.find(again), 3);
    EXPECT_EQ(t.find(0), nullptr);
    EXPECT_EQ(t.find(-1), nullptr);
    EXPECT_EQ(t.find(1 << 12), nullptr);
}

TEST(GUI_HandleTable, GenerationWrapsToOneAndStaysPositive)
{
    Table t;
    int32_t h = 0;
    // 0x7FFFF store-and-release rounds on slot 1 bring the generation to 0x7FFFF. That gives
    // 0x7FFFF001, which is still positive; the next store wraps to 1.
    for (uint32_t i = 0; i < 0x7FFFFu; ++i) {
        h = t.store(std::make_unique<int>(0));
        t.release(h);
    }
    EXPECT_EQ(h, static_cast<int32_t>((0x7FFFFu << 12) | 1u));
    EXPECT_GT(h, 0);
    EXPECT_EQ(t.store(std::make_unique<int>(0)), (1 << 12) | 1);
}

TEST(GUI_HandleTable, FullTableGivesZeroUntilASlotIsFree)
{
    Table t;
    int32_t first = 0;
    for (uint32_t i = 0; i < Table::MaxSlots; ++i) {
        const int32_t h = t.store(std::make_unique<int>(0));
        ASSERT_NE(h, 0);
        if (i == 0) {
            first = h;
        }
    }
    EXPECT_EQ(t.store(std::make_unique<int>(0)), 0);
    t.release(first);
    // The released first slot comes back with generation 2.
    EXPECT_EQ(t.store(std::make_unique<int>(0)), (2 << 12) | 1);
}

TEST(GUI_HandleTable, ClearKeepsOldHandlesStale)
{
    Table t;
    const int32_t h = t.store(std::make_unique<int>(0));
    t.clear();
    EXPECT_EQ(t.find(h), nullptr);
    // After clear(), slot 1 is reused with generation 2, so the old handle stays dead.
    EXPECT_EQ(t.store(std::make_unique<int>(0)), (2 << 12) | 1);
}

} // namespace
