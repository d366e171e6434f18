// CVect4: the four-component float vector (matrix row, homogeneous point, plane, RGBA colour).
#pragma once

#include <cassert>

namespace framework {

// A plain value of four 32-bit floats (x, y, z, w), copied by value; all 0 when default-built.
// As a plane it holds the normal in x, y, z and the distance in w.
class CVect4 {
 public:
  constexpr CVect4() = default;
  constexpr CVect4(float xValue, float yValue, float zValue, float wValue)
      : x(xValue), y(yValue), z(zValue), w(wValue) {}

  // Component i: 0 x, 1 y, 2 z, 3 w; any other index is a caller bug.
  constexpr float& operator[](int i) {
    assert(i >= 0 && i < 4);
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 4);
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
  }

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
};

}  // namespace framework
