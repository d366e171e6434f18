// CMat3 inverse and the rotation from an angle triple.
#include "framework/math/CMat3.h"

#include <cmath>

#include "framework/math/detail/GaussJordan.h"

namespace framework {

// Builds 3 x 3 rotation matrices and inverts them through the shared Gauss-Jordan routine.
CMat3 CMat3::Identity() { return CMat3(CVect3(1.0f, 0.0f, 0.0f), CVect3(0.0f, 1.0f, 0.0f), CVect3(0.0f, 0.0f, 1.0f)); }

CMat3* CMat3::Inverse(CMat3* out) const {
  *out = detail::GaussJordanInverse<3>(*this);
  return out;
}

// The three rows are the product Rz·Ry·Rx written out. For angles (0, 0, π/2) they come to about
// (0, -1, 0), (1, 0, 0), (0, 0, 1), which turns the x axis onto the y axis.
CMat3* MatFromEuler3(CMat3* out, const CVect3* angles) {
  const float cx = std::cos(angles->x);
  const float sx = std::sin(angles->x);
  const float cy = std::cos(angles->y);
  const float sy = std::sin(angles->y);
  const float cz = std::cos(angles->z);
  const float sz = std::sin(angles->z);
  *out = CMat3(CVect3(cy * cz, sx * sy * cz - cx * sz, cx * sy * cz + sx * sz),
               CVect3(cy * sz, sx * sy * sz + cx * cz, cx * sy * sz - sx * cz), CVect3(-sy, sx * cy, cx * cy));
  return out;
}

}  // namespace framework
