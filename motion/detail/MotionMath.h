// Small arithmetic shared by the motion-node library's files: exact float comparison, a
// three-float vector for intermediate results, the 4 x 4 product and safe float truncation.
#pragma once

#include <cmath>

namespace motion::detail {

// "Differs" in the library's sense: strictly less or strictly greater, so a NaN never differs.
inline bool FloatDiffers(float a, float b) { return a < b || a > b; }

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(float s, Vec3 a) { return a * s; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }

// out = a * b for row-major 4 x 4 matrices (m[4 * row + column]); out may alias a or b.
inline void MatMul4(float out[16], const float a[16], const float b[16]) {
  float r[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a[4 * i + k] * b[4 * k + j];
      r[4 * i + j] = s;
    }
  }
  for (int i = 0; i < 16; ++i) out[i] = r[i];
}

// Truncates toward zero like a C cast, but reports values that do not fit an int (NaN, huge)
// instead of invoking undefined behaviour.
inline bool TruncateToInt(float v, int& out) {
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return false;
  out = static_cast<int>(v);
  return true;
}

// Number of fixed-rate steps for a time span: span x rate truncated, at least 1 and at most
// maxSteps, so a clock jump or a NaN cannot stall the frame.
inline int StepCount(float span, float rate, int maxSteps) {
  const float d = span * rate;
  if (!(d > 1.0f)) return 1;
  if (d >= static_cast<float>(maxSteps)) return maxSteps;
  return static_cast<int>(d);
}

}  // namespace motion::detail
