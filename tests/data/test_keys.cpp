/*
 * Checks that KeyCollection treats a system id and its text form "k<id>" as one key, while any
 * other spelling of the same digits stays a separate key. It also checks that lookups stay correct
 * when thousands of ids share their low bits, and that a missing key or a duplicate add throws
 * RuntimeError.
 */
#include "toolkit/error.h"
#include "data/keys.h"

#include <gtest/gtest.h>

#include <map>

TEST(KeyCollection, SystemKeysAndOtherTextsAreDistinctEntries)
{
    KeyCollection keys;
    keys.AddSystem(142, 0);
    keys.Add("k7", 1);
    keys.Add("k007", 2); // not how an id is written: a key of its own
    keys.Add("k-0", 3);
    keys.Add("142k", 4);
    keys.AddSystem(-5, 5);
    const std::map<std::string, int32_t> expected = {{"k142", 0}, {"k7", 1}, {"k007", 2}, {"k-0", 3},
                                                     {"142k", 4}, {"k-5", 5}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(keys.Item(key), value) << key;
    // Add("k7") wrote the form that id 7 takes, so the lookup by id finds it, and a later
    // AddSystem(7) is refused as a duplicate.
    EXPECT_EQ(keys.ItemOfSystem(7), 1);
    EXPECT_EQ(keys.Count(), expected.size());
    // Near misses each fail: a bare prefix, a wrong case, a space, a sign, a fraction, and a
    // number with more digits than an int64_t holds.
    for (const char* missing : {"k", "k0", "k1.5", "K142", "k 142", "k+1", "k99999999999999999999"})
        EXPECT_THROW(keys.Item(missing), RuntimeError) << missing;
    EXPECT_THROW(keys.Add("k142", 9), RuntimeError);
    EXPECT_THROW(keys.AddSystem(7, 9), RuntimeError);
}

TEST(KeyCollection, ManySpreadOutIdsStayFindable)
{
    KeyCollection keys;
    // Ids that share their low bits, and dense ones, in one table.
    for (int32_t i = 0; i < 5000; ++i)
        keys.AddSystem(int64_t(i) << 20, i);
    for (int32_t i = 0; i < 5000; ++i)
        keys.AddSystem(30000001 + i, 5000 + i);
    for (int32_t i = 0; i < 5000; ++i) {
        ASSERT_EQ(keys.ItemOfSystem(int64_t(i) << 20), i);
        ASSERT_EQ(keys.Item(KeyCollection::SystemKey(30000001 + i)), 5000 + i);
    }
    // The dense ids run from 30000001 to 30005000, so 30010001 lies past the last of them.
    EXPECT_FALSE(keys.Contains("k30010001"));
}
