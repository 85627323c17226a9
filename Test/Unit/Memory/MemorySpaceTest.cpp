/*
 * Tests an arena allocator that lives inside a caller-supplied buffer, driven through
 * create_mspace_with_base, mspace_malloc, mspace_free, mspace_largest_free and destroy_mspace. The
 * fixture builds a fresh 1 MiB arena for each test and records its largest free block as the
 * baseline that the tests expect back once everything is freed. The cases check 16-byte alignment,
 * containment and disjointness of blocks, refusal when full, merging of freed neighbours,
 * tolerance of bad frees and of a destroyed arena, creation on shifted bases, and a seeded random
 * stress.
 */
#include "MemorySpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr size_t ARENA_BYTES = 1 << 20;

class MemorySpaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The vector holds 16 bytes more than the arena is given; insideBuffer measures against
        // the whole vector.
        buffer.assign(ARENA_BYTES + 16, 0);
        space = create_mspace_with_base(buffer.data(), ARENA_BYTES, 0);
        ASSERT_NE(space, nullptr);
        // Later tests compare against this value to show that freed blocks merged back into one.
        initialFree = mspace_largest_free(space);
    }
    void TearDown() override { destroy_mspace(space); }

    bool insideBuffer(const void* p, size_t n) const
    {
        const auto* c = static_cast<const unsigned char*>(p);
        // Checks the half-open range [p, p + n); for n = 0 only the start address is checked.
        return c >= buffer.data() && c + n <= buffer.data() + buffer.size();
    }

    std::vector<unsigned char> buffer;
    mspace space = nullptr;
    size_t initialFree = 0;
};

TEST_F(MemorySpaceTest, BlocksAreAlignedDisjointAndInsideTheBuffer)
{
    // Sizes straddle the 16-byte steps (15, 16, 17, 31, 32) and include 0, which must still yield
    // a non-null block.
    const size_t sizes[] = {0, 1, 15, 16, 17, 31, 32, 100, 4096, 65537};
    std::vector<std::pair<unsigned char*, size_t>> blocks;
    for (size_t n : sizes) {
        auto* p = static_cast<unsigned char*>(mspace_malloc(space, n));
        ASSERT_NE(p, nullptr) << n;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << n;
        EXPECT_TRUE(insideBuffer(p, n)) << n;
        // Writing the full requested length touches every byte the caller was promised.
        std::memset(p, 0xA5, n);
        blocks.emplace_back(p, n);
    }
    // Sorting by address lets one pass check overlap: each block's end must not pass the next
    // one's start, e.g. a 17-byte block at 0x1000 ends at 0x1011, so the next may start there at
    // the earliest.
    std::sort(blocks.begin(), blocks.end());
    for (size_t i = 1; i < blocks.size(); ++i) {
        EXPECT_LE(blocks[i - 1].first + blocks[i - 1].second, blocks[i].first);
    }
    // The arena's own bookkeeping may take at most 128 of its bytes.
    EXPECT_GE(initialFree, ARENA_BYTES - 128);
}

TEST_F(MemorySpaceTest, FullArenaAnswersNullAndRecoversAfterFree)
{
    // One byte above the largest free block must fail; SIZE_MAX probes the size rounding at its
    // overflow edge.
    EXPECT_EQ(mspace_malloc(space, initialFree + 1), nullptr);
    EXPECT_EQ(mspace_malloc(space, SIZE_MAX), nullptr);
    // Taking exactly the largest free block leaves nothing, so even one byte is refused next.
    void* all = mspace_malloc(space, initialFree);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(mspace_malloc(space, 1), nullptr);
    mspace_free(space, all);
    EXPECT_EQ(mspace_largest_free(space), initialFree);
}

TEST_F(MemorySpaceTest, FreedNeighboursMergeInAnyOrder)
{
    constexpr size_t COUNT = 8;
    // Eight equal blocks that together nearly fill the arena: the share is rounded down to a
    // multiple of 16 and cut by 16 more, e.g. a share of 131062 gives 131056 and then 131040.
    const size_t each = ((initialFree / COUNT) & ~size_t(15)) - 16;
    // Front to back, back to front, odd then even, and outward from the middle; every order must
    // end with the whole arena merged again, and each round starts from the state the previous one
    // left.
    const std::vector<std::vector<size_t>> orders = {
        {0, 1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3, 2, 1, 0}, {1, 3, 5, 7, 0, 2, 4, 6}, {3, 4, 2, 5, 1, 6, 0, 7}};
    for (const auto& order : orders) {
        std::vector<void*> blocks;
        for (size_t i = 0; i < COUNT; ++i) {
            blocks.push_back(mspace_malloc(space, each));
            ASSERT_NE(blocks.back(), nullptr);
        }
        for (size_t i : order) {
            mspace_free(space, blocks[i]);
        }
        EXPECT_EQ(mspace_largest_free(space), initialFree);
    }
}

