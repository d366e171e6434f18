// Normalised coordinate node.
#include "motion/nodes/CMNodeNormCoord.h"

#include "motion/CMNFloat.h"
#include "motion/CMNInt.h"
#include "motion/CMNVect3.h"

// Picks one coordinate of a vector by number and divides it by a length, keeping no state between
// evaluations.
CMNodeNormCoord::CMNodeNormCoord() : CMNodeNormCoord("CMNodeCoordNorm") {}

CMNodeNormCoord::CMNodeNormCoord(const char* name) : CMNode(name) {
  NewInputs(3);
  SetOutputValue(new CMNFloat());
}

int CMNodeNormCoord::Compute() {
  const auto v = GetInputVect3(1).Get();
  const int axis = GetInputInt(2).Get();
  const float length = GetInputFloat(3).Get();
  // The range test comes before the narrowing cast, which would otherwise turn 256 into axis 0.
  GetOutputFloat().Set(axis >= 0 && axis <= 2 ? v[static_cast<unsigned char>(axis)] / length : 0.0f);
  return 0;
}
