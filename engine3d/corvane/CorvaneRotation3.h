// CorvaneRotation3: a row-major 3 x 3 rotation (an object's local rotation, quaternion conversions).
#pragma once

// Element (row r, column c) is m[3 * r + c]. The default is the identity.
struct CorvaneRotation3 {
  float m[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
};
