// Timed value of a key list.
#include "motion/CMNKey.h"

CMNKey::CMNKey(float time, CMNData* value) : m_time(time), m_value(NodRef<CMNData>::Retain(value)) {}

CMNKey::~CMNKey() {
  m_value.Reset();
  m_tangent.Reset();
}
