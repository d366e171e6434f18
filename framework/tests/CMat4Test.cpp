/*
 * Checks the 4 x 4 matrix routines, and the 3 x 3 inverse and Euler rotation beside them, against
 * hand-worked values and against one another. Matrices act on column vectors: each row is dotted
 * with the vector, and a translation sits in the last column. Fixed cases pin down signs, order
 * and handedness, while random matrices from fixed seeds check identities such as inverse times
 * matrix. Several tests pass the same object as input and output, because callers may rely on
 * that.
 */
#include "framework/math/CMat4.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/math/CMat3.h"
#include "platform/random/Random.h"
#include "tests/support/FloatPi.h"

namespace {

using framework::CMat3;
using framework::CMat4;
using framework::CVect3;
using framework::CVect4;

using test_support::kPi;
constexpr float kTolerance = 1e-5f;

void ExpectNear(const CVect3& actual, const CVect3& expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// N must be given by the caller because it cannot be deduced from Mat. A tolerance of 0 demands
// equal values, which the tests use where the arithmetic is exact or where two calls must agree
// completely.
template <int N, class Mat>
void ExpectMatNear(const Mat& actual, const Mat& expected, float tolerance = kTolerance) {
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) {
      EXPECT_NEAR(actual[i][j], expected[i][j], tolerance) << "element [" << i << "][" << j << "]";
    }
  }
}

CVect3 Apply(const CMat3& m, const CVect3& v) {
  return CVect3(DotProduct(m[0], v), DotProduct(m[1], v), DotProduct(m[2], v));
}

// Point transform by a 4 x 4 matrix (w = 1).
CVect3 ApplyPoint(const CMat4& m, const CVect3& v) {
  CVect3 out;
  for (unsigned char i = 0; i < 3; ++i) {
    out[i] = m[i][0] * v.x + m[i][1] * v.y + m[i][2] * v.z + m[i][3];
  }
  return out;
}

// Works out the 3 x 3 product element by element, so the check of the 3 x 3 inverse does not lean
// on MatMul4.
CMat3 Mul3(const CMat3& a, const CMat3& b) {
  CMat3 out;
  for (int i = 0; i < 3; ++i) {
    for (unsigned char j = 0; j < 3; ++j) {
      out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    }
  }
  return out;
}

CMat4 Translation(float x, float y, float z) {
  CMat4 m = CMat4::Identity();
  m[0][3] = x;
  m[1][3] = y;
  m[2][3] = z;
  return m;
}

// Maps 0 to -1 and kRandomMax to 1, so the halfway value lands on 0.
float RandomUnit(platform::RandomStream& random) {
  return static_cast<float>(random.Next()) / platform::kRandomMax * 2.0f - 1.0f;
}

// A rotation about a random axis with a random translation.
CMat4 RandomRigid(platform::RandomStream& random) {
  // The 1.5 keeps z between 0.5 and 2.5, so the axis can never have zero length, which would give
  // no rotation at all.
  CVect3 axis(RandomUnit(random), RandomUnit(random), RandomUnit(random) + 1.5f);
  CMat4 m;
  MatAxisRotation4(&m, &axis, RandomUnit(random) * kPi);
  for (int i = 0; i < 3; ++i) {
    // Set after the rotation, which fills the whole matrix and leaves 0 in the last column.
    m[i][3] = RandomUnit(random) * 100.0f;
  }
  return m;
}

TEST(CMat4Test, MatMul4MatchesAHandProductAndAllowsAliasing) {
  const CMat4 a(CVect4(1, 2, 0, 0), CVect4(0, 1, 0, 3), CVect4(0, 0, 2, 0), CVect4(0, 0, 0, 1));
  const CMat4 b(CVect4(0, 1, 0, 0), CVect4(1, 0, 0, 0), CVect4(0, 0, 1, 5), CVect4(0, 0, 0, 1));
  // Row 0 of a is (1, 2, 0, 0), so the result's row 0 is row 0 of b plus twice row 1: (0, 1, 0, 0)
  // + (2, 0, 0, 0) = (2, 1, 0, 0). Row 2 is twice (0, 0, 1, 5), giving (0, 0, 2, 10).
  const CMat4 expected(CVect4(2, 1, 0, 0), CVect4(1, 0, 0, 3), CVect4(0, 0, 2, 10), CVect4(0, 0, 0, 1));
  CMat4 separate;
  EXPECT_EQ(MatMul4(&separate, &a, &b), &separate);
  ExpectMatNear<4>(separate, expected, 0.0f);

  CMat4 left = a;
  // With the output on top of an operand, elements written early would spoil later sums unless the
  // product is held apart until done. Left, right and both operands are tried.
  MatMul4(&left, &left, &b);
  ExpectMatNear<4>(left, expected, 0.0f);
  CMat4 right = b;
  MatMul4(&right, &a, &right);
  ExpectMatNear<4>(right, expected, 0.0f);
  CMat4 square = a;
  MatMul4(&square, &square, &square);
  CMat4 squareSeparate;
  MatMul4(&squareSeparate, &a, &a);
  ExpectMatNear<4>(square, squareSeparate, 0.0f);
}

