// Key lists, the shared key table, the growable pointer table and the numbered list.
#include <gtest/gtest.h>

#include <vector>

#include "motion/CLinkList.h"
#include "motion/CMNFloat.h"
#include "motion/CMNKeyList.h"
#include "motion/CMNKeyTable.h"
#include "motion/CPtDynTabEx.h"

namespace {

// Checks the containers under the key-frame nodes: the time-sorted key list, the table several
// lists can share, the growable pointer table beneath and a separate list numbered from one.
// Reference counts and live-object counters show who owns an entry after it is added, replaced or
// removed. Capacities are checked too, since storage grows and shrinks in steps of six. Keys from
// the helper start at count 0, so the list that takes one becomes its only holder.
CMNKey* FloatKey(float time, float value) { return new CMNKey(time, new CMNFloat(value)); }

// Reads the times in list order without sorting, so a comparison with the result checks the order
// as well as the contents.
std::vector<float> Times(const CMNKeyList& list) {
  std::vector<float> out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetKey(i)->GetTime());
  return out;
}

TEST(CMNKeyListTest, AddKeySortsAndReturnsTheIndex) {
  CMNKeyList list;
  EXPECT_EQ(list.AddKey(FloatKey(2, 0)), 0);
  // Time 1 goes in before time 2, so the later key takes index 0 and the earlier one moves to 1.
  EXPECT_EQ(list.AddKey(FloatKey(1, 0)), 0);
  EXPECT_EQ(list.AddKey(FloatKey(3, 0)), 2);
  EXPECT_EQ(Times(list), (std::vector<float>{1, 2, 3}));
}

TEST(CMNKeyListTest, AddKeyReplacesWithinTheToleranceAndInsertsBeyondIt) {
  CMNKeyList list;
  list.AddKey(FloatKey(1.0f, 10));
  list.AddKey(FloatKey(2.0f, 20));
  // The gap of about 0.000004 counts as the same time and replaces key 0; the gap of about 0.00002
  // further down is enough for a key of its own.
  CMNKey* close = FloatKey(1.000004f, 11);
  EXPECT_EQ(list.AddKey(close), 0);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetKey(0), close);
  EXPECT_EQ(close->GetRefCount(), 1);
  EXPECT_EQ(list.AddKey(FloatKey(1.00002f, 12)), 1);
  EXPECT_EQ(list.GetCount(), 3);
}

TEST(CMNKeyListTest, ReplacingAKeyByItselfKeepsItAlive) {
  CMNKeyList list;
  CMNKey* key = FloatKey(1, 1);
  list.AddKey(key);
  // The list holds the only reference, so letting go of the old key before taking the new one
  // would destroy the very key being added.
  EXPECT_EQ(list.AddKey(key), 0);
  EXPECT_EQ(list.GetKey(0), key);
  EXPECT_EQ(key->GetRefCount(), 1);
}

TEST(CMNKeyListTest, OutOfRangeIndicesGiveNullOrNothing) {
  CMNKeyList list;
  list.AppendKey(FloatKey(5, 0));
  EXPECT_EQ(list.AppendKey(FloatKey(1, 0)), 1);  // append does not look at times
  EXPECT_EQ(list.GetKey(-1), nullptr);
  EXPECT_EQ(list.GetKey(2), nullptr);
  list.RemoveAt(2);
  list.RemoveAt(-1);
  EXPECT_EQ(list.GetCount(), 2);
  // Lives on the stack with count 0; removing a key the list does not hold must not touch its
  // reference count or the list.
  CMNKey stranger(9, nullptr);
  list.RemoveKey(&stranger);
  EXPECT_EQ(list.GetCount(), 2);
  list.RemoveKey(list.GetKey(0));
  EXPECT_EQ(Times(list), (std::vector<float>{1}));
}

