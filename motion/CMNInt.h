// CMNInt: integer value of the motion graph (kind 1).
#pragma once

#include <cstdint>

#include "motion/CMNData.h"

// Keeps one int32_t by value; Set overwrites it in place for each holder of this object and marks
// no port out of date.
class CMNInt : public CMNData {
 public:
  explicit CMNInt(int32_t value) : m_value(value) {}
  void Get(int32_t& out) const { out = m_value; }
  int32_t Get() const { return m_value; }
  void Set(int32_t value) { m_value = value; }
  CMNData* Clone() const override { return new CMNInt(m_value); }
  bool Differs(const CMNData* other) const override;

 private:
  int32_t m_value;
};
