// Key-frame node base: segment search, the component-wise interpolations and the spring.
#include "motion/nodes/CMNodeKF.h"

#include <algorithm>
#include <cmath>

#include "motion/CMNFloat.h"
#include "motion/CMNKeyList.h"
#include "motion/CMNOPort.h"
#include "motion/detail/MotionMath.h"

namespace {

// Evaluates a key list at a given time: Compute finds the segment around the time, runs the
// interpolation chosen by m_type and, with smoothing on, lets a spring chase the result. Key
// values pass through ReadComponents and WriteComponents as at most three floats, so the formulas
// do not depend on the value class. The cached segment, the previous time and the spring's two
// work values persist between calls. MakePorts has to run before the first Compute, since the
// constructor creates neither the inputs nor the work values.
constexpr float kKeyTimeTolerance = 0.00001f;

}  // namespace

CMNodeKF::CMNodeKF(const char* name) : CMNode(name) {}

CMNodeKF::~CMNodeKF() {
  m_velocity.Reset();
  m_smoothed.Reset();
}

void CMNodeKF::MakePorts() {
  NewInputs(2);
  m_velocity = NodRef<CMNData>::Retain(NewWorkValueB());
  m_smoothed = NodRef<CMNData>::Retain(NewWorkValueA());
  SetOutputValue(NewOutputValue());
}

int32_t CMNodeKF::SetInterpolation(int32_t type) {
  m_type = type;
  GetOutputPort()->InvalidateDownstream();
  return type;
}

int CMNodeKF::Compute() {
  const CMNKeyList& list = GetInputKeyList(1);
  const float t = GetInputFloat(2).Get();
  CMNData* out = GetOutputValue();
  // An empty list leaves the output and the previous time as they were.
  if (list.GetCount() == 0) return 0;
  const int32_t b = FindSegment(list, t);
  Interpolate(t, list, b, out);
  if (m_smoothing) {
    // Going back in time gives a span of 0, for which the spring still takes one step.
    if (t < m_previousTime) m_previousTime = t;
    Smooth(t - m_previousTime, out);
  }
  // Updated last, because InterpolateKeyOnly and the smoothing span both need the time of the
  // evaluation before this one.
  m_previousTime = t;
  return 0;
}

int32_t CMNodeKF::FindSegment(const CMNKeyList& list, float t) {
  const int32_t n = list.GetCount();
  // The list may have shrunk since the last call, and a stale index would then lie past its end.
  if (m_cachedIndex >= n) m_cachedIndex = 0;
  const float tc = KeyTimeAt(list, m_cachedIndex);
  // The search resumes at the cached segment only when t is clearly past that segment's first key;
  // otherwise it starts again from key 0, which handles time running backwards.
  const int32_t start = (t > tc && std::fabs(t - tc) >= kKeyTimeTolerance) ? m_cachedIndex : 0;
  int32_t b = 0;
  for (int32_t i = start; i < n; ++i) {
    // The segment starts one key before the first key at or after t: with keys at 0, 10 and 20, t
    // 15 stops at i 2 and gives b 1. Past the last key the loop runs out and b stays on the last
    // segment.
    b = std::max(i - 1, 0);
    m_cachedIndex = b;
    const float ti = KeyTimeAt(list, i);
    if (std::fabs(t - ti) < kKeyTimeTolerance || t < ti) break;
  }
  return b;
}

void CMNodeKF::Interpolate(float t, const CMNKeyList& list, int32_t b, CMNData* out) {
  switch (m_type) {
    case kCubic: InterpolateCubic(t, list, b, out); break;
    case kHermite: InterpolateHermite(t, list, b, out); break;
    case kStep: InterpolateStep(t, list, b, out); break;
    case kKeyOnly: InterpolateKeyOnly(t, list, b, out); break;
    case kQuadratic: InterpolateQuadratic(t, list, b, out); break;
    // An unknown type is treated as linear.
    default: InterpolateLinear(t, list, b, out); break;
  }
}

CMNData* CMNodeKF::KeyValueAt(const CMNKeyList& list, int32_t index) { return list.GetKey(index)->GetValue(); }

float CMNodeKF::KeyTimeAt(const CMNKeyList& list, int32_t index) { return list.GetKey(index)->GetTime(); }

