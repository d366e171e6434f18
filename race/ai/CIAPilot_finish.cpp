// CIAPilot: the finish leg. Once the referee has the boat finishing, its next mark stays the last
// one rounded, so the pilot aims at the finish line itself: across it between the ends from the
// approach side, round the nearer end first when it is on the far side.
#include <cmath>

#include "race/ai/CIAPilot.h"
#include "race/ai/detail/PilotGeometry.h"
#include "race/rules/CISAFDataCache.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"

using framework::CVect2;
using namespace race::detail;

namespace {

// The crossing is aimed at the line's middle, this many lengths beyond it; the way in from behind
// starts this far back; an end is rounded this far outside it and this far behind.
constexpr float kBeyond = 2.0f;
constexpr float kBehind = 2.0f;
constexpr float kOutside = 2.0f;
constexpr float kRoundBehind = 4.0f;

}  // namespace

CVect2 CIAPilot::FinishTarget() {
  CEltParcours* end0 = nullptr;
  CEltParcours* end1 = nullptr;
  const CParcours* course = CParcours::GetCurrent();
  if (course == nullptr || !course->FindFinishMarks(&end0, &end1)) return m_nextPoint;
  const CVect2 f0 = Plane(end0->GetPosition());
  const CVect2 f1 = Plane(end1->GetPosition());
  CVect2 u = framework::Difference2D(f1, f0);
  const float length = std::sqrt(u.SquaredLength());
  if (!u.Normalize(1.0f)) return m_nextPoint;
  // The referee's far side of the line: the side a finishing boat crosses to.
  const CVect2 far(u.y, -u.x);
  const CVect2 fromEnd = framework::Difference2D(m_bowPoint, f0);
  const float along = framework::Dot2D(fromEnd, u);
  const float across = framework::Dot2D(fromEnd, far);
  const bool between = along > 0.0f && along < length;
  if (across < 0.0f && m_rulesData->GetFinishState() != CISAFDataCache::kPastFinishUnapproached) {
    const CVect2 middle = Along(f0, length / 2.0f, u);
    return between ? Along(middle, kBeyond * m_length, far) : Along(middle, -kBehind * m_length, far);
  }
  const bool atEnd1 = Distance2D(m_position, f0) >= Distance2D(m_position, f1);
  const CVect2 outward = atEnd1 ? u : framework::Negate2D(u);
  const CVect2 outside = Along(atEnd1 ? f1 : f0, kOutside * m_length, outward);
  if (between) return Along(outside, (across >= 0.0f ? kOutside : -kOutside) * m_length, far);
  return Along(outside, -kRoundBehind * m_length, far);
}
