// Integer value of the motion graph.
#include "motion/CMNInt.h"

bool CMNInt::Differs(const CMNData* other) const {
  const auto* o = dynamic_cast<const CMNInt*>(other);
  return o != nullptr && o->m_value != m_value;
}
