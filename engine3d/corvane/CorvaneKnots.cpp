// Uniform knots and knot resampling in 2.30 fixed point.
#include "engine3d/corvane/CorvaneKnots.h"

#include <cmath>

void UniformValues(float* out, int n) {
  if (n <= 0) return;
  out[0] = 0.0f;
  for (int i = 1; i < n - 1; ++i) out[i] = static_cast<float>(i) / static_cast<float>(n - 1);
  if (n > 1) out[n - 1] = 1.0f;
}

namespace {

// A knot as a parameter in [0, 1]; NaN and values outside are clamped so no sample leaves [0, 1].
double KnotValue(float k) {
  if (!(k > 0.0f)) return 0.0;
  if (k > 1.0f) return 1.0;
  return k;
}

}  // namespace

void ResampleKnots(CorvaneKnotSample* out, int s, const float* knots, int m) {
  if (s <= 0) return;
  if (s < 2 || m < 2) {
    for (int j = 0; j < s; ++j) out[j] = {};
    return;
  }
  for (int j = 0; j < s; ++j) {
    const int64_t num = static_cast<int64_t>(j) * (m - 1);
    const int index = static_cast<int>(num / (s - 1));
    if (index >= m - 1) {
      out[j] = {kCorvaneKnotOne, m - 1};
      continue;
    }
    const double f = static_cast<double>(num % (s - 1)) / (s - 1);
    const double k0 = KnotValue(knots[index]);
    const double k1 = KnotValue(knots[index + 1]);
    const double value = k0 + (k1 - k0) * f;
    out[j] = {static_cast<int32_t>(std::lround(value * kCorvaneKnotOne)), index};
  }
}
