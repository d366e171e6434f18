// CMNodePlaneCol1: node kind: 1.0 while a moving point closes in on a plane.
#pragma once

#include "framework/math/CVect3.h"
#include "motion/CMNode.h"

// Inputs 1 point X, 2 plane point P, 3 plane normal N (vectors); output 1.0 while the point,
// moving by at least 0.1 per evaluation, approaches the plane from within 0.1 above it (or lies
// beneath it) and its distance along N decreases; else 0.
class CMNodePlaneCol1 : public CMNode {
 public:
  // Always named "CMNodePlaneCol1".
  CMNodePlaneCol1();
  int Compute() override;

 private:
  framework::CVect3 m_previousPoint;
  float m_previousDistance = 0.0f;
};
