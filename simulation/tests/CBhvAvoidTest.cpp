// The avoidance behaviour on engine-side frames: its tuning, the obstacles it makes of its avoid
// set and the boats, the first step that only looks, the path it gives a host pushed by another
// behaviour, the push of a boat near the steered point, the smoothed heading, the angle wrap, and
// its chunks kept apart from the sail animation's chunk of the same tag.
#include "simulation/behaviours/CBhvAvoid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "framework/io/StreamResultCodes.h"
#include "simulation/behaviours/CBhvVoile.h"
#include "simulation/tests/SimulationTestSupport.h"
#include "tests/support/ChunkBuilder.h"
#include "tests/support/FramePusher.h"

namespace simulation_test {
namespace {

using behaviour_test::ChunkBuilder;
using behaviour_test::FindTag;
using behaviour_test::FramePusher;
using behaviour_test::ReadChunksInto;
using behaviour_test::WrittenChunks;

// Each call of Host replaces push and avoid, so the two pointers refer to the last host made. A
// test that goes on using an earlier host has to keep its own pointers.
class CBhvAvoidTest : public SimulationFixture {
 protected:
  // A frame of the world at position, pushed by step each frame and then avoiding, both active.
  CRepere* Host(const CVect3& position, const CVect3& step = CVect3()) {
    CGMRepere* frame = Hold(new CGMRepere());
    frame->SetPosition(position, framework::kWorldFrame, false);
    push = behaviour_test::MadeWithReference<FramePusher>(step);
    EXPECT_TRUE(frame->AddBehaviour(push));
    frame->ActivateBehaviour(push);
    // Activating the avoidance starts it, and the start builds the obstacles. Boats meant to be
    // avoided must therefore exist before Host is called, or the behaviour must be reset
    // afterwards.
    avoid = Avoid(frame);
    return frame;
  }
  // For tests content with the default margin and an empty avoid set. Both are read at the start,
  // which happens in here, so a test that changes them has to build the behaviour itself.
  static CBhvAvoid* Avoid(CObjBhv* host) {
    auto* made = behaviour_test::MadeWithReference<CBhvAvoid>();
    EXPECT_TRUE(host->AddBehaviour(made));
    host->ActivateBehaviour(made);
    return made;
  }
  CBateau* BoatAt(const CVect3& position, const char* name = "boat") {
    CBateau* boat = BoatOnFrame(0.0f, name);
    FrameOf(boat)->SetPosition(position, framework::kWorldFrame, false);
    return boat;
  }
  // A game object on a frame at position, drawn by a graphic whose box is length long along z.
  CObjQRN* ObjectAt(const CVect3& position, float length) {
    CGMRepere* frame = Hold(new CGMRepere());
    frame->SetPosition(position, framework::kWorldFrame, false);
    auto* object = new CObjQRN();
    object->AddRef();
    frame->SetAttachedObject(object);
    // The object is given a plain pointer, and the fixture keeps the ownership. Holding each
    // graphic through a unique_ptr keeps its address the same when the vector grows.
    auto* graphic = m_graphics.emplace_back(std::make_unique<behaviour_test::FakeGraphic>()).get();
    graphic->boxMin = CVect3(-1.0f, -1.0f, -length * 0.5f);
    graphic->boxMax = CVect3(1.0f, 1.0f, length * 0.5f);
    object->AddGraphic(graphic);
    return object;
  }
  static CVect3 Where(CRepere* frame) {
    CVect3 p;
    frame->GetPosition(&p, framework::kWorldFrame);
    return p;
  }
  static float Yaw(CRepere* frame) {
    CVect3 a;
    frame->GetAngles(&a, 0);
    return a.y;
  }
  // The graphics go after the objects that list them.
  void TearDown() override {
    SimulationFixture::TearDown();
    m_graphics.clear();
  }

  FramePusher* push = nullptr;
  CBhvAvoid* avoid = nullptr;

