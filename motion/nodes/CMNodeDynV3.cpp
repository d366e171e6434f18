// Vector spring node.
#include "motion/nodes/CMNodeDynV3.h"

#include "motion/CMNFloat.h"
#include "motion/CMNVect3.h"
#include "motion/detail/MotionMath.h"

// Chases a target with a spring whose point and velocity carry over between evaluations, so
// earlier targets still influence the output.
CMNodeDynV3::CMNodeDynV3(const char* name) : CMNode(name) {
  NewInputs(5);
  SetOutputValue(new CMNVect3());
}

int CMNodeDynV3::Compute() {
  const float t = GetInputFloat(1).Get();
  const framework::CVect3 target = GetInputVect3(2).Get();
  const float k = GetInputFloat(3).Get();
  const float r = GetInputFloat(4).Get();
  const float g = GetInputFloat(5).Get();
  CMNVect3& out = GetOutputVect3();
  // Going back resets only the clock; the motion carries on with one step.
  if (t < m_previousTime) m_previousTime = t;
  const int steps = motion::detail::StepCount(t - m_previousTime, m_rate, kMaxSteps);
  for (int i = 0; i < steps; ++i) {
    // With g k 0.5 and r 0, a point at 0 aiming at 8 moves to 4, then to 6.
    m_velocity = g * k * (target - m_position) + r * m_velocity;
    m_position = m_position + m_velocity;
  }
  out.Set(m_position);
  m_previousTime = t;
  return 0;
}
