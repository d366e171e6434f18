// CMNMat4: row-major 4 x 4 matrix value of the motion graph (kind 5).
#pragma once

#include "framework/math/CMat4.h"
#include "motion/CMNData.h"

class CMNMat4 : public CMNData {
 public:
  // The identity.
  CMNMat4() : m_m(framework::CMat4::Identity()) {}
  // Copy 16 floats out and in, m[4 * row + column].
  void Get(float out[16]) const;
  void Set(const float m[16]);
  const framework::CMat4& Get() const { return m_m; }
  void Set(const framework::CMat4& m) { m_m = m; }
  CMNData* Clone() const override;
  bool Differs(const CMNData* other) const override;

 private:
  framework::CMat4 m_m;
};
