// Lists and arrays: one table of operations run against every group kind, with the member order,
// counts and references expected after each step; the ForEach walk, and a list's walk whose
// visits change the list; reference counting off.
#include "framework/nod/CNodGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "framework/nod/CNodArray.h"
#include "framework/nod/CNodContainer.h"
#include "framework/nod/CNodList.h"
#include "framework/nod/ResultCodes.h"
#include "framework/tests/NodTestProbe.h"

namespace {

using GroupFactory = std::function<CNodGroup*()>;

// One kind of group under test. make() returns a new group with no reference on it, so the caller
// must AddRef() it.
struct GroupKind {
  const char* name;
  GroupFactory make;
};

// GoogleTest finds this overload by argument type and uses it to print the parameter; otherwise it
// would show the raw bytes of the struct.
void PrintTo(const GroupKind& kind, std::ostream* os) { *os << kind.name; }

const GroupKind kGroupKinds[] = {
    {"CNodList", [] { return static_cast<CNodGroup*>(new CNodList); }},
    {"CNodArray", [] { return static_cast<CNodGroup*>(new CNodArray); }},
    {"CNodContainer", [] { return static_cast<CNodGroup*>(new CNodContainer); }},
};

// Five named members a..e; the test holds one reference on each, so a member's count is
// 1 + the number of times the group holds it, and a wrong release shows up as a count of 0
// (or an ASan report).
class GroupFixture : public ::testing::TestWithParam<GroupKind> {
 protected:
  void SetUp() override {
    for (auto& member : m_members) {
      member = new NodProbe(&m_log);
      member->AddRef();
    }
    m_group = GetParam().make();
    m_group->AddRef();
  }
  void TearDown() override {
    // The group goes first, because the counts below are back at 1 only after it has dropped its
    // references.
    m_group->Release();
    for (CNod* member : m_members) {
      EXPECT_EQ(member->GetRefCount(), 1);
      member->Release();
    }
    // Exactly the five members may have been destroyed by now. A test that destroys another probe
    // must reset the counter before it ends.
    EXPECT_EQ(m_log.destroyed, 5);
  }

  // Maps 'a' to 'e' onto indices 0 to 4, and '\0' to null for steps without a member. Other
  // letters would read outside the array.
  CNod* M(char name) { return name ? m_members[name - 'a'] : nullptr; }
  // The reverse of M(): '0' stands for a null member and '?' for a node that is not one of the
  // five.
  char NameOf(const CNod* member) {
    for (int i = 0; i < 5; ++i) {
      if (m_members[i] == member) {
        return static_cast<char>('a' + i);
      }
    }
    return member ? '?' : '0';
  }
  // The members head to tail, as letters.
  std::string Forward() {
    std::string names;
    NodPosition pos = m_group->GetHeadPosition();
    while (pos != kNoPosition) {
      // GetNext() returns the member at pos and moves pos on, leaving kNoPosition after the last
      // one, which ends the loop.
      names += NameOf(m_group->GetNext(pos));
    }
    return names;
  }
  std::string Backward() {
    std::string names;
    NodPosition pos = m_group->GetTailPosition();
    while (pos != kNoPosition) {
      names += NameOf(m_group->GetPrev(pos));
    }
    return names;
  }
  // Checks order, count and references together. For "ceabad" the group holds a twice, so a's
  // count must be 1 + 2 = 3, while b's is 1 + 1 = 2.
  void ExpectHeld(const std::string& members) {
    EXPECT_EQ(Forward(), members);
    // Walking from the tail must give the exact reverse; this catches a broken backward link that
    // the forward walk would miss.
    EXPECT_EQ(Backward(), std::string(members.rbegin(), members.rend()));
    EXPECT_EQ(m_group->GetCount(), static_cast<int>(members.size()));
    for (int i = 0; i < 5; ++i) {
      const auto held = std::count(members.begin(), members.end(), 'a' + i);
      EXPECT_EQ(m_members[i]->GetRefCount(), 1 + held) << "member " << char('a' + i);
    }
  }