TEST(CMat4Test, InverseKnownCases) {
  CMat4 out;
  EXPECT_EQ(CMat4::Identity().Inverse(&out), &out);
  ExpectMatNear<4>(out, CMat4::Identity(), 0.0f);

  // Zero on the diagonal's first place, largest first-column entry in the last row: only a row
  // swap makes the elimination possible.
  const CMat4 permutation(CVect4(0, 1, 0, 0), CVect4(0, 0, 1, 0), CVect4(0, 0, 0, 1), CVect4(4, 0, 0, 0));
  permutation.Inverse(&out);
  // The matrix sends (x, y, z, w) to (y, z, w, 4x), so the inverse takes x from a quarter of the
  // last component and shifts the others down.
  const CMat4 expected(CVect4(0, 0, 0, 0.25f), CVect4(1, 0, 0, 0), CVect4(0, 1, 0, 0), CVect4(0, 0, 1, 0));
  ExpectMatNear<4>(out, expected);

  const CMat4 scaleMove(CVect4(2, 0, 0, 4), CVect4(0, 4, 0, -8), CVect4(0, 0, 0.5f, 1), CVect4(0, 0, 0, 1));
  CMat4 inPlace = scaleMove;
  inPlace.Inverse(&inPlace);
  // Row by row the map is undone: x' = 2x + 4 gives x = 0.5x' - 2, y' = 4y - 8 gives y = 0.25y' +
  // 2, and z' = 0.5z + 1 gives z = 2z' - 2.
  const CMat4 expectedScaleMove(CVect4(0.5f, 0, 0, -2), CVect4(0, 0.25f, 0, 2), CVect4(0, 0, 2, -2),
                                CVect4(0, 0, 0, 1));
  ExpectMatNear<4>(inPlace, expectedScaleMove);
}

TEST(CMat4Test, SingularInverseGivesNonFiniteElements) {
  // The second row is twice the first, so no inverse exists. Inverse gives no error code for this;
  // a caller has to look for infinities or NaN in the result, and one such element is enough here.
  const CMat4 singular(CVect4(1, 2, 3, 4), CVect4(2, 4, 6, 8), CVect4(0, 1, 0, 0), CVect4(0, 0, 0, 1));
  CMat4 out;
  singular.Inverse(&out);
  bool nonFinite = false;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      nonFinite = nonFinite || !std::isfinite(out[i][j]);
    }
  }
  EXPECT_TRUE(nonFinite);
}

TEST(CMat4Test, InverseTimesMatrixIsIdentityForRandomMatrices) {
  platform::RandomStream random(20261214);
  for (int n = 0; n < 100; ++n) {
    // Diagonally dominant, hence well-conditioned.
    CMat4 m;
    CMat3 m3;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        // Off the diagonal the values lie in -1 to 1, on it in 3 to 5, so a diagonal element is at
        // least as large as the other three of its row together.
        m[i][j] = RandomUnit(random) + (i == j ? 4.0f : 0.0f);
        if (i < 3 && j < 3) {
          m3[i][static_cast<unsigned char>(j)] = m[i][j];
        }
      }
    }
    SCOPED_TRACE(n);
    CMat4 inverse;
    CMat4 product;
    // Inverse returns its output pointer, so the result can be passed straight on as the left
    // operand.
    MatMul4(&product, m.Inverse(&inverse), &m);
    ExpectMatNear<4>(product, CMat4::Identity());
    MatMul4(&product, &m, &inverse);
    ExpectMatNear<4>(product, CMat4::Identity());

    CMat3 inverse3;
    ExpectMatNear<3>(Mul3(*m3.Inverse(&inverse3), m3), CMat3::Identity());
  }
}

TEST(CMat4Test, AxisRotationNormalisesTheAxisAndTurnsRightHanded) {
  struct Case {
    CVect3 axis;
    float angle;
    CVect3 normalisedAxis;
    CVect3 point;
    CVect3 turned;
  };
  const Case cases[] = {
      {{0, 2, 0}, kPi / 2, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 1}, kPi / 2, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{3, 0, 0}, kPi / 2, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{1, 0, 0}, kPi, {1, 0, 0}, {0, 1, 1}, {0, -1, -1}},
      {{1, 1, 1}, 2 * kPi / 3, {0.57735026f, 0.57735026f, 0.57735026f}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, 0}, kPi / 2, {0, 0, 0}, {2, 3, 4}, {0, 0, 0}},  // zero axis: kept; the matrix is cos(angle) I
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.axis.x << "," << c.axis.y << "," << c.axis.z);
    // A copy, because the call overwrites the axis with its normalised form: (0, 2, 0) comes back
    // as (0, 1, 0).
    CVect3 axis = c.axis;
    CMat4 m;
    EXPECT_EQ(MatAxisRotation4(&m, &axis, c.angle), &m);
    ExpectNear(axis, c.normalisedAxis);
    ExpectNear(ApplyPoint(m, c.point), c.turned);
    EXPECT_EQ(m[3][3], 1.0f);
    EXPECT_EQ(m[0][3], 0.0f);
  }
}

