// CMNodeRepere: node kind: a frame's matrix, parent times local.
#pragma once

#include "motion/CMNode.h"

// Inputs 1 T (vector), 2 R (quaternion), 3 S (vector), 4 parent P (matrix); output
// P x Local(T, R, S). A missing or mistyped input keeps the previous matrix (no failure status).
class CMNodeRepere : public CMNode {
 public:
  explicit CMNodeRepere(const char* name);
  int Compute() override;
};
