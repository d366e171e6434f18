// CMat4 inverse and the free matrix operations.
#include "framework/math/CMat4.h"

#include <cmath>

#include "framework/math/detail/GaussJordan.h"

namespace framework {

// Builds, multiplies and inverts 4 x 4 transforms for column vectors. Results are worked out in
// locals or temporaries before the output is stored, so the product and the inverses can overwrite
// their own input.
CMat4 CMat4::Identity() {
  return CMat4(CVect4(1.0f, 0.0f, 0.0f, 0.0f), CVect4(0.0f, 1.0f, 0.0f, 0.0f), CVect4(0.0f, 0.0f, 1.0f, 0.0f),
               CVect4(0.0f, 0.0f, 0.0f, 1.0f));
}

CMat4* CMat4::Inverse(CMat4* out) const {
  *out = detail::GaussJordanInverse<4>(*this);
  return out;
}

CMat4* MatMul4(CMat4* out, const CMat4* a, const CMat4* b) {
  // Collected apart from the output because each element needs a whole row of a and column of b.
  CMat4 result;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) {
        sum += (*a)[i][k] * (*b)[k][j];
      }
      result[i][j] = sum;
    }
  }
  *out = result;
  return out;
}

CMat4* MatAxisRotation4(CMat4* out, CVect3* axis, float angle) {
  // The formula below holds only for a unit axis. The caller's vector is changed by this.
  axis->Normalize(1.0f);
  const float x = axis->x;
  const float y = axis->y;
  const float z = axis->z;
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float t = 1.0f - c;
  *out = CMat4(CVect4(t * x * x + c, t * x * y - s * z, t * x * z + s * y, 0.0f),
               CVect4(t * x * y + s * z, t * y * y + c, t * y * z - s * x, 0.0f),
               CVect4(t * x * z - s * y, t * y * z + s * x, t * z * z + c, 0.0f), CVect4(0.0f, 0.0f, 0.0f, 1.0f));
  return out;
}

// For a quarter turn about z with translation (5, 0, 0), the transposed rotation takes the
// translation to (0, -5, 0), so the result's last column is (0, 5, 0).
CMat4* MatRigidInverse4(CMat4* out, const CMat4* m) {
  CMat4 result;
  for (int i = 0; i < 3; ++i) {
    float translation = 0.0f;
    for (int j = 0; j < 3; ++j) {
      result[i][j] = (*m)[j][i];
      translation -= (*m)[j][i] * (*m)[j][3];
    }
    result[i][3] = translation;
  }
  result[3] = CVect4(0.0f, 0.0f, 0.0f, 1.0f);
  *out = result;
  return out;
}

void MatRotateVect3(CVect3* out, const CMat4* m, const CVect3* v) {
  // A copy, because with out equal to v the new x would otherwise feed into y and z.
  const CVect3 in = *v;
  for (unsigned char i = 0; i < 3; ++i) {
    const CVect4& row = (*m)[i];
    (*out)[i] = row.x * in.x + row.y * in.y + row.z * in.z;
  }
}

}  // namespace framework
