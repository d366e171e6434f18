// The object archive: references and back references in the byte format, round trips that keep
// sharing without leaking, cycles of nodes keeping each other alive refused on load, and hostile
// archives that must give an error code.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodArray.h"
#include "framework/nod/CNodCmd.h"
#include "framework/nod/CNodContainer.h"
#include "framework/nod/CNodContainerElt.h"
#include "framework/nod/CNodList.h"
#include "framework/nod/CNodStack.h"
#include "framework/nod/CStockTool.h"
#include "framework/nod/MemoryArchiveStream.h"
#include "framework/nod/ResultCodes.h"
#include "framework/tests/ArchiveTestFactory.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian archive bytes, built the way a writer lays them out.
struct ArchiveBytes {
  Bytes bytes;
  // Appends the low byte first, so U16(0x2001) adds 01 20. It returns the same object, which lets
  // a record be written as one chain of calls.
  ArchiveBytes& U16(std::uint16_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
  }
  // Four bytes, lowest first: U32(0x12345) adds 45 23 01 00.
  ArchiveBytes& U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    return *this;
  }
  ArchiveBytes& U8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  // A new-node header; the length is not used when reading.
  ArchiveBytes& New(std::uint32_t classId) { return U16(0x1000).U32(0).U32(classId); }
  // A group payload's header: versions of the group and of CNod, flags, reference counting, count.
  ArchiveBytes& GroupHeader(std::uint32_t count) { return U8(0).U8(0).U16(1).U16(1).U32(count); }
};

// Archives the graph under root and returns the raw bytes. Mode 1 writes, and no factory is passed
// because writing creates no nodes. A failed write is reported but does not stop the caller, which
// then gets whatever reached the stream.
Bytes Store(CNod* root) {
  framework::MemoryArchiveStream stream;
  CStockTool archive(&stream, 1, nullptr);
  EXPECT_EQ(archive.WriteObject(root), framework::kOk);
  return stream.GetBytes();
}

// The last n bytes. n must not exceed the size, or the start iterator would lie before the
// beginning.
Bytes Tail(const Bytes& bytes, std::size_t n) {
  return Bytes(bytes.end() - static_cast<std::ptrdiff_t>(n), bytes.end());
}

class CStockToolTest : public ::testing::Test {
 protected:
  // The count is taken before the test makes any node, so TearDown compares against this baseline
  // and not against zero.
  void SetUp() override { m_live = CMWBase::LiveObjectCount(); }
  // Every node made by a test is gone by its end: nothing leaked a reference.
  void TearDown() override { EXPECT_EQ(CMWBase::LiveObjectCount(), m_live); }

  // Reads one reference from bytes; the root comes back retained for the caller (or null).
  int Load(const Bytes& bytes, CNod** root) {
    framework::MemoryArchiveStream stream(bytes);
    // Mode 0 reads, with m_factory creating the nodes. The archive holds what it has read only
    // until this function returns, so the root must be retained before that. The caller owes one
    // Release on a root that is not null, even when the result is an error.
    CStockTool archive(&stream, 0, &m_factory);
    *root = nullptr;
    const int result = archive.ReadObject(root);
    if (*root) {
      (*root)->AddRef();
    }
    return result;
  }

  // Live objects when the test began. Tests also compare against it midway, once a graph should be
  // gone.
  int m_live = 0;
  ArchiveTestFactory m_factory;
};

