// Nodes, groups and container elements through the object archive: the version byte, the exact
// group payload, shared members, null members, and what loading retains.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/nod/CNodArray.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodContainerElt.h"
#include "framework/nod/CNodContainerEngine.h"
#include "framework/nod/CNodList.h"
#include "framework/nod/CStockTool.h"
#include "framework/nod/MemoryArchiveStream.h"
#include "framework/nod/ResultCodes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Creates nodes by their registered class record, as the game's factory does by its table.
class RecordFactory : public CNodContainerEngine {
 public:
  // Answers 0 even for an unknown class id, when the null node is the only sign of failure. The
  // retain argument has no effect here.
  int CreateObject(std::uint32_t classId, CNod** out, int retain) override {
    const CNodClassRecord* record = FindClassRecord(classId);
    *out = record ? record->create() : nullptr;
    return 0;
  }
};

Bytes Store(CNod* root) {
  framework::MemoryArchiveStream stream;
  {
    // The second argument is 1 for storing and 0 for loading. The inner scope ends the archive
    // before the bytes are taken from the stream.
    CStockTool archive(&stream, 1, nullptr);
    EXPECT_EQ(archive.WriteObject(root), framework::kOk);
  }
  return stream.GetBytes();
}

// Reads one object reference; the caller receives the node with one reference of its own.
int Load(const Bytes& bytes, CNod** out) {
  framework::MemoryArchiveStream stream(bytes);
  RecordFactory factory;
  CStockTool archive(&stream, 0, &factory);
  const int result = archive.ReadObject(out);
  // Must happen while the archive still lives, since a node that only the archive holds is freed
  // with it. It is done whatever the result, because a failed read can still hand back a node;
  // callers release whatever is not null.
  if (*out) {
    (*out)->AddRef();
  }
  return result;
}

// Lowest byte first, as the archive stores its numbers: 0xb becomes 0b 00 00 00.
Bytes Le32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

TEST(CNodArchiveTest, NodeStoresOneVersionByte) {
  CNod node;
  // After the two leading bytes comes the length, 5: four bytes of class id and one version byte.
  EXPECT_EQ(Store(&node), Concat({{0x00, 0x10}, Le32(5), Le32(0x1), {0x00}}));
}

struct VersionCase {
  Bytes payload;
  int expected;
};

TEST(CNodArchiveTest, VersionByteOtherThanZeroIsRefusedAndStreamErrorsPassThrough) {
  const VersionCase cases[] = {
      {{0x00}, framework::kOk},
      {{0x01}, framework::kErrArchiveVersion},
      {{0xFF}, framework::kErrArchiveVersion},
  };
  for (const VersionCase& c : cases) {
    CNod* node = nullptr;
    EXPECT_EQ(Load(Concat({{0x00, 0x10}, Le32(5), Le32(0x1), c.payload}), &node), c.expected);
    if (node) {
      node->Release();
    }
  }
  CNod* node = nullptr;
  // The length promises five bytes but the stream ends after the class id. The stream's own error
  // must come through, neither hidden as success nor turned into a version error.
  const int truncated = Load(Concat({{0x00, 0x10}, Le32(5), Le32(0x1)}), &node);
  EXPECT_NE(truncated, framework::kOk);
  EXPECT_NE(truncated, framework::kErrArchiveVersion);
  if (node) {
    node->Release();
  }
}

TEST(CNodArchiveTest, GroupPayloadIsFlagsThenMembersWithSharedOnesAsBackReferences) {
  auto* group = new CNodList;
  group->AddRef();
  auto* shared = new CNod;
  group->Add(shared);
  group->Add(shared);
  // The length is 27: class id 4, version bytes 2, flags 4, count 4, the first member in full with
  // 11, and 2 for the second. The same node is written out once; its repeat is just a two-byte
  // reference.
  const Bytes expected = Concat({
      {0x00, 0x10},
      Le32(4 + 2 + 4 + 4 + (2 + 4 + 4 + 1) + 2),
      Le32(0xb),
      {0x00, 0x00, 0x01, 0x00, 0x01, 0x00},
      Le32(2),
      {0x00, 0x10},
      Le32(5),
      Le32(0x1),
      {0x00},
      {0x02, 0x20},
  });
  EXPECT_EQ(Store(group), expected);
  group->Release();
}

TEST(CNodArchiveTest, GroupRoundTripKeepsOrderSharingAndFlags) {
  auto* group = new CNodList;
  group->AddRef();
  auto* inner = new CNodArray;
  auto* shared = new CNod;
  inner->Add(shared);
  group->Add(shared);
  group->Add(inner);
  group->Add(shared);
  const Bytes bytes = Store(group);
  // The original group is gone before loading, so what follows depends on the bytes alone.
  group->RemoveAll();
  group->Release();

  CNod* loaded = nullptr;
  ASSERT_EQ(Load(bytes, &loaded), framework::kOk);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetClassId(), 0xbu);
  auto* list = static_cast<CNodList*>(loaded);
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->IsRefCounted(), 1);
  CNod* first = list->GetAtIndex(0);
  auto* array = static_cast<CNodArray*>(list->GetAtIndex(1));
  EXPECT_EQ(array->GetClassId(), 0x9u);
  // Pointer equality shows that the node stored once was loaded once, and not as a copy for each
  // place it appears.
  EXPECT_EQ(array->GetAtIndex(0), first);
  EXPECT_EQ(list->GetAtIndex(2), first);
  // Two places in the list and one in the array hold it; nothing is left over from the archive or
  // the factory.
  EXPECT_EQ(first->GetRefCount(), 3);
  EXPECT_EQ(array->GetRefCount(), 1);
  EXPECT_EQ(list->Release(), 0);
}

