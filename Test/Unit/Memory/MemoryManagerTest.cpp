/*
 * Tests the MemoryManager singleton as a keyed cache over one arena. load and loadFile copy data
 * in under a key, getContent and isLoaded look it up, and unload and clear release it, while
 * malloc, dealloc and MemoryAllocator draw from the same arena. Each test starts and ends with
 * clear(). largestAllocation measures the arena, so a test can check that refusals take nothing
 * and releases give everything back.
 */
#include "FS_File.h"
#include "LogCapture.h"
#include "MemoryAllocator.h"
#include "MemoryManager.h"
#include "TempVolume.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using Hmi::Core::Filesystem::File;
using Hmi::Core::Memory::MemoryAllocator;
using Hmi::Core::Memory::MemoryManager;

namespace {

class MemoryManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cache->clear();
        fresh = largestAllocation();
    }
    void TearDown() override { cache->clear(); }

    // The largest block the arena hands out now, found by bisection.
    size_t largestAllocation()
    {
        // low is a size known to succeed and high one not yet ruled out. Rounding mid up makes
        // progress when they differ by one: low 0 and high 1 give mid 1, then low becomes 1 or
        // high becomes 0.
        size_t low = 0;
        size_t high = MemoryManager::EXTERNAL_RAM_SIZE;
        while (low < high) {
            const size_t mid = (low + high + 1) / 2;
            void* p = cache->malloc(mid);
            if (p) {
                cache->dealloc(p);
                low = mid;
            } else {
                high = mid - 1;
            }
        }
        return low;
    }

    std::string contentOf(const char* key)
    {
        void* data = nullptr;
        unsigned int size = 0;
        cache->getContent(key, data, size);
        // A missing key comes back as "(absent)", so it compares unequal to any stored content.
        return data ? std::string(static_cast<const char*>(data), size) : std::string("(absent)");
    }

    MemoryManager* cache = MemoryManager::getInstance();
    size_t fresh = 0;
};

