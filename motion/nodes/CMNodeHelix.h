// CMNodeHelix: node kind: a point on a helix.
#pragma once

#include "motion/CMNode.h"

// Inputs 1 t, 2 period p, 3 phase phi (floats), 4 U, 5 V, 6 axis A (vectors); output
// f A + sin(6.2832 f) U + sin(phi + 6.2832 f) V with f = t / p (0 when p is 0). A missing or
// mistyped input keeps the previous output (no failure status).
class CMNodeHelix : public CMNode {
 public:
  explicit CMNodeHelix(const char* name);
  int Compute() override;
};
