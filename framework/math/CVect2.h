// CVect2: the two-component float vector (screen and texture coordinates, plane points).
#pragma once

#include <cmath>

namespace framework {

// A plain value of two 32-bit floats, copied by value.
class CVect2 {
 public:
  constexpr CVect2() = default;
  constexpr CVect2(float xValue, float yValue) : x(xValue), y(yValue) {}

  constexpr float SquaredLength() const { return x * x + y * y; }

  constexpr CVect2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  // Multiplies by the one reciprocal 1/s (s = 0 gives non-finite components).
  constexpr CVect2& operator/=(float s) { return *this *= 1.0f / s; }

  // Scales the vector to `length` and returns true; a vector of length exactly 0 is left as it is
  // and gives false. Pass 1.0 for a unit vector.
  bool Normalize(float length) {
    const float l = std::sqrt(x * x + y * y);
    if (l == 0.0f) {
      return false;
    }
    *this *= (1.0f / l) * length;
    return true;
  }

  float x = 0.0f;
  float y = 0.0f;
};

}  // namespace framework
