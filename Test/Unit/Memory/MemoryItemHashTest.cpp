/*
 * Checks MemoryItemHash's FNV-1 hash against fixed values, then its table. Insert replaces the
 * value of a key it already holds, remove and get tolerate absent keys, keys sharing one chain
 * stay separate, and both the bucket pool and the key length are bounded.
 */
#include "MemoryItemHash.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Hmi::Core::Memory::MemoryItemHash;

namespace {

TEST(MemoryItemHash, Fnv1HashSignExtendsHighBytes)
{
    struct Case
    {
        const char* text;
        uint32_t hash;
    };
    // The last two cases hold bytes above 0x7F.
    const Case cases[] = {
        {"", 0x811C9DC5u},     {"a", 0xE40C292Cu},           {"\\resources\\font.sif", 0x9172C079u},
        {"\x80", 0x04F3B29Fu}, {"caf\xc3\xa9", 0x7572C049u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MemoryItemHash::fnv1Hash(c.text), c.hash) << c.text;
    }
}

class MemoryItemHashTest : public ::testing::Test
{
protected:
    std::unique_ptr<MemoryItemHash> hash = std::make_unique<MemoryItemHash>();
    // Zeroed ints whose distinct addresses serve as stored values.
    int blocks[4] = {};
};

TEST_F(MemoryItemHashTest, InsertGetReplaceRemove)
{
    EXPECT_TRUE(hash->insert("\\a", {&blocks[0], 10}));
    EXPECT_TRUE(hash->insert("\\b", {&blocks[1], 20}));
    EXPECT_EQ(hash->size(), 2u);
    EXPECT_EQ(hash->get("\\a").value, &blocks[0]);
    EXPECT_EQ(hash->get("\\a").s, 10u);

    // Replacing the value of a held key keeps the size at 2.
    EXPECT_TRUE(hash->insert("\\a", {&blocks[2], 30}));
    EXPECT_EQ(hash->size(), 2u);
    EXPECT_EQ(hash->get("\\a").value, &blocks[2]);

    hash->remove("\\a");
    hash->remove("\\absent");
    EXPECT_FALSE(hash->exist("\\a"));
    EXPECT_TRUE(hash->exist("\\b"));
    EXPECT_EQ(hash->size(), 1u);
    // A missing key yields a null value and size 0.
    const MemoryItemHash::HashValue none = hash->get("\\a");
    EXPECT_EQ(none.value, nullptr);
    EXPECT_EQ(none.s, 0u);

    hash->clear();
    EXPECT_EQ(hash->size(), 0u);
    EXPECT_FALSE(hash->exist("\\b"));
}

TEST_F(MemoryItemHashTest, KeysSharingAChainStayApart)
{
    // Find keys whose hashes land in one chain.
    std::vector<std::string> keys;
    // A key's chain is its hash masked by HASH_TABLE_SIZE - 1. Up to 2,000,000 candidates are
    // tried to find two more keys that share k0's chain.
    const uint32_t chain = MemoryItemHash::fnv1Hash("k0") & (MemoryItemHash::HASH_TABLE_SIZE - 1);
    keys.push_back("k0");
    for (int i = 1; keys.size() < 3 && i < 2000000; ++i) {
        const std::string key = "k" + std::to_string(i);
        if ((MemoryItemHash::fnv1Hash(key.c_str()) & (MemoryItemHash::HASH_TABLE_SIZE - 1)) == chain) {
            keys.push_back(key);
        }
    }
    ASSERT_EQ(keys.size(), 3u);
    for (size_t i = 0; i < keys.size(); ++i) {
        ASSERT_TRUE(hash->insert(keys[i].c_str(), {&blocks[i], static_cast<unsigned int>(i)}));
    }
    // Removing the middle key must leave the keys before and after it reachable.
    hash->remove(keys[1].c_str());
    EXPECT_EQ(hash->get(keys[0].c_str()).value, &blocks[0]);
    EXPECT_FALSE(hash->exist(keys[1].c_str()));
    EXPECT_EQ(hash->get(keys[2].c_str()).value, &blocks[2]);
}

TEST_F(MemoryItemHashTest, CapacityAndKeyLengthLimits)
{
    // Fills all BUCKET_COUNT slots with distinct keys.
    for (unsigned int i = 0; i < MemoryItemHash::BUCKET_COUNT; ++i) {
        ASSERT_TRUE(hash->insert(("key" + std::to_string(i)).c_str(), {&blocks[0], i}));
    }
    EXPECT_FALSE(hash->insert("one too many", {&blocks[0], 1}));
    EXPECT_TRUE(hash->insert("key7", {&blocks[1], 1})) << "a held key is still replaced when the pool is full";
    // Freeing one slot lets the refused key in.
    hash->remove("key0");
    EXPECT_TRUE(hash->insert("one too many", {&blocks[0], 1}));
    hash->init();
    EXPECT_EQ(hash->size(), 0u);

    // 64 characters is the longest key accepted. A 65-character key is refused, as is a null key,
    // leaving only the 64-character key.
    const std::string longest(64, 'x');
    const std::string tooLong(65, 'x');
    EXPECT_TRUE(hash->insert(longest.c_str(), {&blocks[0], 1}));
    EXPECT_TRUE(hash->exist(longest.c_str()));
    EXPECT_FALSE(hash->insert(tooLong.c_str(), {&blocks[0], 1}));
    EXPECT_FALSE(hash->exist(tooLong.c_str()));
    EXPECT_FALSE(hash->insert(nullptr, {&blocks[0], 1}));
    EXPECT_EQ(hash->size(), 1u);
}

} // namespace
