// Quaternion formulas: product order, rotation matrix, axis-angle and the slerp branches.
#include "motion/CQuat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectQuat(const CQuat& q, float w, float x, float y, float z, float tol = 1e-6f) {
  EXPECT_NEAR(q.w, w, tol);
  EXPECT_NEAR(q.x, x, tol);
  EXPECT_NEAR(q.y, y, tol);
  EXPECT_NEAR(q.z, z, tol);
}

TEST(CQuatTest, DefaultIsIdentityAndConstructorTakesWFirst) {
  ExpectQuat(CQuat(), 1, 0, 0, 0, 0);
  ExpectQuat(CQuat(4, 1, 2, 3), 4, 1, 2, 3, 0);
}

TEST(CQuatTest, MultiplyPutsSecondOperandOnTheLeft) {
  const CQuat a(4, 1, 2, 3);
  const CQuat b(8, 5, 6, 7);
  CQuat r;
  r.Multiply(a, b);
  // b (x) a worked by hand: w = 32 - 38; v = 8*(1,2,3) + 4*(5,6,7) + (5,6,7)x(1,2,3).
  ExpectQuat(r, -6, 32, 32, 56);
  CQuat swapped;
  swapped.Multiply(b, a);
  EXPECT_TRUE(swapped.Differs(r));
  // The result may be one of the operands.
  CQuat alias = a;
  alias.Multiply(alias, b);
  ExpectQuat(alias, -6, 32, 32, 56);
}

TEST(CQuatTest, ToMatrixRotatesColumnVectorsAndDoesNotNormalise) {
  const float h = std::sqrt(0.5f);
  CQuat q(h, 0, 0, h);  // a quarter turn about z
  framework::CMat4 m;
  q.ToMatrix(m);
  // Column 0 is the image of x: (0, 1, 0).
  EXPECT_NEAR(m[0][0], 0, 1e-6);
  EXPECT_NEAR(m[1][0], 1, 1e-6);
  EXPECT_NEAR(m[2][0], 0, 1e-6);
  EXPECT_NEAR(m[0][1], -1, 1e-6);
  EXPECT_EQ(m[3][3], 1.0f);
  EXPECT_EQ(m[0][3], 0.0f);
  CQuat doubled(2, 0, 0, 0);
  doubled.ToMatrix(m);
  EXPECT_EQ(m[0][0], 1.0f);  // no w terms on the diagonal
  EXPECT_EQ(m[0][1], 0.0f);
}

TEST(CQuatTest, FromAxisAngleKeepsTheAxisLength) {
  CQuat q;
  q.FromAxisAngle(3.14159265f, 0, 2, 0);
  ExpectQuat(q, std::cos(3.14159265f * 0.5f), 0, 2, 0);
}

TEST(CQuatTest, NormalizeOfZeroGivesNaN) {
  CQuat q(0, 0, 0, 0);
  q.Normalize();
  EXPECT_TRUE(std::isnan(q.w));
  CQuat r(2, 0, 0, 0);
  r.Normalize();
  ExpectQuat(r, 1, 0, 0, 0);
}

struct SlerpCase {
  const char* what;
  CQuat a, b;
  float t;
  CQuat expected;
};

TEST(CQuatTest, SlerpTable) {
  const float h = std::sqrt(0.5f);
  const CQuat id;
  const CQuat quarterZ(h, 0, 0, h);  // 90 degrees about z
  const CQuat minusQuarter(-h, 0, 0, -h);
  const float s = std::sin(3.14159265f / 8);
  const float c = std::cos(3.14159265f / 8);
  const SlerpCase cases[] = {
      {"t=0 gives a", id, quarterZ, 0.0f, id},
      {"t=1 gives b", id, quarterZ, 1.0f, quarterZ},
      {"t=1 with negative dot gives -b", id, minusQuarter, 1.0f, quarterZ},
      {"halfway on the great arc", id, quarterZ, 0.5f, CQuat(c, 0, 0, s)},
      {"b = -a takes the linear branch", quarterZ, minusQuarter, 0.5f, quarterZ},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    CQuat r;
    r.Slerp(k.a, k.b, k.t);
    ExpectQuat(r, k.expected.w, k.expected.x, k.expected.y, k.expected.z, 1e-5f);
  }
}

TEST(CQuatTest, SlerpBlendsLinearlyWithinTheThresholdWithoutRenormalising) {
  const CQuat a;
  // dot 0.96: 1 - c = 0.04 is within the 0.05 threshold, so the blend is plain linear.
  const CQuat near(0.96f, 0.28f, 0, 0);
  CQuat r;
  r.Slerp(a, near, 0.5f);
  ExpectQuat(r, 0.98f, 0.14f, 0, 0);
  EXPECT_LT(r.w * r.w + r.x * r.x, 0.99f);  // shorter than 1: not renormalised
  // dot 0.94: beyond the threshold, the great arc keeps the length.
  const CQuat far(0.94f, std::sqrt(1 - 0.94f * 0.94f), 0, 0);
  r.Slerp(a, far, 0.5f);
  EXPECT_NEAR(r.w * r.w + r.x * r.x, 1.0f, 1e-5);
}

TEST(CQuatTest, DiffersIsExactAndIgnoresNaN) {
  EXPECT_FALSE(CQuat().Differs(CQuat()));
  EXPECT_TRUE(CQuat().Differs(CQuat(1, 0, 0, 1e-7f)));
  EXPECT_FALSE(CQuat(NAN, 0, 0, 0).Differs(CQuat(1, 0, 0, 0)));
}

}  // namespace