TEST_F(MemorySpaceTest, BadFreesAreIgnored)
{
    auto* a = static_cast<unsigned char*>(mspace_malloc(space, 64));
    auto* b = static_cast<unsigned char*>(mspace_malloc(space, 64));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::memset(b, 0x5A, 64);
    int foreign = 0;

    // A null pointer, a stack address outside the arena, pointers 16 and 1 bytes into a, a second
    // free of a, and a null arena must all leave the arena unharmed.
    mspace_free(space, nullptr);
    mspace_free(space, &foreign);
    mspace_free(space, a + 16);
    mspace_free(space, a + 1);
    mspace_free(space, a);
    mspace_free(space, a);
    mspace_free(nullptr, b);

    // b's contents show that none of the bad frees touched the neighbouring block.
    EXPECT_EQ(std::count(b, b + 64, 0x5A), 64);
    void* c = mspace_malloc(space, 64);
    void* d = mspace_malloc(space, 64);
    EXPECT_NE(c, d) << "a doubled free must not hand one block out twice";
    mspace_free(space, b);
    mspace_free(space, c);
    mspace_free(space, d);
    // After b, c and d go, the arena must be one block again, so the doubled free left no lasting
    // damage.
    EXPECT_EQ(mspace_largest_free(space), initialFree);
}

TEST_F(MemorySpaceTest, DestroyedArenaHandsOutNothingAndIgnoresFrees)
{
    void* a = mspace_malloc(space, 32);
    ASSERT_NE(a, nullptr);
    // space keeps the old handle; TearDown calls destroy_mspace on it once more.
    destroy_mspace(space);
    mspace_free(space, a);
    EXPECT_EQ(mspace_malloc(space, 32), nullptr);
    // A destroyed arena reports no free space at all.
    EXPECT_EQ(mspace_largest_free(space), 0u);
}

TEST(MemorySpace, CreationOnAnyBaseOrRefusedWhenTooSmall)
{
    std::vector<unsigned char> buffer(4096);
    // Offsets 0 to 15 shift the base through 16 positions; each block must still be 16-byte
    // aligned and end within the 2048 bytes handed over.
    for (size_t offset = 0; offset < 16; ++offset) {
        mspace s = create_mspace_with_base(buffer.data() + offset, 2048, 0);
        ASSERT_NE(s, nullptr) << offset;
        void* p = mspace_malloc(s, 100);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        EXPECT_LE(static_cast<unsigned char*>(p) + 100, buffer.data() + offset + 2048);
        destroy_mspace(s);
    }
    // 32 bytes is too small for an arena, and a null base is refused.
    EXPECT_EQ(create_mspace_with_base(buffer.data(), 32, 0), nullptr);
    EXPECT_EQ(create_mspace_with_base(nullptr, 4096, 0), nullptr);
}

TEST_F(MemorySpaceTest, RandomAllocateFreeKeepsEveryBlockIntact)
{
    struct Live
    {
        unsigned char* p;
        size_t n;
        unsigned char tag;
    };
    // A fixed seed makes every run take the same path.
    std::mt19937 rng(12345);
    std::vector<Live> live;
    unsigned char nextTag = 1;
    size_t refused = 0;

    auto intact = [](const Live& l) {
        return std::all_of(l.p, l.p + l.n, [&](unsigned char c) { return c == l.tag; });
    };

    for (int step = 0; step < 20000; ++step) {
        // Allocation wins 55 of 100 draws and is forced when nothing is live, so the arena drifts
        // toward full.
        const bool allocate = live.empty() || rng() % 100 < 55;
        if (allocate) {
            // One request in eight is large (below 60000 bytes), the rest are below 600.
            const size_t n = (rng() % 8 == 0) ? rng() % 60000 : rng() % 600;
            auto* p = static_cast<unsigned char*>(mspace_malloc(space, n));
            // Refusals are counted rather than failed; the stress expects some.
            if (!p) {
                ++refused;
                continue;
            }
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
            ASSERT_TRUE(insideBuffer(p, n));
            std::memset(p, nextTag, n);
            live.push_back({p, n, nextTag});
            // Tags cycle from 1 to 250 and are never 0: after 250 comes 250 % 250 + 1 = 1.
            nextTag = static_cast<unsigned char>(nextTag % 250 + 1);
        } else {
            // A random live block is checked for its tag before it is freed, then removed by
            // moving the last entry into its slot.
            const size_t i = rng() % live.size();
            ASSERT_TRUE(intact(live[i])) << "block overwritten at step " << step;
            mspace_free(space, live[i].p);
            live[i] = live.back();
            live.pop_back();
        }
    }
    EXPECT_GT(refused, 0u) << "the stress should reach the full arena";
    for (const auto& l : live) {
        ASSERT_TRUE(intact(l));
        mspace_free(space, l.p);
    }
    // Once every remaining block is checked and freed, the arena must merge back to the baseline,
    // and one block of that size must fit.
    EXPECT_EQ(mspace_largest_free(space), initialFree);
    EXPECT_NE(mspace_malloc(space, initialFree), nullptr);
}

} // namespace
