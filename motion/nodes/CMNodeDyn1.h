// CMNodeDyn1: node kind: a point falling under an acceleration and bouncing on a plane.
#pragma once

#include "framework/math/CVect3.h"
#include "motion/CMNode.h"

// Inputs 1 t (float), 2 acceleration G, 3 start position, 4 start velocity (vectors), 5 step
// divisor k (float), 6 plane point P, 7 plane normal N (vectors), 8 restitution e (float);
// output the position. Time going backwards (and the first evaluation) restarts from inputs 3
// and 4. Steps at 25 per unit of time, 1 to 200 per evaluation.
class CMNodeDyn1 : public CMNode {
 public:
  explicit CMNodeDyn1(const char* name);
  int Compute() override;

  static constexpr int kMaxSteps = 200;

 private:
  framework::CVect3 m_velocity;
  framework::CVect3 m_position;
  float m_previousPlaneDistance = 0.0f;
  float m_rate = 25.0f;
  float m_previousTime = 1000000.0f;
};
