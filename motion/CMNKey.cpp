// Timed value of a key list.
#include "motion/CMNKey.h"

CMNKey::CMNKey(float time, CMNData* value) : m_time(time) { Hold(m_value, value); }

CMNKey::~CMNKey() {
  Hold(m_value, static_cast<CMNData*>(nullptr));
  Hold(m_tangent, static_cast<CMNData*>(nullptr));
}
