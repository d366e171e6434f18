// Vector value of the motion graph.
#include "motion/CMNVect3.h"

#include "motion/detail/MotionMath.h"

// One unequal component is enough; a null or a value of another kind fails the cast and gives
// false.
bool CMNVect3::Differs(const CMNData* other) const {
  const auto* o = dynamic_cast<const CMNVect3*>(other);
  if (o == nullptr) return false;
  using motion::detail::FloatDiffers;
  return FloatDiffers(m_v.x, o->m_v.x) || FloatDiffers(m_v.y, o->m_v.y) || FloatDiffers(m_v.z, o->m_v.z);
}
