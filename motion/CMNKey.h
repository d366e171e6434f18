// One timed value of a key list.
#pragma once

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
  CMNData* GetValue() const { return m_value; }
  CMNData* GetTangent() const { return m_tangent; }
  // Holds `tangent` (one reference; null clears it), the slope per unit of segment parameter.
  void SetTangent(CMNData* tangent) { Hold(m_tangent, tangent); }

  // Shares the value object and drops the tangent.
  CMNData* Clone() const override { return new CMNKey(m_time, m_value); }

 private:
  float m_time;
  CMNData* m_value = nullptr;
  CMNData* m_tangent = nullptr;
};
