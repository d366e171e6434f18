// Axis trigger: the device input tested against its range.
#include "input/CAxisTrigger.h"

#include "input/CInputDevice.h"

std::unique_ptr<CInputTrigger> CAxisTrigger::Clone() const {
  return std::make_unique<CAxisTrigger>(GetDevice(), GetCode(), m_minimum, m_maximum);
}

bool CAxisTrigger::IsActive() const {
  if (GetDevice() == nullptr) return false;
  const int value = GetDevice()->GetInput(GetCode());
  return m_minimum <= value && value <= m_maximum;
}
