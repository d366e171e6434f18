// Float value of the motion graph.
#include "motion/CMNFloat.h"

#include "motion/detail/MotionMath.h"

bool CMNFloat::Differs(const CMNData* other) const {
  const auto* o = dynamic_cast<const CMNFloat*>(other);
  return o != nullptr && motion::detail::FloatDiffers(m_value, o->m_value);
}
