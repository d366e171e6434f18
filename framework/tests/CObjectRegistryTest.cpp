// The id registry: automatic keys for objects without an id, walks by index through the cached
// position, leaving by pointer.
#include "framework/objects/CObjectRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/objects/CObjGDB.h"

namespace {

struct Item {
  std::int32_t id = 0;
  std::int32_t GetId() const { return id; }
};

TEST(CObjectRegistryTest, ObjectsWithoutIdGetAutomaticKeysApartFromRealIds) {
  CObjectRegistry<Item> registry;
  Item first;
  Item second;
  Item one{1};
  EXPECT_TRUE(registry.Register(&first));
  EXPECT_TRUE(registry.Register(&second));
  // A real id 1 never collides with the second automatic key.
  EXPECT_TRUE(registry.Register(&one));
  EXPECT_EQ(registry.GetCount(), 3u);
  EXPECT_EQ(registry.GetLowKeyCount(), 2u);
  EXPECT_EQ(first.id, 0) << "the object's own id stays 0";
  EXPECT_EQ(registry.FindById(0), nullptr);
  EXPECT_EQ(registry.FindById(1), &one);
  // Automatically keyed objects come first, in the order they joined.
  EXPECT_EQ(registry.GetByIndex(0), &first);
  EXPECT_EQ(registry.GetByIndex(1), &second);
  EXPECT_EQ(registry.GetByIndex(2), &one);

  Item otherOne{1};
  EXPECT_FALSE(registry.Register(&otherOne)) << "a key already taken";
  EXPECT_FALSE(registry.Register(nullptr));
  EXPECT_EQ(registry.GetCount(), 3u);
  // An object turned away holds no key: its leaving takes nothing from the one registered.
  EXPECT_FALSE(registry.Unregister(&otherOne));
  EXPECT_EQ(registry.FindById(1), &one);
  EXPECT_EQ(registry.GetCount(), 3u);
}

TEST(CObjectRegistryTest, UnregisterRemovesEveryEntryOfTheObjectAndCountsStayExact) {
  CObjectRegistry<Item> registry;
  Item item;
  Item small{0x1a};
  ASSERT_TRUE(registry.Register(&item));  // automatic key
  item.id = 0x30;
  ASSERT_TRUE(registry.Register(&item));  // and now its id
  ASSERT_TRUE(registry.Register(&small));
  EXPECT_EQ(registry.GetCount(), 3u);
  EXPECT_TRUE(registry.Unregister(&item));
  EXPECT_EQ(registry.GetCount(), 1u);
  EXPECT_EQ(registry.GetLowKeyCount(), 0u);
  // A real id below 0x10000 leaving does not take the automatic count below zero.
  EXPECT_TRUE(registry.Unregister(&small));
  EXPECT_EQ(registry.GetLowKeyCount(), 0u);
  EXPECT_EQ(registry.GetCount(), 0u);
  EXPECT_FALSE(registry.Unregister(&small));
}

TEST(CObjectRegistryTest, WalksByIndexFollowTheKeyOrder) {
  CObjectRegistry<Item> registry;
  std::vector<Item> items(10);
  // Registered out of order; key order is 0x10, 0x20, ... 0xa0.
  const int order[] = {4, 9, 0, 7, 2, 5, 1, 8, 3, 6};
  for (int i : order) {
    items[i].id = (i + 1) * 0x10;
    ASSERT_TRUE(registry.Register(&items[i]));
  }
  // Same, next, previous and far jumps, in both directions, and past either end.
  const int walk[] = {3, 4, 3, 3, 2, 9, 0, 1, 2, 8, 9, 10, -1, 5, 4, 0, 0};
  for (int index : walk) {
    Item* expected = index >= 0 && index < 10 ? &items[index] : nullptr;
    EXPECT_EQ(registry.GetByIndex(index), expected) << "index " << index;
  }
  // Every change drops the cached position.
  EXPECT_EQ(registry.GetByIndex(3), &items[3]);
  registry.Unregister(&items[2]);
  EXPECT_EQ(registry.GetByIndex(3), &items[4]);
  EXPECT_EQ(registry.GetByIndex(2), &items[3]);
  Item first{0x01};
  registry.Register(&first);
  EXPECT_EQ(registry.GetByIndex(3), &items[3]);
  EXPECT_EQ(registry.GetByIndex(0), &first);
}

TEST(CObjectRegistryTest, ClearRestartsTheAutomaticKeys) {
  CObjectRegistry<Item> registry;
  Item a;
  Item b;
  Item c{5};
  registry.Register(&a);
  registry.Register(&c);
  EXPECT_EQ(registry.GetByIndex(1), &c);
  registry.Clear();
  EXPECT_EQ(registry.GetCount(), 0u);
  EXPECT_EQ(registry.GetLowKeyCount(), 0u);
  EXPECT_EQ(registry.GetByIndex(0), nullptr);
  EXPECT_FALSE(registry.Unregister(&c)) << "cleared entries are gone";
  EXPECT_TRUE(registry.Register(&b));
  EXPECT_TRUE(registry.Register(&a));
  EXPECT_EQ(registry.GetByIndex(0), &b);
  EXPECT_EQ(registry.GetByIndex(1), &a);
}

TEST(CObjectRegistryTest, PersistentObjectsLeaveTheRegistryWhenDestroyed) {
  const std::uint32_t before = CObjGDB::Registry().GetCount();
  auto named = std::make_unique<CObjGDB>();
  named->SetId(0x4321);
  auto unnamed = std::make_unique<CObjGDB>();
  EXPECT_TRUE(CObjGDB::Register(named.get()));
  EXPECT_TRUE(CObjGDB::Register(unnamed.get()));
  EXPECT_EQ(CObjGDB::FindById(0x4321), named.get());
  EXPECT_EQ(CObjGDB::Registry().GetCount(), before + 2);
  named.reset();
  unnamed.reset();
  EXPECT_EQ(CObjGDB::FindById(0x4321), nullptr);
  EXPECT_EQ(CObjGDB::Registry().GetCount(), before);
}

}  // namespace
