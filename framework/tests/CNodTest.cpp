// Node base: reference counting and self-deletion, the non-owning child list, the network word.
#include "framework/nod/CNod.h"

#include <gtest/gtest.h>

#include "framework/nod/ResultCodes.h"
#include "framework/tests/NodTestProbe.h"

namespace {

// The node stays on the stack with count zero, so it dies with the scope and no Release may reach
// it. In the starting net word the low 24 bits are all set and the flags byte above them is 0.
TEST(CNodTest, NewNodeHasCountZeroNoNetIdAndNoChildren) {
  CNod node;
  EXPECT_EQ(node.GetRefCount(), 0);
  EXPECT_EQ(*node.GetNetWord(), 0x00FFFFFFu);
  EXPECT_EQ(node.HasChild(&node), 0);
  EXPECT_EQ(node.GetClassId(), 0x1u);
}

// Release refuses a count of zero: it returns -1 and leaves the count at 0 instead of going
// negative, so such a node has to be freed with delete, as done below.
TEST(CNodTest, ReleaseOnCountZeroReturnsMinusOneAndDeletesNothing) {
  NodProbeLog log;
  auto* node = new NodProbe(&log);
  const int live = CMWBase::LiveObjectCount();
  EXPECT_EQ(node->Release(), -1);
  EXPECT_EQ(log.destroyed, 0);
  EXPECT_EQ(CMWBase::LiveObjectCount(), live);
  EXPECT_EQ(node->GetRefCount(), 0);
  delete node;
  EXPECT_EQ(CMWBase::LiveObjectCount(), live - 1);
}

TEST(CNodTest, AddRefThenReleaseDeletesTheNode) {
  NodProbeLog log;
  auto* node = new NodProbe(&log);
  // Counted while the node is alive, so its deletion shows as live - 1.
  const int live = CMWBase::LiveObjectCount();
  EXPECT_EQ(node->AddRef(), 1);
  EXPECT_EQ(node->Release(), 0);
  EXPECT_EQ(log.destroyed, 1);
  EXPECT_EQ(CMWBase::LiveObjectCount(), live - 1);
}

TEST(CNodTest, ReleaseAboveOneKeepsTheNode) {
  NodProbeLog log;
  auto* node = new NodProbe(&log);
  node->AddRef();
  node->AddRef();
  EXPECT_EQ(node->Release(), 1);
  EXPECT_EQ(log.destroyed, 0);
  EXPECT_EQ(node->Release(), 0);
  EXPECT_EQ(log.destroyed, 1);
}

TEST(CNodTest, SetRefCountReturnsThePreviousCount) {
  CNod node;
  node.AddRef();
  node.AddRef();
  // Setting the count to zero deletes nothing, unlike a Release that reaches zero; this lets a
  // counted stack node be reset before its scope ends.
  EXPECT_EQ(node.SetRefCount(0), 2);
  EXPECT_EQ(node.GetRefCount(), 0);
}

TEST(CNodTest, NetWordIsCopiedWhole) {
  CNod node;
  // 0x83000042 carries flags 0x83 in the top byte and id 0x42 below it; the mask and the shift
  // must each recover their own part.
  const std::uint32_t word = 0x83000042;
  node.SetNetWord(&word);
  EXPECT_EQ(*node.GetNetWord(), word);
  EXPECT_EQ(*node.GetNetWord() & CNod::kNetIdMask, 0x42u);
  EXPECT_EQ(*node.GetNetWord() >> CNod::kNetFlagsShift, 0x83u);
}

// Releasing or deleting a parent tells each child once and leaves the children's counts alone.
class CNodChildrenTest : public ::testing::TestWithParam<bool> {};

TEST_P(CNodChildrenTest, ChildrenAreToldOnceWhenTheParentGoes) {
  const bool viaRelease = GetParam();
  NodProbeLog first;
  NodProbeLog second;
  NodProbe a(&first);
  NodProbe b(&second);
  // One child is counted and the other is not, so a parent that took or dropped references would
  // show up in either count.
  a.AddRef();
  auto* parent = new CNod;
  ASSERT_EQ(parent->AddChild(&a), framework::kOk);
  ASSERT_EQ(parent->AddChild(&b), framework::kOk);
  EXPECT_EQ(a.GetRefCount(), 1);
  EXPECT_EQ(b.GetRefCount(), 0);
  // Kept only for comparison: parent dangles once it is released or deleted, and the address is
  // never dereferenced.
  const CNod* parentAddress = parent;
  if (viaRelease) {
    parent->AddRef();
    EXPECT_EQ(parent->Release(), 0);
  } else {
    delete parent;
  }
  EXPECT_EQ(first.removedFrom, std::vector<const CNod*>{parentAddress});
  EXPECT_EQ(second.removedFrom, std::vector<const CNod*>{parentAddress});
  EXPECT_EQ(a.GetRefCount(), 1);
  EXPECT_EQ(b.GetRefCount(), 0);
  EXPECT_EQ(first.destroyed + second.destroyed, 0);
  // The node a lives on the stack, so its count is set back rather than released; a Release
  // reaching zero would try to delete it.
  a.SetRefCount(0);
}

INSTANTIATE_TEST_SUITE_P(ReleaseOrDelete, CNodChildrenTest, ::testing::Bool());

TEST(CNodTest, RemovingTheLastChildDropsTheListAndANewChildStartsAfresh) {
  CNod parent;
  CNod child;
  ASSERT_EQ(parent.AddChild(&child), framework::kOk);
  EXPECT_EQ(parent.HasChild(&child), 1);
  EXPECT_EQ(parent.RemoveChild(&child), framework::kOk);
  EXPECT_EQ(parent.HasChild(&child), 0);
  // Removing a child that is no longer listed still answers kOk.
  EXPECT_EQ(parent.RemoveChild(&child), framework::kOk);
  ASSERT_EQ(parent.AddChild(&child), framework::kOk);
  EXPECT_EQ(parent.HasChild(&child), 1);
  // The child is declared after the parent and so destroyed first; without this the parent's list
  // would still point at it.
  parent.RemoveChild(&child);
}

TEST(CNodTest, NullChildIsRefused) {
  CNod parent;
  EXPECT_EQ(parent.AddChild(nullptr), framework::kErrNullOrNoMemory);
  EXPECT_EQ(parent.HasChild(nullptr), 0);
}

TEST(CNodTest, NotifyChildrenReachesEveryChildInOrder) {
  // Both probes write to one log, so the order of its entries is the order in which the children
  // were told.
  NodProbeLog log;
  NodProbe a(&log);
  NodProbe b(&log);
  CNod parent;
  parent.AddChild(&a);
  parent.AddChild(&b);
  EXPECT_EQ(parent.NotifyChildren(CNod::kNotifyAttached, &parent, 7), 0);
  EXPECT_EQ(log.notifyCodes, (std::vector<int>{CNod::kNotifyAttached, CNod::kNotifyAttached}));
  EXPECT_EQ(log.notified, (std::vector<const CNod*>{&a, &b})) << "head to tail";
  EXPECT_EQ(log.notifySenders, (std::vector<const CNod*>{&parent, &parent}));
  EXPECT_EQ(log.notifyArguments, (std::vector<std::intptr_t>{7, 7}));
  parent.RemoveChild(&a);
  parent.RemoveChild(&b);
}

// A child that leaves its parent while being told of the parent's end must not trip the walk.
class LeavingChild : public CNod {
 public:
  int OnRemovedFromParent(CNod* parent) override {
    ++told;
    // Changes the parent's list while the parent is still walking it.
    return parent->RemoveChild(this);
  }
  int told = 0;
};

TEST(CNodTest, ChildLeavingFromItsNoticeIsSafe) {
  LeavingChild a;
  LeavingChild b;
  auto* parent = new CNod;
  parent->AddChild(&a);
  parent->AddChild(&b);
  parent->AddRef();
  EXPECT_EQ(parent->Release(), 0);
  // One notice each: the removal of a from inside its own notice neither makes the walk skip b nor
  // brings it back to a.
  EXPECT_EQ(a.told, 1);
  EXPECT_EQ(b.told, 1);
}

}  // namespace