 private:
  std::vector<std::unique_ptr<behaviour_test::FakeGraphic>> m_graphics;
};

TEST_F(CBhvAvoidTest, ANewBehaviourSteersTwoPointsWithTheAvoidanceTuningOnAnyHost) {
  CBhvAvoid bhv;
  EXPECT_EQ(bhv.GetName(), "BhvAvoid");
  EXPECT_FLOAT_EQ(bhv.GetMargin(), 10.0f);
  CAvoidSolver& solver = bhv.GetSolver();
  EXPECT_FLOAT_EQ(solver.GetSpacing(), 30.0f);
  EXPECT_FLOAT_EQ(solver.GetPointGain(), 0.006f);
  EXPECT_FLOAT_EQ(solver.GetStepFactor(), 0.07f);
  EXPECT_FLOAT_EQ(solver.GetVelocityCarry(), 0.5f);
  EXPECT_EQ(solver.GetFormation(), 1);
  ASSERT_EQ(solver.GetPointCount(), 2);
  // Point 0 is its own leader and point 1 follows it. In the tests below, point 0 carries the
  // place the host was pushed to and point 1 the steered place the host is put at.
  EXPECT_EQ(solver.GetPoint(0)->leader, 0);
  EXPECT_EQ(solver.GetPoint(1)->leader, 0);
  CObjBhv owner;
  EXPECT_TRUE(bhv.CanAttachTo(&owner));
  // Any behaviour host is accepted, but the behaviour still needs to be on one before it can
  // start.
  EXPECT_FALSE(bhv.Start()) << "no host";
}

TEST_F(CBhvAvoidTest, StartMakesObstaclesOfTheAvoidSetThenOfEveryBoatButTheHost) {
  CBateau* host = BoatAt(CVect3(0, 0, 0), "host");
  CBateau* other = BoatAt(CVect3(20.5f, 3.0f, -30.25f), "other");
  CObjQRN* buoy = ObjectAt(CVect3(-4.0f, 0.0f, 7.0f), 8.0f);
  auto* adrift = new CObjQRN();
  adrift->AddRef();
  NodRef<CObjQRN> adriftHeld = NodRef<CObjQRN>::TakeOver(adrift);
  auto* made = behaviour_test::MadeWithReference<CBhvAvoid>();
  // The object without a frame comes first in the set, yet the buoy ends up as obstacle 0: a
  // skipped member leaves no gap in the solver.
  made->GetAvoidSet().AddMember(adrift);
  made->GetAvoidSet().AddMember(buoy);
  // The margin goes into every radius at the start, so it is set before the activation.
  made->SetMargin(2.0f);
  ASSERT_TRUE(host->AddBehaviour(made));
  host->ActivateBehaviour(made);
  ASSERT_TRUE(made->IsStarted());

  EXPECT_EQ(made->GetObstacleCount(), 2) << "the object without a frame is skipped, the host left out";
  CAvoidSolver& solver = made->GetSolver();
  ASSERT_EQ(solver.GetObstacleCount(), 2);
  const CAvoidSolver::Obstacle* first = solver.GetObstacle(0);
  // The solver works in whole centimetres on the ground plane, with world z as its second axis:
  // (-4 m, 7 m) becomes (-400, 700).
  EXPECT_EQ(first->x, -400);
  EXPECT_EQ(first->y, 700);
  EXPECT_EQ(first->radius, 6000) << "(half of 8 m + 2 m) x 1000";
  const CAvoidSolver::Obstacle* second = solver.GetObstacle(1);
  // 20.5 m becomes 2050 and -30.25 m becomes -3025. The boat's height of 3 m is not passed on, so
  // the obstacle's z stays 0.
  EXPECT_EQ(second->x, 2050);
  EXPECT_EQ(second->y, -3025);
  EXPECT_EQ(second->z, 0);
  EXPECT_EQ(second->radius, 2000) << "a boat without a hull box is the margin's disc";
  EXPECT_NE(other, nullptr);
}

TEST_F(CBhvAvoidTest, AnObstacleBeyondSixteenBitsIsWrappedAtStartAndCorrectedBeforeTheFirstStep) {
  BoatAt(CVect3(400.0f, 0.0f, -350.0f));
  CRepere* host = Host(CVect3());
  CAvoidSolver::Obstacle* far = avoid->GetSolver().GetObstacle(0);
  ASSERT_NE(far, nullptr);
  // 40000 is above 32767, the largest signed 16-bit value, and wraps to 40000 - 65536 = -25536. In
  // the same way -35000 becomes -35000 + 65536 = 30536.
  EXPECT_EQ(far->x, -25536) << "40000 cm in 16 bits";
  EXPECT_EQ(far->y, 30536);
  host->ProcessBehaviours();
  EXPECT_EQ(avoid->GetSolver().GetObstacle(0)->x, -25536) << "the first step only looks";
  // The second step takes the boat's current position again, this time at full width, before the
  // solver uses it.
  host->ProcessBehaviours();
  EXPECT_EQ(avoid->GetSolver().GetObstacle(0)->x, 40000);
  EXPECT_EQ(avoid->GetSolver().GetObstacle(0)->y, -35000);
}

TEST_F(CBhvAvoidTest, TheFirstStepOnlyTakesThePositionsAndAngles) {
  CRepere* host = Host(CVect3(5.0f, 1.0f, 7.0f));
  static_cast<CGMRepere*>(host)->SetAngles(0.0f, 0.3f, 0.0f, 0, false);
  host->ProcessBehaviours();
  // The tolerance is zero because the first step must not move the host at all. It only loads the
  // solver's points from the host's place, 5 m and 7 m becoming 500 and 700.
  ExpectNear(Where(host), CVect3(5.0f, 1.0f, 7.0f), 0.0f);
  EXPECT_FLOAT_EQ(Yaw(host), 0.3f);
  const CAvoidSolver::Point* steered = avoid->GetSolver().GetPoint(1);
  EXPECT_EQ(steered->x, 500);
  EXPECT_EQ(steered->y, 700);
}

TEST_F(CBhvAvoidTest, AHostPushedAwayTrailsItsPathByTheSolversStepAndTurnsNineTenthsOfTheWay) {
  CRepere* host = Host(CVect3(), CVect3(10.0f, 0.0f, 0.0f));
  host->ProcessBehaviours();
  ExpectNear(Where(host), CVect3(10.0f, 0.0f, 0.0f), 0.0f);
  host->ProcessBehaviours();
  // Pushed to 20 m: the steered point, 10 m behind, is drawn by 0.0665 of the gap (66 cm), then
  // goes on by its velocity once more (132 cm in all).
  EXPECT_FLOAT_EQ(Where(host).x, 11.32f);
  EXPECT_FLOAT_EQ(Where(host).z, 0.0f);
  EXPECT_FLOAT_EQ(Yaw(host), 1.5707964f * 0.9f) << "toward +x, from yaw 0";
  // The yaw closes nine tenths of the remaining turn in each step, so after 200 more frames what
  // is left is negligible, and the trailing gap has settled too.
  for (int i = 0; i < 200; ++i) host->ProcessBehaviours();
  // Point 0 is in centimetres and the host's place in metres, hence the factor. Each frame pushes
  // the host 10 m on and the solver then draws it part of the way after, so the gap stays between
  // 0 and 10 m.
  const float lag = avoid->GetSolver().GetPoint(0)->x * 0.01f - Where(host).x;
  EXPECT_GT(lag, 0.0f);
  EXPECT_LT(lag, 10.0f) << "the host trails its path by a bounded gap";
  EXPECT_NEAR(Yaw(host), 1.5707964f, 1e-4f);
}

TEST_F(CBhvAvoidTest, ABoatOnTheSteeredPointExertsNoForceAndOneAtItsRadiusPushesItAwayHardest) {
  // At 0.5 m the push is 33600 x 50 / 10000² = 0.0168 cm and is cut to nothing. At 100 m it is
  // 3.36, cut to 3 and doubled by the velocity to 6 cm, away from the boat. At 200 m it is 1.68,
  // cut to 1 and doubled to 2 cm.
  struct Case {
    float boatX;
    float hostX;
  };
  // A boat without a hull box: radius 10000 (100 m), gain 16, so 33600 x d / max(d, 10000)² cm at d
  // cm; the host moves by the push cut to whole centimetres, then once more by the velocity.
  for (const Case& c :
       {Case{0.0f, 0.0f}, Case{0.5f, 0.0f}, Case{100.0f, -0.06f}, Case{-100.0f, 0.06f}, Case{200.0f, -0.02f}}) {
    CBateau* boat = BoatAt(CVect3(c.boatX, 0.0f, 0.0f));
    CRepere* host = Host(CVect3());
    // Two steps are needed, since the first only looks. The host is pushed by a zero step, so any
    // movement comes from the boat alone.
    host->ProcessBehaviours();
    host->ProcessBehaviours();
    EXPECT_FLOAT_EQ(Where(host).x, c.hostX) << c.boatX;
    EXPECT_FLOAT_EQ(Where(host).z, 0.0f) << c.boatX;
    ASSERT_NE(boat, nullptr);
    // Without this, the next case's host would also avoid the boats of the cases before it.
    CBateau::ClearBoats();
  }
}

TEST_F(CBhvAvoidTest, AHostMovingStraightBackFacesTheWayItWentNotTheWayItWasSteered) {
  CRepere* host = Host(CVect3(), CVect3(1.0f, 0.0f, 0.0f));
  // The 50 frames let the steered point build up its velocity toward +x and the yaw settle there.
  // The sine is compared rather than the angle, so a yaw that is whole turns away still counts as
  // the same heading.
  for (int i = 0; i < 50; ++i) host->ProcessBehaviours();
  ASSERT_NEAR(std::sin(Yaw(host)), 1.0f, 1e-3f);
  // A copy and not a pointer, because the next step overwrites the solver's own point.
  const CAvoidSolver::Point steered = *avoid->GetSolver().GetPoint(1);
  // Back by less than the path's step: the steered point's carried velocity outweighs the pull.
  push->step = CVect3(-0.2f, 0.0f, 0.0f);
  host->ProcessBehaviours();
  ASSERT_GT(avoid->GetSolver().GetPoint(1)->x, steered.x) << "the carried velocity still steers to +x";
  // Turning nine tenths of the half turn from +x to -x leaves 18 degrees to go, where the sine is
  // about -0.95; this is why the bound is -0.9 and not closer to -1.
  EXPECT_LT(std::sin(Yaw(host)), -0.9f) << "but the host faces -x, where it went";
}

TEST_F(CBhvAvoidTest, ResetRebuildsTheObstaclesAndLooksAgainBeforeMoving) {
  CRepere* host = Host(CVect3(), CVect3(1.0f, 0.0f, 0.0f));
  host->ProcessBehaviours();
  host->ProcessBehaviours();
  EXPECT_EQ(avoid->GetObstacleCount(), 0);
  // This boat joins after the start, so the behaviour does not know of it until Reset builds the
  // obstacles again.
  BoatAt(CVect3(50.0f, 0.0f, 0.0f));
  EXPECT_TRUE(avoid->Reset());
  EXPECT_EQ(avoid->GetObstacleCount(), 1);
  EXPECT_EQ(avoid->GetSolver().GetObstacleCount(), 1);
  const CVect3 before = Where(host);
  host->ProcessBehaviours();
  // The host has moved by exactly its 1 m push: the step after a reset only looks, although the
  // play before it was already steering.
  ExpectNear(Where(host), before + CVect3(1.0f, 0.0f, 0.0f), 0.0f);
}

TEST_F(CBhvAvoidTest, MoreThanNinetyNineObstaclesAreCountedAndAllClearedAgain) {
  for (int i = 0; i < 101; ++i) BoatAt(CVect3(static_cast<float>(i), 0.0f, 100.0f));
  CRepere* host = Host(CVect3());
  // The behaviour counts all 101 boats, but the solver takes no more than 99; the two counts must
  // not be used for one another.
  EXPECT_EQ(avoid->GetObstacleCount(), 101);
  EXPECT_EQ(avoid->GetSolver().GetObstacleCount(), 99);
  ASSERT_TRUE(avoid->Reset());
  EXPECT_EQ(avoid->GetSolver().GetObstacleCount(), 99) << "rebuilt, not piled up";
  host->ProcessBehaviours();
  // This second step is the one that refreshes the obstacles, here with more of them counted than
  // the solver holds.
  host->ProcessBehaviours();
  avoid->ClearObstacles();
  EXPECT_EQ(avoid->GetObstacleCount(), 0);
  EXPECT_EQ(avoid->GetSolver().GetObstacleCount(), 0);
}

TEST_F(CBhvAvoidTest, WithoutTheHostsFrameAStepChangesNothing) {
  auto* loose = new CBateau();
  NodRef<CBateau> held = NodRef<CBateau>::Adopt(loose);
  CBhvAvoid* made = Avoid(loose);
  // Starting needs a host but not a frame. Each step looks for the frame, and without one it
  // returns 0 before touching the solver's points.
  ASSERT_TRUE(made->IsStarted());
  EXPECT_EQ(made->Process(), 0);
  EXPECT_EQ(made->GetSolver().GetPoint(0)->x, 0);
}

TEST_F(CBhvAvoidTest, WrapNearBringsAnAngleWithinPiOfItsReferenceAndRefusesNonFiniteOnes) {
  constexpr float kTwoPi = 6.2831855f;
  struct Case {
    float angle;
    float reference;
    float expected;
  };
  // Whole turns are added or taken off until the angle lies within pi of the reference. 0.5 is 5.5
  // away from 6, so it gains a turn and becomes about 6.78; 13 near 0 has to lose two turns and
  // becomes about 0.43.
  for (const Case& c :
       {Case{3.0f, 0.0f, 3.0f}, Case{4.0f, 0.0f, 4.0f - kTwoPi}, Case{-4.0f, 0.0f, -4.0f + kTwoPi},
        Case{7.0f, 6.0f, 7.0f}, Case{0.5f, 6.0f, 0.5f + kTwoPi}, Case{13.0f, 0.0f, 13.0f - 2 * kTwoPi}}) {
    float angle = c.angle;
    ASSERT_TRUE(CBhvAvoid::WrapNear(angle, c.reference));
    EXPECT_NEAR(angle, c.expected, 1e-5f) << c.angle << " near " << c.reference;
  }
  // At 3e20 neighbouring floats lie much further apart than a full turn, so taking off one turn at
  // a time would change nothing. The wrap still has to end, and within pi.
  for (const float huge : {1e8f, -3e20f, 3e38f}) {
    float angle = huge;
    ASSERT_TRUE(CBhvAvoid::WrapNear(angle, 0.0f));
    EXPECT_LE(std::fabs(angle), 3.1415927f) << huge;
  }
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // In the last pair both values are finite, but their difference of 6e38 overflows a float to
  // infinity, so it is refused like the others.
  for (const auto& [angle, reference] :
       {std::pair{inf, 0.0f}, std::pair{nan, 0.0f}, std::pair{1.0f, -inf}, std::pair{3e38f, -3e38f}}) {
    float kept = angle;
    EXPECT_FALSE(CBhvAvoid::WrapNear(kept, reference));
    // A refused angle is left as it was. NaN needs its own test because it never compares equal to
    // itself.
    EXPECT_TRUE(kept == angle || (std::isnan(kept) && std::isnan(angle)));
  }
}

TEST_F(CBhvAvoidTest, CopyTakesTheMargin) {
  CBhvAvoid source;
  source.SetMargin(3.5f);
  CBhvAvoid copy;
  EXPECT_EQ(copy.CopyFrom(&source), 0);
  EXPECT_FLOAT_EQ(copy.GetMargin(), 3.5f);
}

// --- Chunks ---

class CBhvAvoidChunksTest : public CBhvAvoidTest {
 protected:
  // A behaviour with margin 4.5 avoiding two objects; its chunks.
  std::vector<std::uint8_t> Written() {
    CBhvAvoid source;
    source.SetMargin(4.5f);
    source.GetAvoidSet().AddMember(ObjectAt(CVect3(), 1.0f));
    source.GetAvoidSet().AddMember(ObjectAt(CVect3(), 1.0f));
    // The ids are kept in the fixture because the source goes when this method returns, and the
    // tests compare what they load against them.
    ids = source.GetAvoidSet().GetMemberIds();
    // Starts at 1 so that a write which never sets the result cannot pass for a success, which is
    // 0.
    std::uint32_t result = 1;
    std::vector<std::uint8_t> bytes = WrittenChunks(source, &result);
    EXPECT_EQ(result, 0u);
    return bytes;
  }
  std::vector<std::int32_t> ids;
};

TEST_F(CBhvAvoidChunksTest, TheMarginAndTheAvoidSetRoundTrip) {
  const std::vector<std::uint8_t> bytes = Written();
  const long section = FindTag(bytes, "BHVV");
  ASSERT_GE(section, 0);
  EXPECT_LT(section, FindTag(bytes, "BHAD"));
  EXPECT_LT(FindTag(bytes, "BHAD"), FindTag(bytes, "BHAL"));
  EXPECT_LT(FindTag(bytes, "BHAL"), FindTag(bytes, "COLL"));
  CBhvAvoid loaded;
  ASSERT_EQ(ReadChunksInto(loaded, bytes), 0u);
  EXPECT_FLOAT_EQ(loaded.GetMargin(), 4.5f);
  EXPECT_EQ(loaded.GetAvoidSet().GetMemberIds(), ids);
  // Reading brings back the ids; resolving them then has to find both of the objects that were put
  // in the set.
  EXPECT_EQ(loaded.GetAvoidSet().ResolveMembers(), 2);
}

TEST_F(CBhvAvoidChunksTest, AnotherSectionIsAWrongTagAndACutOrBrokenOneAReadError) {
  const std::vector<std::uint8_t> bytes = Written();
  const long section = FindTag(bytes, "BHVV");
  std::vector<std::uint8_t> wrongTag = bytes;
  wrongTag[static_cast<std::size_t>(section) + 3] = 'X';
  CBhvAvoid a;
  EXPECT_EQ(ReadChunksInto(a, wrongTag), framework::kErrWrongTag);
  // The cuts fall right after the section's tag, a few bytes into the margin's chunk, and two
  // bytes before the end, inside the section's last data.
  for (const std::size_t cut : {static_cast<std::size_t>(section) + 4,
                                static_cast<std::size_t>(FindTag(bytes, "BHAD")) + 11, bytes.size() - 2}) {
    CBhvAvoid b;
    EXPECT_EQ(ReadChunksInto(b, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut))),
              framework::kErrChunkRead)
        << cut;
  }
  std::vector<std::uint8_t> brokenSet = bytes;
  // A wrong tag deeper down, at the nested set, is reported as a read error; the wrong tag code is
  // for the section itself.
  brokenSet[static_cast<std::size_t>(FindTag(bytes, "COLL"))] = 'X';
  CBhvAvoid c;
  EXPECT_EQ(ReadChunksInto(c, brokenSet), framework::kErrChunkRead) << "the set does not read";
  CBhvAvoid d;
  EXPECT_EQ(ReadChunksInto(d, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + section)),
            framework::kErrChunkRead)
      << "no section after the behaviour's chunks";
}

