// CorvaneKnots: spline parameterisation shared by rows and objects: uniform knots, resampling of knots into
// fixed-point sample parameters, and the span tables built from those samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine3d/corvane/CorvaneRowSpan.h"

// One resampled position: its parameter in signed 2.30 fixed point (1.0 = 0x40000000) and the
// index of the knot interval it fell into.
struct CorvaneKnotSample {
  int32_t param = 0;
  int32_t index = 0;
};

inline constexpr int32_t kCorvaneKnotOne = 0x40000000;

// out[0] = 0, out[i] = i / (n - 1), out[n - 1] = 1 exactly; n = 1 gives 0.
void UniformValues(float* out, int n);

// s samples spread evenly over the m knots (m >= 2; knots outside [0, 1] or NaN are clamped):
// sample j sits at j (m - 1) / (s - 1) in knot-index space and takes the linear interpolation of
// its two neighbouring knots. Sample 0 is (0, 0) and the last (1.0, m - 1). s below 2 or m below 2
// give all-zero samples.
void ResampleKnots(CorvaneKnotSample* out, int s, const float* knots, int m);

// Builds the span records of `nodeCount` control nodes for samples.size() samples (at least 2).
// nodeAt(i) must return the node for any index (wrapped on a ring, clamped on a line), so rings
// and lines of fewer than three nodes never reach outside their arrays. A line of n nodes has
// max(n - 2, 1) segments, a ring max(n, 1). Every record has count samples at t0, t0 + dt, ...
template <class Node, class NodeAt>
void BuildSpans(std::vector<CorvaneSpan<Node>>& out, const std::vector<CorvaneKnotSample>& samples, int nodeCount,
                bool open, NodeAt nodeAt) {
  out.clear();
  const int s = static_cast<int>(samples.size());
  if (nodeCount <= 0 || s < 2) return;
  const int d = open ? (nodeCount > 3 ? nodeCount - 2 : 1) : nodeCount;
  out.reserve(static_cast<size_t>(s) + 2);
  auto open_segment = [&](int segment, float t) {
    CorvaneSpan<Node> span;
    span.a = nodeAt(segment);
    span.b = nodeAt(segment + 1);
    span.c = nodeAt(segment + 2);
    span.segment = segment;
    span.count = 1;
    span.t0 = t;
    out.push_back(span);
  };
  open_segment(0, 0.0f);
  int32_t openerIndex = samples[0].index;
  for (int j = 1; j < s - 1; ++j) {
    const int64_t g = static_cast<int64_t>(samples[j].param) * d;
    int64_t segment = g >> 30;
    if (segment < 0) segment = 0;
    if (segment > d - 1) segment = d - 1;
    const float t = static_cast<float>(static_cast<double>(g - (segment << 30)) / kCorvaneKnotOne);
    CorvaneSpan<Node>& current = out.back();
    if (segment == current.segment && samples[j].index == openerIndex) {
      if (current.count == 1) current.dt = t - current.t0;
      ++current.count;
    } else {
      open_segment(static_cast<int>(segment), t);
      openerIndex = samples[j].index;
    }
  }
  // The last sample ends the curve exactly: on the last point of a line, back on the first of a
  // ring.
  open_segment(d - 1, 1.0f);
}
