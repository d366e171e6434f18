// Quaternion key-frame node: slerp between keys and rotational spring smoothing.
#include "motion/nodes/CMNodeKFQuat.h"

#include <algorithm>

#include "motion/CMNKeyList.h"
#include "motion/CMNQuat.h"

// Supplies the quaternion versions of the interpolation routines that CMNodeKF declares. Linear,
// cubic, Hermite and quadratic all end in one slerp between the segment's two keys, while step and
// key-only pick a single key. Smooth then carries the result on from the smoothed rotation and
// velocity held in the base's work values, and writes both back for the next evaluation.
CMNodeKFQuat::CMNodeKFQuat(const char* name) : CMNodeKF(name) { MakePorts(); }

CMNData* CMNodeKFQuat::NewOutputValue() { return new CMNQuat(); }
CMNData* CMNodeKFQuat::NewWorkValueA() { return new CMNQuat(); }
CMNData* CMNodeKFQuat::NewWorkValueB() { return new CMNQuat(); }

// The interpolation routines check their output before coming here, so an output of another kind
// returns quietly even when a key is bad.
const CQuat& CMNodeKFQuat::KeyQuat(const CMNKeyList& list, int32_t index) const {
  const auto* q = dynamic_cast<const CMNQuat*>(KeyValueAt(list, index));
  if (q == nullptr) throw CMNIException(kMNKindQuat, 1);
  return q->Get();
}

void CMNodeKFQuat::InterpolateLinear(float t, const CMNKeyList& list, int32_t b, CMNData* out) {
  auto* result = dynamic_cast<CMNQuat*>(out);
  if (result == nullptr) return;
  // At the last key there is no next one: with 4 keys and b = 3 both ends are key 3.
  const int32_t b1 = std::min(b + 1, list.GetCount() - 1);
  CQuat q;
  q.Slerp(KeyQuat(list, b), KeyQuat(list, b1), SegmentParameter(t, list, b));
  result->Set(q);
}

void CMNodeKFQuat::InterpolateCubic(float t, const CMNKeyList& list, int32_t b, CMNData* out) {
  InterpolateLinear(t, list, b, out);
}

void CMNodeKFQuat::InterpolateHermite(float t, const CMNKeyList& list, int32_t b, CMNData* out) {
  InterpolateLinear(t, list, b, out);
}

void CMNodeKFQuat::InterpolateQuadratic(float t, const CMNKeyList& list, int32_t b, CMNData* out) {
  InterpolateLinear(t, list, b, out);
}

void CMNodeKFQuat::InterpolateStep(float t, const CMNKeyList& list, int32_t b, CMNData* out) {
  if (auto* result = dynamic_cast<CMNQuat*>(out)) result->Set(KeyQuat(list, b));
}

void CMNodeKFQuat::InterpolateKeyOnly(float t, const CMNKeyList& list, int32_t b, CMNData* out) {
  auto* result = dynamic_cast<CMNQuat*>(out);
  if (result == nullptr) return;
  // A key earlier than the previous time yields a default quaternion: with a previous time of 1.0,
  // a key at 1.2 is written but one at 0.8 is not.
  if (KeyTimeAt(list, b) >= GetPreviousTime()) {
    result->Set(KeyQuat(list, b));
  } else {
    result->Set(CQuat());
  }
}

void CMNodeKFQuat::Smooth(float dt, CMNData* out) {
  auto* result = dynamic_cast<CMNQuat*>(out);
  auto* smoothed = dynamic_cast<CMNQuat*>(GetSmoothedValue());
  auto* velocity = dynamic_cast<CMNQuat*>(GetVelocity());
  if (result == nullptr || smoothed == nullptr || velocity == nullptr) return;
  const CQuat target = result->Get();
  CQuat x = smoothed->Get();
  CQuat v = velocity->Get();
  const int steps = SmoothingSteps(dt);
  for (int s = 0; s < steps; ++s) {
    // The conjugate equals the inverse for a unit quaternion, which is why x is normalised at the
    // end of each step. It has to be taken before x is overwritten.
    const CQuat inverse(x.w, -x.x, -x.y, -x.z);
    CQuat toward;
    // The fraction is 0.1 x 0.5 = 0.05 of the way to the target per step.
    toward.Slerp(x, target, kStiffness * kGain);
    CQuat kept;
    kept.Slerp(CQuat(), v, kRetention);
    CQuat step;
    step.Multiply(inverse, toward);
    // Uses the same toward and kept as the new x below, so v is the turn from the old x to the new
    // one.
    v.Multiply(step, kept);
    v.Normalize();
    x.Multiply(toward, kept);
    x.Normalize();
  }
  velocity->Set(v);
  smoothed->Set(x);
  result->Set(x);
}
