#ifndef MEMORY_ITEM_HASH_H
#define MEMORY_ITEM_HASH_H

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Memory {

// Maps the keys of cached files to their blocks. Fixed capacity, no heap use.
class MemoryItemHash
{
public:
    struct HashValue
    {
        void* value;
        unsigned int s;
    };

    static constexpr unsigned int HASH_TABLE_SIZE = 32768;
    static constexpr unsigned int BUCKET_COUNT = 1024;
    static constexpr unsigned int MAX_KEY_LENGTH = 64;

    MemoryItemHash();
    virtual ~MemoryItemHash() = default;
    MemoryItemHash(const MemoryItemHash&) = delete;
    MemoryItemHash& operator=(const MemoryItemHash&) = delete;

    void init();
    // Stores `value` under `key`, replacing a value already there. False when the
    // pool is exhausted or the key is longer than MAX_KEY_LENGTH: a cut key could
    // never be found again.
    bool insert(const char* key, const HashValue& value);
    // The stored value; null and 0 for an absent key.
    HashValue get(const char* key) const;
    bool exist(const char* key) const;
    void remove(const char* key);
    unsigned int size() const;
    void clear();

    static uint32_t fnv1Hash(const char* text);

private:
    struct Bucket
    {
        Bucket* next;
        bool used;
        char key[MAX_KEY_LENGTH + 1];
        HashValue value;
    };
    struct TableBucket
    {
        Bucket* firstBucket;
    };

    TableBucket& chainOf(const char* key);
    const TableBucket& chainOf(const char* key) const;
    Bucket* find(const char* key) const;
    void returnToPool(Bucket* bucket);

    uint32_t hashTableSize;
    TableBucket hashTable[HASH_TABLE_SIZE];
    Bucket buckets[BUCKET_COUNT];
    Bucket* freeBucketListPtr;
    unsigned int elementCounter;
};

} // namespace Memory
} // namespace Core
} // namespace Hmi

#endif
