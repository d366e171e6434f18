// CMat3: the 3 x 3 float matrix (rotations from angle triples, the radar calibration).
#pragma once

#include "framework/math/CVect3.h"

namespace framework {

// Three CVect3 rows, row-major (element [i][j] is component j of row i), acting on column
// vectors: component i of M·v is row i dotted with v. Copied by value.
class CMat3 {
 public:
  CMat3() = default;  // all 0
  CMat3(const CVect3& row0, const CVect3& row1, const CVect3& row2) : m_rows{row0, row1, row2} {}
  CMat3(const CMat3&) = default;
  CMat3& operator=(const CMat3&) = default;

  static CMat3 Identity();

  CVect3& operator[](int i) { return m_rows[i]; }
  const CVect3& operator[](int i) const { return m_rows[i]; }

  // Writes the inverse to `out` (which may be this matrix) and returns `out`. A singular matrix
  // is not detected: its inverse has non-finite elements.
  CMat3* Inverse(CMat3* out) const;

 private:
  CVect3 m_rows[3];
};

// Rotation from an angle triple in radians: out = Rz(z)·Ry(y)·Rx(x), so a column vector is turned
// about x first, then y, then z. Returns `out`.
CMat3* MatFromEuler3(CMat3* out, const CVect3* angles);

}  // namespace framework
