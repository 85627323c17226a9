/*
 * Standard container allocator that takes its memory from the MemoryManager singleton's arena
 * rather than the general heap. All instances, of any element type, draw on that same arena, so
 * they compare equal and a block allocated through one may be freed through another; rebind and
 * the converting constructor let a container allocate its internal node types.
 */
#ifndef MEMORY_ALLOCATOR_H
#define MEMORY_ALLOCATOR_H

#include "MemoryManager.h"

#include <cstddef>
#include <limits>
#include <new>

namespace Hmi {
namespace Core {
namespace Memory {

// A standard-container allocator on the resource cache's arena. An exhausted arena
// throws std::bad_alloc, as containers expect; null would be written through.
template <typename T> class MemoryAllocator
{
public:
    using value_type = T;
    using pointer = T*;
    using const_pointer = const T*;
    using reference = T&;
    using const_reference = const T&;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;

    template <typename U> struct rebind
    {
        using other = MemoryAllocator<U>;
    };

    MemoryAllocator() = default;
    MemoryAllocator(const MemoryAllocator&) = default;
    template <typename U> MemoryAllocator(const MemoryAllocator<U>&) {}
    MemoryAllocator& operator=(const MemoryAllocator&) = default;
    virtual ~MemoryAllocator() = default;

    T* allocate(size_type n)
    {
        // Checked before the multiply so n * sizeof(T) cannot wrap round to a small request.
        if (n > std::numeric_limits<size_type>::max() / sizeof(T)) {
            throw std::bad_alloc();
        }
        void* p = MemoryManager::getInstance()->malloc(n * sizeof(T));
        if (!p) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(p);
    }

    // The count is unused; the arena reads the block size from the block's own header.
    void deallocate(T* p, size_type) { MemoryManager::getInstance()->dealloc(p); }

    void construct(T* p, const T& value) { new (p) T(value); }
    void destroy(T* p) { p->~T(); }

    // An upper bound only: block headers and the arena's other users leave less actually
    // available.
    size_type max_size() const { return MemoryManager::EXTERNAL_RAM_SIZE / sizeof(T); }
};

template <typename T, typename U> bool operator==(const MemoryAllocator<T>&, const MemoryAllocator<U>&)
{
    return true;
}

template <typename T, typename U> bool operator!=(const MemoryAllocator<T>&, const MemoryAllocator<U>&)
{
    return false;
}

} // namespace Memory
} // namespace Core
} // namespace Hmi

#endif
