// Motion path compound node.
#include "motion/nodes/CMMNodMotionPath.h"

#include "motion/nodes/CMNodeVFromS.h"
#include "motion/nodes/detail/SpeedPath.h"

// Builds a path-following node by passing itself, once its three inputs exist, and an inner
// CMNodeVFromS to a SpeedPath.
CMMNodMotionPath::CMMNodMotionPath(const char* name)
    : CMNode(name), m_point(NodRef<CMNodeVFromS>::Adopt(new CMNodeVFromS())) {
  NewInputs(3);
  m_path = std::make_unique<motion::detail::SpeedPath>(*this, *m_point);
}

CMMNodMotionPath::~CMMNodMotionPath() = default;
