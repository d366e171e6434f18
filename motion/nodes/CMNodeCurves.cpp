// Fixed-curve node.
#include "motion/nodes/CMNodeCurves.h"

#include <cmath>

#include "motion/CMNFloat.h"
#include "motion/CMNOPort.h"

// Evaluates a fixed function of its float input, chosen by a type held as plain state rather than
// read from a port.
CMNodeCurves::CMNodeCurves(const char* name) : CMNode(name) {
  NewInput();
  SetOutputValue(new CMNFloat());
}

void CMNodeCurves::SetCurveType(int32_t type) {
  m_curveType = type;
  // A type change does not arrive through an input, so the output has to be marked out of date by
  // hand.
  GetOutputPort()->InvalidateDownstream();
}

int CMNodeCurves::Compute() {
  const float x = GetInputFloat(1).Get();
  float y = 0.0f;
  switch (m_curveType) {
    case 0: y = std::sin(x); break;
    case 1: y = std::cos(x); break;
    case 2: y = std::exp(x); break;
    case 3: y = std::exp(-x) * std::cos(x); break;
    default: break;
  }
  GetOutputFloat().Set(y);
  return 0;
}
