// Plane approach node.
#include "motion/nodes/CMNodePlaneCol1.h"

#include "motion/CMNFloat.h"
#include "motion/CMNVect3.h"

using framework::CVect3;
using framework::DotProduct;

// Detects a point closing in on a plane by comparing each evaluation with the one before, so the
// result depends on how often it runs. Both remembered values are updated whatever the output.
CMNodePlaneCol1::CMNodePlaneCol1() : CMNode("CMNodePlaneCol1") {
  NewInputs(3);
  SetOutputValue(new CMNFloat());
}

int CMNodePlaneCol1::Compute() {
  const CVect3 x = GetInputVect3(1).Get();
  const CVect3 p = GetInputVect3(2).Get();
  const CVect3 n = GetInputVect3(3).Get();
  CMNFloat& out = GetOutputFloat();
  const CVect3 m = m_previousPoint - x;
  m_previousPoint = x;
  const float f = DotProduct(n, x);
  const float a = DotProduct(n, p);
  const float g = (f > a + 0.1f || f >= m_previousDistance) ? 0.0f : 1.0f;
  m_previousDistance = f;
  // Compares squared lengths: 0.01 is 0.1 squared.
  out.Set(DotProduct(m, m) >= 0.01f ? g : 0.0f);
  return 0;
}
