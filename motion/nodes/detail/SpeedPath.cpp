// Wiring of the spline compound kinds.
#include "motion/nodes/detail/SpeedPath.h"

#include "motion/nodes/CMNodeArcLen.h"
#include "motion/nodes/CMNodeKFFLoat.h"

namespace motion::detail {

SpeedPath::SpeedPath(CMNode& outer, CMNode& last)
    : m_arcLen(new CMNodeArcLen()), m_profile(new CMNodeKFFLoat()) {
  m_arcLen->AddRef();
  m_profile->AddRef();
  m_profile->SetInterpolation(CMNodeKF::kCubic);
  outer.ForwardInput(1, m_profile, 2);
  outer.ForwardInput(3, m_profile, 1);
  outer.ForwardInput(2, m_arcLen, 1);
  m_arcLen->ConnectTo(&last, 2);
  m_profile->ConnectTo(&last, 1);
  outer.MirrorOutput(&last);
}

SpeedPath::~SpeedPath() {
  m_profile->Release();
  m_arcLen->Release();
}

}  // namespace motion::detail
