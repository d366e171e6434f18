// Local matrix node and the Local(T, R, S) formula shared with the frame nodes.
#include "motion/nodes/CMNodeLocMat.h"

#include "motion/CMNMat4.h"
#include "motion/CMNQuat.h"
#include "motion/CMNVect3.h"

using framework::CMat4;
using framework::CVect3;
using framework::CVect4;

// Builds a matrix from translation, rotation and scale inputs. The formula sits in the static
// Local, which keeps no state, so other nodes can use it without owning one of these; Compute just
// feeds it the inputs.
CMNodeLocMat::CMNodeLocMat() : CMNodeLocMat("CMNodeLocMat") {}

CMNodeLocMat::CMNodeLocMat(const char* name) : CMNode(name) {
  NewInputs(3);
  SetOutputValue(new CMNMat4());
}

CMat4 CMNodeLocMat::Local(const CVect3& t, const CQuat& r, const CVect3& s) {
  CMat4 rotation;
  r.ToMatrix(rotation);
  const CMat4 scale(CVect4(s.x, 0, 0, 0), CVect4(0, s.y, 0, 0), CVect4(0, 0, s.z, 0), CVect4(0, 0, 0, 1));
  CMat4 local;
  framework::MatMul4(&local, &rotation, &scale);
  // Added after the product so that the scale does not touch it: T.x = 5 with S.x = 2 adds 5, not
  // 10.
  local[3][0] += t.x;
  local[3][1] += t.y;
  local[3][2] += t.z;
  return local;
}

int CMNodeLocMat::Compute() {
  const CVect3 t = GetInputVect3(1).Get();
  const CQuat r = GetInputQuat(2).Get();
  const CVect3 s = GetInputVect3(3).Get();
  GetOutputMat4().Set(Local(t, r, s));
  return 0;
}
