// The avoidance point solver: its points and obstacles with their limits, the pull toward the
// leader, the push off points and obstacles with their reach, the carried velocity, fleeing, and
// the leader tables of the formations.
#include "simulation/behaviours/CAvoidSolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "platform/random/Random.h"

namespace {

// The avoidance behaviour's tuning: spacing 30 cm, point gain 0.006, step factor 0.07, carry 0.5.
void Tune(CAvoidSolver& solver) {
  // The setter multiplies its argument by ten, so 3.0 is read back as a spacing of 30 cm.
  solver.SetSpacing(3.0f);
  // A call multiplies the gain already stored, so Tune belongs on a fresh solver. Run twice on the
  // same one it would leave the point gain at 0.012 instead of 0.006, and kPointPush would no
  // longer match.
  solver.ScalePointGain(1.0f);
  solver.SetStepFactor(0.07f);
  solver.SetVelocityCarry(0.5f);
}

// Point 0 leading itself at the origin and point 1 following it at (x, y).
CAvoidSolver LeaderAndFollower(std::int16_t x, std::int16_t y) {
  CAvoidSolver solver;
  Tune(solver);
  // The checks here are EXPECT and not ASSERT because a fatal GoogleTest assertion returns without
  // a value and so compiles only in functions that return void.
  EXPECT_EQ(solver.AddPoint(0, 0, 0, 0), 0);
  EXPECT_EQ(solver.AddPoint(x, y, 0, 0), 0);
  return solver;
}

// Reads the leader of each point in index order. The loop stays below GetPointCount, which matters
// because GetPoint answers null outside the list and the result is dereferenced unchecked.
std::vector<int> Leaders(CAvoidSolver& solver) {
  std::vector<int> leaders;
  for (int i = 0; i < solver.GetPointCount(); ++i)
    leaders.push_back(solver.GetPoint(static_cast<std::int16_t>(i))->leader);
  return leaders;
}

// A solver of n points, each leading itself.
CAvoidSolver SelfLed(int n) {
  CAvoidSolver solver;
  // While point i is being added the count is still i, and a leader index equal to the count means
  // the new point itself. Any higher index would be refused.
  for (int i = 0; i < n; ++i) EXPECT_EQ(solver.AddPoint(0, 0, 0, static_cast<std::int16_t>(i)), 0);
  return solver;
}

// The pull alone per step: 0.07 x 0.95 of the gap.
constexpr float kPull = 0.07f * 0.95f;
// The push of one point on another per cm of gap and per cm² of squared distance: 0.006 x 0.07 x 50000.
constexpr float kPointPush = 0.006f * 0.07f * 50000.0f;
// Closer than the spacing (30 cm) a squared distance counts as 900 cm².
constexpr float kSpacingSquared = 900.0f;

TEST(CAvoidSolverTest, TheTuningSetsSpacingAndGainsAsTheBehaviourNeedsThem) {
  CAvoidSolver solver;
  Tune(solver);
  EXPECT_FLOAT_EQ(solver.GetSpacing(), 30.0f);
  EXPECT_FLOAT_EQ(solver.GetPointGain(), 0.006f);
  EXPECT_FLOAT_EQ(solver.GetStepFactor(), 0.07f);
  EXPECT_FLOAT_EQ(solver.GetVelocityCarry(), 0.5f);
  // Each call multiplies the stored gain by twice the factor: 0.006 x 3 x 2 = 0.036. The next call
  // takes 0.25 as 1 and gives 0.036 x 1 x 2 = 0.072, so the result depends on the calls made
  // before it.
  solver.ScalePointGain(3.0f);
  EXPECT_FLOAT_EQ(solver.GetPointGain(), 0.036f);
  solver.ScalePointGain(0.25f);
  EXPECT_FLOAT_EQ(solver.GetPointGain(), 0.072f) << "a factor below 1 counts as 1";
}

TEST(CAvoidSolverTest, PointsTakeTheirLeaderByIndexAndRefuseLeadersThatDoNotExist) {
  CAvoidSolver solver;
  // A leader index may be at most the number of points before the call. With none stored, 1 is too
  // high and -1 is below the range, while 0 is accepted further down as the point's own index.
  EXPECT_EQ(solver.AddPoint(0, 0, 0, 1), 1) << "no point 1 yet, even after the append";
  EXPECT_EQ(solver.AddPoint(0, 0, 0, -1), 1);
  EXPECT_EQ(solver.AddPoint(-5, 7, 9, 0), 0) << "the first point leads itself";
  EXPECT_EQ(solver.AddPoint(1, 2, 3, 0), 0);
  EXPECT_EQ(solver.AddPoint(0, 0, 0, 2), 0) << "an index equal to the count: the new point leads itself";
  // Three points are stored by now, so 3 would be the highest index accepted and 4 is refused.
  EXPECT_EQ(solver.AddPoint(0, 0, 0, 4), 1);
  // Six calls leave three points: a refused call must not leave a half-added point behind, or the
  // later indices would shift.
  EXPECT_EQ(Leaders(solver), (std::vector<int>{0, 0, 2}));
  const CAvoidSolver::Point* first = solver.GetPoint(0);
  EXPECT_EQ(first->x, -5);
  EXPECT_EQ(first->y, 7);
  EXPECT_EQ(first->z, 9);
  EXPECT_EQ(solver.GetPoint(3), nullptr);
  EXPECT_EQ(solver.GetPoint(-1), nullptr);
}

TEST(CAvoidSolverTest, ThePointAndObstacleListsStopAtTheirLimits) {
  // SelfLed expects each AddPoint to succeed, so this also shows that the list takes its full
  // kMaxPoints. The next call uses a valid leader, 0, which leaves the full list as the only
  // reason for a refusal.
  CAvoidSolver solver = SelfLed(CAvoidSolver::kMaxPoints);
  EXPECT_EQ(solver.AddPoint(0, 0, 0, 0), 1);
  EXPECT_EQ(solver.GetPointCount(), 499);
  for (int i = 0; i < CAvoidSolver::kMaxObstacles; ++i) ASSERT_EQ(solver.AddObstacle(0, 0, 0, 1), 0);
  EXPECT_EQ(solver.AddObstacle(0, 0, 0, 1), 1);
  EXPECT_EQ(solver.GetObstacleCount(), 99);
}

TEST(CAvoidSolverTest, ObstaclesKeepTheirGainAndCloseUpWhenOneIsRemoved) {
  CAvoidSolver solver;
  ASSERT_EQ(solver.AddObstacle(-25536, 10, 0, 10000), 0);
  ASSERT_EQ(solver.AddObstacle(1, 2, 3, 500), 0);
  ASSERT_EQ(solver.AddObstacle(4, 5, 6, 700), 0);
  EXPECT_EQ(solver.GetObstacle(0)->x, -25536) << "sign-extended";
  // The gain is derived from the radius when the obstacle is added: 10000 x 0.0016 = 16.
  EXPECT_FLOAT_EQ(solver.GetObstacle(0)->gain, 16.0f);
  EXPECT_EQ(solver.RemoveObstacle(3), 1);
  EXPECT_EQ(solver.RemoveObstacle(-1), 1);
  // Removing index 1 of three moves the obstacle with radius 700 down from index 2 to 1. Obstacle
  // indices held by a caller are therefore stale after a removal.
  EXPECT_EQ(solver.RemoveObstacle(1), 0);
  EXPECT_EQ(solver.GetObstacle(1)->radius, 700);
  EXPECT_EQ(solver.RemoveObstacle(1), 0) << "the last one";
  ASSERT_EQ(solver.AddObstacle(7, 8, 9, 900), 0);
  ASSERT_EQ(solver.GetObstacleCount(), 2);
  EXPECT_EQ(solver.GetObstacle(1)->radius, 900) << "appended after the first";
  EXPECT_EQ(solver.GetObstacle(2), nullptr);
}

TEST(CAvoidSolverTest, WithoutObstaclesAFollowerIsDrawnBySevenHundredthsTimesPointNineFiveOfTheGap) {
  // The smallest gap is still far above 60 cm, the distance below which points push each other, so
  // the pull acts alone. For 1000 the velocity is -1000 x 0.0665 = -66.5, cut to -66 for the move,
  // and x becomes 934. Both signs are tried because the cut goes toward zero and not downward.
  for (const std::int16_t gap : {1000, -1000, 3000, 200}) {
    CAvoidSolver solver = LeaderAndFollower(gap, static_cast<std::int16_t>(gap / 2));
    ASSERT_EQ(solver.Step(), 0);
    const CAvoidSolver::Point* follower = solver.GetPoint(1);
    EXPECT_FLOAT_EQ(follower->vx, -gap * kPull) << gap;
    EXPECT_FLOAT_EQ(follower->vy, -(gap / 2) * kPull) << gap;
    EXPECT_EQ(follower->x, gap + static_cast<int>(-gap * kPull)) << "moved by the velocity cut toward zero";
    EXPECT_EQ(solver.GetPoint(0)->x, 0) << "the leader of itself never moves";
  }
}

TEST(CAvoidSolverTest, HalfTheVelocityIsCarriedIntoTheNextStep) {
  CAvoidSolver solver = LeaderAndFollower(1000, 0);
  ASSERT_EQ(solver.Step(), 0);
  // This is a copy, not a pointer: GetPoint gives access to the solver's own point, which the
  // second step overwrites.
  const CAvoidSolver::Point first = *solver.GetPoint(1);
  ASSERT_EQ(solver.Step(), 0);
  const CAvoidSolver::Point* second = solver.GetPoint(1);
  // The pull works from the moved position and the carry from the uncut velocity: -934 x 0.0665 -
  // 66.5 x 0.5 = -95.361, so x goes from 934 to 839.
  EXPECT_FLOAT_EQ(second->vx, -first.x * kPull + first.vx * 0.5f);
  EXPECT_EQ(second->x, first.x + static_cast<int>(second->vx));
}

TEST(CAvoidSolverTest, AFleeingFollowerIsPushedAwayFromItsLeader) {
  CAvoidSolver solver = LeaderAndFollower(1000, 0);
  solver.SetFlee(true);
  ASSERT_EQ(solver.Step(), 0);
  // Fleeing turns the sign of the pull and keeps its size: +66.5 where following would give -66.5.
  EXPECT_FLOAT_EQ(solver.GetPoint(1)->vx, 1000 * kPull);
}

TEST(CAvoidSolverTest, PointsCloserThanSixtyCentimetresPushEachOtherHardestAtTheSpacingButNotAtTenSquareCm) {
  struct Case {
    // The distance along y between the pushed point and the third one, with the size of the push
    // expected from it.
    std::int16_t gap;
    float push;
  };
  // Point 1 sits on its leader (no pull); a third point leading itself lies gap cm off along y.
  for (const Case& c : {Case{3, 0.0f}, Case{4, 4.0f * kPointPush / kSpacingSquared},
                        Case{20, 20.0f * kPointPush / kSpacingSquared}, Case{30, kPointPush / 30.0f},
                        Case{50, kPointPush / 50.0f}, Case{59, kPointPush / 59.0f}, Case{60, 0.0f}, Case{70, 0.0f}}) {
    CAvoidSolver solver;
    Tune(solver);
    ASSERT_EQ(solver.AddPoint(0, 0, 0, 0), 0);
    ASSERT_EQ(solver.AddPoint(0, 0, 0, 0), 0);
    // Two points are stored, so leader 2 is the new point itself; it stays where it is and acts
    // only as a source of push.
    ASSERT_EQ(solver.AddPoint(0, c.gap, 0, 2), 0);
    ASSERT_EQ(solver.Step(), 0);
    const CAvoidSolver::Point* pushed = solver.GetPoint(1);
    // The strength kPointPush is 21. A gap of 4 gives 4 x 21 / 900 = 0.093, 30 gives the peak of
    // 21 / 30 = 0.7, and 50 gives 0.42. At 3 the squared gap of 9 is under the 10 cm² floor, and
    // at 60, twice the spacing, the reach has ended. The leader at distance 0 falls under the same
    // floor and adds nothing.
    EXPECT_FLOAT_EQ(pushed->vy, -c.push) << c.gap;
    EXPECT_EQ(pushed->vx, 0.0f) << c.gap;
    // The largest push is 0.7, which is cut to 0, so the velocity changes here while the position
    // does not.
    EXPECT_EQ(pushed->y, static_cast<int>(-c.push)) << c.gap;
  }
}

TEST(CAvoidSolverTest, AnObstacleExactlyOnAPointExertsNoForceAndOneWithinFiveRadiiPushesIt) {
  struct Case {
    std::int16_t obstacleX;
    std::int32_t radius;
    bool pushes;
  };
  // The follower stands at 1000, so the gaps are 0, 50 and 3. With a gap of 50, radius 9 reaches
  // only 45 and radius 11 reaches 55. A gap of 3 has a squared distance of 9 and exerts nothing,
  // even with a large radius.
  for (const Case& c : {Case{1000, 10000, false}, Case{1050, 10000, true}, Case{1050, 9, false}, Case{1050, 11, true},
                        Case{1003, 10000, false}}) {
    CAvoidSolver solver = LeaderAndFollower(1000, 0);
    ASSERT_EQ(solver.AddObstacle(c.obstacleX, 0, 0, c.radius), 0);
    ASSERT_EQ(solver.Step(), 0);
    const float gap = static_cast<float>(c.obstacleX - 1000);
    const float radius = static_cast<float>(c.radius);
    // The squared distance counts as at least the squared radius. For gap 50 and radius 11 that is
    // 50 x 36.96 / 2500 = 0.739, added to the pull of -66.5 because leader and obstacle both drive
    // the point toward negative x.
    const float push =
        c.pushes ? gap * (radius * 0.0016f * 0.07f * 30000.0f) / std::max(gap * gap, radius * radius) : 0.0f;
    EXPECT_FLOAT_EQ(solver.GetPoint(1)->vx, -1000 * kPull - push) << c.obstacleX << " " << c.radius;
  }
}

TEST(CAvoidSolverTest, NoObstaclePushesHarderThanAtItsRadiusSoABoatBesideOneMovesLessThanItsLength) {
  // A 20 m boat as the avoidance behaviour adds it: (10 m + the 10 m margin) x 1000.
  constexpr std::int32_t kRadius = 20000;
  // This comes to 67200. Divided by the radius it is 3.36, the peak push, reached where the gap
  // equals the radius: inside it the push falls with the gap, outside it with 1 / gap.
  constexpr float kStrength = kRadius * 0.0016f * 0.07f * 30000.0f;
  // The follower sits on its leader (no pull); the obstacle lies this far off along x and y.
  struct Case {
    std::int16_t dx;
    std::int16_t dy;
  };
  // The offsets run from just above the 10 cm² floor (3² + 2² = 13), through the inside of the
  // radius and the radius itself, to 30000 outside it, where 67200 / 30000 = 2.24 is already
  // weaker.
  for (const Case& c : {Case{3, 2}, Case{40, 0}, Case{3000, 0}, Case{19000, 6000}, Case{20000, 0}, Case{30000, 0}}) {
    CAvoidSolver solver = LeaderAndFollower(0, 0);
    ASSERT_EQ(solver.AddObstacle(0, 0, 0, kRadius), 0);
    solver.GetObstacle(0)->x = c.dx;
    solver.GetObstacle(0)->y = c.dy;
    ASSERT_EQ(solver.Step(), 0);
    const CAvoidSolver::Point* p = solver.GetPoint(1);
    const float push = std::hypot(p->vx, p->vy);
    EXPECT_GT(push, 0.0f) << c.dx;
    // The factor 1.0001 leaves room for float rounding when the gap equals the radius and the push
    // meets the bound.
    EXPECT_LE(push, kStrength / kRadius * 1.0001f) << c.dx << ", " << c.dy;
    EXPECT_LE(std::hypot(static_cast<float>(p->x), static_cast<float>(p->y)), 2000.0f)
        << c.dx << ", " << c.dy << ": no farther than the boat's length";
  }
}

TEST(CAvoidSolverTest, SquaredDistancesBeyondThirtyTwoBitsStillMeasureTheReach) {
  // 495 m apart: the squared gap (2.45e9 cm²) and the squared reach (5 radii, 2.5e9) pass 32 bits.
  CAvoidSolver solver;
  Tune(solver);
  ASSERT_EQ(solver.AddPoint(0, 0, 0, 0), 0);
  ASSERT_EQ(solver.AddPoint(0, 0, 0, 0), 0);
  ASSERT_EQ(solver.AddObstacle(0, 0, 0, 10000), 0);
  // The stored coordinates are written directly, since 35000 is above 32767, the largest 16-bit
  // value.
  solver.GetObstacle(0)->x = 35000;
  solver.GetObstacle(0)->y = 35000;
  ASSERT_EQ(solver.Step(), 0);
  EXPECT_LT(solver.GetPoint(1)->vx, 0.0f);
  EXPECT_LT(solver.GetPoint(1)->vy, 0.0f);
  // The gap along x is now 4,000,000,000, more than a signed 32-bit integer holds, so the
  // subtraction itself has to be done in a wider type, not just the squaring.
  solver.GetObstacle(0)->x = 2000000000;
  solver.GetPoint(1)->x = -2000000000;
  ASSERT_EQ(solver.Step(), 0) << "gaps beyond 32 bits are worked without overflow";
}

TEST(CAvoidSolverTest, AStepWithoutPointsAnswersOne) {
  CAvoidSolver solver;
  EXPECT_EQ(solver.Step(), 1);
}

TEST(CAvoidSolverTest, TheFormationsGiveTheirLeaderTables) {
  struct Case {
    int mode;
    int points;
    std::vector<int> leaders;
  };
  // Every point starts leading itself, so a point a formation leaves alone shows it.
  for (const Case& c : {
           // In the tables, entry i is the leader of point i. Mode 3 is a chain, mode 4 follows
           // the point two places ahead, mode 5 is a binary tree with leader (i - 1) / 2, and mode
           // 7 deals the points from 4 on to 1, 2 and 3 in turn. Mode 4 leaves two points, and the
           // tenth of ten, as they were; mode 6 makes each point its own leader.
           Case{1, 6, {0, 0, 0, 0, 0, 0}},
           Case{3, 6, {0, 0, 1, 2, 3, 4}},
           Case{4, 9, {0, 0, 0, 1, 2, 3, 4, 5, 6}},
           Case{4, 10, {0, 0, 0, 1, 2, 3, 4, 5, 6, 9}},
           Case{4, 2, {0, 1}},
           Case{5, 10, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4}},
           Case{7, 10, {0, 0, 0, 0, 1, 2, 3, 1, 2, 3}},
           Case{7, 3, {0, 0, 0}},
           Case{6, 4, {0, 1, 2, 3}},
       }) {
    CAvoidSolver solver = SelfLed(c.points);
    // A fresh solver is in formation 1: asking for it again changes nothing.
    EXPECT_EQ(solver.SetFormation(1), 0);
    // Formation 1 would make point 1 follow point 0. That it still leads itself shows the call for
    // the current mode returned without rewriting the leaders.
    EXPECT_EQ(Leaders(solver)[1], 1);
    if (c.mode == 1) {
      // Formation 1 is applied only when coming from another mode, so the solver leaves it first.
      // Mode 6 is a neutral detour: it gives the same self-led table the points started with.
      ASSERT_EQ(solver.SetFormation(6), 0);
    }
    ASSERT_EQ(solver.SetFormation(c.mode), 0);
    EXPECT_EQ(solver.GetFormation(), c.mode);
    EXPECT_EQ(Leaders(solver), c.leaders) << "mode " << c.mode << ", " << c.points << " points";
  }
}

