// Quaternion value of the motion graph.
#include "motion/CMNQuat.h"

bool CMNQuat::Differs(const CMNData* other) const {
  const auto* o = dynamic_cast<const CMNQuat*>(other);
  return o != nullptr && m_q.Differs(o->m_q);
}
