// Runs with the file system's read wrapped at link time, so that a file can be made
// to read short after its size was taken.
#include "FS.h"
#include "LogCapture.h"
#include "MemoryManager.h"
#include "TempVolume.h"

#include <gtest/gtest.h>

#include <string>

using Hmi::Core::Memory::MemoryManager;

namespace {
bool readShort = false;
} // namespace

extern "C" {
uint32_t __real_FS_FRead(void* pData, uint32_t Size, uint32_t N, FS_FILE* pFile);

uint32_t __wrap_FS_FRead(void* pData, uint32_t Size, uint32_t N, FS_FILE* pFile)
{
    return __real_FS_FRead(pData, Size, readShort && N > 1 ? N / 2 : N, pFile);
}
}

namespace {

TEST(MemoryManagerFault, FileReadShortIsNotKeptInTheCache)
{
    TempVolume volume;
    volume.writeFile("\\font.sif", std::string(1000, 'f'));
    MemoryManager* cache = MemoryManager::getInstance();
    cache->clear();
    void* probe = cache->malloc(MemoryManager::EXTERNAL_RAM_SIZE - 4096);
    ASSERT_NE(probe, nullptr);
    cache->dealloc(probe);

    LogCapture log;
    readShort = true;
    EXPECT_FALSE(cache->loadFile("\\font.sif", "font"));
    readShort = false;
    EXPECT_FALSE(cache->isLoaded("font"));
    EXPECT_TRUE(log.contains("not cached"));
    probe = cache->malloc(MemoryManager::EXTERNAL_RAM_SIZE - 4096);
    EXPECT_NE(probe, nullptr) << "the block was given back";
    cache->dealloc(probe);

    EXPECT_TRUE(cache->loadFile("\\font.sif", "font"));
    cache->clear();
}

} // namespace
