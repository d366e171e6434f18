// CAxisTrigger: holds while a device input lies inside a range.
#pragma once

#include "input/CInputTrigger.h"

// An axis (or any input) whose reading must lie in [minimum, maximum], both bounds included.
class CAxisTrigger : public CInputTrigger {
 public:
  CAxisTrigger(CInputDevice* device, int code, int minimum, int maximum)
      : CInputTrigger(device, code), m_minimum(minimum), m_maximum(maximum) {}
  std::unique_ptr<CInputTrigger> Clone() const override;
  bool IsActive() const override;
  int GetKind() const override { return kTriggerAxis; }
  int GetMinimum() const { return m_minimum; }
  int GetMaximum() const { return m_maximum; }

 private:
  int m_minimum;
  int m_maximum;
};
