// Local matrix node and the Local(T, R, S) formula shared with the frame nodes.
#include "motion/CMNodeLocMat.h"

#include "motion/CMNMat4.h"
#include "motion/CMNQuat.h"
#include "motion/CMNVect3.h"

// Builds a matrix node whose Compute reads T, R and S from inputs 1 to 3 and stores their Local
// product in the output matrix allocated by the constructor.
CMNodeLocMat::CMNodeLocMat() : CMNodeLocMat("CMNodeLocMat") {}

CMNodeLocMat::CMNodeLocMat(const char* name) : CMNode(name) {
  NewInputs(3);
  SetOutputValue(new CMNMat4());
}

void CMNodeLocMat::Local(float out[16], motion::detail::Vec3 t, const CQuat& r, motion::detail::Vec3 s) {
  float rotation[16];
  r.ToMatrix(rotation);
  const float scale[16] = {s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, s.z, 0, 0, 0, 0, 1};
  motion::detail::MatMul4(out, rotation, scale);
  // Added after the product so that the scale does not touch the translation: T.x = 5 with S.x = 2
  // adds 5 to element 12, not 10.
  out[12] += t.x;
  out[13] += t.y;
  out[14] += t.z;
}

int CMNodeLocMat::Compute() {
  const auto t = GetInputVect3(1).Get();
  const CQuat r = GetInputQuat(2).Get();
  const auto s = GetInputVect3(3).Get();
  float m[16];
  Local(m, t, r, s);
  GetOutputMat4().Set(m);
  return 0;
}