TEST(CMNKeyListTest, TableCapacityFollowsTheStepOfSix) {
  CMNKeyList list;
  const CMNKeyTable* table = list.GetTable();
  EXPECT_EQ(table->GetCapacity(), 0);
  for (int i = 0; i < 6; ++i) list.AppendKey(FloatKey(static_cast<float>(i), 0));
  EXPECT_EQ(table->GetCapacity(), 6);
  // The seventh key no longer fits into six places, so a second step is added.
  list.AppendKey(FloatKey(6, 0));
  EXPECT_EQ(table->GetCapacity(), 12);
  list.RemoveAt(0);
  // Back at six keys, the spare step is given up at once.
  EXPECT_EQ(table->GetCapacity(), 6);
  while (list.GetCount() > 0) list.RemoveAt(list.GetCount() - 1);
  EXPECT_EQ(table->GetCapacity(), 0);
}

TEST(CMNKeyListTest, SharedTableSeesTheSameKeysAndOutlivesOneList) {
  // Made on the heap and counted, so that it can go while the second list still uses the table.
  auto* first = new CMNKeyList();
  first->AddRef();
  first->AddKey(FloatKey(1, 0));
  first->AddKey(FloatKey(2, 0));
  CMNKeyList second;
  second.SetTable(first->GetTable());
  EXPECT_EQ(second.GetCount(), 2);
  // Removing through one list shows in the other, because both work on the same table and not on
  // copies.
  second.RemoveAt(0);
  EXPECT_EQ(first->GetCount(), 1);
  first->Release();
  EXPECT_EQ(second.GetCount(), 1);
  EXPECT_EQ(second.GetKey(0)->GetTime(), 2.0f);
  second.SetTable(second.GetTable());  // same table: nothing happens
  EXPECT_EQ(second.GetCount(), 1);
}

TEST(CMNKeyTableTest, InsertBeyondTheCountChangesNothingAndTakesNoReference) {
  CMNKeyList list;
  CMNKeyTable* table = list.GetTable();
  auto* key = FloatKey(1, 0);
  // The test's own reference keeps the key alive through the refused insert; a count still at 1
  // shows that the table took none.
  key->AddRef();
  EXPECT_FALSE(table->Insert(3, key));
  EXPECT_EQ(key->GetRefCount(), 1);
  EXPECT_EQ(table->GetCount(), 0u);
  key->Release();
}

TEST(CPtDynTabTest, InsertRemoveAndClear) {
  // Counts live objects, to tell a table that deletes its items from one that only drops the
  // pointers.
  struct Item {
    explicit Item(int& alive) : alive(alive) { ++alive; }
    virtual ~Item() { --alive; }
    int& alive;
  };
  int alive = 0;
  CPtDynTabEx<Item> table;
  EXPECT_EQ(table.GetStep(), 6);
  std::vector<Item*> items;
  for (int i = 0; i < 13; ++i) {
    items.push_back(new Item(alive));
    ASSERT_TRUE(table.Append(items.back()));
  }
  // Thirteen items need three steps of six.
  EXPECT_EQ(table.GetCapacity(), 18);
  // RemoveAt hands the item back without deleting it, so the caller has to; Clear below deletes
  // the twelve that are left.
  EXPECT_EQ(table.RemoveAt(12), items[12]);
  delete items[12];
  EXPECT_EQ(table.GetCapacity(), 12);
  EXPECT_EQ(table.RemoveAt(40), nullptr);
  EXPECT_EQ(table.Get(11), items[11]);
  EXPECT_EQ(table.Get(12), nullptr);
  table.Clear();
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(table.GetCount(), 0u);
  EXPECT_EQ(table.GetCapacity(), 0);
}

TEST(CLinkListTest, NumberedFromOne) {
  int a = 0, b = 0, c = 0;
  CLinkList<int> list;
  list.Append(&a);
  list.Append(&b);
  // The same pointer may be entered twice; removing it takes out only the first entry, which
  // leaves b, a, c.
  list.Append(&a);
  list.Append(&c);
  EXPECT_EQ(list.Get(0), nullptr);
  EXPECT_EQ(list.Get(1), &a);
  EXPECT_EQ(list.Get(5), nullptr);
  EXPECT_TRUE(list.Remove(&a));  // the first entry
  EXPECT_EQ(list.Get(1), &b);
  EXPECT_EQ(list.Get(2), &a);
  EXPECT_FALSE(list.Remove(nullptr));
  EXPECT_EQ(list.GetCount(), 3u);
}

}  // namespace
