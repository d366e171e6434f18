// Held value of a value source.
#include "motion/CMAData.h"

CMAData::~CMAData() { StoreValue(nullptr); }

bool CMAData::Differs(const CMAData* other) const {
  if (other == nullptr || !m_value || !other->m_value) return false;
  return m_value->Differs(other->m_value.Get());
}
