// CMNodeKFQuat: key-frame node producing a quaternion: every interpolating type is a slerp.
#pragma once

#include "motion/nodes/CMNodeKF.h"

class CQuat;

// CMNodeKFQuat blends the two keys of the segment with CQuat::Slerp for the linear, cubic,
// Hermite and quadratic types. Its spring smoothing works on rotations: each step moves the
// smoothed rotation X toward the target by the stiffness x gain slerp, applies the retained part
// of the velocity rotation V, and keeps V as the rotation from the old X to the new one.
class CMNodeKFQuat : public CMNodeKF {
 public:
  explicit CMNodeKFQuat(const char* name);

 protected:
  CMNData* NewOutputValue() override;
  CMNData* NewWorkValueA() override;
  CMNData* NewWorkValueB() override;
  void InterpolateLinear(float t, const CMNKeyList& list, int32_t b, CMNData* out) override;
  void InterpolateCubic(float t, const CMNKeyList& list, int32_t b, CMNData* out) override;
  void InterpolateHermite(float t, const CMNKeyList& list, int32_t b, CMNData* out) override;
  void InterpolateStep(float t, const CMNKeyList& list, int32_t b, CMNData* out) override;
  void InterpolateKeyOnly(float t, const CMNKeyList& list, int32_t b, CMNData* out) override;
  void InterpolateQuadratic(float t, const CMNKeyList& list, int32_t b, CMNData* out) override;
  void Smooth(float dt, CMNData* out) override;

 private:
  // Key `index`'s quaternion; status 2 when it is missing or of another kind.
  const CQuat& KeyQuat(const CMNKeyList& list, int32_t index) const;
};