TEST_F(CStockToolTest, NullAndNewNodeLayout) {
  // A null reference is a bare zero tag, with no length or class id after it.
  EXPECT_EQ(Store(nullptr), (Bytes{0x00, 0x00}));
  CNodCmd command;
  // Clears the active flag, so the last four bytes of the record are expected to be zero.
  command.Deactivate();
  // Tag, length of class id and payload (4 + 6), class id 6, versions of CNodCmd and CNod, flag.
  EXPECT_EQ(Store(&command), (Bytes{0x00, 0x10, 10, 0, 0, 0, 0x06, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
}

// Nodes are numbered from 1 in the order they are first met, so the list is 1 and the command 2. A
// later meeting writes 0x2000 plus the number in place of a second record.
TEST_F(CStockToolTest, SharedNodeAndSelfReferenceBecomeBackReferences) {
  auto* root = new CNodList;
  root->AddRef();
  auto* shared = new CNodCmd;
  root->Add(shared);
  root->Add(shared);
  root->Add(root);
  const Bytes bytes = Store(root);
  // ... the command's record, then 0x2002 for its second reference and 0x2001 for the root.
  EXPECT_EQ(Tail(bytes, 4), (Bytes{0x02, 0x20, 0x01, 0x20}));
  // Each node is written once: the root's record (10-byte header, 10-byte group payload) holds
  // the command's (10 + 6 bytes) and the two 2-byte back references.
  EXPECT_EQ(bytes.size(), 40u);
  EXPECT_EQ(bytes[2], 34);  // the root's length: class id (4) and payload (10 + 16 + 4)
  // The list holds a reference to itself, so this link has to be cut first. Otherwise Release
  // would leave the count at 1 and TearDown would find the list still alive.
  root->Remove(root);
  root->Release();
}

// Stores a list whose members are a shared command, a path, the command again and a container that
// also refers to it, then checks that the loaded copy has the same contents and the same sharing.
TEST_F(CStockToolTest, GraphWithSharingRoundTrips) {
  auto* root = new CNodList;
  root->AddRef();
  auto* shared = new CNodCmd;
  shared->Deactivate();
  // Room for three levels with two used, so that capacity and count differ and a mix-up between
  // them would show. The level pushed last is expected in slot 0: 9, then 7.
  auto* path = new CNodStack(3);
  path->Push(7);
  path->Push(9);
  auto* container = new CNodContainer;
  container->AddKey(4, nullptr);
  container->AddToKey(4, shared, nullptr);
  // The command becomes both a member of key 4's group and that key's current node. Only the
  // group's link is counted, as the reference count checked after loading shows.
  container->SetCurrent(4, shared);
  for (CNod* member : {static_cast<CNod*>(shared), static_cast<CNod*>(path), static_cast<CNod*>(shared),
                       static_cast<CNod*>(container)}) {
    root->Add(member);
  }
  const Bytes bytes = Store(root);
  // The original graph goes before anything is loaded, so the live count proves that the root
  // owned all of it and that the nodes checked below are new ones.
  root->Release();
  ASSERT_EQ(CMWBase::LiveObjectCount(), m_live);

  CNod* loaded = nullptr;
  ASSERT_EQ(Load(bytes, &loaded), framework::kOk);
  ASSERT_NE(loaded, nullptr);
  // The kind is asserted before each cast in this test, because a static_cast to the wrong class
  // would be undefined behaviour.
  ASSERT_TRUE(loaded->IsKindOf(0xb));
  auto* list = static_cast<CNodList*>(loaded);
  ASSERT_EQ(list->GetCount(), 4);
  CNod* command = list->GetAtIndex(0);
  ASSERT_TRUE(command->IsKindOf(0x6));
  EXPECT_EQ(static_cast<CNodCmd*>(command)->IsActive(), 0);
  // The same pointer, not just an equal command: the second reference must resolve to the node
  // already read.
  EXPECT_EQ(list->GetAtIndex(2), command);
  auto* loadedPath = static_cast<CNodStack*>(list->GetAtIndex(1));
  ASSERT_TRUE(loadedPath->IsKindOf(0x2));
  EXPECT_EQ(loadedPath->GetCount(), 2u);
  EXPECT_EQ(loadedPath->GetCapacity(), 3u);
  EXPECT_EQ(loadedPath->GetSlot(0), 9);
  EXPECT_EQ(loadedPath->GetSlot(1), 7);
  auto* loadedContainer = static_cast<CNodContainer*>(list->GetAtIndex(3));
  ASSERT_TRUE(loadedContainer->IsKindOf(0xc));
  EXPECT_EQ(loadedContainer->GetCurrent(4), command);
  ASSERT_NE(loadedContainer->FindKey(4), nullptr);
  EXPECT_EQ(loadedContainer->FindKey(4)->GetHead(), command);
  // Held by the root twice, by the container's group once: the archive's hold is gone.
  EXPECT_EQ(command->GetRefCount(), 3);
  EXPECT_EQ(list->GetRefCount(), 1);
  // The caller's reference is the last one, so the count falls to 0 and the loaded graph goes with
  // it.
  EXPECT_EQ(list->Release(), 0);
}

// A graph whose nodes would keep each other alive: its root and the link that closes the cycle,
// which the test cuts after storing so the graph can go.
struct CyclicGraph {
  const char* name;
  // Builds a fresh graph and returns its root with the function that cuts the cycle. That function
  // captures raw pointers, so it may run only once and while the graph is still alive.
  std::function<std::pair<CNod*, std::function<void()>>()> make;
};

// The cycles differ in length and in the kind of link that closes them: list membership, array
// membership or an element's group. The last two hold the same pair of nodes but are entered from
// opposite ends.
std::vector<CyclicGraph> CyclicGraphs() {
  return {
      {"group listing itself",
       [] {
         auto* group = new CNodList;
         group->Add(new CNod);
         group->Add(group);
         return std::make_pair(static_cast<CNod*>(group), std::function<void()>([group] { group->Remove(group); }));
       }},
      {"group reached through two other groups",
       [] {
         auto* outer = new CNodArray;
         auto* middle = new CNodList;
         auto* inner = new CNodArray;
         outer->Add(middle);
         middle->Add(new CNod);
         middle->Add(inner);
         inner->Add(outer);
         // Emptying the inner array drops its reference to the outer one. Releasing the outer
         // array then frees the chain from outer to middle to inner.
         return std::make_pair(static_cast<CNod*>(outer), std::function<void()>([inner] { inner->RemoveAll(); }));
       }},
      {"group listing an element whose group it is",
       [] {
         auto* group = new CNodList;
         auto* element = new CNodContainerElt;
         group->Add(element);
         element->SetGroup(group);
         return std::make_pair(static_cast<CNod*>(group),
                               std::function<void()>([element] { element->SetGroup(nullptr); }));
       }},
      {"element whose group lists it",
       [] {
         auto* element = new CNodContainerElt;
         auto* group = new CNodList;
         element->SetGroup(group);
         group->Add(element);
         return std::make_pair(static_cast<CNod*>(element), std::function<void()>([group] { group->RemoveAll(); }));
       }},
  };
}

TEST_F(CStockToolTest, ACycleOfNodesKeepingEachOtherAliveIsWrittenButRefusedOnLoad) {
  for (const CyclicGraph& graph : CyclicGraphs()) {
    SCOPED_TRACE(graph.name);
    auto [root, cut] = graph.make();
    // The test's own reference keeps the root alive through cut(), which may drop the only other
    // one. It must be taken before cut() and given back after it.
    root->AddRef();
    const Bytes bytes = Store(root);
    // The cut comes after storing, so the bytes still describe the cycle while the graph in memory
    // can be released.
    cut();
    root->Release();
    ASSERT_EQ(CMWBase::LiveObjectCount(), m_live);

    CNod* loaded = nullptr;
    EXPECT_EQ(Load(bytes, &loaded), static_cast<int>(framework::kErrChunkRead));
    if (loaded) {
      loaded->Release();
    }
    EXPECT_EQ(CMWBase::LiveObjectCount(), m_live) << "everything read went with the archive";
  }
}

// The short form holds the number in the low 12 bits of the tag, so 4094 is 0x2FFE. The value
// 0x2FFF is kept as the mark of the long form, so 4095 is written as that tag followed by the
// number in four bytes.
TEST_F(CStockToolTest, NumbersFrom4095UseTheLongBackReference) {
  auto* root = new CNodList;
  root->AddRef();
  // The root is node 1, so the members are nodes 2 to 4095.
  for (int i = 0; i < 4094; ++i) {
    root->Add(new CNod);
  }
  // A member's number is its index plus 2, because the root is node 1 and indexes start at 0.
  CNod* node4094 = root->GetAtIndex(4092);
  CNod* node4095 = root->GetAtIndex(4093);
  root->Add(node4095);
  root->Add(node4094);
  const Bytes bytes = Store(root);
  EXPECT_EQ(Tail(bytes, 8), (Bytes{0xFF, 0x2F, 0xFF, 0x0F, 0x00, 0x00, 0xFE, 0x2F}));
  root->Release();

  CNod* loaded = nullptr;
  ASSERT_EQ(Load(bytes, &loaded), framework::kOk);
  auto* list = static_cast<CNodList*>(loaded);
  // 4094 nodes and two repeated references.
  ASSERT_EQ(list->GetCount(), 4096);
  EXPECT_EQ(list->GetAtIndex(4094), list->GetAtIndex(4093));
  EXPECT_EQ(list->GetAtIndex(4095), list->GetAtIndex(4092));
  list->Release();
}

struct HostileCase {
  const char* name;
  Bytes bytes;
  int expected;
};

std::vector<HostileCase> HostileCases() {
  const int shortRead = static_cast<int>(framework::kErrShortRead);
  ArchiveBytes deep;
  // One list more than the limit, each announcing one member, with nothing after the innermost
  // header. The expected -1 shows that the depth is refused before the reader runs into the end of
  // the stream, which would be a short read.
  for (int i = 0; i < CStockTool::kMaxNesting + 1; ++i) {
    deep.New(0xb).GroupHeader(1);
  }
  // Each case breaks one rule and names the code it must give. In the path cases the numbers after
  // the two versions are capacity, count and current level: 2, 3, 2 has more levels than room, and
  // 2, 1, 1 has a level that is not below the count. In the case of the number not yet read, the
  // list itself is node 1, so 0x2002 names a node that does not exist.
  return {
      {"empty stream", {}, shortRead},
      {"unknown tag", ArchiveBytes().U16(0x3000).bytes, -1},
      {"tag with another top nibble", ArchiveBytes().U16(0xF001).bytes, -1},
      {"back reference before any node", ArchiveBytes().U16(0x2001).bytes, 256},
      {"back reference to number 0", ArchiveBytes().U16(0x2000).bytes, 256},
      {"long back reference to an unread number", ArchiveBytes().U16(0x2FFF).U32(0xFFFFFFFF).bytes, 256},
      {"back reference to a number not yet read", ArchiveBytes().New(0xb).GroupHeader(1).U16(0x2002).bytes, 256},
      {"unknown class id", ArchiveBytes().New(0x12345).U8(0).bytes, 8192},
      {"unrecognised version byte", ArchiveBytes().New(0x1).U8(7).bytes, 12289},
      {"version byte of the base", ArchiveBytes().New(0x6).U8(0).U8(1).U32(0).bytes, 12289},
      {"huge member count", ArchiveBytes().New(0xb).GroupHeader(0xFFFFFFFF).U16(0).bytes, shortRead},
      {"truncated payload", ArchiveBytes().New(0x6).U8(0).U8(0).U16(0).bytes, shortRead},
      {"truncated header", ArchiveBytes().U16(0x1000).U16(0).bytes, shortRead},
      {"path capacity too large", ArchiveBytes().New(0x2).U8(0).U8(0).U32(0x7FFFFFFF).U32(0).U32(0xFFFFFFFF).bytes,
       256},
      {"path count over capacity", ArchiveBytes().New(0x2).U8(0).U8(0).U32(2).U32(3).U32(2).U32(0).U32(0).bytes, 4096},
      {"path level beyond count", ArchiveBytes().New(0x2).U8(0).U8(0).U32(2).U32(1).U32(1).U32(0).U32(0).bytes, 4096},
      {"element group that is not a group", ArchiveBytes().New(0x27).U8(0).U8(0).U32(4).U16(0).New(0x1).U8(0).bytes,
       256},
      {"nesting too deep", deep.bytes, -1},
  };
}

TEST_F(CStockToolTest, HostileArchivesGiveAnErrorCode) {
  for (const HostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.name);
    framework::MemoryArchiveStream stream(c.bytes);
    {
      // The archive lives in its own block because it holds the nodes it read. The live count is
      // meaningful only after it has been destroyed.
      CStockTool archive(&stream, 0, &m_factory);
      CNod* root = nullptr;
      EXPECT_EQ(archive.ReadObject(&root), c.expected);
    }
    EXPECT_EQ(CMWBase::LiveObjectCount(), m_live);
  }
}

TEST_F(CStockToolTest, WritingDeeperThanReadingAllowsFails) {
  auto* root = new CNodList;
  root->AddRef();
  CNodList* innermost = root;
  // The root is the first level and the loop adds kMaxNesting more, which makes one level too
  // many, as in the reading case.
  for (int i = 0; i < CStockTool::kMaxNesting; ++i) {
    auto* inner = new CNodList;
    // The parent now keeps the new list alive, so the bare pointer stays valid and releasing the
    // root frees the whole chain.
    innermost->Add(inner);
    innermost = inner;
  }
  framework::MemoryArchiveStream stream;
  // The archive is used directly because Store expects success.
  CStockTool archive(&stream, 1, nullptr);
  EXPECT_EQ(archive.WriteObject(root), -1);
  root->Release();
}

TEST_F(CStockToolTest, MissingStreamFactoryOrOutGive256) {
  // A complete record of a plain node, so that the refusals come from the missing part and not
  // from the data.
  framework::MemoryArchiveStream stream(ArchiveBytes().New(0x1).U8(0).bytes);
  CNod* out = nullptr;
  EXPECT_EQ(CStockTool(nullptr, 0, &m_factory).ReadObject(&out), 256);
  EXPECT_EQ(CStockTool(&stream, 0, &m_factory).ReadObject(nullptr), 256);
  EXPECT_EQ(CStockTool(&stream, 0, nullptr).ReadObject(&out), 256);
  std::uint8_t byte = 0;
  // A default-constructed archive has no stream to exchange bytes with.
  EXPECT_EQ(CStockTool().ExchangeBytes(&byte, 1), 256);
}

TEST_F(CStockToolTest, FactoryReturningNothingGives256) {
  // Used as it is, this engine yields no node for class 1. The result is 256, unlike the 8192
  // expected for an unknown class id with the test factory.
  CNodContainerEngine makesNothing;
  framework::MemoryArchiveStream stream(ArchiveBytes().New(0x1).U8(0).bytes);
  CStockTool archive(&stream, 0, &makesNothing);
  CNod* out = nullptr;
  EXPECT_EQ(archive.ReadObject(&out), 256);
  EXPECT_EQ(out, nullptr);
}

}  // namespace
