// Epitrochoid node.
#include "motion/nodes/CMNodeEpiTrochoid.h"

#include <cmath>

#include "motion/CMNFloat.h"
#include "motion/CMNVect3.h"

// Evaluates the curve in closed form from its six inputs and keeps no state, so equal inputs give
// equal points.
CMNodeEpiTrochoid::CMNodeEpiTrochoid(const char* name) : CMNode(name) {
  NewInputs(6);
  SetOutputValue(new CMNVect3());
}

int CMNodeEpiTrochoid::Compute() {
  const float theta = GetInputFloat(1).Get();
  const float r = GetInputFloat(2).Get();
  const float bigR = GetInputFloat(3).Get();
  const float d = GetInputFloat(4).Get();
  const float k = GetInputFloat(5).Get();
  const float z0 = GetInputFloat(6).Get();
  // This is the angle of the d term: with r 1 and R 2 it turns 1.5 times as far as theta.
  const float inner = theta * (r / bigR + 1.0f);
  GetOutputVect3().Set((bigR + r) * std::cos(theta) - d * std::cos(inner),
                       (bigR + r) * std::sin(theta) - d * std::sin(inner), k * theta + z0);
  return 0;
}
