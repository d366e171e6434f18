// Parameter reflection: index paths, dotted names resolved on nodes, groups and commands, the
// parameters "Dev Name", "Count" and "Group", element access and the bound parameter.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodCmd.h"
#include "framework/nod/CNodList.h"
#include "framework/nod/CNodMetaParam.h"
#include "framework/nod/CNodParamDWORD.h"
#include "framework/nod/CNodParamGroup.h"
#include "framework/nod/CNodParamString.h"
#include "framework/nod/CNodParamclass.h"
#include "framework/nod/CNodParamstruct.h"
#include "framework/nod/CNodStack.h"
#include "framework/nod/ParamValueRef.h"
#include "framework/nod/ResultCodes.h"

namespace {

// A rewound path from outermost to innermost step.
std::unique_ptr<CNodStack> PathOf(std::vector<std::int32_t> outerToInner) {
  auto path = std::make_unique<CNodStack>(static_cast<std::uint32_t>(outerToInner.size()));
  for (std::int32_t index : outerToInner) {
    path->Push(index);
  }
  path->Rewind();
  return path;
}

// Slots of a found path, slot 0 (innermost) first; empty for no path.
std::vector<std::int32_t> Slots(CNodStack* path) {
  std::vector<std::int32_t> slots;
  for (std::uint32_t i = 0; path && i < path->GetCount(); ++i) {
    slots.push_back(path->GetSlot(i));
  }
  return slots;
}

// The live-object count once the shared descriptors ("Count", "Inactif") exist: they are made on
// first use and live for the run, so a test's first lookup must not count as a leak.
int LiveCountWithSharedDescriptors() {
  {
    CNodList group;
    CNodCmd command;
    auto path = PathOf({1});
    group.GetParamDesc(path.get());
    path->Rewind();
    command.GetParamDesc(path.get());
  }
  return CMWBase::LiveObjectCount();
}

class CNodParamTest : public ::testing::Test {
 protected:
  void SetUp() override { m_group->AddRef(); }
  void TearDown() override {
    m_group->Release();
    EXPECT_EQ(CMWBase::LiveObjectCount(), m_live);
  }
  // Fills the group with n commands.
  void AddCommands(int n) {
    for (int i = 0; i < n; ++i) {
      m_group->Add(new CNodCmd);
    }
  }

  // Counted before the fixture's own node is made.
  int m_live = LiveCountWithSharedDescriptors();
  CNodList* m_group = new CNodList;
};

struct FindCase {
  const char* name;
  int groupMembers;  // -1: resolve on a plain CNod, -2: on a command, else on a group of commands
  std::string dotted;
  std::vector<std::int32_t> expectedSlots;  // empty: no path
};

TEST_F(CNodParamTest, FindByPathTable) {
  const std::vector<FindCase> cases = {
      {"node name", -1, "Dev Name", {0}},
      {"command name", -2, "Dev Name", {0}},
      {"command flag", -2, "Inactif", {1}},
      {"group count", 0, "Count", {1}},
      {"group members", 0, "Group", {2}},
      {"second element", 2, "Group.elem[1]", {1, 2}},
      {"second element of a one-member group", 1, "Group.elem[1]", {}},
      {"parameter of an element", 2, "Group.elem[1].Inactif", {1, 1, 2}},
      {"member of a plain parameter", 2, "Count.x", {}},
      {"empty text", 2, "", {}},
      {"unknown name", 2, "Nothing", {}},
      {"names are case-sensitive", -1, "dev name", {}},
      {"empty last part", 2, "Group.", {}},
      {"unknown long name", 2, std::string(600, 'x'), {}},
      {"command has no group", -2, "Group.elem[0]", {}},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    CNodCmd command;
    CNod node;
    m_group->RemoveAll();
    AddCommands(c.groupMembers);
    CNod* root = m_group;
    if (c.groupMembers < 0) {
      root = c.groupMembers == -1 ? &node : static_cast<CNod*>(&command);
    }
    std::unique_ptr<CNodStack> path(root->FindByPath(c.dotted.c_str()));
    EXPECT_EQ(Slots(path.get()), c.expectedSlots);
  }
  EXPECT_EQ(m_group->FindByPath(nullptr), nullptr);
}

TEST_F(CNodParamTest, LongDottedNameResolvesLikeAShortOne) {
  // A group inside itself: "Group.elem[0]" can be repeated at will.
  m_group->Add(m_group);
  std::string dotted = "Count";
  for (int i = 0; i < 50; ++i) {
    dotted = "Group.elem[0]." + dotted;
  }
  ASSERT_GT(dotted.size(), 511u);
  std::unique_ptr<CNodStack> path(m_group->FindByPath(dotted.c_str()));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->GetCount(), 101u);
  EXPECT_EQ(path->GetSlot(0), 1);
  path->Rewind();
  ParamValueRef value;
  EXPECT_EQ(m_group->GetParam(path.get(), &value), framework::kOk);
  ASSERT_NE(value.pointer, nullptr);
  EXPECT_EQ(*static_cast<std::uint32_t*>(value.pointer), 1u);
  // More parts than a path may hold: refused, not allocated.
  std::string tooDeep = "Count";
  for (std::uint32_t i = 0; i < CNodStack::kMaxCapacity; ++i) {
    tooDeep = "Dev Name." + tooDeep;
  }
  EXPECT_EQ(m_group->FindByPath(tooDeep.c_str()), nullptr);
  m_group->Remove(m_group);
}

