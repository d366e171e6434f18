// Row-major 4 x 4 matrix value of the motion graph (kind 5).
#pragma once

#include "motion/CMNData.h"

class CMNMat4 : public CMNData {
 public:
  // The identity.
  CMNMat4();
  // Copies 16 floats, m[4 * row + column].
  void Get(float out[16]) const;
  void Set(const float m[16]);
  const float* Data() const { return m_m; }
  CMNData* Clone() const override;
  bool Differs(const CMNData* other) const override;

 private:
  float m_m[16];
};
