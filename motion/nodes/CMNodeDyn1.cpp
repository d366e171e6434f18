// Falling and bouncing point node.
#include "motion/nodes/CMNodeDyn1.h"

#include "motion/CMNFloat.h"
#include "motion/CMNVect3.h"
#include "motion/detail/MotionMath.h"

using framework::CVect3;
using framework::DotProduct;

// Simulates a falling, bouncing point in fixed steps. Position, velocity and the last time persist
// between evaluations, so the result depends on the order and spacing of the calls and not on t
// alone.
CMNodeDyn1::CMNodeDyn1(const char* name) : CMNode(name) {
  NewInputs(8);
  SetOutputValue(new CMNVect3());
}

int CMNodeDyn1::Compute() {
  const float t = GetInputFloat(1).Get();
  const CVect3 g = GetInputVect3(2).Get();
  const CVect3 startPosition = GetInputVect3(3).Get();
  const CVect3 startVelocity = GetInputVect3(4).Get();
  const float k = GetInputFloat(5).Get();
  const CVect3 planePoint = GetInputVect3(6).Get();
  const CVect3 n = GetInputVect3(7).Get();
  const float e = GetInputFloat(8).Get();
  CMNVect3& out = GetOutputVect3();

  if (t < m_previousTime) {
    m_position = startPosition;
    m_velocity = startVelocity;
    m_previousPlaneDistance = 0.0f;
    m_previousTime = t;
  }
  // A span of 0.5 gives 12.5, truncated to 12 steps. The count is at least 1, so even a repeated t
  // moves the point.
  const int steps = motion::detail::StepCount(t - m_previousTime, m_rate, kMaxSteps);
  const float h = 1.0f / k;
  const CVect3 before = m_position;
  for (int i = 0; i < steps; ++i) {
    m_velocity = m_velocity + h * g;
    m_position = m_position + m_velocity;
    const float d = DotProduct(n, m_position);
    const float p = DotProduct(n, planePoint);
    // The velocity test keeps a point that is already leaving the plane from being reflected
    // again.
    if (d <= p && d < m_previousPlaneDistance && DotProduct(m_velocity, n) < 0.0f) {
      const CVect3 normal = DotProduct(m_velocity, n) * n;
      const CVect3 tangent = m_velocity - normal;
      // Subtracting the normal part reverses it, and e damps the tangent as well: with e 0.5,
      // tangent speed 4 and normal speed -2 become 2 and 1.
      m_velocity = e * (tangent - normal);
      // This lands exactly on the plane only if n has unit length.
      m_position = m_position + (p - d) * n;
    }
    m_previousPlaneDistance = d;
  }
  // A point that barely moved settles halfway, which damps jitter at rest on the plane.
  const CVect3 moved = m_position - before;
  if (DotProduct(moved, moved) <= 0.1f) m_position = (m_position + before) * 0.5f;
  out.Set(m_position);
  m_previousTime = t;
  return 0;
}
