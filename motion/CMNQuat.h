// CMNQuat: quaternion value of the motion graph (kind 4).
#pragma once

#include "motion/CMNData.h"
#include "motion/CQuat.h"

// Wraps a CQuat whose parts are passed in the order w, x, y, z. The reference from Get is to the
// stored member, so it shows later Set calls and must not outlive this object.
class CMNQuat : public CMNData {
 public:
  CMNQuat() = default;
  explicit CMNQuat(const CQuat& q) : m_q(q) {}
  CMNQuat(float w, float x, float y, float z) : m_q(w, x, y, z) {}
  void Get(CQuat& out) const { out = m_q; }
  const CQuat& Get() const { return m_q; }
  void Set(float w, float x, float y, float z) { m_q = CQuat(w, x, y, z); }
  void Set(const CQuat& q) { m_q = q; }
  CMNData* Clone() const override { return new CMNQuat(m_q); }
  bool Differs(const CMNData* other) const override;

 private:
  CQuat m_q;
};
