// Keyed containers: keys and their groups, members by key, current members, result codes.
#include "framework/nod/CNodContainer.h"

#include <gtest/gtest.h>

#include "framework/nod/CNodArray.h"
#include "framework/nod/CNodContainerElt.h"
#include "framework/nod/ResultCodes.h"
#include "framework/tests/NodTestProbe.h"

namespace {

// The container lives on the heap with a single reference, taken in SetUp(), so the Release() in
// TearDown() destroys it, and each test also checks that its contents are freed.
class CNodContainerTest : public ::testing::Test {
 protected:
  void SetUp() override { m_container->AddRef(); }
  void TearDown() override {
    const int live = CMWBase::LiveObjectCount();
    // Both numbers are read before the release, since the container cannot be asked afterwards.
    const int held = m_container->GetCount();
    m_container->Release();
    // The container, each element and each element's group go with it.
    EXPECT_LE(CMWBase::LiveObjectCount(), live - 1 - 2 * held);
  }
  CNodContainer* m_container = new CNodContainer;
};

TEST_F(CNodContainerTest, AddKeyMakesAListOrRetainsTheGivenGroup) {
  EXPECT_EQ(m_container->AddKey(1, nullptr), framework::kOk);
  CNodGroup* made = m_container->FindKey(1);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(0xb));
  EXPECT_EQ(made->GetRefCount(), 1);
  auto* given = new CNodArray;
  EXPECT_EQ(m_container->AddKey(2, given), framework::kOk);
  EXPECT_EQ(m_container->FindKey(2), given);
  // AddKey() takes its own reference on an array that had none, so the container is now the sole
  // owner and the test must not delete the array.
  EXPECT_EQ(given->GetRefCount(), 1);
  EXPECT_EQ(m_container->GetCount(), 2);
  EXPECT_EQ(m_container->FindKey(3), nullptr);
}

TEST_F(CNodContainerTest, AddKeyForAnExistingKeyChangesNothing) {
  m_container->AddKey(1, nullptr);
  // This group is on the stack with a count of 0. Had the container retained it, the later release
  // would try to delete a stack object.
  CNodArray unused;
  EXPECT_EQ(m_container->AddKey(1, &unused), framework::kOk);
  EXPECT_EQ(unused.GetRefCount(), 0);
  EXPECT_NE(m_container->FindKey(1), &unused);
  EXPECT_EQ(m_container->GetCount(), 1);
}

TEST_F(CNodContainerTest, RemoveKeyReleasesTheGroupAndItsMembers) {
  NodProbeLog log;
  m_container->AddKey(5, nullptr);
  // The probe arrives with no reference, so the group's is its only one, and removing the key
  // destroys it.
  m_container->AddToKey(5, new NodProbe(&log), nullptr);
  EXPECT_EQ(m_container->RemoveKey(5), framework::kOk);
  EXPECT_EQ(log.destroyed, 1);
  EXPECT_EQ(m_container->FindKey(5), nullptr);
  EXPECT_EQ(m_container->RemoveKey(5), framework::kErrNotFound);
}

TEST_F(CNodContainerTest, MembersByKey) {
  CNod a;
  CNod b;
  CNod c;
  // The extra reference keeps the group's releases from bringing these stack objects down to 0,
  // which would delete them.
  for (CNod* held : {&a, &b, &c}) {
    held->AddRef();
  }
  EXPECT_EQ(m_container->AddToKey(9, &a, nullptr), framework::kErrNotFound);
  EXPECT_EQ(m_container->RemoveFromKey(9, &a), framework::kErrNotFound);
  m_container->AddKey(9, nullptr);
  EXPECT_EQ(m_container->AddToKey(9, &a, nullptr), framework::kOk);
  EXPECT_EQ(m_container->AddToKey(9, &b, nullptr), framework::kOk);
  NodPosition before = m_container->FindKey(9)->Find(&b);
  // The position names the member to insert in front of: c goes before b, which gives a, c, b.
  EXPECT_EQ(m_container->AddToKey(9, &c, &before), framework::kOk);
  CNodGroup* group = m_container->FindKey(9);
  EXPECT_EQ(group->GetAtIndex(0), &a);
  EXPECT_EQ(group->GetAtIndex(1), &c);
  EXPECT_EQ(group->GetAtIndex(2), &b);
  EXPECT_EQ(b.GetRefCount(), 2);
  EXPECT_EQ(m_container->RemoveFromKey(9, &c), framework::kOk);
  EXPECT_EQ(c.GetRefCount(), 1);
  EXPECT_EQ(group->GetCount(), 2);
  group->RemoveAll();
  for (CNod* held : {&a, &b, &c}) {
    EXPECT_EQ(held->GetRefCount(), 1);
    // The count is set by hand because a Release() from 1 would delete a stack object.
    held->SetRefCount(0);
  }
}

