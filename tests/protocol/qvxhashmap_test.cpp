/*
 * Checks a hash map from event names to numbers, first its two hash functions and then the table
 * built on them. SetAt hashes a name and stores the value under that hash, while Lookup and
 * GetOrInsert take the hash itself, so the tests compute it with HashOf before they look a name
 * up. Refused input must leave the result and the map unchanged.
 */
#include "protocol/qvxhashmap.h"

#include <gtest/gtest.h>

namespace {

uint32_t HashOf(const char* name, int kind) {
    // Starts from a value that is not 0, so a hash function that leaves its result unset cannot
    // pass for the empty name, whose hash is 0.
    uint32_t h = 0xDEADBEEF;
    EXPECT_EQ(CQvxHashMap::Hash(name, h, kind), 1) << name;
    return h;
}

TEST(QvxHashMap, HashesMatchKnownValues) {
    EXPECT_EQ(HashOf("ev_CfgDHCPIPInd", CQvxHashMap::HASH_65599), 758096305u);
    EXPECT_EQ(HashOf("", CQvxHashMap::HASH_65599), 0u);
    EXPECT_EQ(HashOf("", CQvxHashMap::HASH_ELF), 0u);
    // 'a' 'b' 'c' = 97, 98, 99: ((97 * 16) + 98) * 16 + 99.
    EXPECT_EQ(HashOf("abc", CQvxHashMap::HASH_ELF), 26499u);
    // Bytes above 127 count as negative: 97 * 65599 - 1, and -128 modulo 2^32.
    EXPECT_EQ(HashOf("a\xff", CQvxHashMap::HASH_65599), 6363102u);
    EXPECT_EQ(HashOf("\x80", CQvxHashMap::HASH_65599), 0xFFFFFF80u);
    // ELF: -128 is 0xFFFFFF80; its top nibble 0xF0000000 is folded in as 0xF0 and cleared.
    EXPECT_EQ(HashOf("\x80", CQvxHashMap::HASH_ELF), 0x0FFFFF70u);
}

TEST(QvxHashMap, HashRefusesMissingNameAndUnknownKind) {
    uint32_t h = 7;
    testing::internal::CaptureStdout();
    EXPECT_EQ(CQvxHashMap::Hash(nullptr, h, CQvxHashMap::HASH_65599), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Hash NULL string, error!\n");
    EXPECT_EQ(CQvxHashMap::Hash("x", h, 3), 0);
    EXPECT_EQ(CQvxHashMap::Hash("x", h, 0), 0);
    // None of the three refused calls has written to the result.
    EXPECT_EQ(h, 7u);
}

TEST(QvxHashMap, SetAtReplacesTheValueOfTheSameName) {
    CQvxHashMap map;
    uint32_t value = 0;
    EXPECT_FALSE(map.Lookup(0, value));  // no bucket array yet
    ASSERT_TRUE(map.SetAt("ev_One", 1, CQvxHashMap::HASH_65599));
    ASSERT_TRUE(map.SetAt("ev_One", 2, CQvxHashMap::HASH_65599));
    EXPECT_EQ(map.GetCount(), 1u);
    ASSERT_TRUE(map.Lookup(HashOf("ev_One", CQvxHashMap::HASH_65599), value));
    EXPECT_EQ(value, 2u);
    // The hash depends on upper and lower case, so "ev_one" does not find "ev_One".
    EXPECT_FALSE(map.Lookup(HashOf("ev_one", CQvxHashMap::HASH_65599), value));
}

TEST(QvxHashMap, SetAtRefusesMissingNameAndUnknownKind) {
    CQvxHashMap map;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(map.SetAt(nullptr, 1, CQvxHashMap::HASH_65599));
    EXPECT_FALSE(map.SetAt("x", 1, 5));
    // The missing name gives two lines, one from Hash and one from SetAt. The unknown kind gives
    // only the line from SetAt.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Hash NULL string, error!\nSetAt::Hash error!\nSetAt::Hash error!\n");
    EXPECT_EQ(map.GetCount(), 0u);
}

TEST(QvxHashMap, KeysGoToBucketOfHashShiftedByFour) {
    CQvxHashMap map;
    map.InitHashTable(17);
    // With two entries to a block, the six keys need more than one block.
    map.SetBlockSize(2);  // several blocks
    const uint32_t keys[] = {0x00, 0x10, 0x120, 0x220, 0x330, 0xFFFFFFFF};
    for (uint32_t key : keys) {
        uint32_t* value = map.GetOrInsert(key);
        ASSERT_NE(value, nullptr);
        // A newly inserted key starts with the value 0.
        EXPECT_EQ(*value, 0u);
        *value = key + 1;
    }
    EXPECT_EQ(map.GetCount(), 6u);
    // Buckets of (key >> 4) % 17: 0x00, 0x220 (34) and 0x330 (51) in 0; 0x10 and 0x120 (18) in 1.
    EXPECT_EQ(map.GetBucketSize(0), 3u);
    EXPECT_EQ(map.GetBucketSize(1), 2u);
    // 0xFFFFFFFF >> 4 is 0x0FFFFFFF, which leaves 15 when divided by 17, so this key is alone in
    // bucket 15.
    EXPECT_EQ(map.GetBucketSize((0xFFFFFFFFu >> 4) % 17), 1u);
    for (uint32_t key : keys) {
        uint32_t value = 0;
        ASSERT_TRUE(map.Lookup(key, value));
        // For 0xFFFFFFFF, key + 1 wraps to 0 in the stored value and in the expected one alike.
        EXPECT_EQ(value, key + 1);
    }
    EXPECT_EQ(*map.GetOrInsert(0x120), 0x121u);  // present: not inserted again
    EXPECT_EQ(map.GetCount(), 6u);
    map.RemoveAll();
    uint32_t value = 0;
    EXPECT_FALSE(map.Lookup(0x10, value));
    EXPECT_EQ(map.GetCount(), 0u);
}

}  // namespace
