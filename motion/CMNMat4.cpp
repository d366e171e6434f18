// Matrix value of the motion graph.
#include "motion/CMNMat4.h"

#include "motion/detail/MotionMath.h"

// Maps flat index i to row i / 4 and column i % 4, so out[6] is row 1, column 2. Clone starts from
// the identity and overwrites it; Differs stops at the first unequal element.
void CMNMat4::Get(float out[16]) const {
  for (int i = 0; i < 16; ++i) out[i] = m_m[i / 4][i % 4];
}

void CMNMat4::Set(const float m[16]) {
  for (int i = 0; i < 16; ++i) m_m[i / 4][i % 4] = m[i];
}

CMNData* CMNMat4::Clone() const {
  auto* copy = new CMNMat4();
  copy->Set(m_m);
  return copy;
}

bool CMNMat4::Differs(const CMNData* other) const {
  const auto* o = dynamic_cast<const CMNMat4*>(other);
  if (o == nullptr) return false;
  for (int i = 0; i < 16; ++i) {
    if (motion::detail::FloatDiffers(m_m[i / 4][i % 4], o->m_m[i / 4][i % 4])) return true;
  }
  return false;
}
