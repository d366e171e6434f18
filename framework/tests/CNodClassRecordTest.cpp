// Class records and the class-id table: every row once, records that match the table, type
// checks that walk the base chain, and aliases that are never records.
#include "framework/nod/CNodClassRecord.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "framework/nod/CNod.h"
#include "framework/nod/CNodArray.h"
#include "framework/nod/CNodContainer.h"
#include "framework/nod/CNodContainerElt.h"
#include "framework/nod/CNodList.h"

namespace {

using framework::kClassIdAliases;
using framework::kClassIdTable;

// Gives the base name from the first row with this name. "?" means no such row and an empty string
// means a row without a base, so the chain walk below can tell an unknown class from the root.
std::string_view BaseOf(std::string_view name) {
  for (const auto& row : kClassIdTable) {
    if (row.name == name) {
      return row.base;
    }
  }
  return "?";
}

TEST(ClassIdTableTest, HoldsEveryClassOnceWithABaseChainEndingAtTheRoot) {
  EXPECT_EQ(kClassIdTable.size(), 129u);
  std::set<std::uint32_t> ids;
  std::set<std::string_view> names;
  for (const auto& row : kClassIdTable) {
    // insert() reports false in its second field when the value is already in the set, so a
    // repeated id or name fails here with the row's name.
    EXPECT_TRUE(ids.insert(row.id).second) << row.name;
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
  }
  for (const auto& row : kClassIdTable) {
    std::string_view base = row.base;
    int steps = 0;
    // Climbs one base at a time. A class directly under the root starts with base "CMWBase" and
    // reaches the empty string in one step. The limit of 20 stops a cycle, which then still holds
    // a name and fails the check below; a genuine chain needing more than 20 steps would fail too,
    // so a deeper hierarchy needs a higher limit.
    while (!base.empty() && base != "?" && steps < 20) {
      base = BaseOf(base);
      ++steps;
    }
    EXPECT_TRUE(base.empty()) << row.name << " has an unknown base or a base cycle";
  }
  // Id 0 belongs to a real row, the root's, so 0 must not be read as "no class" in this table.
  EXPECT_EQ(framework::FindClassIdRow(0x0)->name, "CMWBase");
}

struct IdRange {
  std::uint32_t first;
  std::uint32_t last;
};

TEST(ClassIdTableTest, IdsLieInTheirRanges) {
  // Both ends of each range are included, so the second range admits the single id 0x50000. The
  // ranges are limits, not lists: not every id inside them has a row.
  const IdRange ranges[] = {{0x0, 0x6a}, {0x50000, 0x50000}, {0xd0000, 0xd0015}, {0x80000000, 0x80004000}};
  for (const auto& row : kClassIdTable) {
    bool inside = false;
    for (const IdRange& range : ranges) {
      inside = inside || (row.id >= range.first && row.id <= range.last);
    }
    EXPECT_TRUE(inside) << row.name;
    // The range check alone is not enough, because the last range also covers alias ids such as
    // 0x80002001. No class may take an id from the alias block.
    EXPECT_TRUE(row.id < framework::kFirstAliasId || row.id > framework::kLastAliasId) << row.name;
  }
}

TEST(ClassIdTableTest, SpotChecksAgainstKnownRows) {
  // These lookups run while compiling, so they must stay constexpr, and a wrong row stops the
  // build instead of failing a test.
  static_assert(framework::ClassIdOf("CNodList") == 0xb);
  static_assert(framework::ClassIdOf("CQRNEngine") == 0x80004000);
  static_assert(framework::ClassBaseOf("CTexture") == "CTexRAM");
  static_assert(framework::ClassBaseOf("CMWBase").empty());
  EXPECT_EQ(framework::FindClassIdRow(0x80000003)->name, "CGroupMsg");
  // 0x3 lies inside the first range but has no row, and the lookup answers null for such a gap.
  EXPECT_EQ(framework::FindClassIdRow(0x3), nullptr);
}

TEST(ClassIdTableTest, KindsAreReadFromTheTableThroughAliasesAndClassesWithoutRecords) {
  using framework::ClassIdOf;
  struct Case {
    std::uint32_t classId;
    std::uint32_t baseId;
    bool kind;
  };
  // The question runs from a class towards the root only: CCamera is a CObjQRN, but CObjQRN is not
  // a CCamera. A class counts as its own kind, and an alias gives the same answer as its class.
  // The last two ids lead to no class, so they are not even a kind of the root.
  const Case cases[] = {
      {ClassIdOf("CGMCamera"), ClassIdOf("CObjQRN"), true},
      {ClassIdOf("CCamera"), ClassIdOf("CObjQRN"), true},
      {framework::AliasOfClassId(ClassIdOf("CCamera")), ClassIdOf("CObjQRN"), true},
      {ClassIdOf("CBoneGFX"), ClassIdOf("CBoneGFX"), true},
      {framework::FactoryIdOf("CPartie"), ClassIdOf("CMsg"), true},
      {ClassIdOf("CNodList"), 0, true},
      {ClassIdOf("CRender"), ClassIdOf("CObjQRN"), false},
      {ClassIdOf("CCamera"), ClassIdOf("CBoneGFX"), false},
      {ClassIdOf("CObjQRN"), ClassIdOf("CCamera"), false},
      {0, ClassIdOf("CObjQRN"), false},
      {0x80000999, 0, false},
      {0x80002004, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(framework::ClassIdIsKindOf(c.classId, c.baseId), c.kind) << std::hex << c.classId << " of " << c.baseId;
  }
}

TEST(ClassIdAliasTest, AliasesAreUniqueInRangeAndNameARealClass) {
  EXPECT_EQ(kClassIdAliases.size(), 26u);
  std::set<std::uint32_t> seen;
  for (const auto& entry : kClassIdAliases) {
    EXPECT_TRUE(seen.insert(entry.alias).second);
    EXPECT_GE(entry.alias, framework::kFirstAliasId);
    EXPECT_LE(entry.alias, framework::kLastAliasId);
    // An alias has no row of its own, while the class id it stands for has one, so resolving once
    // is enough to reach a row.
    EXPECT_EQ(framework::FindClassIdRow(entry.alias), nullptr);
    EXPECT_NE(framework::FindClassIdRow(entry.classId), nullptr);
    EXPECT_EQ(framework::ResolveClassIdAlias(entry.alias), entry.classId);
  }
  for (std::uint32_t rejected : {0x80002004u, 0x8000200au, 0x80002011u, 0x80002013u}) {
    // The answer for an id that is no alias is 0, which is also the root's class id. Code that
    // looks up the result without checking it would get the root's row, not null.
    EXPECT_EQ(framework::ResolveClassIdAlias(rejected), 0u);
  }
  // A literal pair, so that the resolver is not checked only against the table it reads.
  EXPECT_EQ(framework::ResolveClassIdAlias(0x80002001), 0x80000321u);
}

TEST(ClassRecordListTest, RootIsReachableOnlyThroughBaseLinks) {
  const CNodClassRecord* root = RootClassRecord();
  EXPECT_EQ(root->classId, 0u);
  EXPECT_EQ(root->create, nullptr);
  EXPECT_EQ(root->getBase, nullptr);
  // The root links to the first registered record but is not reached from it, so a walk that
  // starts at FirstClassRecord() sees registered classes only, and the root is left out of
  // RegisteredClassCount().
  EXPECT_EQ(root->next, FirstClassRecord());
  EXPECT_EQ(CMWBase::ClassRecord(), root);
  EXPECT_EQ(CNod::ClassRecord()->getBase(), root);
  int listed = 0;
  for (const CNodClassRecord* record = FirstClassRecord(); record; record = record->next) {
    EXPECT_NE(record, root);
    ++listed;
  }
  EXPECT_EQ(listed, RegisteredClassCount());
}

// Every record linked into this program (the framework's and any later subsystem's) matches its
// table row, and its create function gives a fresh object of that class.
TEST(ClassRecordListTest, EveryRegisteredRecordMatchesTheTableAndCreates) {
  std::set<std::uint32_t> ids;
  for (const CNodClassRecord* record = FirstClassRecord(); record; record = record->next) {
    SCOPED_TRACE(record->name);
    EXPECT_TRUE(ids.insert(record->classId).second);
    const framework::ClassIdRow* row = framework::FindClassIdRow(record->classId);
    // ASSERT leaves the test here, because the row is dereferenced just below; the same holds for
    // getBase and create.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name, record->name);
    ASSERT_NE(record->getBase, nullptr);
    EXPECT_EQ(row->base, record->getBase()->name);
    EXPECT_EQ(FindClassRecord(record->classId), record);
    ASSERT_NE(record->create, nullptr);
    CNod* object = record->create();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassId(), record->classId);
    EXPECT_EQ(object->GetClassRecord(), record);
    EXPECT_EQ(object->GetRefCount(), 0);
    // create() hands out an object with a count of 0, so there is no reference to release and the
    // test deletes it directly.
    delete object;
  }
  // The loop above would pass on an empty list, so these ids make sure that the basic classes
  // really are registered.
  for (std::uint32_t id : {0x1u, 0x8u, 0x9u, 0xbu, 0xcu, 0x27u}) {
    EXPECT_TRUE(ids.count(id)) << std::hex << id;
  }
}

struct KindCase {
  std::uint32_t asked;
  int expected;
};

TEST(IsKindOfTest, ContainerWalksItsBaseChain) {
  CNodContainer container;
  // The container answers 1 for its own id 0xc and for each base up to the root 0x0. An alias and
  // an id without a row get a plain 0, not an error.
  const KindCase cases[] = {{0xc, 1}, {0xb, 1},  {0x8, 1}, {0x1, 1},        {0x0, 1},
                            {0x9, 0}, {0x27, 0}, {0xe, 0}, {0x80002001, 0}, {0xffffffff, 0}};
  for (const KindCase& c : cases) {
    EXPECT_EQ(container.IsKindOf(c.asked), c.expected) << std::hex << c.asked;
  }
}

TEST(IsKindOfTest, SiblingsAreNotKinds) {
  CNodList list;
  CNodArray array;
  EXPECT_EQ(list.IsKindOf(0x9), 0);
  EXPECT_EQ(array.IsKindOf(0xb), 0);
  EXPECT_EQ(array.IsKindOf(0x8), 1);
  CNodContainerElt element;
  // The element shares base 0x1 with the groups but not 0x8, where list and array meet.
  EXPECT_EQ(element.IsKindOf(0x8), 0);
  EXPECT_EQ(element.IsKindOf(0x1), 1);
}

// A class without a record of its own reports its base's id and answers like its base.
class SharesListRecord : public CNodList {};

TEST(IsKindOfTest, ClassSharingItsBaseRecordReportsTheBaseId) {
  SharesListRecord shared;
  EXPECT_EQ(shared.GetClassId(), 0xbu);
  EXPECT_EQ(shared.IsKindOf(0xb), 1);
  // 0xc is the container, which derives from the list. Being a list does not make an object a
  // container.
  EXPECT_EQ(shared.IsKindOf(0xc), 0);
}

}  // namespace
