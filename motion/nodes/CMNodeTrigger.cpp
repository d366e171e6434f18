// Trigger node.
#include "motion/nodes/CMNodeTrigger.h"

#include "motion/CMNFloat.h"
#include "motion/detail/MotionMath.h"

// Times how long a signal has been at 1, remembering the last rise and the previous signal between
// evaluations.
CMNodeTrigger::CMNodeTrigger(const char* name) : CMNode(name) {
  NewInputs(2);
  SetOutputValue(new CMNFloat());
}

int CMNodeTrigger::Compute() {
  const float t = GetInputFloat(1).Get();
  int signal = 0;
  // A signal that is no number counts as low.
  if (!motion::detail::TruncateToInt(GetInputFloat(2).Get(), signal)) signal = 0;
  CMNFloat& out = GetOutputFloat();
  // A negative t forgets the previous signal, so a signal of 1 counts as a fresh rise.
  if (t < m_restartTime) {
    m_restartTime = 0.0f;
    m_previousSignal = 0;
  }
  // Must run before the previous signal is overwritten. A rise at t = 3 makes the output 2 at t =
  // 5.
  if (signal == 1 && m_previousSignal == 0) m_startTime = t;
  m_previousSignal = signal;
  out.Set(signal == 1 ? t - m_startTime : 0.0f);
  return 0;
}
