// Squash-and-stretch factor node.
#include "motion/nodes/CMNodeDefSAS.h"

#include <algorithm>

#include "motion/CMNFloat.h"
#include "motion/CMNInt.h"
#include "motion/CMNVect3.h"

// Turns a vector's component along one axis into a squash factor for that axis, while f and k set
// the other two.
CMNodeDefSAS::CMNodeDefSAS() : CMNodeDefSAS("CMNodeDefSAS") {}

CMNodeDefSAS::CMNodeDefSAS(const char* name) : CMNode(name) {
  NewInputs(5);
  SetOutputValue(new CMNVect3());
}

int CMNodeDefSAS::Compute() {
  const float k = GetInputFloat(1).Get();
  const int axis = GetInputInt(2).Get();
  const float length = GetInputFloat(3).Get();
  const float f = GetInputFloat(4).Get();
  const auto v = GetInputVect3(5).Get();
  const float stretch = 1.0f + f * k;
  framework::CVect3 scale{stretch, stretch, stretch};
  if (axis >= 0 && axis <= 2) {
    const auto i = static_cast<unsigned char>(axis);
    // With k 0.5, v[axis] 1 and L 2 the factor is 0.75. The floor of 0.001 stops a long vector
    // from flattening or mirroring the object.
    scale[i] = std::clamp(1.0f - k * v[i] / length, 0.001f, 1.0f);
  }
  GetOutputVect3().Set(scale);
  return 0;
}
