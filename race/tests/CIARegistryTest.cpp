// Tests of the AI registry (numbers, display names and countries of the computer pilots' boats)
// and of the boat sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "race/ai/CBoatSort.h"
#include "race/ai/CIAPilot.h"
#include "race/ai/CIARegistry.h"
#include "race/tests/PilotFixture.h"
#include "simulation/behaviours/IAexception.h"

namespace {

using framework::CVect3;

// Pilots attached to boats of their own, registered as they are attached.
class CIARegistryTest : public ::testing::Test {
 protected:
  // The boat is stored before the pilot is attached to it. The returned reference stays good while
  // more pilots are added, since the vector moves only the unique_ptrs and not the pilots.
  CIAPilot& AddPilot() {
    boats.push_back(NodRef<CBateau>::Adopt(new CBateau()));
    pilots.push_back(std::make_unique<CIAPilot>());
    pilots.back()->Attach(boats.back().Get(), 0, 0, 1, 0);
    return *pilots.back();
  }
  // The registry is one instance shared by the tests, so its count must match the pilots still
  // held here: one erased in a test must have left it. The first pilot of a test gets number 1
  // only if earlier tests left no entries behind.
  void TearDown() override { EXPECT_EQ(CIARegistry::Instance().GetCount(), static_cast<int>(pilots.size())); }

  // Declared before the pilots: members are destroyed in reverse order, so each pilot goes before
  // the boat it is attached to.
  std::vector<NodRef<CBateau>> boats;
  std::vector<std::unique_ptr<CIAPilot>> pilots;
};

TEST_F(CIARegistryTest, PilotsAreNumberedInTurnAndTheirBoatsNamedAndFlagged) {
  // The link has to stand before the first AddPilot, because the overlay records the boats as
  // their pilots register.
  test_support::OverlayDouble overlay;
  const test_support::ScopedLink<simulation::FrontEndLink> link(&overlay);
  const int countries[] = {8, 15, 6};
  for (int i = 0; i < 3; ++i) {
    CIAPilot& pilot = AddPilot();
    EXPECT_EQ(pilot.GetAiNumber(), i + 1);
    EXPECT_EQ(boats[i]->GetDisplayName(), CIARegistry::DisplayName(i + 1));
    EXPECT_EQ(boats[i]->GetCountry(), countries[i]);
    EXPECT_EQ(boats[i]->GetFlagSlot(), -1) << "the next free flag";
  }
  EXPECT_EQ(overlay.flagged, (std::vector<CBateau*>{boats[0].Get(), boats[1].Get(), boats[2].Get()}));
  EXPECT_EQ(CIARegistry::Instance().GetCount(), 3);
}

TEST_F(CIARegistryTest, APilotRegisteredAgainKeepsItsEntryAndItsBoatsName) {
  CIAPilot& pilot = AddPilot();
  EXPECT_TRUE(CIARegistry::Instance().Contains(&pilot));
  // A name the registry would not give: if registering again named the boat afresh, the last check
  // would fail.
  boats[0]->SetDisplayName("RENAMED");
  pilot.Attach(boats[0].Get(), 0, 0, 1, 0);
  CIARegistry::Instance().Register(&pilot);
  EXPECT_EQ(CIARegistry::Instance().GetCount(), 1);
  EXPECT_EQ(pilot.GetAiNumber(), 1);
  EXPECT_EQ(boats[0]->GetDisplayName(), "RENAMED");
}

TEST_F(CIARegistryTest, APilotJoiningAfterAnotherLeftTakesTheLowestFreeNumber) {
  for (int i = 0; i < 3; ++i) AddPilot();
  // Destroys pilot 2 but keeps its boat, so from here the indices of boats and pilots no longer
  // match. Numbers 1 and 3 stay taken: the next pilot gets 2, the one after it 4.
  pilots.erase(pilots.begin() + 1);
  EXPECT_EQ(CIARegistry::Instance().GetCount(), 2);
  CIAPilot& next = AddPilot();
  EXPECT_EQ(next.GetAiNumber(), 2);
  EXPECT_EQ(boats.back()->GetDisplayName(), CIARegistry::DisplayName(2));
  EXPECT_EQ(AddPilot().GetAiNumber(), 4);
}

TEST_F(CIARegistryTest, EveryPilotHasANameOfItsOwnAndNoneIsThePlayers) {
  std::set<std::string> names;
  for (int i = 1; i <= 10; ++i) {
    CIAPilot& pilot = AddPilot();
    const std::string& name = boats.back()->GetDisplayName();
    SCOPED_TRACE(name);
    EXPECT_EQ(pilot.GetAiNumber(), i);
    EXPECT_NE(name, "PLAYER");
    EXPECT_TRUE(names.insert(name).second) << "a name given twice";
    EXPECT_LE(name.size(), 8u);
    EXPECT_TRUE(std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
    if (i > CIARegistry::kNamedPilots) EXPECT_EQ(boats.back()->GetCountry(), 2) << "Australie";
  }
  EXPECT_EQ(boats[6]->GetCountry(), 0) << "the seventh: Afrique";
}

// Boats on their frames at distances 5, 1 and 3 from the reference point, and one without a frame.
class CBoatSortTest : public pilot_test::PilotFixture {};

TEST_F(CBoatSortTest, SortsBoatsNearestFirstAndRefusesABoatWithoutAFrame) {
  const CVect3 reference(40.0f, 0.0f, -30.0f);
  std::vector<CBateau*> boats;
  for (const float distance : {5.0f, 1.0f, 3.0f}) {
    // (0.6, 0.8) has length 1, so the offset is as long as the distance: for 5 it is (3, 0, 4),
    // which puts the boat at (43, 0, -26).
    boats.push_back(AddBoat(reference + CVect3(0.6f * distance, 0.0f, 0.8f * distance), 0.0f));
  }
  // Taken before the sort, which reorders the vector.
  CBateau* far = boats[0];
  CBateau* near = boats[1];
  CBateau* middle = boats[2];
  std::sort(boats.begin(), boats.end(), CBoatSort(framework::CVect2(reference.x, reference.z)));
  EXPECT_EQ(boats, (std::vector<CBateau*>{near, middle, far}));
  const NodRef<CBateau> adrift = NodRef<CBateau>::Adopt(new CBateau());
  try {
    // The comparison is called directly, so the boat without a frame is certain to be its second
    // argument.
    CBoatSort{framework::CVect2()}(boats[0], adrift.Get());
    FAIL() << "no exception";
  } catch (const IAexception& e) {
    EXPECT_STREQ(e.what(), "CBoatSort : Cannot find repere");
  }
}

}  // namespace
