// SpeedPath: inner nodes shared by the two spline compound kinds: the arc-length table and the cubic
// speed profile that maps time to a fraction of the path.
#pragma once
#include "framework/nod/NodRef.h"

class CMNode;
class CMNodeArcLen;
class CMNodeKFFLoat;

namespace motion::detail {

// Wires `outer`'s inputs 1 (time), 2 (control points) and 3 (speed profile, a key list of
// floats) so that `last` receives the fraction on its input 1 and the arc-length table on its
// input 2; `outer`'s output repeats `last`'s. Owns the two inner nodes it makes.
class SpeedPath {
 public:
  SpeedPath(CMNode& outer, CMNode& last);
  ~SpeedPath();
  SpeedPath(const SpeedPath&) = delete;
  SpeedPath& operator=(const SpeedPath&) = delete;

 private:
  NodRef<CMNodeArcLen> m_arcLen;
  NodRef<CMNodeKFFLoat> m_profile;
};

}  // namespace motion::detail
