// CMMNodGiveArcLen: compound node kind: distance travelled along a spline path by a speed profile.
#pragma once

#include <memory>

#include "framework/nod/NodRef.h"
#include "motion/CMNode.h"

class CMNodeSFromT;
namespace motion::detail {
class SpeedPath;
}

// Inputs as CMMNodMotionPath; the output (repeated from an inner CMNodeSFromT) is the arc
// length travelled at time t.
class CMMNodGiveArcLen : public CMNode {
 public:
  explicit CMMNodGiveArcLen(const char* name);
  ~CMMNodGiveArcLen() override;

 private:
  NodRef<CMNodeSFromT> m_length;
  std::unique_ptr<motion::detail::SpeedPath> m_path;
};
