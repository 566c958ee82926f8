/*
 * Exercises a registry that maps keys, and aliases of keys, to items of a type chosen by the
 * template. Keys and aliases share one set of names, so whichever comes first holds the name and
 * later attempts are refused with false. Lookups resolve an alias at the time of the call and
 * answer an empty item when nothing is found. The tests use text keys and integral ids, and items
 * that are values, pointers and functions, because the form of the empty item depends on the item
 * type.
 */
#include "platform/dravune/KeyedRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tessaro {
namespace {

TEST(KeyedRegistry, SecondRegistrationOfAKeyOrAnAliasIsRefusedAndTheFirstStays)
{
    KeyedRegistry<int> registry("Test item");
    EXPECT_TRUE(registry.Add("one", 1));
    EXPECT_TRUE(registry.AddAlias("uno", "one"));

    EXPECT_FALSE(registry.Add("one", 2));
    EXPECT_FALSE(registry.Add("uno", 3)); // an alias is taken as well
    // An empty text is refused as a key, unlike the id 0 in the integral registry below.
    EXPECT_FALSE(registry.Add("", 4));
    EXPECT_EQ(registry.Find("one"), 1);
    EXPECT_EQ(registry.Find("uno"), 1);
    // The alias finds its item but is not listed among the keys.
    EXPECT_EQ(registry.GetKeys(), std::vector<CString>({"one"}));
}

TEST(KeyedRegistry, AliasesFindTheCurrentKeyAndCannotShadowAnything)
{
    KeyedRegistry<int> registry("Test item");
    ASSERT_TRUE(registry.Add("current", 7));
    ASSERT_TRUE(registry.Add("other", 8));
    EXPECT_TRUE(registry.AddAlias("old_name", "current"));
    EXPECT_EQ(registry.Find("old_name"), 7);

    EXPECT_FALSE(registry.AddAlias("other", "current"));   // a key
    EXPECT_FALSE(registry.AddAlias("old_name", "other"));  // an alias already
    EXPECT_FALSE(registry.AddAlias("current", "current")); // itself
    EXPECT_EQ(registry.Find("other"), 8);
    EXPECT_EQ(registry.Find("old_name"), 7);
    // An alias of a key that has gone finds nothing.
    EXPECT_TRUE(registry.AddAlias("dangling", "gone"));
    // The alias was accepted although its target is not registered, and the lookup gives the empty
    // item, which for int is 0. A stored 0 would look the same, so Contains is the clearer
    // question for such items.
    EXPECT_EQ(registry.Find("dangling"), 0);
}

TEST(KeyedRegistry, RemoveTakesOnlyTheExpectedItem)
{
    KeyedRegistry<const int*> registry("Test item");
    // The items are addresses, so removal can tell the two registrants apart although they used
    // the same key.
    static const int first = 1;
    static const int second = 2;
    ASSERT_TRUE(registry.Add("key", &first));
    ASSERT_FALSE(registry.Add("key", &second));
    // The refused registrant's removal leaves the accepted one.
    EXPECT_FALSE(registry.Remove("key", &second));
    EXPECT_EQ(registry.Find("key"), &first);
    EXPECT_TRUE(registry.Remove("key", &first));
    EXPECT_EQ(registry.Find("key"), nullptr);
    EXPECT_FALSE(registry.Contains("key"));
    // Free again.
    EXPECT_TRUE(registry.Add("key", &second));
}

TEST(KeyedRegistry, ListsKeysAndEntriesInKeyOrderAndAnswersEmptyItemsForUnknownKeys)
{
    KeyedRegistry<std::function<int()>> registry("Test factory");
    ASSERT_TRUE(registry.Add("b", [] { return 2; }));
    ASSERT_TRUE(registry.Add("a", [] { return 1; }));
    ASSERT_TRUE(registry.Add("c", [] { return 3; }));
    EXPECT_EQ(registry.GetKeys(), std::vector<CString>({"a", "b", "c"}));
    std::string made;
    for (const auto& [key, make] : registry.GetEntries())
        made += std::string(key.GetString()) + std::to_string(make());
    EXPECT_EQ(made, "a1b2c3");
    // The empty item is here a std::function without a target, which tests as false; calling it
    // would throw std::bad_function_call.
    EXPECT_FALSE(registry.Find("d"));
    EXPECT_TRUE(registry.Contains("a"));
}

TEST(KeyedRegistry, IntegralIdsAreKeysWithAliasesAndKeepTheirOrderOfRegistration)
{
    KeyedRegistry<const char*, unsigned int> registry("Test command");
    ASSERT_TRUE(registry.Add(30u, "thirty"));
    ASSERT_TRUE(registry.Add(0u, "zero")); // every id is a key, 0 included
    ASSERT_TRUE(registry.Add(12u, "twelve"));
    EXPECT_FALSE(registry.Add(12u, "again"));
    // The alias 7 leads to 12, so it finds "twelve" and blocks a later registration of 7.
    EXPECT_TRUE(registry.AddAlias(7u, 12u));
    EXPECT_FALSE(registry.Add(7u, "seven")); // taken by the alias
    EXPECT_STREQ(registry.Find(7u), "twelve");
    EXPECT_EQ(registry.Find(8u), nullptr);
    EXPECT_EQ(registry.GetKeys(), std::vector<unsigned int>({0u, 12u, 30u}));

    // Reads the entries afresh on each call, so the same helper shows the order before and after
    // the removal.
    const auto inOrder = [&registry] {
        std::vector<unsigned int> keys;
        for (const auto& entry : registry.GetEntriesInAddOrder())
            keys.push_back(entry.first);
        return keys;
    };
    EXPECT_EQ(inOrder(), std::vector<unsigned int>({30u, 0u, 12u}));
    // A removed key leaves the order; added again, it goes last.
    EXPECT_TRUE(registry.RemoveKey(0u));
    EXPECT_FALSE(registry.RemoveKey(0u));
    EXPECT_EQ(inOrder(), std::vector<unsigned int>({30u, 12u}));
    // The id 0 was registered second at first; after its removal it counts as new and comes last,
    // while GetKeys sorts by value regardless of this order.
    ASSERT_TRUE(registry.Add(0u, "zero again"));
    EXPECT_EQ(inOrder(), std::vector<unsigned int>({30u, 12u, 0u}));
}

} // namespace
} // namespace tessaro