TEST(CNodArchiveTest, UncountedGroupStoresOnlyItsNonNullMembersAndLoadsThemRetained) {
  CNodArray array;
  // Reference counting is switched off so that the group never releases the member, which lives on
  // the stack.
  array.SetRefCounted(0);
  CNod member;
  array.Add(&member);
  array.Add(nullptr);
  array.Add(&member);
  const Bytes bytes = Store(&array);
  // Header (10), version bytes (2), flags (4), then the stored count.
  ASSERT_GT(bytes.size(), 20u);
  // The second 16-bit flag word is the counting flag, here 0. The first ends at byte 14.
  EXPECT_EQ(Bytes(bytes.begin() + 14, bytes.begin() + 16), (Bytes{0x00, 0x00}));
  // Three entries were added, but the null one is neither counted nor written.
  EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.begin() + 20), Le32(2));

  // Nothing else in the archive keeps the member: the loaded group must, or it would list a
  // node freed with the archive.
  CNod* loaded = nullptr;
  ASSERT_EQ(Load(bytes, &loaded), framework::kOk);
  auto* copy = static_cast<CNodArray*>(loaded);
  // The stored flag was 0, yet a group that loads members turns counting on so that it can keep
  // them.
  EXPECT_EQ(copy->IsRefCounted(), 1);
  ASSERT_EQ(copy->GetCount(), 2);
  CNod* read = copy->GetAtIndex(0);
  EXPECT_EQ(copy->GetAtIndex(1), read);
  EXPECT_EQ(read->GetClassId(), 0x1u);
  // One reference for each of its two places in the group.
  EXPECT_EQ(read->GetRefCount(), 2);
  copy->Release();
}

TEST(CNodArchiveTest, EmptyUncountedGroupKeepsItsStoredFlag) {
  CNodList list;
  list.SetRefCounted(0);
  CNod* loaded = nullptr;
  ASSERT_EQ(Load(Store(&list), &loaded), framework::kOk);
  // With no members there is nothing to keep alive, so the stored 0 stands.
  EXPECT_EQ(static_cast<CNodList*>(loaded)->IsRefCounted(), 0);
  loaded->Release();
}

TEST(CNodArchiveTest, ContainerElementRetainsItsGroupNotItsCurrentMember) {
  auto* element = new CNodContainerElt(0xd0014);
  element->AddRef();
  auto* group = new CNodList;
  auto* current = new CNod;
  group->Add(current);
  element->SetGroup(group);
  element->SetCurrent(current);
  const Bytes bytes = Store(element);
  element->Release();

  CNod* loaded = nullptr;
  ASSERT_EQ(Load(bytes, &loaded), framework::kOk);
  ASSERT_EQ(loaded->GetClassId(), 0x27u);
  auto* copy = static_cast<CNodContainerElt*>(loaded);
  EXPECT_EQ(copy->GetKey(), 0xd0014u);
  ASSERT_NE(copy->GetGroup(), nullptr);
  // The element holds the one reference; the archive's are gone.
  EXPECT_EQ(copy->GetGroup()->GetRefCount(), 1);
  EXPECT_EQ(copy->GetCurrent(), copy->GetGroup()->GetHead());
  // The single reference is the group's. The element only points at its current member, so
  // removing that member from the group could leave the pointer without a node behind it.
  EXPECT_EQ(copy->GetCurrent()->GetRefCount(), 1);
  copy->Release();
}

// A current member that is not in the element's group has nothing keeping it alive once the
// archive is gone, so loading clears it instead of leaving GetCurrent on a freed node.
TEST(CNodArchiveTest, ContainerElementClearsACurrentMemberOutsideItsGroup) {
  for (const bool withGroup : {true, false}) {
    SCOPED_TRACE(withGroup ? "current outside the group" : "current without a group");
    auto* element = new CNodContainerElt(7);
    element->AddRef();
    auto* stray = new CNod;
    // The test needs its own reference, because SetCurrent does not retain the node and in neither
    // case does a group hold it.
    stray->AddRef();
    if (withGroup) {
      auto* group = new CNodList;
      group->Add(new CNod);
      element->SetGroup(group);
    }
    element->SetCurrent(stray);
    const Bytes bytes = Store(element);
    element->Release();
    stray->Release();

    CNod* loaded = nullptr;
    ASSERT_EQ(Load(bytes, &loaded), framework::kOk);
    auto* copy = static_cast<CNodContainerElt*>(loaded);
    EXPECT_EQ(copy->GetCurrent(), nullptr);
    EXPECT_EQ(copy->GetGroup() != nullptr, withGroup);
    copy->Release();
  }
}

TEST(CNodArchiveTest, ContainerElementRefusesANodeThatIsNotAGroup) {
  CNodContainerElt element(1);
  const Bytes stored = Store(&element);
  // Replace the null group reference (the last two bytes) by a plain node.
  Bytes forged(stored.begin(), stored.end() - 2);
  const Bytes plain = Concat({{0x00, 0x10}, Le32(5), Le32(0x1), {0x00}});
  forged.insert(forged.end(), plain.begin(), plain.end());
  // The length leaves out the two leading bytes and the length field itself, six in all. It has to
  // be written again at offset 2 because the plain node is longer than the null reference it
  // replaces.
  const std::uint32_t length = static_cast<std::uint32_t>(forged.size() - 6);
  const Bytes lengthBytes = Le32(length);
  std::copy(lengthBytes.begin(), lengthBytes.end(), forged.begin() + 2);
  CNod* loaded = nullptr;
  EXPECT_EQ(Load(forged, &loaded), framework::kErrNullOrNoMemory);
  // The element itself still comes back, without the forged group.
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(static_cast<CNodContainerElt*>(loaded)->GetGroup(), nullptr);
  loaded->Release();
}

}  // namespace
