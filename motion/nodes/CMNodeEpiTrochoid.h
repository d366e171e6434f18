// CMNodeEpiTrochoid: node kind: a point on an epitrochoid rising along z.
#pragma once

#include "motion/CMNode.h"

// Inputs 1 theta, 2 r, 3 R, 4 d, 5 k, 6 z0 (floats); output
// ((R + r) cos theta - d cos(theta (r / R + 1)), (R + r) sin theta - d sin(theta (r / R + 1)),
//  k theta + z0). R = 0 follows float arithmetic (non-finite components).
class CMNodeEpiTrochoid : public CMNode {
 public:
  explicit CMNodeEpiTrochoid(const char* name);
  int Compute() override;
};
