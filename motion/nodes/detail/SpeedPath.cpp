// Wiring of the spline compound kinds.
#include "motion/nodes/detail/SpeedPath.h"

#include "motion/nodes/CMNodeArcLen.h"
#include "motion/nodes/CMNodeKFFLoat.h"

namespace motion::detail {

// Wires the two inner nodes between outer and last; time and profile cross over, because the
// profile node takes its key list on input 1 and time on input 2.
SpeedPath::SpeedPath(CMNode& outer, CMNode& last)
    : m_arcLen(NodRef<CMNodeArcLen>::Adopt(new CMNodeArcLen())),
      m_profile(NodRef<CMNodeKFFLoat>::Adopt(new CMNodeKFFLoat())) {
  m_profile->SetInterpolation(CMNodeKF::kCubic);
  outer.ForwardInput(1, m_profile.Get(), 2);
  outer.ForwardInput(3, m_profile.Get(), 1);
  outer.ForwardInput(2, m_arcLen.Get(), 1);
  m_arcLen->ConnectTo(&last, 2);
  m_profile->ConnectTo(&last, 1);
  outer.MirrorOutput(&last);
}

// Defined here because the header only forward-declares the node types held by the members.
SpeedPath::~SpeedPath() = default;

}  // namespace motion::detail
