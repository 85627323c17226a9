/*
 * Implements the arena as a boundary-tag allocator over one caller-supplied buffer: an Arena
 * header, then contiguous blocks each headed by its size with a used flag and by the size of the
 * block below it, closed by a used zero-size sentinel. Free blocks sit in one doubly linked list
 * searched first-fit; a block with enough to spare is split, and freeing merges with free
 * neighbours on both sides before relinking. Each entry point checks the handle's magic value, so
 * an ended arena refuses allocations and ignores frees.
 */
#include "MemorySpace.h"

#include <cassert>
#include <cstdint>

namespace {

constexpr size_t ALIGNMENT = 16;
constexpr uint64_t ARENA_MAGIC = 0x41524541'4E413136ULL;
// Sizes are multiples of 16, which leaves the low four bits of sizeAndFlags free; bit 0 marks a
// used block.
constexpr size_t USED_FLAG = 1;

// Every block starts with this header; the payload follows at the next 16-byte
// boundary. Keeping the size of the block before it lets a freed block find and
// merge with its lower neighbour without a search.
struct Block
{
    size_t prevSize;
    size_t sizeAndFlags;
};
static_assert(sizeof(Block) == ALIGNMENT, "the header keeps payloads 16-byte aligned");

// A free block keeps its list links in its own payload.
struct FreeLinks
{
    Block* next;
    Block* prev;
};

// Smallest block, able to hold the free-list links once freed; smaller requests are raised to it
// and smaller split remainders stay attached.
constexpr size_t MIN_BLOCK = sizeof(Block) + sizeof(FreeLinks);
static_assert(MIN_BLOCK % ALIGNMENT == 0, "block sizes are multiples of the alignment");

struct Arena
{
    uint64_t magic;
    Block* first;
    Block* sentinel;
    Block* freeList;
};

// The Arena header rounded up to 16 so the first block, and with it every payload, stays aligned.
constexpr size_t ARENA_HEADER = (sizeof(Arena) + ALIGNMENT - 1) & ~(ALIGNMENT - 1);

size_t sizeOf(const Block* b)
{
    return b->sizeAndFlags & ~(ALIGNMENT - 1);
}
bool isUsed(const Block* b)
{
    return (b->sizeAndFlags & USED_FLAG) != 0;
}
Block* following(Block* b)
{
    return reinterpret_cast<Block*>(reinterpret_cast<unsigned char*>(b) + sizeOf(b));
}
Block* preceding(Block* b)
{
    return reinterpret_cast<Block*>(reinterpret_cast<unsigned char*>(b) - b->prevSize);
}
FreeLinks* linksOf(Block* b)
{
    return reinterpret_cast<FreeLinks*>(b + 1);
}
void* payloadOf(Block* b)
{
    return b + 1;
}

// Also writes the size into the next header's prevSize, which preceding, merging and usedBlockOf
// all rely on.
void setBlock(Block* b, size_t size, bool used)
{
    b->sizeAndFlags = size | (used ? USED_FLAG : 0);
    following(b)->prevSize = size;
}

void pushFree(Arena* arena, Block* b)
{
    FreeLinks* links = linksOf(b);
    links->prev = nullptr;
    links->next = arena->freeList;
    if (arena->freeList) {
        linksOf(arena->freeList)->prev = b;
    }
    arena->freeList = b;
}

void unlinkFree(Arena* arena, Block* b)
{
    FreeLinks* links = linksOf(b);
    if (links->prev) {
        linksOf(links->prev)->next = links->next;
    } else {
        arena->freeList = links->next;
    }
    if (links->next) {
        linksOf(links->next)->prev = links->prev;
    }
}

Arena* arenaOf(mspace space)
{
    Arena* arena = static_cast<Arena*>(space);
    return (arena && arena->magic == ARENA_MAGIC) ? arena : nullptr;
}

// Only a block this arena handed out and still counts as used may be freed: a stray,
// doubled or foreign pointer would otherwise corrupt the free list.
Block* usedBlockOf(Arena* arena, void* mem)
{
    const uintptr_t p = reinterpret_cast<uintptr_t>(mem);
    const uintptr_t low = reinterpret_cast<uintptr_t>(payloadOf(arena->first));
    const uintptr_t high = reinterpret_cast<uintptr_t>(arena->sentinel);
    // Payloads lie between the first block's payload and the sentinel, on 16-byte boundaries.
    if (p < low || p >= high || (p % ALIGNMENT) != 0) {
        return nullptr;
    }
    Block* b = static_cast<Block*>(mem) - 1;
    const size_t size = sizeOf(b);
    // A size under the minimum or running past the sentinel cannot belong to a block of this
    // arena.
    if (!isUsed(b) || size < MIN_BLOCK || size > high - (p - sizeof(Block))) {
        return nullptr;
    }
    // Final cross-check: the following header must record this block's size as its prevSize.
    return following(b)->prevSize == size ? b : nullptr;
}

} // namespace

