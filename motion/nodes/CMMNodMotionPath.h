// CMMNodMotionPath: compound node kind: moves along a spline path by a speed profile.
#pragma once

#include <memory>

#include "framework/nod/NodRef.h"
#include "motion/CMNode.h"

class CMNodeVFromS;
namespace motion::detail {
class SpeedPath;
}

// Inputs 1 t (float), 2 control points (key list of vectors), 3 speed profile (key list of
// floats giving the fraction of the path's length at each time, interpolated cubically); the
// output (repeated from an inner CMNodeVFromS) is the point reached at time t.
class CMMNodMotionPath : public CMNode {
 public:
  explicit CMMNodMotionPath(const char* name);
  ~CMMNodMotionPath() override;

 private:
  NodRef<CMNodeVFromS> m_point;
  std::unique_ptr<motion::detail::SpeedPath> m_path;
};
