// Contacts: a mark touched outside a zone (or in the zone of the boat's next mark) penalises the
// boat once until the two have been apart for ten seconds; a mark of another zone does not; a
// contact between boats penalises by the rudder blame table first, then by right of way, the
// boat that had only just gained it being to blame itself.
#include <gtest/gtest.h>

#include "race/rules/CISAFPenalties.h"
#include "race/tests/RulesFixture.h"
#include "simulation/collision/CCollision.h"

namespace rules_test {
namespace {

using Contacts = std::vector<std::pair<CObjQRN*, CObjQRN*>>;

// Boats behind the start line and away from its ends, after the signal.
class ContactsTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    MakeCourse();
    Run(1100);
  }
  int Records() { return collisions->GetRecords().GetCount(); }
};

TEST_F(ContactsTest, AMarkTouchedOutsideAnyZoneGivesOnePenaltyUntilTheyHaveBeenApartTenSeconds) {
  auto* boat = AddBoat(CVect3(400.0f, 0.0f, -100.0f), 0.5f, true);
  CObjQRN* mark = AddObstacle(CVect3(404.0f, 0.0f, -100.0f), CBhvCollision::kMark);
  const Contacts touching{{boat, mark}};
  Frame(touching);
  CISAFDataCache& cache = Cache(boat);
  EXPECT_EQ(cache.CountPenalties(), 1);
  EXPECT_EQ(cache.GetPenalisedCollisions(), 1);
  EXPECT_TRUE(cache.HadCollisionPenalty());
  ASSERT_EQ(Records(), 1);
  const CCollision& record = *collisions->GetRecords()[0];
  EXPECT_EQ(record.first, boat);
  EXPECT_EQ(record.second, mark);
  // Held for fifteen seconds, the contact is the same one.
  Run(15000, touching);
  EXPECT_EQ(cache.CountPenalties(), 1);
  EXPECT_EQ(record.lastContactTime, static_cast<std::int32_t>(Now()));
  // Apart five seconds, touching again: still the same contact.
  Run(5000);
  Run(500, touching);
  EXPECT_EQ(cache.CountPenalties(), 1);
  EXPECT_EQ(Records(), 1);
  // Apart more than ten seconds: the record expires and the next touch counts.
  Run(10100);
  EXPECT_EQ(record.expired, 1);
  Frame(touching);
  EXPECT_EQ(cache.CountPenalties(), 2);
  EXPECT_EQ(cache.GetPenalisedCollisions(), 2);
  EXPECT_EQ(Records(), 2);
}

TEST_F(ContactsTest, AMarkOfAnotherZoneIsNoPenaltyButOneInTheZoneOfTheNextMarkIs) {
  // Within two lengths of mark 2 while heading for mark 1, then within two of mark 1.
  auto* boat = AddBoat(CVect3(12.0f, 0.0f, -212.0f), 0.5f, true);
  CObjQRN* buoy = AddObstacle(CVect3(2.0f, 0.0f, -202.0f), CBhvCollision::kMark);
  Frame();
  ASSERT_NE(Cache(boat).GetMarkZone(), nullptr);
  ASSERT_EQ(Cache(boat).GetMarkZone()->GetNumber(), 2);
  ASSERT_EQ(Cache(boat).GetNextMarkNumber(), 1);
  Frame({{boat, buoy}});
  EXPECT_EQ(Cache(boat).CountPenalties(), 0);
  EXPECT_EQ(Records(), 0);
  // Out of one zone in one frame, into the next zone in the next.
  Place(boat, CVect3(12.0f, 0.0f, 512.0f), 0.5f);
  Frame();
  Frame();
  ASSERT_NE(Cache(boat).GetMarkZone(), nullptr);
  ASSERT_EQ(Cache(boat).GetMarkZone()->GetNumber(), 1);
  Frame({{boat, buoy}});
  EXPECT_EQ(Cache(boat).CountPenalties(), 1);
}

