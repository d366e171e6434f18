// CMNodeSwitch2: node kind: selects one of two vectors.
#pragma once

#include "motion/CMNode.h"

// Inputs 1 selector k (float), 2 and 3 vectors; output a copy of the vector of input
// 2 + k truncated: k in [0, 1) gives input 2, [1, 2) input 3. Any other selector (NaN included)
// asks for an input the node does not have: status 1.
class CMNodeSwitch2 : public CMNode {
 public:
  explicit CMNodeSwitch2(const char* name);
  int Compute() override;
};