float CMNodeKF::SegmentParameter(float t, const CMNKeyList& list, int32_t b) {
  const int32_t b1 = std::min(b + 1, list.GetCount() - 1);
  const float t0 = KeyTimeAt(list, b);
  const float t1 = KeyTimeAt(list, b1);
  // Clamping holds the end values outside the segment: with keys at 10 and 20, t 5 gives 0, t 15
  // gives 0.5 and t 25 gives 1. The negated test below also sends a NaN time to the segment's end.
  float x = t < t0 ? t0 : t;
  if (!(x < t1)) x = t1;
  const float h = t1 - t0;
  // A single key (or two keys at one time) has no length: the segment's first key stands.
  return h > 0.0f ? (x - t0) / h : 0.0f;
}

void CMNodeKF::KeyComponents(const CMNKeyList& list, int32_t index, float c[3]) const {
  if (!ReadComponents(KeyValueAt(list, index), c)) throw CMNIException(ValueKind(), 1);
}

namespace {

// Indices and times around segment b: the key before, the two ends and the key after.
struct SegmentKeys {
  int32_t before, b0, b1, after;
};

// Neighbours beyond the list fold onto its end keys: with three keys, segment 0 is {0, 0, 1, 2}
// and segment 1 is {0, 1, 2, 2}.
SegmentKeys Around(const CMNKeyList& list, int32_t b) {
  const int32_t last = list.GetCount() - 1;
  return {std::max(b - 1, 0), b, std::min(b + 1, last), std::min(b + 2, last)};
}

}  // namespace

// Reading the output back tests its type. A mismatch gives 0 and the callers leave it unwritten,
// whereas an unreadable key value throws in KeyComponents.
int CMNodeKF::WritableComponents(const CMNData* out) const {
  float ignored[3];
  const int n = ComponentCount();
  return n != 0 && ReadComponents(out, ignored) ? n : 0;
}

void CMNodeKF::FourKeyComponents(const CMNKeyList& list, int32_t b, float pm[3], float p0[3], float p1[3],
                                 float p2[3]) const {
  const SegmentKeys k = Around(list, b);
  KeyComponents(list, k.before, pm);
  KeyComponents(list, k.b0, p0);
  KeyComponents(list, k.b1, p1);
  KeyComponents(list, k.after, p2);
}

void CMNodeKF::InterpolateLinear(float t, const CMNKeyList& list, int32_t b, CMNData* out) {
  const int n = WritableComponents(out);
  if (n == 0) return;
  const SegmentKeys k = Around(list, b);
  float p0[3], p1[3], r[3];
  KeyComponents(list, k.b0, p0);
  KeyComponents(list, k.b1, p1);
  const float u = SegmentParameter(t, list, b);
  for (int i = 0; i < n; ++i) r[i] = p0[i] + (p1[i] - p0[i]) * u;
  WriteComponents(out, r);
}

void CMNodeKF::InterpolateCubic(float t, const CMNKeyList& list, int32_t b, CMNData* out) {
  const int n = WritableComponents(out);
  if (n == 0) return;
  const SegmentKeys k = Around(list, b);
  float pm[3], p0[3], p1[3], p2[3], r[3];
  FourKeyComponents(list, b, pm, p0, p1, p2);
  const float t0 = KeyTimeAt(list, k.b0);
  const float h = KeyTimeAt(list, k.b1) - t0;
  // With keys in time order, leaving here also keeps the two divisions below from having a zero
  // divisor, as both spans contain h.
  if (!(h > 0.0f)) {
    WriteComponents(out, p0);
    return;
  }
  const float u = SegmentParameter(t, list, b);
  const float scale0 = h / (KeyTimeAt(list, k.b1) - KeyTimeAt(list, k.before));
  const float scale1 = h / (KeyTimeAt(list, k.after) - t0);
  for (int i = 0; i < n; ++i) {
    // The slope across the neighbouring keys is scaled to this segment: evenly spaced keys give a
    // scale of 0.5, and the first segment, where pm equals p0, gives 1.
    const float m0 = (p1[i] - pm[i]) * scale0;
    const float m1 = (p2[i] - p0[i]) * scale1;
    r[i] = p0[i] + m0 * u + (3.0f * p1[i] - 2.0f * m0 - 3.0f * p0[i] - m1) * u * u +
           (2.0f * p0[i] + m0 - 2.0f * p1[i] + m1) * u * u * u;
  }
  WriteComponents(out, r);
}

