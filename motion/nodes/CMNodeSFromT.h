// CMNodeSFromT: node kind: the arc length at a fraction of a spline path.
#pragma once

#include "motion/CMNode.h"

// Inputs 1 s (float), 2 arc-length table (key list); output clamp(s, 0, 1) x the time of the
// table's last key (its total length); 0 for an empty table.
class CMNodeSFromT : public CMNode {
 public:
  // Named "CMNodeSFromT".
  CMNodeSFromT();
  explicit CMNodeSFromT(const char* name);
  int Compute() override;
};
