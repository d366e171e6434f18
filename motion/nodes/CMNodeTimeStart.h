// CMNodeTimeStart: node kind: time elapsed since a start time, 0 before it.
#pragma once

#include "motion/CMNode.h"

// Inputs 1 t, 2 start (floats); output t - start when t >= start, else 0.
class CMNodeTimeStart : public CMNode {
 public:
  explicit CMNodeTimeStart(const char* name);
  int Compute() override;
};
