/*
 * Implements a fixed-capacity string-keyed table: 32768 chain heads picked by the low bits of a
 * hash, and 1024 preallocated buckets handed out from and returned to an intrusive free list. Keys
 * are copied into their bucket, so the caller's string need not outlive the call. init, run by the
 * constructor and by MemoryManager::clear, rebuilds the whole pool; clear only moves the chained
 * buckets back into it.
 */
#include "MemoryItemHash.h"

#include <cassert>
#include <cstring>

namespace Hmi {
namespace Core {
namespace Memory {

namespace {

bool fitsKey(const char* key)
{
    return key && std::strlen(key) <= MemoryItemHash::MAX_KEY_LENGTH;
}

} // namespace

MemoryItemHash::MemoryItemHash()
{
    init();
}

void MemoryItemHash::init()
{
    hashTableSize = HASH_TABLE_SIZE;
    // The mask in chainOf reaches every chain only when the size is a power of two.
    assert((hashTableSize & (hashTableSize - 1)) == 0);
    for (auto& chain : hashTable) {
        chain.firstBucket = nullptr;
    }
    freeBucketListPtr = nullptr;
    // Pushed from the last bucket down so buckets[0] ends at the head of the free list and is
    // handed out first.
    for (unsigned int i = BUCKET_COUNT; i-- > 0;) {
        returnToPool(&buckets[i]);
    }
    elementCounter = 0;
}

uint32_t MemoryItemHash::fnv1Hash(const char* text)
{
    uint32_t h = 0x811C9DC5u;
    // Starts from the 32-bit FNV offset basis and, for each character, xors it in before
    // multiplying by the FNV prime.
    for (const char* c = text; *c; ++c) {
        // Characters enter as signed bytes, so bytes from 0x80 are sign-extended.
        h = (h ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*c)))) * 16777619u;
    }
    return h;
}

MemoryItemHash::TableBucket& MemoryItemHash::chainOf(const char* key)
{
    return hashTable[fnv1Hash(key) & (hashTableSize - 1)];
}

const MemoryItemHash::TableBucket& MemoryItemHash::chainOf(const char* key) const
{
    return hashTable[fnv1Hash(key) & (hashTableSize - 1)];
}

MemoryItemHash::Bucket* MemoryItemHash::find(const char* key) const
{
    if (!fitsKey(key)) {
        return nullptr;
    }
    for (Bucket* b = chainOf(key).firstBucket; b; b = b->next) {
        if (std::strcmp(b->key, key) == 0) {
            return b;
        }
    }
    return nullptr;
}

void MemoryItemHash::returnToPool(Bucket* bucket)
{
    bucket->used = false;
    bucket->next = freeBucketListPtr;
    freeBucketListPtr = bucket;
}

bool MemoryItemHash::insert(const char* key, const HashValue& value)
{
    if (!fitsKey(key)) {
        return false;
    }
    // An existing key keeps its bucket and the count, and only has its value replaced.
    Bucket* bucket = find(key);
    if (!bucket) {
        if (!freeBucketListPtr) {
            return false;
        }
        bucket = freeBucketListPtr;
        freeBucketListPtr = bucket->next;
        // fitsKey has limited the key to MAX_KEY_LENGTH characters, which key holds together with
        // its terminator.
        std::strcpy(bucket->key, key);
        bucket->used = true;
        TableBucket& chain = chainOf(key);
        bucket->next = chain.firstBucket;
        chain.firstBucket = bucket;
        ++elementCounter;
    }
    bucket->value = value;
    return true;
}

MemoryItemHash::HashValue MemoryItemHash::get(const char* key) const
{
    const Bucket* bucket = find(key);
    return bucket ? bucket->value : HashValue{nullptr, 0};
}

bool MemoryItemHash::exist(const char* key) const
{
    return find(key) != nullptr;
}

void MemoryItemHash::remove(const char* key)
{
    if (!fitsKey(key)) {
        return;
    }
    // Walks the links themselves, so a match is unhooked the same way from the chain head or from
    // a predecessor; an absent key changes nothing.
    for (Bucket** link = &chainOf(key).firstBucket; *link; link = &(*link)->next) {
        Bucket* bucket = *link;
        if (std::strcmp(bucket->key, key) == 0) {
            *link = bucket->next;
            returnToPool(bucket);
            --elementCounter;
            return;
        }
    }
}

unsigned int MemoryItemHash::size() const
{
    return elementCounter;
}

void MemoryItemHash::clear()
{
    // Visits all 32768 chains, so it costs the same on an empty table.
    for (auto& chain : hashTable) {
        while (Bucket* bucket = chain.firstBucket) {
            chain.firstBucket = bucket->next;
            returnToPool(bucket);
        }
    }
    elementCounter = 0;
}

} // namespace Memory
} // namespace Core
} // namespace Hmi
