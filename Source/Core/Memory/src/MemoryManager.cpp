/*
 * Runs the resource cache: one static buffer becomes the arena when the singleton is first used,
 * and each cached file is one arena block recorded in MemoryItemHash under its key. Loading
 * allocates the block, records it, then fills it, undoing both on failure; unloading frees the
 * block and drops the key. clear lays a new arena over the same buffer and resets the table, so no
 * pointer obtained before it, cached or from malloc, may be used afterwards.
 */
#include "MemoryManager.h"

#include "FS_File.h"
#include "LogManager.h"

#include <cstring>

namespace Hmi {
namespace Core {
namespace Memory {

using Filesystem::File;

// Aligned so create_mspace_with_base loses no bytes rounding the base up.
alignas(16) unsigned char MemoryManager::externalRamBuffer[MemoryManager::EXTERNAL_RAM_SIZE];

MemoryManager* MemoryManager::getInstance()
{
    static MemoryManager instance;
    return &instance;
}

MemoryManager::MemoryManager() : externalRamSpace(create_mspace_with_base(externalRamBuffer, EXTERNAL_RAM_SIZE, 0)) {}

MemoryManager::~MemoryManager()
{
    destroy_mspace(externalRamSpace);
    // Containers destroyed later still hand their blocks back; those are ignored.
    externalRamSpace = nullptr;
}

bool MemoryManager::acceptsKey(const char* key) const
{
    if (!key || std::strlen(key) > MemoryItemHash::MAX_KEY_LENGTH) {
        HMI_LOG(LOG_LEVEL_WARNING, "Cache key too long, not cached: %s", key ? key : "(null)");
        return false;
    }
    // A key already held is refused here rather than reaching insert, which would overwrite the
    // entry and lose track of its earlier block.
    return !memoryItemHash.exist(key);
}

bool MemoryManager::load(const char* key, const void* data, const unsigned int& size)
{
    if (!acceptsKey(key) || (!data && size > 0)) {
        return false;
    }
    // A size of 0 still gets a minimum block, so an empty entry has a non-null pointer and counts
    // as loaded.
    void* block = malloc(size);
    if (!block) {
        return false;
    }
    if (!memoryItemHash.insert(key, {block, size})) {
        dealloc(block);
        return false;
    }
    if (size > 0) {
        std::memcpy(block, data, size);
    }
    return true;
}

bool MemoryManager::loadFile(const char* path, const char* alias)
{
    const char* key = (alias && alias[0] != '\0') ? alias : path;
    // A path already cached under its own name is refused even when a different alias is given.
    if (!path || isLoaded(path) || !acceptsKey(key)) {
        return false;
    }
    File file;
    unsigned int size = 0;
    if (!file.checkAndOpen(path, File::ReadOnly, size)) {
        HMI_LOG(LOG_LEVEL_WARNING, "File could not be opened!");
        return false;
    }
    void* block = malloc(size);
    if (!block) {
        file.close();
        return false;
    }
    // Recorded before reading so a failed read can be undone through unload under the same key.
    if (!memoryItemHash.insert(key, {block, size})) {
        dealloc(block);
        file.close();
        return false;
    }
    const bool complete = file.read(static_cast<char*>(block), size, nullptr);
    file.close();
    if (!complete) {
        HMI_LOG(LOG_LEVEL_WARNING, "File could not be read completely, not cached: %s", path);
        unload(key);
        return false;
    }
    return true;
}

void MemoryManager::unload(const char* key)
{
    const MemoryItemHash::HashValue entry = memoryItemHash.get(key);
    // Frees with the pointer read from the table, then drops the entry; an absent key leaves both
    // alone.
    if (entry.value) {
        dealloc(entry.value);
        memoryItemHash.remove(key);
    }
}

bool MemoryManager::isLoaded(const char* key) const
{
    return memoryItemHash.exist(key);
}

void MemoryManager::getContent(const char* key, void*& data, unsigned int& size) const
{
    const MemoryItemHash::HashValue entry = memoryItemHash.get(key);
    data = entry.value;
    size = entry.value ? entry.s : 0;
}

void* MemoryManager::malloc(size_t size)
{
    return mspace_malloc(externalRamSpace, size);
}

void MemoryManager::dealloc(void* pointer)
{
    mspace_free(externalRamSpace, pointer);
}

void MemoryManager::clear()
{
    // The old arena is marked ended before the buffer is laid out afresh.
    destroy_mspace(externalRamSpace);
    externalRamSpace = create_mspace_with_base(externalRamBuffer, EXTERNAL_RAM_SIZE, 0);
    memoryItemHash.init();
}

} // namespace Memory
} // namespace Core
} // namespace Hmi