TEST_F(CNodParamTest, CountFollowsTheGroupAndIsReadOnly) {
  CNodMetaParam* count = m_group->MakeMetaParam("Count");
  ASSERT_NE(count, nullptr);
  count->AddRef();
  ParamValueRef value;
  EXPECT_EQ(count->GetValue(&value), framework::kOk);
  EXPECT_EQ(value.pointer, &value.inlineWord);
  EXPECT_EQ(value.inlineWord, 0u);
  AddCommands(3);
  EXPECT_EQ(count->GetValue(&value), framework::kOk);
  EXPECT_EQ(value.inlineWord, 3u);
  std::uint32_t zero = 0;
  EXPECT_EQ(count->SetValue(&zero), framework::kOk);
  EXPECT_EQ(m_group->GetCount(), 3);
  CNodParam* desc = count->GetDesc();
  ASSERT_NE(desc, nullptr);
  EXPECT_TRUE(desc->IsKindOf(CNodParamDWORD::ClassRecord()->classId));
  EXPECT_EQ(*desc->GetDevName(), "Count");
  EXPECT_EQ(desc->GetTypeWord(), 1u);
  count->Release();
}

TEST_F(CNodParamTest, DescriptorsOfEachParameter) {
  AddCommands(2);
  auto devName = PathOf({0});
  CNodParam* name1 = m_group->GetParamDesc(devName.get());
  devName->Rewind();
  CNodParam* name2 = m_group->GetParamDesc(devName.get());
  ASSERT_NE(name1, nullptr);
  // "Dev Name" is made per request: two distinct descriptors, each owned by the caller.
  EXPECT_NE(name1, name2);
  EXPECT_EQ(name1->GetRefCount(), 0);
  EXPECT_TRUE(name1->IsKindOf(CNodParamString::ClassRecord()->classId));
  EXPECT_EQ(name1->GetTypeWord(), 3u);
  EXPECT_EQ(name1->GetExtraWord(), 0x80000000u);
  EXPECT_EQ(name1->GetValueSize(), 0u);
  delete name1;
  delete name2;

  auto group = PathOf({2});
  std::unique_ptr<CNodParam> groupDesc(m_group->GetParamDesc(group.get()));
  ASSERT_NE(groupDesc, nullptr);
  ASSERT_TRUE(groupDesc->IsKindOf(CNodParamGroup::ClassRecord()->classId));
  EXPECT_EQ(static_cast<CNodParamGroup*>(groupDesc.get())->GetGroup(), m_group);
  EXPECT_EQ(groupDesc->GetParamCount(), 2);

  auto element = PathOf({2, 1});
  std::unique_ptr<CNodParam> elementDesc(m_group->GetParamDesc(element.get()));
  ASSERT_NE(elementDesc, nullptr);
  ASSERT_TRUE(elementDesc->IsKindOf(CNodParamclass::ClassRecord()->classId));
  EXPECT_EQ(*elementDesc->GetDevName(), "elem[1]");
  EXPECT_EQ(static_cast<CNodParamclass*>(elementDesc.get())->GetNode(), m_group->GetAtIndex(1));
  EXPECT_EQ(elementDesc->GetParamCount(), 2);

  auto missing = PathOf({2, 5});
  EXPECT_EQ(m_group->GetParamDesc(missing.get()), nullptr);
  auto unknown = PathOf({9});
  EXPECT_EQ(m_group->GetParamDesc(unknown.get()), nullptr);
}

struct PathResultCase {
  const char* name;
  std::vector<std::int32_t> path;
  int getResult;
  int setResult;
};