TEST_F(MemoryManagerTest, LoadFindUnloadClear)
{
    // After clear() nearly the whole arena is free, with fewer than 256 bytes short.
    EXPECT_GT(fresh, MemoryManager::EXTERNAL_RAM_SIZE - 256);
    EXPECT_TRUE(cache->load("\\a", "alpha", 5));
    EXPECT_TRUE(cache->load("\\b", "beta", 4));
    EXPECT_TRUE(cache->isLoaded("\\a"));
    EXPECT_EQ(contentOf("\\a"), "alpha");
    EXPECT_EQ(contentOf("\\b"), "beta");

    // A held key is not overwritten, so the first content stays.
    EXPECT_FALSE(cache->load("\\a", "other", 5));
    EXPECT_EQ(contentOf("\\a"), "alpha");

    cache->unload("\\a");
    cache->unload("\\absent");
    EXPECT_FALSE(cache->isLoaded("\\a"));
    EXPECT_EQ(contentOf("\\a"), "(absent)");
    // Seeded non-null and non-zero, so the call must reset both for a missing key.
    void* data = reinterpret_cast<void*>(1);
    unsigned int size = 9;
    cache->getContent("\\a", data, size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(contentOf("\\b"), "beta");

    void* raw = cache->malloc(100000);
    ASSERT_NE(raw, nullptr);
    // clear() also frees blocks taken by malloc, so the arena returns to its size at SetUp.
    cache->clear();
    EXPECT_FALSE(cache->isLoaded("\\b"));
    EXPECT_EQ(largestAllocation(), fresh);
}

TEST_F(MemoryManagerTest, RefusalsAllocateNothing)
{
    // Fills the cache with 1024 keys, the most it accepts.
    for (int i = 0; i < 1024; ++i) {
        ASSERT_TRUE(cache->load(("k" + std::to_string(i)).c_str(), "x", 1));
    }
    const size_t before = largestAllocation();
    EXPECT_FALSE(cache->load("k1024", "x", 1)) << "the 1025th key";
    // The refused load takes no memory.
    EXPECT_EQ(largestAllocation(), before);
    cache->clear();

    LogCapture log;
    const std::string longest(64, 'p');
    const std::string tooLong(65, 'p');
    EXPECT_FALSE(cache->load(tooLong.c_str(), "x", 1));
    EXPECT_TRUE(log.contains("Cache key too long"));
    EXPECT_FALSE(cache->isLoaded(tooLong.c_str()));
    EXPECT_EQ(largestAllocation(), fresh);
    EXPECT_TRUE(cache->load(longest.c_str(), "x", 1));
    EXPECT_EQ(contentOf(longest.c_str()), "x");
    EXPECT_FALSE(cache->load(nullptr, "x", 1));
    EXPECT_FALSE(cache->load("\\nodata", nullptr, 4));
}

TEST_F(MemoryManagerTest, LoadFileCachesWholeFilesUnderPathOrAlias)
{
    TempVolume volume;
    volume.writeFile("\\font.sif", "glyphs");
    volume.writeFile("\\img.png", std::string(5000, 'i'));
    volume.writeFile("\\other.png", "second");
    volume.writeFile("\\empty.png", "");

    // Without an alias the path is the key, and loading it again is refused.
    EXPECT_TRUE(cache->loadFile("\\font.sif"));
    EXPECT_EQ(contentOf("\\font.sif"), "glyphs");
    EXPECT_FALSE(cache->loadFile("\\font.sif"));
    EXPECT_EQ(contentOf("\\font.sif"), "glyphs");

    EXPECT_TRUE(cache->loadFile("\\img.png", "img.png"));
    EXPECT_EQ(contentOf("img.png"), std::string(5000, 'i'));
    // With an alias, the file is held only under the alias.
    EXPECT_FALSE(cache->isLoaded("\\img.png"));
    EXPECT_FALSE(cache->loadFile("\\other.png", "img.png")) << "a second file under a held alias";
    EXPECT_EQ(contentOf("img.png"), std::string(5000, 'i'));
    // An empty alias falls back to the path as the key.
    EXPECT_TRUE(cache->loadFile("\\other.png", ""));
    EXPECT_EQ(contentOf("\\other.png"), "second");

    EXPECT_TRUE(File::isInResourceSystem("\\font.sif"));
    void* data = nullptr;
    unsigned int size = 0;
    File::getFileContentFromResourceSystem("\\font.sif", data, size);
    EXPECT_EQ(size, 6u);
    File::removeFromResourceSystem("\\font.sif");
    EXPECT_FALSE(File::isInResourceSystem("\\font.sif"));
    EXPECT_TRUE(File::loadIntoResourceSystem("\\font.sif"));

    // Both an empty file and a missing file are refused with the same warning.
    for (const char* path : {"\\empty.png", "\\missing.png"}) {
        LogCapture log;
        EXPECT_FALSE(cache->loadFile(path)) << path;
        EXPECT_TRUE(log.contains("WARN: File could not be opened!")) << path;
        EXPECT_FALSE(cache->isLoaded(path));
    }
}

TEST_F(MemoryManagerTest, FileLargerThanWhatIsLeftIsNotCached)
{
    TempVolume volume;
    volume.writeFile("\\big.dta", std::string(4096, 'b'));
    // Leaves about 2048 bytes free, less than the 4096-byte file needs.
    void* filler = cache->malloc(fresh - 2048);
    ASSERT_NE(filler, nullptr);

    LogCapture log;
    EXPECT_FALSE(cache->loadFile("\\big.dta"));
    // This refusal logs nothing.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(cache->isLoaded("\\big.dta"));

    cache->dealloc(filler);
    EXPECT_TRUE(cache->loadFile("\\big.dta"));
}

TEST_F(MemoryManagerTest, AllocatorServesContainersFromTheArena)
{
    using Entry = std::pair<const uint32_t, std::string>;
    {
        std::map<uint32_t, std::string, std::less<uint32_t>, MemoryAllocator<Entry>> map;
        for (uint32_t i = 0; i < 2000; ++i) {
            map.emplace(i, "value");
        }
        // 2000 map nodes must have taken more than 64000 bytes from the arena, that is, over 32
        // bytes each.
        EXPECT_LT(largestAllocation(), fresh - 2000 * 32);
        EXPECT_EQ(map.at(1234), "value");
    }
    // Destroying the map gives all its nodes back.
    EXPECT_EQ(largestAllocation(), fresh);

    std::vector<uint64_t, MemoryAllocator<uint64_t>> vector;
    // More than EXTERNAL_RAM_SIZE / 8 elements exceeds the allocator's max_size, so reserve throws
    // length_error before allocating.
    EXPECT_THROW(vector.reserve(MemoryManager::EXTERNAL_RAM_SIZE / 8 + 1), std::length_error);
    void* filler = cache->malloc(fresh - 64);
    ASSERT_NE(filler, nullptr);
    // With about 64 bytes left, the 8000 bytes cannot be had and bad_alloc is thrown, leaving the
    // vector empty.
    EXPECT_THROW(vector.reserve(1000), std::bad_alloc);
    EXPECT_TRUE(vector.empty());
    cache->dealloc(filler);
}

} // namespace
