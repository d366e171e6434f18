// CMNKey: one timed value of a key list.
#pragma once

#include "framework/nod/NodRef.h"
#include "motion/CMNData.h"

// CMNKey holds a time (seconds of animation time), a value and an optional tangent, one
// reference on each. The tangent is read only by Hermite interpolation.
class CMNKey : public CMNData {
 public:
  // Takes a reference to `value` when it is not null.
  CMNKey(float time, CMNData* value);
  ~CMNKey() override;

  float GetTime() const { return m_time; }
  // Arc-length tables rewrite key times in place.
  void SetTime(float time) { m_time = time; }
  CMNData* GetValue() const { return m_value.Get(); }
  CMNData* GetTangent() const { return m_tangent.Get(); }
  // Holds `tangent` (one reference; null clears it), the slope per unit of segment parameter.
  void SetTangent(CMNData* tangent) { m_tangent = NodRef<CMNData>::Retain(tangent); }

  // Shares the value object and drops the tangent.
  CMNData* Clone() const override { return new CMNKey(m_time, m_value.Get()); }

 private:
  float m_time;
  NodRef<CMNData> m_value;
  NodRef<CMNData> m_tangent;
};
