// CMat4: the 4 x 4 float transform, and the products, rotations and inverses built on it.
#pragma once

#include "framework/math/CVect3.h"
#include "framework/math/CVect4.h"

namespace framework {

// Four CVect4 rows, row-major (element [i][j] is component j of row i), acting on column vectors
// (v' = M·v). A transform keeps its translation in the last column ([0][3], [1][3], [2][3]) and
// 0, 0, 0, 1 in its last row; a frame's local matrix has its axes X, Y, Z and its position as
// columns. Copied by value.
class CMat4 {
 public:
  CMat4() = default;  // all 0
  CMat4(const CVect4& row0, const CVect4& row1, const CVect4& row2, const CVect4& row3)
      : m_rows{row0, row1, row2, row3} {}
  CMat4(const CMat4&) = default;
  CMat4& operator=(const CMat4&) = default;

  static CMat4 Identity();

  CVect4& operator[](int i) { return m_rows[i]; }
  const CVect4& operator[](int i) const { return m_rows[i]; }

  // General inverse by Gauss-Jordan elimination; writes it to `out` (which may be this matrix)
  // and returns `out`. A singular matrix is not detected: its inverse has non-finite elements.
  CMat4* Inverse(CMat4* out) const;

 private:
  CVect4 m_rows[4];
};

// out = a·b; every input is read before `out` is written, so `out` may be `a` or `b`.
CMat4* MatMul4(CMat4* out, const CMat4* a, const CMat4* b);

// Rotation by `angle` radians about `axis`, right-handed, no translation. The axis is normalised
// in place (a zero axis is left as it is, and the result is then not a rotation). Returns `out`.
CMat4* MatAxisRotation4(CMat4* out, CVect3* axis, float angle);

// Inverse of a rigid transform (orthonormal rotation plus translation): the transposed rotation
// and the translation -Rᵀ·t. Cheaper than Inverse, and only right for rigid input. `out` may be
// `m`. Returns `out`.
CMat4* MatRigidInverse4(CMat4* out, const CMat4* m);

// out = (upper-left 3 x 3 of m)·v: turns a direction, the translation is not applied. `out` may
// be `v`.
void MatRotateVect3(CVect3* out, const CMat4* m, const CVect3* v);

}  // namespace framework
