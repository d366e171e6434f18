// Distance-travelled compound node.
#include "motion/nodes/CMMNodGiveArcLen.h"

#include "motion/nodes/CMNodeSFromT.h"
#include "motion/nodes/detail/SpeedPath.h"

CMMNodGiveArcLen::CMMNodGiveArcLen(const char* name) : CMNode(name), m_length(new CMNodeSFromT()) {
  m_length->AddRef();
  NewInputs(3);
  m_path = std::make_unique<motion::detail::SpeedPath>(*this, *m_length);
}

CMMNodGiveArcLen::~CMMNodGiveArcLen() {
  m_path.reset();
  m_length->Release();
}
