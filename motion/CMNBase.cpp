// Reference counting of the motion-node library's root class.
#include "motion/CMNBase.h"

int CMNBase::Release() {
  const int count = --m_refCount;
  if (count == 0) delete this;
  return count;
}
