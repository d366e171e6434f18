// The growable array: growth by steps of 8, order kept, searches from the end, unique adds and
// the copies that keep or drop duplicates.
#include "framework/nod/CGrowArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Goes through begin() and end(), so one comparison with a vector checks the elements, their order
// and the count together.
template <class T>
std::vector<T> Contents(const CGrowArray<T>& array) {
  return std::vector<T>(array.begin(), array.end());
}

TEST(CGrowArrayTest, GrowsFromSixteenInStepsOfEightKeepingOrder) {
  CGrowArray<int> array;
  EXPECT_EQ(array.GetCapacity(), 16);
  std::vector<int> capacities;
  for (int i = 0; i < 33; ++i) {
    ASSERT_TRUE(array.Add(i));
    // A capacity is recorded only when it changes. The 17th, 25th and 33rd adds find the array
    // full at 16, 24 and 32, so 33 adds leave four entries ending in 40.
    if (capacities.empty() || capacities.back() != array.GetCapacity()) capacities.push_back(array.GetCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<int>{16, 24, 32, 40}));
  EXPECT_EQ(array.GetCount(), 33);
  for (int i = 0; i < 33; ++i) EXPECT_EQ(array[i], i);
}

TEST(CGrowArrayTest, ReserveMakesRoomWithoutCountingIt) {
  CGrowArray<int> array;
  int* slot = array.Reserve(20);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(array.GetCapacity(), 40);  // (16 + 20 + 7) rounded down to 8
  EXPECT_EQ(array.GetCount(), 0);
  // Reserve did not move the count, so the first free element is still element 0, and 3 more fit
  // in 40 without the buffer moving.
  EXPECT_EQ(array.Reserve(3), slot);  // fits: the same first free element
}

TEST(CGrowArrayTest, AddUniqueRemoveAndIndexOfWorkOnTheLastOccurrence) {
  CGrowArray<int> array;
  for (int v : {5, 7, 5, 9}) array.Add(v);
  EXPECT_EQ(array.IndexOf(5), 2);
  EXPECT_EQ(array.IndexOf(4), -1);
  EXPECT_TRUE(array.AddUnique(7));
  EXPECT_EQ(array.GetCount(), 4);
  // The result is the index the element was removed from: of the fives at 0 and 2, the later one
  // goes and the 9 closes the gap.
  EXPECT_EQ(array.Remove(5), 2);
  EXPECT_EQ(Contents(array), (std::vector<int>{5, 7, 9}));
  EXPECT_EQ(array.Remove(4), -1);
  EXPECT_TRUE(array.Contains(9));
  array.RemoveAll();
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetCapacity(), 16);
}

TEST(CGrowArrayTest, CopyFromDropsDuplicatesWhileAppendAllKeepsThem) {
  CGrowArray<int> source;
  for (int v : {3, 3, 4}) source.Add(v);
  CGrowArray<int> unique;
  unique.Add(99);
  // The 99 must vanish: CopyFrom replaces the old contents, while AppendAll below adds behind
  // them.
  unique.CopyFrom(source);
  EXPECT_EQ(Contents(unique), (std::vector<int>{3, 4}));
  CGrowArray<int> parallel;
  parallel.Add(1);
  ASSERT_TRUE(parallel.AppendAll(source));
  EXPECT_EQ(Contents(parallel), (std::vector<int>{1, 3, 3, 4}));
}

TEST(CGrowArrayTest, PointersAndBytesAreHeldWhole) {
  int a = 0;
  int b = 0;
  CGrowArray<int*> pointers;
  pointers.Add(&a);
  pointers.Add(&b);
  EXPECT_EQ(pointers[1], &b);
  CGrowArray<std::uint8_t> bytes;
  bytes.Add(0xFF);
  EXPECT_EQ(bytes[0], 0xFF);
}

TEST(CGrowArrayTest, FreeLeavesNoBufferAndTheNextAddAllocatesAgain) {
  CGrowArray<int> array;
  array.Add(1);
  array.Free();
  EXPECT_EQ(array.GetCapacity(), 0);
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.begin(), nullptr);
  ASSERT_TRUE(array.Add(2));
  // Growth from no buffer follows the same rounding, (0 + 1 + 7) down to 8, so the initial 16 does
  // not come back.
  EXPECT_EQ(array.GetCapacity(), 8);
  EXPECT_EQ(array[0], 2);
}

}  // namespace
