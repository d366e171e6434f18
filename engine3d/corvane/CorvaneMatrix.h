// CorvaneMatrix: Corvane's own row-major matrix used as 3 x 4 (rotation plus translation).
#pragma once

// Sixteen floats, row-major. Elements 0-2, 4-6, 8-10 are the rotation R, elements 3, 7, 11 the
// translation t; it maps p to R p + t. Elements 12-15 are a fourth row (0, 0, 0, 1 where it is set
// at all) that no operation reads. The default is the identity.
struct CorvaneMatrix {
  float m[16] = {1.0f, 0.0f, 0.0f, 0.0f,  //
                 0.0f, 1.0f, 0.0f, 0.0f,  //
                 0.0f, 0.0f, 1.0f, 0.0f,  //
                 0.0f, 0.0f, 0.0f, 1.0f};
};
