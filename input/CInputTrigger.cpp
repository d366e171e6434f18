// Equality and names shared by every trigger kind.
#include "input/CInputTrigger.h"

#include "input/CInputDevice.h"

bool CInputTrigger::Equals(const CInputTrigger& other) const {
  return GetKind() == other.GetKind() && m_device == other.m_device && m_code == other.m_code;
}

std::string CInputTrigger::GetName() const { return m_device != nullptr ? m_device->GetInputNameText(m_code) : ""; }
