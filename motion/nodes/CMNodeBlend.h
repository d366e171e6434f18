// CMNodeBlend: node kind: weighted blend of two vectors.
#pragma once

#include "motion/CMNode.h"

// Inputs 1 weight w (float), 2 A, 3 B (vectors); output w A + (1 - w) B.
class CMNodeBlend : public CMNode {
 public:
  explicit CMNodeBlend(const char* name);
  int Compute() override;
};