void CMNodeKF::InterpolateHermite(float t, const CMNKeyList& list, int32_t b, CMNData* out) {
  const int n = WritableComponents(out);
  if (n == 0) return;
  const SegmentKeys k = Around(list, b);
  float p0[3], p1[3], g0[3] = {0, 0, 0}, g1[3] = {0, 0, 0}, r[3];
  KeyComponents(list, k.b0, p0);
  KeyComponents(list, k.b1, p1);
  const CMNData* tangent0 = list.GetKey(k.b0)->GetTangent();
  const CMNData* tangent1 = list.GetKey(k.b1)->GetTangent();
  // A key without a tangent keeps the zero default, so the curve is flat there; a tangent of the
  // wrong kind is an input error.
  if (tangent0 != nullptr && !ReadComponents(tangent0, g0)) throw CMNIException(ValueKind(), 1);
  if (tangent1 != nullptr && !ReadComponents(tangent1, g1)) throw CMNIException(ValueKind(), 1);
  const float u = SegmentParameter(t, list, b);
  const float u2 = u * u;
  const float u3 = u2 * u;
  for (int i = 0; i < n; ++i) {
    // Tangents count per segment rather than per unit of time, as they are not multiplied by the
    // segment's length.
    r[i] = (2.0f * u3 - 3.0f * u2 + 1.0f) * p0[i] + (u3 - 2.0f * u2 + u) * g0[i] + (3.0f * u2 - 2.0f * u3) * p1[i] +
           (u3 - u2) * g1[i];
  }
  WriteComponents(out, r);
}

void CMNodeKF::InterpolateStep(float t, const CMNKeyList& list, int32_t b, CMNData* out) {
  if (WritableComponents(out) == 0) return;
  float p[3];
  KeyComponents(list, b, p);
  WriteComponents(out, p);
}

void CMNodeKF::InterpolateKeyOnly(float t, const CMNKeyList& list, int32_t b, CMNData* out) {
  if (WritableComponents(out) == 0) return;
  float p[3] = {0, 0, 0};
  // The key's value lasts until an evaluation has passed it: for a key at 10, going from 8 to 11
  // gives the value, and the next call at 12 gives zero.
  if (KeyTimeAt(list, b) >= m_previousTime) KeyComponents(list, b, p);
  WriteComponents(out, p);
}

void CMNodeKF::InterpolateQuadratic(float t, const CMNKeyList& list, int32_t b, CMNData* out) {
  const int n = WritableComponents(out);
  if (n == 0) return;
  float pm[3], p0[3], p1[3], p2[3], r[3];
  FourKeyComponents(list, b, pm, p0, p1, p2);
  const float u = SegmentParameter(t, list, b);
  const float u2 = u * u;
  for (int i = 0; i < n; ++i) {
    // The weights add up to 1 and give p0 at u 0 and p1 at u 1; at u 0.5 they are -0.25, 0.75,
    // 0.75 and -0.25.
    r[i] = (u2 - u) * pm[i] + (1.0f - u2) * p0[i] + (2.0f * u - u2) * p1[i] + (u2 - u) * p2[i];
  }
  WriteComponents(out, r);
}

int CMNodeKF::SmoothingSteps(float dt) const { return motion::detail::StepCount(dt, kRate, kMaxSmoothingSteps); }

void CMNodeKF::Smooth(float dt, CMNData* out) {
  const int n = ComponentCount();
  float target[3], x[3], v[3];
  if (n == 0 || !ReadComponents(out, target) || !ReadComponents(m_smoothed.Get(), x) ||
      !ReadComponents(m_velocity.Get(), v)) {
    return;
  }
  const int steps = SmoothingSteps(dt);
  for (int s = 0; s < steps; ++s) {
    for (int i = 0; i < n; ++i) {
      v[i] = (target[i] - x[i]) * kStiffness * kGain + v[i] * kRetention;
      // The position uses the velocity just computed, so swapping these two lines would change the
      // motion.
      x[i] = x[i] + v[i];
    }
  }
  WriteComponents(m_velocity.Get(), v);
  WriteComponents(m_smoothed.Get(), x);
  // The interpolated value was only the spring's target. The position is also kept in m_smoothed,
  // because the next Compute overwrites the output before smoothing it.
  WriteComponents(out, x);
}
