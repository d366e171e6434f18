// CMNFloat: float value of the motion graph (kind 2); also the global animation time.
#pragma once

#include "motion/CMNData.h"

class CMNFloat : public CMNData {
 public:
  CMNFloat() = default;
  explicit CMNFloat(float value) : m_value(value) {}
  void Get(float& out) const { out = m_value; }
  float Get() const { return m_value; }
  void Set(float value) { m_value = value; }
  CMNData* Clone() const override { return new CMNFloat(m_value); }
  bool Differs(const CMNData* other) const override;

 private:
  float m_value = 0.0f;
};
