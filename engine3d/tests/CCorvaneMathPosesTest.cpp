// Tests of Corvane's matrices, quaternions and poses against hand-worked cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine3d/corvane/CCorvaneMath.h"
#include "engine3d/tests/CorvaneTurns.h"

namespace {

using namespace corvane_turns;

// Checks rotation and pose arithmetic against cases small enough to work out by hand, mostly
// quarter, eighth and half turns about the coordinate axes. Local helpers compare results
// component by component, or as rotations where the sign of a quaternion does not matter, and
// apply poses and matrices to points so that both forms can be compared. Angles are integers or
// floats in units of 2880 to the full turn, so 720 is a quarter turn. Many cases feed zero, NaN or
// coinciding inputs and pin the fallback, often the identity. Where the fallback must be exact,
// the tolerance is 0.
const CorvaneQuat kEighthZ{0.92387953f, 0, 0, 0.38268343f};

// Compares the components as they stand, so a result of the opposite sign fails even though it is
// the same rotation. Use it where the sign is part of the expected result, and ExpectSameRotation
// where it is not.
void ExpectQuat(const CorvaneQuat& q, const CorvaneQuat& e, float tol = 1e-5f) {
  EXPECT_NEAR(q.w, e.w, tol);
  EXPECT_NEAR(q.x, e.x, tol);
  EXPECT_NEAR(q.y, e.y, tol);
  EXPECT_NEAR(q.z, e.z, tol);
}

// q and -q are the same rotation.
void ExpectSameRotation(const CorvaneQuat& q, const CorvaneQuat& e, float tol = 1e-5f) {
  // A negative dot product means that q lies nearer to -e than to e, so q is negated before the
  // comparison. For q = (-1, 0, 0, 0) and e = (1, 0, 0, 0) the product is -1 and the compared
  // value becomes (1, 0, 0, 0).
  const float sign = (q.w * e.w + q.x * e.x + q.y * e.y + q.z * e.z) < 0 ? -1.0f : 1.0f;
  ExpectQuat({sign * q.w, sign * q.x, sign * q.y, sign * q.z}, e, tol);
}

void ExpectVec(const CorvaneVec3& v, const CorvaneVec3& e, float tol = 1e-5f) {
  EXPECT_NEAR(v.x, e.x, tol);
  EXPECT_NEAR(v.y, e.y, tol);
  EXPECT_NEAR(v.z, e.z, tol);
}

// Rotates first and translates afterwards. The composition tests depend on this order, because
// Apply(parent, Apply(child, p)) is the reference they measure against.
CorvaneVec3 Apply(const CorvanePose& pose, const CorvaneVec3& p) {
  const CorvaneVec3 r = CCorvaneMath::RotateByQuat(pose.q, p);
  return {r.x + pose.t.x, r.y + pose.t.y, r.z + pose.t.z};
}

// The matrix counterpart of the pose overload. Elements are stored row by row, four to a row, so
// the translation is the last element of the first three rows: 3, 7 and 11.
CorvaneVec3 Apply(const CorvaneMatrix& m, const CorvaneVec3& p) {
  const CorvaneVec3 r = CCorvaneMath::RotateVector(m, p);
  return {r.x + m.m[3], r.y + m.m[7], r.z + m.m[11]};
}

class CorvanePoseTest : public ::testing::Test {
 protected:
  CCorvaneMath math;
};

TEST_F(CorvanePoseTest, HamiltonProductOfUnitQuaternions) {
  const CorvaneQuat i{0, 1, 0, 0}, j{0, 0, 1, 0}, k{0, 0, 0, 1};
  ExpectQuat(CCorvaneMath::QuatMultiply(i, j), k);
  // Swapping the factors flips the sign of the result, so this pair with the line above catches an
  // implementation that multiplies in the wrong order.
  ExpectQuat(CCorvaneMath::QuatMultiply(j, i), {0, 0, 0, -1});
  ExpectQuat(CCorvaneMath::QuatMultiply(j, k), i);
  ExpectQuat(CCorvaneMath::QuatMultiply(k, i), j);
  ExpectQuat(CCorvaneMath::QuatMultiply(i, i), {-1, 0, 0, 0});
  // A quaternion holds half the rotation angle: kEighthZ is the cosine and sine of 22.5 degrees,
  // and the product holds those of 45 degrees, which is the quarter turn.
  ExpectQuat(CCorvaneMath::QuatMultiply(kEighthZ, kEighthZ), kQuarterZ);
  // conjugate(a) a is the identity.
  ExpectQuat(CCorvaneMath::QuatConjMultiply(kQuarterX, kQuarterX), CCorvaneMath::QuatIdentity());
  ExpectQuat(CCorvaneMath::QuatConjMultiply(kQuarterZ, kQuarterZ), {1, 0, 0, 0});
}

TEST_F(CorvanePoseTest, RotationsOfVectors) {
  ExpectVec(CCorvaneMath::RotateByQuat(kQuarterZ, {1, 0, 0}), {0, 1, 0});
  ExpectVec(CCorvaneMath::RotateByQuat(kQuarterX, {0, 1, 0}), {0, 0, 1});
  ExpectVec(CCorvaneMath::InverseRotateByQuat(kQuarterZ, {1, 0, 0}), {0, -1, 0});
  CorvaneMatrix m;
  CCorvaneMath::QuatToMatrix(kQuarterZ, m);
  const float expected[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  for (int r = 0; r < 3; ++r) {
    // The 3x3 reference has rows of three and the matrix has rows of four, hence the two strides.
    // Element (1, 0), for example, is expected[3] and m.m[4].
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.m[4 * r + c], expected[3 * r + c], 1e-6) << r << c;
  }
  ExpectVec(CCorvaneMath::RotateVector(m, {2, 3, 4}), {-3, 2, 4});
}

// A child's world pose is ComposePose(parent, child): first the child's own pose, then the
// parent's. The quaternion part is the Hamilton product q_parent q_child.
TEST_F(CorvanePoseTest, ComposePoseAppliesTheSecondPoseFirst) {
  const CorvanePose parent{kQuarterZ, {1, 0, 0}};
  const CorvanePose child{kQuarterX, {0, 2, 0}};
  const CorvanePose world = CCorvaneMath::ComposePose(parent, child);
  ExpectQuat(world.q, CCorvaneMath::QuatMultiply(kQuarterZ, kQuarterX));
  ExpectVec(world.t, {-1, 0, 0});  // (1, 0, 0) + rotate(z quarter, (0, 2, 0))
  // (0, 1, 0): the child's x quarter gives (0, 0, 1), the parent's z quarter keeps it there.
  ExpectVec(CCorvaneMath::RotateByQuat(world.q, {0, 1, 0}), {0, 0, 1});
  // The other order would give (-1, 0, 0).
  ExpectVec(CCorvaneMath::RotateByQuat(CCorvaneMath::QuatMultiply(kQuarterX, kQuarterZ), {0, 1, 0}), {-1, 0, 0});
  // The second point has three different non-zero coordinates, so a swapped axis or a lost sign
  // cannot hide behind a zero.
  for (const CorvaneVec3& p : {CorvaneVec3{1, 0, 0}, CorvaneVec3{0.5f, -2, 3}}) {
    ExpectVec(Apply(world, p), Apply(parent, Apply(child, p)));
  }
}

TEST_F(CorvanePoseTest, RelativePoseUndoesComposition) {
  const CorvanePose a{kQuarterZ, {1, 2, 3}};
  const CorvanePose b{kEighthZ, {-4, 0.5f, 2}};
  // Composing a with b and then taking the result relative to a must give b back, in both the
  // rotation and the translation.
  const CorvanePose rel = CCorvaneMath::RelativePose(a, CCorvaneMath::ComposePose(a, b));
  ExpectQuat(rel.q, b.q);
  ExpectVec(rel.t, b.t);
  const CorvaneVec3 p{7, -1, 2};
  ExpectVec(CCorvaneMath::PoseInverseTransformPoint(a, Apply(a, p)), p);
  // Hand-worked: (2, 2, 3) seen from a is inverse-rotate((1, 0, 0)) = (0, -1, 0).
  ExpectVec(CCorvaneMath::PoseInverseTransformPoint(a, {2, 2, 3}), {0, -1, 0});
}

TEST_F(CorvanePoseTest, MatrixCompositionMatchesPoseComposition) {
  const CorvanePose a{kQuarterZ, {1, 2, 3}};
  const CorvanePose b{kQuarterX, {0, 2, 0}};
  const CorvaneMatrix ma = CCorvaneMath::MatrixFromPose(a);
  const CorvaneMatrix mb = CCorvaneMath::MatrixFromPose(b);
  // MatrixFromPose fills in the bottom row as well, unlike ComposeMatrix, which leaves it alone.
  // That is why the comparisons below stop at element 11.
  EXPECT_EQ(ma.m[12], 0.0f);
  EXPECT_EQ(ma.m[15], 1.0f);
  CorvaneMatrix composed;
  CCorvaneMath::ComposeMatrix(composed, ma, mb);
  const CorvaneMatrix expected = CCorvaneMath::MatrixFromPose(CCorvaneMath::ComposePose(a, b));
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(composed.m[i], expected.m[i], 1e-6) << i;
  // The output may alias an input.
  CorvaneMatrix aliased = ma;
  // Fails if the product is written into the output while the inputs are still being read, since
  // later elements would then be computed from overwritten ones.
  CCorvaneMath::ComposeMatrix(aliased, aliased, mb);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(aliased.m[i], expected.m[i], 1e-6) << i;
  const CorvaneVec3 p{1, -2, 0.5f};
  ExpectVec(Apply(composed, p), Apply(a, Apply(b, p)));
}

TEST_F(CorvanePoseTest, PartialMatrixWritesLeaveTheOtherElements) {
  CorvaneMatrix out;
  // 9 occurs in none of the rotations or translations used here, so an element that still reads 9
  // was not written. The calls below share this matrix, so their order matters: element 3 must
  // still be 9 until MatrixFromPose3x4 writes the translation.
  for (float& e : out.m) e = 9.0f;
  const CorvaneMatrix a = CCorvaneMath::MatrixFromPose({kQuarterZ, {1, 2, 3}});
  const CorvaneMatrix b = CCorvaneMath::MatrixFromPose({kQuarterZ, {4, 5, 6}});
  CCorvaneMath::MultiplyRotation(out, a, b);
  EXPECT_NEAR(out.m[0], -1.0f, 1e-6);  // half turn about z
  EXPECT_NEAR(out.m[5], -1.0f, 1e-6);
  for (int i : {3, 7, 11, 12, 13, 14, 15}) EXPECT_EQ(out.m[i], 9.0f) << i;
  CCorvaneMath::SetRotationIdentity(out);
  EXPECT_EQ(out.m[0], 1.0f);
  EXPECT_EQ(out.m[1], 0.0f);
  EXPECT_EQ(out.m[3], 9.0f);
  CCorvaneMath::MatrixFromPose3x4({kQuarterZ, {1, 2, 3}}, out);
  EXPECT_EQ(out.m[11], 3.0f);
  EXPECT_EQ(out.m[12], 9.0f);
  CCorvaneMath::ComposeMatrix(out, a, b);
  EXPECT_EQ(out.m[15], 9.0f);
}

TEST_F(CorvanePoseTest, NormalisationGuardsZero) {
  CorvaneVec3 v{3, 0, 4};
  CCorvaneMath::Normalize(v);
  ExpectVec(v, {0.6f, 0, 0.8f});
  CorvaneVec3 zero{};
  CCorvaneMath::Normalize(zero);
  // A zero vector has no direction and stays zero, whereas the zero quaternion below becomes the
  // identity, so that the result is still a usable rotation.
  ExpectVec(zero, {0, 0, 0}, 0);
  CorvaneQuat q{2, 0, 0, 2};
  CCorvaneMath::QuatNormalize(q);
  ExpectQuat(q, kQuarterZ);
  CorvaneQuat none{0, 0, 0, 0};
  CCorvaneMath::QuatNormalize(none);
  ExpectQuat(none, {1, 0, 0, 0}, 0);
}

TEST_F(CorvanePoseTest, RotationToQuatRoundTripsAndHalfTurns) {
  // The samples vary the trace of the matrix, which is 4w² - 1 for a unit quaternion: 1 for the
  // quarter turns, 0 for w = 0.5 and -0.96 for w = 0.1. A conversion that relied on a large
  // positive trace would lose accuracy on the last.
  for (const CorvaneQuat& q :
       {kQuarterZ, kQuarterX, kEighthZ, CorvaneQuat{0.5f, 0.5f, -0.5f, 0.5f}, CorvaneQuat{0.1f, 0.7f, 0.1f, 0.7f}}) {
    CorvaneQuat n = q;
    CCorvaneMath::QuatNormalize(n);
    ExpectSameRotation(CCorvaneMath::RotationToQuat(CCorvaneMath::QuatToRotation3(n)), n, 1e-4f);
  }
  // Half turn about x: diag(1, -1, -1).
  ExpectSameRotation(CCorvaneMath::RotationToQuat({{1, 0, 0, 0, -1, 0, 0, 0, -1}}), {0, 1, 0, 0});
  // Half turn about (1, 1, 0) / sqrt 2: the off-diagonal signs give x and y the same sign. (The
  // square roots of the diagonal turn float noise of 6e-8 into 2.4e-4.)
  const CorvaneQuat diagonal{0, kHalfRoot2, kHalfRoot2, 0};
  ExpectSameRotation(CCorvaneMath::RotationToQuat(CCorvaneMath::QuatToRotation3(diagonal)), diagonal, 1e-3f);
  const CorvaneQuat opposite{0, kHalfRoot2, 0, -kHalfRoot2};
  // Here x and z multiply to -0.5, so the matching off-diagonal elements are -1 and the recovered
  // x and z must have opposite signs. Which of them is negative does not matter to the comparison.
  ExpectSameRotation(CCorvaneMath::RotationToQuat(CCorvaneMath::QuatToRotation3(opposite)), opposite, 1e-3f);
  ExpectQuat(CCorvaneMath::RotationToQuat(CorvaneRotation3{}), {1, 0, 0, 0});
}

TEST_F(CorvanePoseTest, QuatAngleAndHalfAngle) {
  EXPECT_EQ(CCorvaneMath::QuatAngle(CCorvaneMath::QuatIdentity(), CCorvaneMath::QuatIdentity()), 0);
  // The angle is measured between the quaternions as four-component vectors, not between the
  // rotations. Opposite signs are therefore 1440 apart although they rotate alike, and the half
  // turn below is 720 from the identity.
  EXPECT_EQ(CCorvaneMath::QuatAngle({1, 0, 0, 0}, {-1, 0, 0, 0}), 1440);
  EXPECT_EQ(CCorvaneMath::QuatAngle({1, 0, 0, 0}, {0, 0, 0, 1}), 720);
  EXPECT_NEAR(CCorvaneMath::QuatAngle({1, 0, 0, 0}, kQuarterZ), 360, 1);
  EXPECT_EQ(CCorvaneMath::QuatAngle({1, 0, 0, 0}, {kNaN, 0, 0, 0}), 0);
  EXPECT_EQ(CCorvaneMath::QuatHalfAngle({1, 0, 0, 0}), 0);
  EXPECT_EQ(CCorvaneMath::QuatHalfAngle({-1, 0, 0, 0}), 1440);
  EXPECT_EQ(CCorvaneMath::QuatHalfAngle(kQuarterZ), 360);
  // The sign of w counts: the arc cosine of -0.7071 is 135 degrees, or 1080 units, while the same
  // rotation written with a positive w gives 360.
  EXPECT_EQ(CCorvaneMath::QuatHalfAngle({-kHalfRoot2, 0, 0, kHalfRoot2}), 1080);
}

TEST_F(CorvanePoseTest, SlerpHalfwayGivesTheEighthTurn) {
  const CorvaneQuat id = CCorvaneMath::QuatIdentity();
  ExpectQuat(CCorvaneMath::QuatSlerp(id, kQuarterZ, 0.5f), kEighthZ, 1e-4f);
  ExpectQuat(CCorvaneMath::QuatSlerp(id, kQuarterZ, 0.0f), id, 0);
  ExpectQuat(CCorvaneMath::QuatSlerp(id, kQuarterZ, 1.0f), kQuarterZ, 0);
  // A NaN parameter gives the first rotation back instead of spreading into the result.
  ExpectQuat(CCorvaneMath::QuatSlerp(id, kQuarterZ, kNaN), id, 0);
  // Less than two units apart: the first unchanged.
  const CorvaneQuat near{0.9999999f, 0, 0, 0.0004f};
  ExpectQuat(CCorvaneMath::QuatSlerp(id, near, 0.5f), id, 0);
  // No shortest-path flip: towards -identity (the same rotation) it goes the long way round.
  const CorvaneQuat mid = CCorvaneMath::QuatSlerp(id, {-kHalfRoot2, 0, 0, -kHalfRoot2}, 0.5f);
  // The two ends are 1080 units apart, so the midpoint lies 540 from the identity.
  EXPECT_NEAR(CCorvaneMath::QuatHalfAngle(mid), 540, 2);  // not the eighth turn (180)
}

TEST_F(CorvanePoseTest, PowScalesTheRotation) {
  ExpectSameRotation(CCorvaneMath::QuatPow({0, 0, 0, 1}, 0.5f), kQuarterZ, 1e-4f);
  // One angle unit is pi / 1440, about 0.0022 radians, so this tolerance allows an error of
  // roughly one unit in the halved angle.
  ExpectSameRotation(CCorvaneMath::QuatPow(kQuarterZ, 0.5f), kEighthZ, 2e-3f);
  ExpectQuat(CCorvaneMath::QuatPow(kQuarterZ, 0.0f), {1, 0, 0, 0}, 0);
  ExpectQuat(CCorvaneMath::QuatPow(kQuarterZ, 1.0f), kQuarterZ, 0);
  ExpectQuat(CCorvaneMath::QuatPow(kQuarterZ, kNaN), {1, 0, 0, 0}, 0);
  ExpectQuat(CCorvaneMath::QuatPow({1, 0, 0, 0}, 0.5f), {1, 0, 0, 0}, 0);
  const CorvaneQuat hostile = CCorvaneMath::QuatPow({kNaN, 0, 0, 1}, 0.5f);
  // NaN is an accepted outcome for this input; the check rules out an infinite w.
  EXPECT_FALSE(std::isinf(hostile.w));
}

TEST_F(CorvanePoseTest, FromArc) {
  ExpectQuat(CCorvaneMath::QuatFromArc({1, 0, 0}, {0, 1, 0}), kQuarterZ);
  // Input lengths must not matter: vectors of length 2 and 5 give the same quarter turn as unit
  // ones.
  ExpectQuat(CCorvaneMath::QuatFromArc({0, 2, 0}, {0, 0, 5}), kQuarterX);
  const CorvaneQuat id = CCorvaneMath::QuatIdentity();
  ExpectQuat(CCorvaneMath::QuatFromArc({1, 2, 3}, {2, 4, 6}), id, 0);
  // Opposite vectors have a zero cross product, which names no rotation axis, so the identity
  // comes back as it does for parallel ones. Code that needs a half turn here has to handle that
  // case itself.
  ExpectQuat(CCorvaneMath::QuatFromArc({1, 2, 3}, {-1, -2, -3}), id, 0);
  ExpectQuat(CCorvaneMath::QuatFromArc({0, 0, 0}, {1, 0, 0}), id, 0);
  ExpectQuat(CCorvaneMath::QuatFromArc({kNaN, 0, 0}, {1, 0, 0}), id, 0);
}

TEST_F(CorvanePoseTest, AxisAnglesBothWays) {
  // The starting values of -1 make an untouched output visible. The identity has no axis, so the
  // call returns 1, sets the angle to 0 and leaves the heading alone.
  float heading = -1, elevation = -1;
  int angle = -1;
  EXPECT_EQ(CCorvaneMath::QuatToAxisAngles(CCorvaneMath::QuatIdentity(), heading, elevation, angle), 1);
  EXPECT_EQ(angle, 0);
  EXPECT_EQ(heading, -1.0f);
  EXPECT_EQ(CCorvaneMath::QuatToAxisAngles(kQuarterX, heading, elevation, angle), 0);
  EXPECT_EQ(angle, 720);
  EXPECT_EQ(heading, 720.0f);  // the x axis
  EXPECT_EQ(elevation, 0.0f);
  // The result 2 marks an axis along y, where the elevation is 720 and any heading would describe
  // the same axis.
  EXPECT_EQ(CCorvaneMath::QuatToAxisAngles({kHalfRoot2, 0, kHalfRoot2, 0}, heading, elevation, angle), 2);
  EXPECT_EQ(elevation, 720.0f);
  CorvaneVec3 axis{9, 9, 9};
  EXPECT_EQ(CCorvaneMath::QuatToAxisAngle({1, 0, 0, 0}, axis), 0);
  ExpectVec(axis, {9, 9, 9}, 0);
  // Returns half the rotation angle: a quarter turn is 720 units but yields 360. QuatToAxisAngles
  // reports the full 720 for the same size of turn.
  EXPECT_EQ(CCorvaneMath::QuatToAxisAngle(kQuarterZ, axis), 360);
  ExpectVec(axis, {0, 0, 1});

  ExpectQuat(CCorvaneMath::QuatFromAxisAngles(720, 0, 720), kQuarterX);
  ExpectQuat(CCorvaneMath::QuatFromAxisAngles(0, 720, 1440), {0, 0, 1, 0});
  ExpectQuat(CCorvaneMath::QuatFromAxisAngles(0, 0, -720), {kHalfRoot2, 0, 0, -kHalfRoot2});
  ExpectQuat(CCorvaneMath::QuatFromAxisAngles(kNaN, kNaN, kNaN), {1, 0, 0, 0});
}

TEST_F(CorvanePoseTest, FromEuler) {
  ExpectSameRotation(CCorvaneMath::QuatFromEuler(720, 0, 0), kQuarterX);
  // The fraction must not show: 0.9 of a unit is about 0.002 radians, well beyond the tolerance,
  // so the angle has to act as exactly -720.
  ExpectSameRotation(CCorvaneMath::QuatFromEuler(-720.9f, 0, 0), {kHalfRoot2, -kHalfRoot2, 0, 0});
  ExpectSameRotation(CCorvaneMath::QuatFromEuler(0, 0, 720), kQuarterZ);
  const CorvaneQuat id{1, 0, 0, 0};
  // Half of a full turn is 1440 units, whose cosine is -1. The sign-sensitive comparison with zero
  // tolerance therefore demands plain identity, not its negative.
  ExpectQuat(CCorvaneMath::QuatFromEuler(2880, 0, 0), id, 0);
  ExpectQuat(CCorvaneMath::QuatFromEuler(0, -2880, 0), id, 0);
  ExpectQuat(CCorvaneMath::QuatFromEuler(0, 0, kNaN), id, 0);
}

TEST_F(CorvanePoseTest, PlanarSwingPoseHandWorked) {
  const CorvanePose pose = CCorvaneMath::PlanarSwingPose(1.0f, 0.0f, 720.0f);
  ExpectQuat(pose.q, kQuarterZ);
  // The expected translations fit a turn about the point (-first, -second), because p minus the
  // rotated p keeps that point fixed. With 2 and 3 below, p = (-2, -3) turns to (3, -2), and the
  // difference is (-5, -1).
  ExpectVec(pose.t, {-1, 1, 0});
  const CorvanePose wrapped = CCorvaneMath::PlanarSwingPose(2.0f, 3.0f, 2880.0f + 720.0f);
  ExpectQuat(wrapped.q, kQuarterZ);
  ExpectVec(wrapped.t, {-2 - 3, 2 - 3, 0});
  const CorvanePose none = CCorvaneMath::PlanarSwingPose(2.0f, 3.0f, kNaN);
  ExpectQuat(none.q, {1, 0, 0, 0});
  ExpectVec(none.t, {0, 0, 0});
}

}  // namespace
