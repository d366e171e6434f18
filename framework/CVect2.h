// CVect2: the two-component float vector (screen and texture coordinates).
#pragma once

namespace framework {

// A plain value of two 32-bit floats, copied by value.
class CVect2 {
 public:
  constexpr CVect2() = default;
  constexpr CVect2(float xValue, float yValue) : x(xValue), y(yValue) {}

  constexpr float SquaredLength() const { return x * x + y * y; }

  float x = 0.0f;
  float y = 0.0f;
};

}  // namespace framework
