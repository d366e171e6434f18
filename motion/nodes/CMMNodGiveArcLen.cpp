// Distance-travelled compound node.
#include "motion/nodes/CMMNodGiveArcLen.h"

#include "motion/nodes/CMNodeSFromT.h"
#include "motion/nodes/detail/SpeedPath.h"

// Builds a distance-travelled node by handing itself, with its three inputs already made, and an
// inner CMNodeSFromT to a SpeedPath.
CMMNodGiveArcLen::CMMNodGiveArcLen(const char* name)
    : CMNode(name), m_length(NodRef<CMNodeSFromT>::Adopt(new CMNodeSFromT())) {
  NewInputs(3);
  m_path = std::make_unique<motion::detail::SpeedPath>(*this, *m_length);
}

CMMNodGiveArcLen::~CMMNodGiveArcLen() = default;
