// CMNodeDynV3: node kind: a damped spring pulling a point toward a target vector.
#pragma once

#include "framework/math/CVect3.h"
#include "motion/CMNode.h"

// Inputs 1 t, 2 target T (vector), 3 k, 4 r, 5 g (floats); output the point X. Steps at 25 per
// unit of time (at least 1, at most kMaxSteps per evaluation): V := g k (T - X) + r V; X += V.
class CMNodeDynV3 : public CMNode {
 public:
  explicit CMNodeDynV3(const char* name);
  int Compute() override;

  // Bounds the work of one evaluation after a jump of the clock.
  static constexpr int kMaxSteps = 200;

 private:
  framework::CVect3 m_velocity;
  framework::CVect3 m_position;
  float m_rate = 25.0f;
  float m_previousTime = 0.0f;
};