TEST_F(CBhvAvoidChunksTest, UnknownNestedChunksAreSkipped) {
  CBhvAvoid plain;
  std::uint32_t result = 1;
  std::vector<std::uint8_t> bytes = WrittenChunks(plain, &result);
  ASSERT_EQ(result, 0u);
  // Keeps the behaviour's own chunks and drops the written section, so that a hand-built one can
  // follow. That one has an unknown chunk before the margin and none for the avoid set, and it
  // still has to load.
  bytes.resize(static_cast<std::size_t>(FindTag(bytes, "BHVV")));
  const std::vector<std::uint8_t> section =
      ChunkBuilder().Begin("BHVV", 1).Begin("ZZZZ", 1).U32(7).End().Begin("BHAD", 3).F32(2.5f).End().End().Bytes();
  bytes.insert(bytes.end(), section.begin(), section.end());
  CBhvAvoid loaded;
  ASSERT_EQ(ReadChunksInto(loaded, bytes), 0u);
  EXPECT_FLOAT_EQ(loaded.GetMargin(), 2.5f) << "versions are not compared";
}

TEST_F(CBhvAvoidChunksTest, TheSailAnimationsSectionAndTheAvoidancesAreEachLeftAloneByTheOther) {
  CBhvVoile sail;
  sail.SetSideThreshold(12.0f);
  std::uint32_t result = 1;
  const std::vector<std::uint8_t> sailBytes = WrittenChunks(sail, &result);
  ASSERT_EQ(result, 0u);
  CBhvAvoid avoidReader;
  // Both classes write a section with the same tag. The avoidance must get past the sail's section
  // without an error and keep its margin of 10; a margin of 12 would mean it had taken the sail's
  // threshold for its own.
  ASSERT_EQ(ReadChunksInto(avoidReader, sailBytes), 0u);
  EXPECT_FLOAT_EQ(avoidReader.GetMargin(), 10.0f);
  EXPECT_EQ(avoidReader.GetAvoidSet().GetMemberCount(), 0);

  CBhvVoile sailReader;
  // The other way round, the avoidance's margin of 4.5 must not turn up as the sail's threshold.
  ASSERT_EQ(ReadChunksInto(sailReader, Written()), 0u);
  EXPECT_FLOAT_EQ(sailReader.GetSideThreshold(), 0.0f);
  EXPECT_EQ(sailReader.GetFlapPeriod(), 15);
}

TEST_F(CBhvAvoidChunksTest, ASetThatCannotBeWrittenFailsTheWrite) {
  CBhvAvoid source;
  source.GetAvoidSet().SetName("");
  // Starts at 0, the value for success, so the error checked below must come from the write. The
  // failure arises in the nested set and has to reach the result of the whole behaviour.
  std::uint32_t result = 0;
  (void)WrittenChunks(source, &result);
  EXPECT_EQ(result, framework::kErrChunkWrite);
}

}  // namespace
}  // namespace simulation_test