TEST(CMat4Test, EulerTable) {
  struct Case {
    CVect3 angles;
    CVect3 point;
    CVect3 turned;
  };
  const Case cases[] = {
      {{0, 0, kPi / 2}, {1, 0, 0}, {0, 1, 0}},
      {{kPi / 2, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, kPi / 2, 0}, {0, 0, 1}, {1, 0, 0}},
      // x first, then z: x turns (0, 1, 0) to (0, 0, 1), which z leaves alone.
      {{kPi / 2, 0, kPi / 2}, {0, 1, 0}, {0, 0, 1}},
      // x first, then z: (0, 0, 1) goes to (0, -1, 0), then to (1, 0, 0).
      {{kPi / 2, 0, kPi / 2}, {0, 0, 1}, {1, 0, 0}},
      {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angles.x << "," << c.angles.y << "," << c.angles.z);
    CMat3 m;
    EXPECT_EQ(MatFromEuler3(&m, &c.angles), &m);
    ExpectNear(Apply(m, c.point), c.turned);
  }
}

TEST(CMat4Test, EulerIsZTimesYTimesXOfAxisRotations) {
  platform::RandomStream random(7);
  for (int n = 0; n < 20; ++n) {
    const CVect3 angles(RandomUnit(random) * kPi, RandomUnit(random) * kPi, RandomUnit(random) * kPi);
    CVect3 xAxis(1, 0, 0);
    CVect3 yAxis(0, 1, 0);
    CVect3 zAxis(0, 0, 1);
    CMat4 rx;
    CMat4 ry;
    CMat4 rz;
    MatAxisRotation4(&rx, &xAxis, angles.x);
    MatAxisRotation4(&ry, &yAxis, angles.y);
    MatAxisRotation4(&rz, &zAxis, angles.z);
    CMat4 zyx;
    MatMul4(&zyx, &ry, &rx);
    // The x rotation stands rightmost and so acts first on a column vector. This step also writes
    // over its own right operand.
    MatMul4(&zyx, &rz, &zyx);
    CMat3 euler;
    MatFromEuler3(&euler, &angles);
    for (int i = 0; i < 3; ++i) {
      for (unsigned char j = 0; j < 3; ++j) {
        EXPECT_NEAR(euler[i][j], zyx[i][j], kTolerance);
      }
    }
  }
}

TEST(CMat4Test, RigidInverseUndoesRotationAndTranslation) {
  CMat4 out;
  const CMat4 move = Translation(1, 2, 3);
  EXPECT_EQ(MatRigidInverse4(&out, &move), &out);
  ExpectMatNear<4>(out, Translation(-1, -2, -3), 0.0f);

  platform::RandomStream random(99);
  for (int n = 0; n < 50; ++n) {
    SCOPED_TRACE(n);
    CMat4 m = RandomRigid(random);
    CMat4 rigid;
    MatRigidInverse4(&rigid, &m);
    CMat4 product;
    MatMul4(&product, &rigid, &m);
    // Translations reach 100, where neighbouring floats are about 0.000008 apart, so rounding
    // needs a wider tolerance than for pure rotations.
    ExpectMatNear<4>(product, CMat4::Identity(), 1e-4f);
    CMat4 general;
    m.Inverse(&general);
    // For a rotation with a translation the short inverse and the general one must agree.
    ExpectMatNear<4>(rigid, general, 1e-4f);
    // The input may be the output.
    MatRigidInverse4(&m, &m);
    ExpectMatNear<4>(m, rigid, 0.0f);
  }
}

TEST(CMat4Test, RotateVectIgnoresTheTranslation) {
  CVect3 axis(0, 0, 1);
  CMat4 m;
  MatAxisRotation4(&m, &axis, kPi / 2);
  m[0][3] = 10;
  m[1][3] = 20;
  m[2][3] = 30;
  CVect3 v(1, 0, 5);
  CVect3 out;
  MatRotateVect3(&out, &m, &v);
  // Had the translation been added, the result would be (10, 21, 35) instead of (0, 1, 5).
  ExpectNear(out, CVect3(0, 1, 5));
  MatRotateVect3(&v, &m, &v);
  ExpectNear(v, CVect3(0, 1, 5));
}

}  // namespace