  NodProbeLog m_log;
  CNod* m_members[5] = {};
  CNodGroup* m_group = nullptr;
};

// The insertions come first: the table relies on that order.
enum class Op {
  AddTail,
  AddHead,
  Add,
  InsertBefore,
  InsertAfter,
  SetAt,
  RemoveHead,
  RemoveTail,
  RemoveAt,
  Remove,
  RemoveAll
};

// One row of the table. Rows build on each other: each starts from the members the previous row
// left, so a row cannot be moved or dropped without changing those after it.
struct Step {
  Op op;
  char member;        // the member inserted, set or removed ('\0' for none)
  char at;            // the member whose position the operation uses ('\0' for kNoPosition)
  const char* after;  // members head to tail afterwards
};

// Every step returns 0; the out position (where there is one) must hold the inserted member.
const Step kSteps[] = {
    {Op::AddTail, 'a', 0, "a"},
    {Op::AddTail, 'b', 0, "ab"},
    {Op::AddHead, 'c', 0, "cab"},
    {Op::Add, 'd', 0, "cabd"},
    {Op::InsertBefore, 'e', 'a', "ceabd"},
    {Op::InsertAfter, 'a', 'b', "ceabad"},
    {Op::Remove, 'a', 0, "cebad"},
    {Op::Remove, 'a', 0, "cebd"},
    {Op::Remove, 'a', 0, "cebd"},
    {Op::SetAt, 'a', 'e', "cabd"},
    {Op::RemoveHead, 0, 0, "abd"},
    {Op::RemoveTail, 0, 0, "ab"},
    {Op::RemoveAt, 0, 'b', "a"},
    {Op::InsertAfter, 'e', 'a', "ae"},
    {Op::InsertBefore, 'd', 'e', "ade"},
    {Op::RemoveAll, 0, 0, ""},
    {Op::RemoveAt, 0, 0, ""},
    {Op::AddTail, 'c', 0, "c"},
    {Op::SetAt, 'c', 'c', "c"},
};

TEST_P(GroupFixture, OperationTableGivesMembersCountsAndReferences) {
  int stepIndex = 0;
  for (const Step& step : kSteps) {
    SCOPED_TRACE("step " + std::to_string(stepIndex++));
    // Looked up again for every step, as earlier steps have changed the group. Find() gives the
    // first match: Remove of a on "ceabad" likewise takes the first a and leaves "cebad".
    const NodPosition at = step.at ? m_group->Find(M(step.at)) : kNoPosition;
    NodPosition out = kNoPosition;
    // No operation is expected to return -1, so an Op without a case in the switch fails the
    // result check.
    int result = -1;
    switch (step.op) {
      case Op::AddTail: result = m_group->AddTail(M(step.member), &out); break;
      case Op::AddHead: result = m_group->AddHead(M(step.member), &out); break;
      case Op::Add: result = m_group->Add(M(step.member), &out); break;
      case Op::InsertBefore: result = m_group->InsertBefore(M(step.member), at, &out); break;
      case Op::InsertAfter: result = m_group->InsertAfter(M(step.member), at, &out); break;
      case Op::SetAt: result = m_group->SetAt(M(step.member), at); break;
      case Op::RemoveHead: result = m_group->RemoveHead(); break;
      case Op::RemoveTail: result = m_group->RemoveTail(); break;
      case Op::RemoveAt: result = m_group->RemoveAt(at); break;
      case Op::Remove: result = m_group->Remove(M(step.member)); break;
      case Op::RemoveAll: result = m_group->RemoveAll(); break;
    }
    // Steps that find nothing to do succeed too: the third Remove of a leaves "cebd", and RemoveAt
    // with kNoPosition leaves the empty group as it was.
    EXPECT_EQ(result, framework::kOk);
    // Every insertion succeeds here, so each must hand back where its member went.
    if (step.op <= Op::InsertAfter) {
      ASSERT_NE(out, kNoPosition);
      EXPECT_EQ(m_group->GetAt(out), M(step.member));
    }
    ExpectHeld(step.after);
  }
}

TEST_P(GroupFixture, IndicesAndOutOfRangePositions) {
  m_group->Add(M('a'));
  m_group->Add(M('b'));
  EXPECT_EQ(m_group->GetAtIndex(0), M('a'));
  EXPECT_EQ(m_group->GetAtIndex(1), M('b'));
  EXPECT_EQ(m_group->GetAtIndex(2), nullptr);
  EXPECT_EQ(m_group->GetAtIndex(-1), nullptr);
  EXPECT_EQ(m_group->GetHead(), M('a'));
  EXPECT_EQ(m_group->GetTail(), M('b'));
  EXPECT_EQ(m_group->GetAt(kNoPosition), nullptr);
  // GetNext() changes its argument, so it needs a variable and not the constant.
  NodPosition none = kNoPosition;
  EXPECT_EQ(m_group->GetNext(none), nullptr);
  EXPECT_EQ(none, kNoPosition);
  EXPECT_EQ(m_group->Find(M('c')), kNoPosition);
  EXPECT_EQ(m_group->Find(nullptr), kNoPosition);
  m_group->RemoveAll();
  EXPECT_EQ(m_group->GetHead(), nullptr);
  EXPECT_EQ(m_group->GetTail(), nullptr);
  EXPECT_EQ(m_group->GetHeadPosition(), kNoPosition);
  EXPECT_EQ(m_group->GetTailPosition(), kNoPosition);
  EXPECT_EQ(m_group->RemoveHead(), framework::kOk);
  EXPECT_EQ(m_group->RemoveTail(), framework::kOk);
}

TEST_P(GroupFixture, ForEachOnAnEmptyGroupStoresZero) {
  // The 99 shows that ForEach() writes the slot even when there is nothing to visit. The visitor
  // would return a value other than 0, so a stray visit would show as well.
  int error = 99;
  int visits = 0;
  EXPECT_EQ(m_group->ForEach([&](CNod*) { return ++visits; }, &error), 0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(visits, 0);
}

TEST_P(GroupFixture, ForEachWithAnErrorSlotStopsAtTheFirstNonZeroResult) {
  for (char name : std::string("abcd")) {
    m_group->Add(M(name));
  }
  std::string seen;
  int error = 0;
  const auto visit = [&](CNod* member) {
    seen += NameOf(member);
    return member == M('b') ? 7 : 0;
  };
  EXPECT_EQ(m_group->ForEach(visit, &error), 7);
  EXPECT_EQ(error, 7);
  EXPECT_EQ(seen, "ab");
  seen.clear();
  // Without an error slot the visitor's results are ignored: the 7 for b does not stop the walk,
  // all four members are seen and the answer is 0.
  EXPECT_EQ(m_group->ForEach(visit), 0);
  EXPECT_EQ(seen, "abcd");
  m_group->RemoveAll();
}

TEST_P(GroupFixture, RemovingTheCurrentMemberInAWalkVisitsEveryOtherMemberOnce) {
  for (char name : std::string("abcde")) {
    m_group->Add(M(name));
  }
  // Remove every second member visited; a walk that skipped or repeated would show it here.
  std::string seen;
  bool removeThis = true;
  m_group->ForEach([&](CNod* member) {
    seen += NameOf(member);
    if (removeThis) {
      // The flag starts true and flips on each visit, so a, c and e are removed and b and d stay.
      // The fixture's own references keep removed members alive for the checks.
      m_group->Remove(member);
    }
    removeThis = !removeThis;
    return 0;
  });
  EXPECT_EQ(seen, "abcde");
  ExpectHeld("bd");
  seen.clear();
  m_group->ForEach([&](CNod* member) {
    seen += NameOf(member);
    return m_group->Remove(member);
  });
  EXPECT_EQ(seen, "bd");
  ExpectHeld("");
}

TEST_P(GroupFixture, InsertingBeforeTheCurrentMemberInAWalkGoesOnWithTheNextMember) {
  for (char name : std::string("abc")) {
    m_group->Add(M(name));
  }
  // Each visit of b puts another member before it; a walk that came back to b would insert again.
  std::string seen;
  // Two letters although one should be used: the visit of b inserts d, giving "adbc". A walk that
  // returned to b would insert e too and leave "adebc".
  std::string inserts = "de";
  m_group->ForEach([&](CNod* member) {
    seen += NameOf(member);
    if (member == M('b') && !inserts.empty()) {
      m_group->InsertBefore(M(inserts[0]), m_group->Find(M('b')));
      inserts.erase(0, 1);
    }
    return 0;
  });
  EXPECT_EQ(seen, "abc");
  ExpectHeld("adbc");
  m_group->RemoveAll();
}

TEST_P(GroupFixture, ReferenceCountingOffHoldsPlainPointers) {
  // SetRefCounted() returns the previous setting, so the 1 also shows that groups count references
  // by default. It is switched while the group is empty; members already held would keep a
  // reference that is never released.
  EXPECT_EQ(m_group->SetRefCounted(0), 1);
  EXPECT_EQ(m_group->IsRefCounted(), 0);
  m_group->Add(M('a'));
  m_group->AddHead(M('b'));
  m_group->InsertAfter(M('c'), m_group->Find(M('b')));
  EXPECT_EQ(Forward(), "bca");
  for (char name : std::string("abc")) {
    EXPECT_EQ(M(name)->GetRefCount(), 1);
  }
  // Replacing c turns "bca" into "bda"; removing a and then the head leaves "d". None of these may
  // release a member, since the group never retained one.
  m_group->SetAt(M('d'), m_group->Find(M('c')));
  m_group->Remove(M('a'));
  m_group->RemoveHead();
  EXPECT_EQ(Forward(), "d");
  for (char name : std::string("abcd")) {
    EXPECT_EQ(M(name)->GetRefCount(), 1);
  }
  // A null member may be held now, yet Find(null) still answers "none".
  m_group->Add(nullptr);
  EXPECT_EQ(m_group->GetCount(), 2);
  EXPECT_EQ(m_group->Find(nullptr), kNoPosition);
  // Destroying the group releases nothing either (TearDown checks every count is back at 1).
  m_group->Release();
  // TearDown() releases m_group, so a test that has released the group itself must put a new one
  // in its place.
  m_group = GetParam().make();
  m_group->AddRef();
}

TEST_P(GroupFixture, ReleasingTheGroupReleasesItsMembers) {
  auto* loose = new NodProbe(&m_log);
  m_group->Add(loose);
  m_group->Add(M('a'));
  // The loose probe has no reference from the test, only the group's, so it dies with the group,
  // while a survives on the fixture's reference.
  EXPECT_EQ(loose->GetRefCount(), 1);
  m_group->Release();
  EXPECT_EQ(m_log.destroyed, 1);
  m_group = GetParam().make();
  m_group->AddRef();
  // Clears the loose probe from the count, because TearDown() expects exactly five.
  m_log.destroyed = 0;
}

TEST_P(GroupFixture, CopyFromAddsTheOtherMembersAndCopiesTheFlag) {
  m_group->Add(M('a'));
  CNodList other;
  other.SetRefCounted(0);
  other.Add(M('b'));
  other.Add(M('c'));
  // The members are appended after a, not put in its place. The flag is already off when they are
  // added, so b keeps a count of 1.
  m_group->CopyFrom(other);
  EXPECT_EQ(m_group->IsRefCounted(), 0);
  EXPECT_EQ(Forward(), "abc");
  EXPECT_EQ(M('b')->GetRefCount(), 1);
  m_group->RemoveAll();
  // 'a' was added while counting was on; its reference is given back by hand.
  M('a')->Release();
  CNod notAGroup;
  // A source that is not a group adds nothing; the group was emptied above and stays empty.
  m_group->CopyFrom(notAGroup);
  EXPECT_EQ(m_group->GetCount(), 0);
}

TEST_P(GroupFixture, CopyFromItselfChangesNothing) {
  m_group->Add(M('a'));
  m_group->Add(M('b'));
  // Appending a group's members to itself would double them, giving "abab" and extra references,
  // so copying from itself must do nothing.
  m_group->CopyFrom(*m_group);
  ExpectHeld("ab");
  m_group->RemoveAll();
}

// Runs every TEST_P of the fixture once for each kind. The lambda supplies the test name suffix,
// which GoogleTest requires to be unique and made of letters, digits or underscores, so a new
// kind's name must fit that.
INSTANTIATE_TEST_SUITE_P(EveryKind, GroupFixture, ::testing::ValuesIn(kGroupKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// A node known by a one-letter name, so a walk can say what it visited.
class NamedNod : public CNod {
 public:
  explicit NamedNod(char name) : name(name) {}
  const char name;
};

// The cast is unchecked, so this may be used only on members of lists filled with NamedNod.
char NameOfNamed(const CNod* member) { return static_cast<const NamedNod*>(member)->name; }

// A list holding the only reference on its members a..e: a removed member is freed at once, so
// a walk that touched one, or the list's freed nodes, would show under ASan.
class WalkScene {
 public:
  WalkScene() {
    list->AddRef();
    for (char name : std::string("abcde")) {
      Add(name);
    }
  }
  ~WalkScene() {
    // The list is null after Destroy(), which has already given back the scene's reference.
    if (list) {
      list->Release();
    }
  }
  WalkScene(const WalkScene&) = delete;
  WalkScene& operator=(const WalkScene&) = delete;

  // The new node has no reference yet, so the one the list takes is the only one, and removing the
  // member frees it.
  void Add(char name) { list->AddTail(new NamedNod(name)); }
  void InsertBefore(char name, char at) { list->InsertBefore(new NamedNod(name), list->Find(Find(at))); }
  void Remove(char name) { list->Remove(Find(name)); }
  void Destroy() {
    CNodList* gone = list;
    // Cleared before the release, so that Names() and the destructor find null and not a freed
    // list.
    list = nullptr;
    gone->Release();
  }
  // Returns a borrowed pointer that is valid only while the list holds the member, or null when no
  // member has that name.
  CNod* Find(char name) const {
    NodPosition pos = list->GetHeadPosition();
    while (pos != kNoPosition) {
      CNod* member = list->GetNext(pos);
      if (NameOfNamed(member) == name) {
        return member;
      }
    }
    return nullptr;
  }
  std::string Names() const {
    std::string names;
    // A destroyed list reads as empty, which lets the table check that case like the others.
    NodPosition pos = list ? list->GetHeadPosition() : kNoPosition;
    while (pos != kNoPosition) {
      names += NameOfNamed(list->GetNext(pos));
    }
    return names;
  }

  CNodList* list = new CNodList;
};

// One change made during a walk. visited lists the names in the order of their visits, including
// members added on the way; left is what the list holds afterwards.
struct WalkCase {
  const char* name;
  char actor;  // the member whose visit changes the list
  std::function<void(WalkScene&)> act;
  const char* visited;
  const char* left;
};

// The rows share a few rules. A member removed before its turn is not visited, one added at the
// tail is, and one inserted before the current member is not. Removing the current member does not
// end the walk.
const WalkCase kWalkCases[] = {
    {"the visit removes the next member", 'b', [](WalkScene& s) { s.Remove('c'); }, "abde", "abde"},
    {"the visit removes the current member", 'b', [](WalkScene& s) { s.Remove('b'); }, "abcde", "acde"},
    {"the visit removes the current and the next member", 'b',
     [](WalkScene& s) {
       // Both the node being visited and its successor are gone, so neither can lead the walk on;
       // it must still arrive at d.
       s.Remove('b');
       s.Remove('c');
     },
     "abde", "ade"},
    {"the visit removes every member behind it", 'c',
     [](WalkScene& s) {
       s.Remove('a');
       s.Remove('b');
       s.Remove('c');
     },
     "abcde", "de"},
    {"the visit adds a member", 'b', [](WalkScene& s) { s.Add('f'); }, "abcdef", "abcdef"},
    {"the last visit removes itself and adds a member", 'e',
     [](WalkScene& s) {
       // The walk is at its end when e removes itself, yet f is added during that same visit and
       // must still be visited.
       s.Remove('e');
       s.Add('f');
     },
     "abcdef", "abcdf"},
    {"the visit inserts a member before itself", 'c', [](WalkScene& s) { s.InsertBefore('f', 'c'); }, "abcde",
     "abfcde"},
    {"the visit empties the list", 'b', [](WalkScene& s) { s.list->RemoveAll(); }, "ab", ""},
    {"the visit empties the list and adds a member", 'b',
     [](WalkScene& s) {
       // Emptying the list drops c, d and e from the walk, but f, added afterwards, is still ahead
       // of it and is visited.
       s.list->RemoveAll();
       s.Add('f');
     },
     "abf", "f"},
    {"a nested walk removes the next two members", 'b',
     [](WalkScene& s) {
       // The inner walk starts again at a and removes c and d while the outer one stands at b. The
       // outer walk must notice removals made by the inner one and go on with e, giving "abe".
       s.list->ForEach([&s](CNod* member) {
         const char name = NameOfNamed(member);
         return name == 'c' || name == 'd' ? s.list->Remove(member) : 0;
       });
     },
     "abe", "abe"},
    {"the visit destroys the list", 'b', [](WalkScene& s) { s.Destroy(); }, "ab", ""},
};

TEST(CNodListWalkTest, AVisitMayChangeTheListInAnyWayAndTheWalkGoesOnWithWhatIsLeft) {
  for (const WalkCase& c : kWalkCases) {
    SCOPED_TRACE(c.name);
    // A new scene for each row, since the changes, and in one case the list's destruction, must
    // not carry over.
    WalkScene scene;
    std::string visited;
    // Starts at -1 so that the check below proves the slot was written, even when the list is
    // destroyed during its own walk.
    int error = -1;
    const int result = scene.list->ForEach(
        [&](CNod* member) {
          // The name is copied before the action runs, because the action may free this member.
          const char name = NameOfNamed(member);
          visited += name;
          if (name == c.actor) {
            c.act(scene);
          }
          return 0;
        },
        &error);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(visited, c.visited);
    EXPECT_EQ(scene.Names(), c.left);
  }
}

// The array's own operations.
class CNodArrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (CNod& member : m_members) {
      member.AddRef();
    }
  }
  void TearDown() override {
    // Emptied here and not by the destructor, so that the counts can be checked with the array's
    // references already returned.
    m_array.RemoveAll();
    for (CNod& member : m_members) {
      EXPECT_EQ(member.GetRefCount(), 1);
      // The members are part of the fixture and not heap objects, so their count is cleared by
      // hand; a last Release() would delete them.
      member.SetRefCount(0);
    }
  }
  CNod m_members[3];
  CNodArray m_array;
};

TEST_F(CNodArrayTest, AddHeadOnTwoMembersGivesThree) {
  m_array.Add(&m_members[0]);
  m_array.Add(&m_members[1]);
  NodPosition out = kNoPosition;
  m_array.AddHead(&m_members[2], &out);
  // An array position is simply an index, so the new head is at 0 and the older members move up by
  // one.
  EXPECT_EQ(out, 0);
  EXPECT_EQ(m_array.GetCount(), 3);
  EXPECT_EQ(m_array.GetAtIndex(0), &m_members[2]);
}

TEST_F(CNodArrayTest, RemoveTailReleasesOnlyTheLastMember) {
  m_array.Add(&m_members[0]);
  m_array.Add(&m_members[1]);
  m_array.RemoveTail();
  EXPECT_EQ(m_members[1].GetRefCount(), 1);
  EXPECT_EQ(m_members[0].GetRefCount(), 2);
  EXPECT_EQ(m_array.GetCount(), 1);
}

TEST_F(CNodArrayTest, SetAtIndexPastTheEndGrowsArrayAndCount) {
  m_array.Add(&m_members[0]);
  // The array holds one member, so writing index 3 makes four slots, with 1 and 2 null. Null slots
  // count towards GetCount().
  EXPECT_EQ(m_array.SetAtIndex(&m_members[1], 3), framework::kOk);
  EXPECT_EQ(m_array.GetSize(), 4);
  EXPECT_EQ(m_array.GetCount(), 4);
  EXPECT_EQ(m_array.GetAtIndex(2), nullptr);
  EXPECT_EQ(m_array.GetAtIndex(3), &m_members[1]);
  EXPECT_EQ(m_members[1].GetRefCount(), 2);
  // Append() uses the slot after the last, index 4, and does not fill the null slots.
  EXPECT_EQ(m_array.Append(&m_members[2]), framework::kOk);
  EXPECT_EQ(m_array.GetAtIndex(4), &m_members[2]);
  // Replacing a slot releases the old member and retains the new one.
  m_array.SetAtIndex(&m_members[2], 3);
  EXPECT_EQ(m_members[1].GetRefCount(), 1);
  // The member is now in slots 3 and 4, so its count is the fixture's 1 plus 2.
  EXPECT_EQ(m_members[2].GetRefCount(), 3);
  // A negative index is ignored but still reported as kOk, so the result does not show whether the
  // member was stored.
  EXPECT_EQ(m_array.SetAtIndex(&m_members[0], -1), framework::kOk);
  EXPECT_EQ(m_array.GetCount(), 5);
}

TEST_F(CNodArrayTest, PositionsAreIndicesEndingAtNone) {
  m_array.Add(&m_members[0]);
  m_array.Add(&m_members[1]);
  NodPosition pos = 0;
  EXPECT_EQ(m_array.GetNextIndex(pos), &m_members[0]);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(m_array.GetNext(pos), &m_members[1]);
  EXPECT_EQ(pos, kNoPosition);
  // A position past the end yields null and is set to kNoPosition, so a loop over positions ends
  // and does not keep counting up.
  pos = 5;
  EXPECT_EQ(m_array.GetNext(pos), nullptr);
  EXPECT_EQ(pos, kNoPosition);
}

// Insertion around the array [a, b] of member c: where it lands ('0' for a null slot), the out
// position, and refusals that leave c unretained.
struct ArrayInsertCase {
  bool after;
  NodPosition pos;
  int result;
  NodPosition out;
  const char* layout;
};

TEST_F(CNodArrayTest, InsertionFollowsTheIndexOrIsRefusedNeverLost) {
  // The two directions treat odd positions differently. InsertAfter takes kNoPosition as "at the
  // head" and a position past the end as "append": 5 on two members lands at 2. InsertBefore
  // refuses kNoPosition and fills the gap when past the end: 4 gives "ab00c", with slots 2 and 3
  // null. Other negative positions are refused by both.
  const ArrayInsertCase cases[] = {
      {true, kNoPosition, framework::kOk, 0, "cab"},
      {true, 0, framework::kOk, 1, "acb"},
      {true, 1, framework::kOk, 2, "abc"},
      {true, 5, framework::kOk, 2, "abc"},
      {true, -2, framework::kErrBadIndex, kNoPosition, "ab"},
      {false, 0, framework::kOk, 0, "cab"},
      {false, 2, framework::kOk, 2, "abc"},
      {false, 4, framework::kOk, 4, "ab00c"},
      {false, kNoPosition, framework::kErrBadIndex, kNoPosition, "ab"},
      {false, -5, framework::kErrBadIndex, kNoPosition, "ab"},
  };
  for (const ArrayInsertCase& c : cases) {
    SCOPED_TRACE(std::string(c.after ? "InsertAfter " : "InsertBefore ") + std::to_string(c.pos));
    // Also returns the reference on c from the previous case, so its count is 1 again before each
    // insertion.
    m_array.RemoveAll();
    m_array.Add(&m_members[0]);
    m_array.Add(&m_members[1]);
    // 99 is no expected answer, so a refused insertion must overwrite it with kNoPosition.
    NodPosition out = 99;
    const int result =
        c.after ? m_array.InsertAfter(&m_members[2], c.pos, &out) : m_array.InsertBefore(&m_members[2], c.pos, &out);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(out, c.out);
    std::string layout;
    for (int i = 0; i < m_array.GetCount(); ++i) {
      const CNod* member = m_array.GetAtIndex(i);
      // The pointer difference gives the member's index, 0 to 2, and so its letter. This works
      // only because every non-null member comes from the one array m_members.
      layout += member == nullptr ? '0' : static_cast<char>('a' + (member - m_members));
    }
    EXPECT_EQ(layout, c.layout);
    // 2 is the fixture's reference plus the array's; after a refusal only the fixture's is left.
    EXPECT_EQ(m_members[2].GetRefCount(), result == framework::kOk ? 2 : 1);
  }
}

}  // namespace