mspace create_mspace_with_base(void* base, size_t capacity, int locked)
{
    assert(locked == 0);
    (void)locked;
    if (!base) {
        return nullptr;
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(base);
    // Rounds the base up to 16; the bytes skipped are lost to the arena.
    const uintptr_t aligned = (start + ALIGNMENT - 1) & ~static_cast<uintptr_t>(ALIGNMENT - 1);
    const size_t lost = aligned - start;
    if (capacity < lost + ARENA_HEADER + MIN_BLOCK + sizeof(Block)) {
        return nullptr;
    }
    // Rounded down to 16 so the sentinel header lands aligned at the end.
    const size_t usable = (capacity - lost) & ~(ALIGNMENT - 1);

    unsigned char* bytes = reinterpret_cast<unsigned char*>(aligned);
    Arena* arena = reinterpret_cast<Arena*>(bytes);
    arena->first = reinterpret_cast<Block*>(bytes + ARENA_HEADER);
    arena->sentinel = reinterpret_cast<Block*>(bytes + usable - sizeof(Block));
    arena->freeList = nullptr;

    // The used sentinel at the end stops merging without a bounds test.
    arena->first->prevSize = 0;
    arena->sentinel->sizeAndFlags = USED_FLAG;
    setBlock(arena->first, usable - ARENA_HEADER - sizeof(Block), false);
    pushFree(arena, arena->first);
    // Set last, once the layout is complete, so arenaOf accepts the arena only from then on.
    arena->magic = ARENA_MAGIC;
    return arena;
}

size_t destroy_mspace(mspace space)
{
    Arena* arena = arenaOf(space);
    if (arena) {
        // Only the magic is cleared; a later create over the same buffer starts afresh.
        arena->magic = 0;
    }
    return 0;
}

void* mspace_malloc(mspace space, size_t bytes)
{
    Arena* arena = arenaOf(space);
    if (!arena) {
        return nullptr;
    }
    const size_t limit =
        reinterpret_cast<unsigned char*>(arena->sentinel) - reinterpret_cast<unsigned char*>(arena->first);
    // Refuses requests larger than the whole block area up front, which also keeps the rounding
    // below from overflowing.
    if (bytes > limit) {
        return nullptr;
    }
    // Adds the header and rounds up to 16, at least MIN_BLOCK: with 8-byte pointers, 100 bytes
    // need 128 and 1 byte needs 32.
    size_t need = (bytes + sizeof(Block) + ALIGNMENT - 1) & ~(ALIGNMENT - 1);
    if (need < MIN_BLOCK) {
        need = MIN_BLOCK;
    }

    for (Block* b = arena->freeList; b; b = linksOf(b)->next) {
        const size_t size = sizeOf(b);
        if (size < need) {
            continue;
        }
        unlinkFree(arena, b);
        // Split only when the remainder can stand as a block: taking 128 from a 144-byte block
        // hands out all 144.
        if (size - need >= MIN_BLOCK) {
            setBlock(b, need, true);
            Block* rest = following(b);
            setBlock(rest, size - need, false);
            pushFree(arena, rest);
        } else {
            setBlock(b, size, true);
        }
        return payloadOf(b);
    }
    return nullptr;
}

void mspace_free(mspace space, void* mem)
{
    Arena* arena = arenaOf(space);
    if (!arena || !mem) {
        return;
    }
    Block* b = usedBlockOf(arena, mem);
    if (!b) {
        return;
    }
    size_t size = sizeOf(b);
    Block* next = following(b);
    // The sentinel is marked used, so a block never merges past the end.
    if (!isUsed(next)) {
        unlinkFree(arena, next);
        size += sizeOf(next);
    }
    // The first block has no predecessor; its prevSize is 0.
    if (b != arena->first) {
        Block* prev = preceding(b);
        if (!isUsed(prev)) {
            unlinkFree(arena, prev);
            size += sizeOf(prev);
            b = prev;
        }
    }
    setBlock(b, size, false);
    pushFree(arena, b);
}

size_t mspace_largest_free(mspace space)
{
    Arena* arena = arenaOf(space);
    size_t largest = 0;
    if (arena) {
        for (Block* b = arena->freeList; b; b = linksOf(b)->next) {
            // Counts payload only, the block size minus its header.
            if (sizeOf(b) - sizeof(Block) > largest) {
                largest = sizeOf(b) - sizeof(Block);
            }
        }
    }
    return largest;
}
