#ifndef MEMORY_SPACE_H
#define MEMORY_SPACE_H

#include <cstddef>

// A fixed arena allocator: every block comes from the buffer given at creation,
// nothing from the general heap. Blocks are 16-byte aligned; freed blocks merge with
// free neighbours. An exhausted arena answers null, it never aborts.
typedef void* mspace;

// Lays the arena over `capacity` bytes at `base`; null when they cannot hold one block.
// `locked` must be 0: the arena has one user at a time.
mspace create_mspace_with_base(void* base, size_t capacity, int locked);

// Ends the arena; the buffer stays with its owner. Returns the bytes handed back (0).
size_t destroy_mspace(mspace space);

// A block of at least `bytes`, or null when no free block is large enough.
void* mspace_malloc(mspace space, size_t bytes);

// Returns a block; null, pointers outside the arena and blocks not in use are ignored.
void mspace_free(mspace space, void* mem);

// The payload bytes the largest single allocation could take now.
size_t mspace_largest_free(mspace space);

#endif
