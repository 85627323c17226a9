#ifndef MEMORY_MANAGER_H
#define MEMORY_MANAGER_H

#include "MemoryItemHash.h"
#include "MemorySpace.h"

#include <cstddef>

namespace Hmi {
namespace Core {
namespace Memory {

// Keeps whole resource files in one fixed arena, found by their path or an alias.
// The same arena serves the allocator of the UIDL look-up maps. Application task only.
class MemoryManager
{
public:
    static constexpr size_t EXTERNAL_RAM_SIZE = 6198272;

    static MemoryManager* getInstance();
    virtual ~MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    // Copies `size` bytes under `key`; false when the key is held or too long, or the
    // arena or the key table is full.
    bool load(const char* key, const void* data, const unsigned int& size);
    // Caches the whole file under `alias` when one is given, else under `path`.
    bool loadFile(const char* path, const char* alias = nullptr);
    void unload(const char* key);
    bool isLoaded(const char* key) const;
    // The block and its size; null and 0 for an absent key.
    void getContent(const char* key, void*& data, unsigned int& size) const;
    // Raw arena memory; null when the arena is exhausted.
    void* malloc(size_t size);
    void dealloc(void* pointer);
    // Drops every cached file and every arena allocation at once.
    void clear();

private:
    MemoryManager();
    bool acceptsKey(const char* key) const;

    static unsigned char externalRamBuffer[EXTERNAL_RAM_SIZE];
    mspace externalRamSpace;
    MemoryItemHash memoryItemHash;
};

} // namespace Memory
} // namespace Core
} // namespace Hmi

#endif