TEST(CAvoidSolverTest, RandomLeadersAreOtherPointsThatExist) {
  platform::SeedRandom(7);
  CAvoidSolver solver = SelfLed(40);
  ASSERT_EQ(solver.SetFormation(2), 0);
  const std::vector<int> leaders = Leaders(solver);
  // Point 0 is left out of the draw and keeps leading itself, which is why the loop starts at 1.
  EXPECT_EQ(leaders[0], 0);
  std::set<int> distinct;
  for (int i = 1; i < 40; ++i) {
    EXPECT_GE(leaders[i], 0);
    EXPECT_LT(leaders[i], 40);
    EXPECT_NE(leaders[i], i);
    distinct.insert(leaders[i]);
  }
  EXPECT_GT(distinct.size(), 5u) << "drawn, not one fixed leader";
  // The seed has to be set again right before the second run, because the first formation has
  // already drawn from the shared stream.
  platform::SeedRandom(7);
  CAvoidSolver again = SelfLed(40);
  ASSERT_EQ(again.SetFormation(2), 0);
  EXPECT_EQ(Leaders(again), leaders) << "the project's random stream decides";
}

TEST(CAvoidSolverTest, AFormationOnAnEmptySolverIsRefusedAndNotStored) {
  CAvoidSolver solver;
  EXPECT_EQ(solver.SetFormation(3), 1);
  EXPECT_EQ(solver.GetFormation(), 1);
  // The comparison with the current mode comes before the check for points, so 1 answers 0 on the
  // same solver that refused 3.
  EXPECT_EQ(solver.SetFormation(1), 0) << "the current mode answers 0 even without points";
}

}  // namespace