TEST_F(CNodParamTest, PathResultCodes) {
  AddCommands(2);
  const std::vector<PathResultCase> cases = {
      {"empty path", {}, 4096, 4096},          {"dev name", {0}, 0, 0},
      {"missing element", {2, 5}, 8192, 8192}, {"negative element", {2, -1}, 8192, 8192},
      {"unknown own index", {7}, 0, 0},        {"element's flag", {2, 0, 1}, 0, 0},
  };
  for (const PathResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto path = PathOf(c.path);
    ParamValueRef value;
    EXPECT_EQ(m_group->GetParam(path.get(), &value), c.getResult);
    path->Rewind();
    std::uint32_t zero = 0;
    EXPECT_EQ(m_group->SetParam(path.get(), &zero), c.setResult);
  }
  // A used-up path is refused too.
  auto path = PathOf({0});
  ParamValueRef value;
  EXPECT_EQ(m_group->GetParam(path.get(), &value), framework::kOk);
  EXPECT_EQ(m_group->GetParam(path.get(), &value), framework::kErrBadIndex);
}

TEST_F(CNodParamTest, ElementOperationsThroughBoundParameters) {
  AddCommands(2);
  CNod* first = m_group->GetAtIndex(0);
  CNodMetaParam* element = m_group->MakeMetaParam("Group.elem[0]");
  CNodMetaParam* members = m_group->MakeMetaParam("Group");
  ASSERT_NE(element, nullptr);
  ASSERT_NE(members, nullptr);
  element->AddRef();
  members->AddRef();

  ParamValueRef value;
  EXPECT_EQ(element->GetValue(&value), framework::kOk);
  EXPECT_EQ(value.pointer, first);
  EXPECT_EQ(members->GetValue(&value), framework::kOk);
  EXPECT_EQ(value.pointer, m_group);

  // Writing an element replaces it; appending adds to the group; deleting removes it.
  auto* replacement = new CNodCmd;
  EXPECT_EQ(element->SetValue(replacement), framework::kOk);
  EXPECT_EQ(m_group->GetAtIndex(0), replacement);
  auto* appended = new CNodCmd;
  EXPECT_EQ(members->AddElement(appended), framework::kOk);
  EXPECT_EQ(m_group->GetCount(), 3);
  EXPECT_EQ(m_group->GetTail(), appended);
  EXPECT_EQ(element->DeleteElement(), framework::kOk);
  EXPECT_EQ(m_group->GetCount(), 2);
  EXPECT_EQ(m_group->Find(replacement), kNoPosition);
  // Removing names the node to remove, by the element step.
  EXPECT_EQ(element->RemoveElement(appended), framework::kOk);
  EXPECT_EQ(m_group->GetCount(), 1);
  // No parameter acts on the spare operations.
  EXPECT_EQ(element->OpA(nullptr), framework::kOk);
  EXPECT_EQ(element->OpB(nullptr), framework::kOk);
  EXPECT_EQ(element->OpC(), framework::kOk);
  element->Release();
  members->Release();
}

TEST_F(CNodParamTest, DeletingTheTargetUnbinds) {
  auto* command = new CNodCmd;
  command->AddRef();
  CNodMetaParam* bound = command->MakeMetaParam("Inactif");
  ASSERT_NE(bound, nullptr);
  bound->AddRef();
  ASSERT_NE(bound->GetDesc(), nullptr);
  EXPECT_EQ(bound->GetTarget(), command);
  command->Release();
  EXPECT_EQ(bound->GetTarget(), nullptr);
  EXPECT_EQ(bound->GetPath(), nullptr);
  EXPECT_EQ(bound->GetDesc(), nullptr);
  ParamValueRef value;
  EXPECT_EQ(bound->GetValue(&value), -1);
  EXPECT_EQ(bound->SetValue(nullptr), -1);
  EXPECT_EQ(bound->DeleteElement(), -1);
  EXPECT_EQ(bound->OpC(), 0);
  bound->Release();
}

TEST_F(CNodParamTest, BindAndSetTarget) {
  AddCommands(1);
  auto* bound = new CNodMetaParam;
  bound->AddRef();
  EXPECT_EQ(bound->Bind(nullptr, "Count"), framework::kErrNullOrNoMemory);
  EXPECT_EQ(bound->Bind(m_group, "Nothing"), -1);
  EXPECT_EQ(bound->GetTarget(), m_group);
  EXPECT_EQ(bound->Bind(m_group, "Group.elem[0].Inactif"), framework::kOk);
  std::uint32_t one = 1;
  EXPECT_EQ(bound->SetValue(&one), framework::kOk);
  EXPECT_EQ(static_cast<CNodCmd*>(m_group->GetHead())->IsActive(), 0);
  EXPECT_EQ(bound->SetTarget(m_group->GetHead()), framework::kOk);
  EXPECT_EQ(bound->GetPath(), nullptr);
  EXPECT_EQ(bound->SetValue(&one), -1);
  // Releasing the bound parameter first leaves its target's child list.
  bound->Release();
  EXPECT_EQ(m_group->GetHead()->HasChild(bound), 0);
}