TEST_F(CNodContainerTest, CurrentMemberIsAPlainUncheckedPointer) {
  CNod member;
  CNod stranger;
  member.AddRef();
  EXPECT_EQ(m_container->SetCurrent(4, &member), framework::kErrNotFound);
  EXPECT_EQ(m_container->GetCurrent(4), nullptr);
  EXPECT_EQ(m_container->SetCurrentAt(4, nullptr), framework::kErrNotFound);
  m_container->AddKey(4, nullptr);
  EXPECT_EQ(m_container->GetCurrent(4), nullptr);
  EXPECT_EQ(m_container->SetCurrent(4, &stranger), framework::kOk);
  EXPECT_EQ(m_container->GetCurrent(4), &stranger);
  // The current member is not retained, and it need not belong to the group. The pointer does not
  // keep its object alive, so whoever set it must clear or replace it before the object goes.
  EXPECT_EQ(stranger.GetRefCount(), 0);
  m_container->AddToKey(4, &member, nullptr);
  NodPosition at = m_container->FindKey(4)->Find(&member);
  EXPECT_EQ(m_container->SetCurrentAt(4, &at), framework::kOk);
  EXPECT_EQ(m_container->GetCurrent(4), &member);
  // Leaving the group does not clear it: whoever set it owns that decision.
  m_container->RemoveFromKey(4, &member);
  EXPECT_EQ(m_container->GetCurrent(4), &member);
  EXPECT_EQ(m_container->SetCurrent(4, nullptr), framework::kOk);
  EXPECT_EQ(m_container->GetCurrent(4), nullptr);
  // SetRefCount() returns the old count; 1 means that the group gave its reference back and the
  // current pointer never held one.
  EXPECT_EQ(member.SetRefCount(0), 1);
}

// FindKey matches with KeysEqual; the other key operations compare plainly.
class LowByteContainer : public CNodContainer {
 public:
  // 0x101 and 0x201 both end in 0x01, so they count as equal here although they differ as plain
  // numbers.
  int KeysEqual(std::uint32_t a, std::uint32_t b) const override { return (a & 0xFF) == (b & 0xFF) ? 1 : 0; }
};

TEST(CNodContainerKeysTest, FindKeyUsesKeysEqualOtherOperationsPlainEquality) {
  LowByteContainer container;
  container.AddKey(0x101, nullptr);
  EXPECT_NE(container.FindKey(0x201), nullptr);
  // The check for an existing key also follows KeysEqual: 0x201 is taken as present, so no second
  // element is made.
  EXPECT_EQ(container.AddKey(0x201, nullptr), framework::kOk);
  EXPECT_EQ(container.GetCount(), 1);
  EXPECT_EQ(container.SetCurrent(0x201, &container), framework::kErrNotFound);
  EXPECT_EQ(container.RemoveKey(0x201), framework::kErrNotFound);
  EXPECT_EQ(container.RemoveKey(0x101), framework::kOk);
}

TEST(CNodContainerKeysTest, MembersThatAreNotElementsAreSkipped) {
  CNodContainer container;
  CNod plain;
  plain.AddRef();
  // Add() accepts any node, so a container may hold members that have no key. Key lookups must
  // test the type before reading a key.
  container.Add(&plain);
  EXPECT_EQ(container.FindKey(0), nullptr);
  EXPECT_EQ(container.AddKey(0, nullptr), framework::kOk);
  EXPECT_NE(container.FindKey(0), nullptr);
  // Locals are destroyed in reverse order, so plain goes before the container. Without this call
  // the container would release a node that no longer exists.
  container.Remove(&plain);
  EXPECT_EQ(plain.SetRefCount(0), 1);
}

TEST(CNodContainerEltTest, HoldsItsGroupAndReleasesItOnDestruction) {
  auto* group = new CNodList;
  // Counted with the group already made. The element comes and goes inside the block, so the drop
  // by one can only be the group, freed when the element released it.
  const int live = CMWBase::LiveObjectCount();
  {
    CNodContainerElt element(17);
    EXPECT_EQ(element.GetKey(), 17u);
    element.SetGroup(group);
    EXPECT_EQ(group->GetRefCount(), 1);
    EXPECT_EQ(element.GetCurrent(), nullptr);
  }
  EXPECT_EQ(CMWBase::LiveObjectCount(), live - 1);
}

}  // namespace