TEST_F(ContactsTest, TheBoatThatHadJustGainedRightOfWayIsToBlameForAContactAndLaterTheOtherOne) {
  struct Case {
    int afterMs;
    bool rightOfWayBoatPenalised;
  };
  float x = 300.0f;
  for (const Case& c : {Case{1000, true}, Case{3000, false}}) {
    SCOPED_TRACE(c.afterMs);
    x += 300.0f;
    auto* starboard = AddBoat(CVect3(x, 0.0f, -100.0f), 45.0f * kDegree, true);
    auto* port = AddBoat(CVect3(x + 200.0f, 0.0f, -100.0f), -45.0f * kDegree, true);
    Frame();
    Place(port, CVect3(x + 20.0f, 0.0f, -90.0f), -45.0f * kDegree);
    Frame();
    ASSERT_TRUE(rules->MustKeepClear(&Cache(starboard), &Cache(port))) << "right of way gained now";
    Run(c.afterMs - kFrameMs);
    Frame({{starboard, port}});
    EXPECT_EQ(Cache(starboard).CountPenalties(), c.rightOfWayBoatPenalised ? 1 : 0);
    EXPECT_EQ(Cache(port).CountPenalties(), c.rightOfWayBoatPenalised ? 0 : 1);
    // The contact counts once.
    Run(1000, {{starboard, port}});
    EXPECT_EQ(Cache(starboard).CountPenalties() + Cache(port).CountPenalties(), 1);
  }
}

TEST_F(ContactsTest, ABoatTurningIntoAnotherIsToBlameBeforeRightOfWayCounts) {
  auto* starboard = AddBoat(CVect3(600.0f, 0.0f, -100.0f), 45.0f * kDegree, true);
  auto* port = AddBoat(CVect3(606.0f, 0.0f, -94.0f), -45.0f * kDegree, true);
  Run(3000);
  ASSERT_TRUE(rules->MustKeepClear(&Cache(starboard), &Cache(port)));
  // Seen from the port boat, the starboard boat comes from its other side with its helm hard over
  // towards it: the starboard boat is to blame.
  starboard->SetRudder(30, false);
  Frame({{starboard, port}});
  EXPECT_EQ(Cache(starboard).CountPenalties(), 1);
  EXPECT_EQ(Cache(port).CountPenalties(), 0);
}

TEST(ContactBlameTest, TheBoatWhoseHelmTurnsItIntoTheOtherIsToBlameUnlessTheOtherTurnsIntoIt) {
  // A at the origin heading +z; B abreast at +x (side) or -x, heading +z (same) or -z.
  struct Row {
    bool same;
    bool side;
    int blamedA;
    int blamedB;
  };
  const CVect3 a(0.0f, 0.0f, 0.0f);
  const CVect3 forward(0.0f, 0.0f, 1.0f);
  for (const Row& r :
       {Row{true, true, 5, -10}, Row{true, false, -5, 10}, Row{false, true, 5, 10}, Row{false, false, -5, -10}}) {
    SCOPED_TRACE(std::string(r.same ? "same direction" : "opposite directions") + (r.side ? ", side" : ", no side"));
    const CVect3 b(r.side ? 5.0f : -5.0f, 0.0f, 0.0f);
    const CVect3 forwardB = r.same ? forward : forward * -1.0f;
    EXPECT_TRUE(CISAFPenalties::BlamesOther(forward, forwardB, a, b, r.blamedA, r.blamedB));
    // A helm one degree less into the other, or A's one degree more away, clears B.
    const int towardB = r.blamedB > 0 ? -1 : 1;
    const int awayA = r.blamedA > 0 ? 1 : -1;
    EXPECT_FALSE(CISAFPenalties::BlamesOther(forward, forwardB, a, b, r.blamedA, r.blamedB + towardB));
    EXPECT_FALSE(CISAFPenalties::BlamesOther(forward, forwardB, a, b, r.blamedA + awayA, r.blamedB));
  }
}

}  // namespace
}  // namespace rules_test
