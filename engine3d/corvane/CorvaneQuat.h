// CorvaneQuat: Corvane's rotation quaternion, stored w first.
#pragma once

// A rotation by angle A about the unit axis n is (cos A/2, n sin A/2). The default is the identity.
// The operations on it are static members of CCorvaneMath.
struct CorvaneQuat {
  float w = 1.0f;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};
