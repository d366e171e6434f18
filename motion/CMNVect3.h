// CMNVect3: three-float vector value of the motion graph (kind 3).
#pragma once

#include "framework/math/CVect3.h"
#include "motion/CMNData.h"

// Stores a three-float vector that can be read as a copy, as separate components or by reference.
// Set writes in place, so a reference taken from Get sees the change, while copies and clones keep
// the old numbers.
class CMNVect3 : public CMNData {
 public:
  CMNVect3() = default;
  CMNVect3(float x, float y, float z) : m_v(x, y, z) {}
  void Get(framework::CVect3& out) const { out = m_v; }
  void Get(float& x, float& y, float& z) const {
    x = m_v.x;
    y = m_v.y;
    z = m_v.z;
  }
  const framework::CVect3& Get() const { return m_v; }
  void Set(float x, float y, float z) { m_v.Set(x, y, z); }
  void Set(const framework::CVect3& v) { m_v = v; }
  CMNData* Clone() const override { return new CMNVect3(m_v.x, m_v.y, m_v.z); }
  bool Differs(const CMNData* other) const override;

 private:
  framework::CVect3 m_v;
};
