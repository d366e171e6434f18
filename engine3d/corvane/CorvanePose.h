// CorvanePose: a rotation and a translation; maps p to rotate(q, p) + t.
#pragma once

#include "engine3d/corvane/CorvaneQuat.h"
#include "engine3d/corvane/CorvaneVec3.h"

// Seven floats: the quaternion (w, x, y, z) then the translation (x, y, z). Object poses are
// composed down a model's hierarchy by CCorvaneMath::ComposePose (first the child, then the parent).
struct CorvanePose {
  CorvaneQuat q;
  CorvaneVec3 t;
};