// A bound parameter keeps the descriptor it resolved; the element it describes can leave its
// group and be freed meanwhile. The descriptor then describes nothing instead of a freed node.
struct LeavingElementCase {
  const char* name;
  const char* dotted;
  bool elementIsGroup;
};

TEST_F(CNodParamTest, ADescriptorOutlivesTheElementItDescribes) {
  const LeavingElementCase cases[] = {
      {"an element", "Group.elem[0]", false},
      {"the members of a group element", "Group.elem[0].Group", true},
  };
  for (const LeavingElementCase& c : cases) {
    SCOPED_TRACE(c.name);
    CNod* element = nullptr;
    if (c.elementIsGroup) {
      auto* inner = new CNodList;
      inner->Add(new CNod);
      element = inner;
    } else {
      element = new CNodCmd;
    }
    m_group->Add(element);  // the group's reference is the only one
    CNodMetaParam* bound = m_group->MakeMetaParam(c.dotted);
    ASSERT_NE(bound, nullptr);
    bound->AddRef();
    CNodParam* desc = bound->GetDesc();
    ASSERT_NE(desc, nullptr);
    ASSERT_EQ(desc->IsKindOf(CNodParamstruct::ClassRecord()->classId), 1);
    auto* structured = static_cast<CNodParamstruct*>(desc);
    // A command's "Dev Name" and "Inactif"; the inner group's one member.
    const int membersWhileThere = c.elementIsGroup ? 1 : 2;
    EXPECT_EQ(structured->GetParamCount(), membersWhileThere);

    m_group->Remove(element);
    EXPECT_EQ(bound->GetDesc(), desc) << "the bound parameter keeps what it resolved";
    EXPECT_EQ(structured->GetParamCount(), 0);
    auto path = PathOf({0});
    EXPECT_EQ(structured->GetParamDesc(path.get()), nullptr);
    bound->Release();
  }
}

TEST(CNodStackTest, PushSetTopAndReserve) {
  CNodStack path;
  EXPECT_EQ(path.SetTop(1), framework::kErrEmptyPathStack);
  EXPECT_EQ(path.Push(1), framework::kErrBadIndex);
  EXPECT_EQ(path.Reserve(1), framework::kOk);
  EXPECT_EQ(path.GetCapacity(), 2u);
  EXPECT_EQ(path.Push(10), framework::kOk);
  EXPECT_EQ(path.Push(20), framework::kOk);
  EXPECT_EQ(path.Push(30), framework::kErrBadIndex);
  EXPECT_EQ(path.GetSlot(0), 20);
  EXPECT_EQ(path.GetSlot(1), 10);
  EXPECT_EQ(path.SetTop(25), framework::kOk);
  EXPECT_EQ(path.GetSlot(0), 25);
  EXPECT_EQ(path.GetLevel(), -1);
  path.Rewind();
  EXPECT_EQ(path.GetLevel(), 1);
  EXPECT_EQ(path.PeekStep(), 10);
  // Growing keeps the indices; shrinking below them is refused.
  EXPECT_EQ(path.Reserve(4), framework::kOk);
  EXPECT_EQ(path.GetCount(), 2u);
  EXPECT_EQ(path.GetSlot(0), 25);
  EXPECT_EQ(path.Reserve(3), framework::kOk);
  path.Push(30);
  EXPECT_EQ(path.Reserve(2), framework::kErrBadIndex);
  EXPECT_EQ(path.Reserve(CNodStack::kMaxCapacity + 1), framework::kErrNullOrNoMemory);
  CNodStack copy;
  copy.CopyFrom(path);
  EXPECT_EQ(copy.GetCount(), 3u);
  EXPECT_EQ(copy.GetCapacity(), 3u);
  EXPECT_EQ(copy.GetSlot(2), 10);
  // Without slots the path keeps its count but has nothing to step through.
  EXPECT_EQ(path.Reserve(0), framework::kOk);
  EXPECT_EQ(path.IsUsedUp(), 1);
  EXPECT_EQ(path.SetTop(1), framework::kErrBadIndex);
}

}  // namespace
