// CMNodeV3FromFloat: node kind: a vector from three floats.
#pragma once

#include "motion/CMNode.h"

// Inputs 1, 2, 3 (floats); output (input 1, input 2, input 3).
class CMNodeV3FromFloat : public CMNode {
 public:
  explicit CMNodeV3FromFloat(const char* name);
  int Compute() override;
};
