// Tests of Corvane's intrusive list and its element base.
#include "engine3d/corvane/CCorvaneList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks an intrusive list by linking stack-allocated integers into it and comparing its contents
// after changes. The integers sit in a type derived from the list's node base, and a shared helper
// walks the links in both directions, so a broken backward link also fails tests that ask for the
// order. An element belongs to at most one list at a time. Either side may be destroyed first: a
// dying element leaves its list, and a dying list releases its elements without deleting them.
struct Item : CCorvaneNode {
  explicit Item(int v) : value(v) {}
  int value;
};

std::vector<int> Values(const CCorvaneList& list) {
  std::vector<int> out;
  // The cast is unchecked, so a list passed here must hold nothing but Item elements.
  for (CCorvaneNode* n = list.Head(); n; n = n->Next()) out.push_back(static_cast<Item*>(n)->value);
  // The backward links must tell the same story.
  std::vector<int> back;
  for (CCorvaneNode* n = list.Tail(); n; n = n->Previous()) back.insert(back.begin(), static_cast<Item*>(n)->value);
  EXPECT_EQ(out, back);
  EXPECT_EQ(out.size(), list.Count());
  return out;
}

TEST(CorvaneListTest, AddTailRemoveHeadAndRemoveKeepLinksConsistent) {
  CCorvaneList list;
  Item a(1), b(2), c(3), d(4);
  EXPECT_EQ(list.RemoveHead(), nullptr);
  for (Item* i : {&a, &b, &c, &d}) EXPECT_TRUE(list.AddTail(i));
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(list.Remove(&c));  // middle
  EXPECT_EQ(c.Next(), nullptr);
  EXPECT_EQ(c.Previous(), nullptr);
  EXPECT_EQ(c.Owner(), nullptr);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 4}));
  EXPECT_TRUE(list.Remove(&d));  // tail
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2}));
  EXPECT_EQ(list.RemoveHead(), &a);
  EXPECT_EQ(a.Next(), nullptr);
  EXPECT_EQ(Values(list), (std::vector<int>{2}));
  EXPECT_TRUE(list.Remove(&b));  // the only element
  EXPECT_EQ(list.Head(), nullptr);
  EXPECT_EQ(list.Tail(), nullptr);
  EXPECT_EQ(list.Count(), 0u);
}

TEST(CorvaneListTest, RefusesElementsThatAreNotWhereTheCallerSays) {
  CCorvaneList first, second;
  // Declared after the lists, so destroyed before them: a and b are still linked at the end of the
  // test and leave through their own destructors.
  Item a(1), b(2), stray(3);
  EXPECT_FALSE(first.AddTail(nullptr));
  EXPECT_TRUE(first.AddTail(&a));
  EXPECT_FALSE(first.AddTail(&a));   // already in this list
  EXPECT_FALSE(second.AddTail(&a));  // already in another list
  EXPECT_TRUE(second.AddTail(&b));
  EXPECT_FALSE(first.Remove(nullptr));
  EXPECT_FALSE(first.Remove(&b));  // in the other list
  EXPECT_FALSE(first.Remove(&stray));
  EXPECT_EQ(Values(first), (std::vector<int>{1}));
  EXPECT_EQ(Values(second), (std::vector<int>{2}));
  EXPECT_TRUE(first.Contains(&a));
  EXPECT_FALSE(first.Contains(&b));
}

TEST(CorvaneListTest, FindIfReturnsTheFirstMatchFromTheHead) {
  CCorvaneList list;
  Item a(1), b(6), c(8);
  for (Item* i : {&a, &b, &c}) list.AddTail(i);
  // Both 6 and 8 are even, so getting b rather than c shows that the search starts at the head.
  EXPECT_EQ(list.FindIf([](CCorvaneNode* n) { return static_cast<Item*>(n)->value % 2 == 0; }), &b);
  EXPECT_EQ(list.FindIf([](CCorvaneNode* n) { return static_cast<Item*>(n)->value > 100; }), nullptr);
}

TEST(CorvaneListTest, ClearingUnlinksWithoutDeletingAndElementsLeaveWhenDestroyed) {
  Item kept(1);
  {
    CCorvaneList list;
    list.AddTail(&kept);
    {
      Item transient(2);
      list.AddTail(&transient);
      EXPECT_EQ(list.Count(), 2u);
    }  // destroyed while linked: it leaves the list
    EXPECT_EQ(Values(list), (std::vector<int>{1}));
  }  // the list's destructor unlinks the survivor
  EXPECT_EQ(kept.Owner(), nullptr);
  EXPECT_EQ(kept.Next(), nullptr);
  CCorvaneList again;
  // AddTail refuses an element that still has an owner, so success here shows that the first
  // list's destructor really released it.
  EXPECT_TRUE(again.AddTail(&kept));
  again.RemoveAll();
  EXPECT_EQ(again.Count(), 0u);
  EXPECT_EQ(kept.Owner(), nullptr);
}

}  // namespace
