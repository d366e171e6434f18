// CVect3 arithmetic and normalisation.
#include "framework/math/CVect3.h"

#include <cassert>
#include <cmath>

namespace framework {

CVect3& CVect3::operator/=(float s) {
  // One division for three components, as the frame and camera code expect.
  return *this *= 1.0f / s;
}

CVect3& CVect3::operator*=(float s) {
  x *= s;
  y *= s;
  z *= s;
  return *this;
}

bool CVect3::Normalize(float length) {
  const float l = std::sqrt(x * x + y * y + z * z);
  if (l == 0.0f) {
    return false;
  }
  *this *= (1.0f / l) * length;
  return true;
}

float& CVect3::operator[](unsigned char i) {
  assert(i < 3);
  return i == 0 ? x : (i == 1 ? y : z);
}

float CVect3::operator[](unsigned char i) const {
  assert(i < 3);
  return i == 0 ? x : (i == 1 ? y : z);
}

}  // namespace framework
