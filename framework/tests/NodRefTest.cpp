// NodRef: one reference held, moved without a count change, dropped exactly once.
#include "framework/nod/NodRef.h"

#include <gtest/gtest.h>

#include <utility>

#include "framework/tests/NodTestProbe.h"

namespace {

// A fresh node starts at count 0, so Adopt has to add the first reference to reach 1. Reset then
// drops it to 0, which deletes the node, and the log sees one destruction.
TEST(NodRefTest, AdoptingAFreshNodeTakesItsFirstReferenceAndResetDeletesIt) {
  NodProbeLog log;
  NodRef<NodProbe> held = NodRef<NodProbe>::Adopt(new NodProbe(&log));
  EXPECT_EQ(held->GetRefCount(), 1);
  held.Reset();
  EXPECT_FALSE(held);
  EXPECT_EQ(log.destroyed, 1);
}

TEST(NodRefTest, RetainingASharedNodeLeavesItToItsOtherHolder) {
  NodProbeLog log;
  auto* node = new NodProbe(&log);
  // Stands for the other holder. Retain adds a second reference, and leaving the inner scope takes
  // back only that one, so the node lives until the Release below.
  node->AddRef();
  {
    NodRef<NodProbe> held = NodRef<NodProbe>::Retain(node);
    EXPECT_EQ(node->GetRefCount(), 2);
  }
  EXPECT_EQ(node->GetRefCount(), 1);
  EXPECT_EQ(log.destroyed, 0);
  node->Release();
  EXPECT_EQ(log.destroyed, 1);
}

TEST(NodRefTest, MovingPassesTheReferenceWithoutTouchingTheCount) {
  NodProbeLog log;
  NodRef<NodProbe> first = NodRef<NodProbe>::Adopt(new NodProbe(&log));
  NodProbe* node = first.Get();
  NodRef<NodProbe> second = std::move(first);
  EXPECT_FALSE(first);
  EXPECT_EQ(second.Get(), node);
  EXPECT_EQ(node->GetRefCount(), 1);

  NodRef<NodProbe> third = NodRef<NodProbe>::Adopt(new NodProbe(&log));
  // Move assignment first has to let go of what third held: that probe falls to 0 and is deleted.
  // Both probes share one log, so a count of exactly 1 shows the moved node survived.
  third = std::move(second);
  EXPECT_EQ(log.destroyed, 1);
  EXPECT_EQ(third.Get(), node);
  NodRef<NodProbe>& sameHolder = third;
  third = std::move(sameHolder);  // moving a holder onto itself keeps its reference
  EXPECT_EQ(third.Get(), node);
  EXPECT_EQ(node->GetRefCount(), 1);
}

TEST(NodRefTest, NullGivesAnEmptyHolder) {
  // With null there is no count to touch, so both factories give an empty holder, and Reset on it
  // does nothing.
  NodRef<NodProbe> adopted = NodRef<NodProbe>::Adopt(nullptr);
  NodRef<NodProbe> retained = NodRef<NodProbe>::Retain(nullptr);
  EXPECT_FALSE(adopted);
  EXPECT_FALSE(retained);
  adopted.Reset();
}

TEST(NodRefTest, TakingOverAHeldReferenceAndGivingItUpLeaveTheCountAlone) {
  NodProbeLog log;
  auto* node = new NodProbe(&log);
  node->AddRef();  // the creator's reference, handed over next
  // TakeOver adds nothing, unlike Adopt and Retain, so the count stays at the 1 made by AddRef.
  NodRef<NodProbe> held = NodRef<NodProbe>::TakeOver(node);
  EXPECT_EQ(node->GetRefCount(), 1);
  // GiveUp empties the holder without a Release. The caller now owes that reference, and it is
  // paid by handing the pointer to a second TakeOver.
  NodProbe* given = held.GiveUp();
  EXPECT_FALSE(held);
  EXPECT_EQ(given, node);
  EXPECT_EQ(node->GetRefCount(), 1) << "the reference went to the caller";
  NodRef<NodProbe> again = NodRef<NodProbe>::TakeOver(given);
  again.Reset();
  EXPECT_EQ(log.destroyed, 1);
  EXPECT_FALSE(NodRef<NodProbe>::TakeOver(nullptr));
  EXPECT_EQ(NodRef<NodProbe>().GiveUp(), nullptr);
}

}  // namespace
