// CMNodeTrigger: node kind: time since a signal last rose from 0 to 1.
#pragma once

#include <cstdint>

#include "motion/CMNode.h"

// Inputs 1 t, 2 signal (floats, the signal truncated toward zero); output t minus the time the
// signal last went from 0 to 1 while it stays 1, else 0.
class CMNodeTrigger : public CMNode {
 public:
  explicit CMNodeTrigger(const char* name);
  int Compute() override;

 private:
  float m_startTime = 0.0f;
  float m_restartTime = 0.0f;
  int32_t m_previousSignal = 0;
};
